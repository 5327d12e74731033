#include "NListener.h"
#include "NPropertyStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ChangeListener : NListener
{
    std::vector<std::string> keys;
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kNMsgPropertyValueChanged)
            keys.push_back(static_cast<const NString*>(param)->GetUTF8());
    }
};
} // namespace

TEST(NPropertyStore, DefaultsAndValues)
{
    NPropertyStore store;
    NDictionary defaults;
    defaults.SetValue("size", int32_t(10));
    store.SetDefaults(defaults);

    EXPECT_FALSE(store.HasValue("size", false));
    EXPECT_TRUE(store.HasValue("size", true));
    EXPECT_TRUE(store.HasValue("size"));
    EXPECT_EQ(store.GetValueInt32("size"), 10);

    store.SetValue("size", int32_t(20));
    EXPECT_TRUE(store.HasValue("size", false));
    EXPECT_EQ(store.GetValueInt32("size"), 20);
    EXPECT_EQ(store.GetProperties().GetSize(), 1);
    EXPECT_EQ(store.GetDefaults().GetInt32("size"), 10);

    store.RemoveValue("size");
    EXPECT_EQ(store.GetValueInt32("size"), 10);
    EXPECT_FALSE(store.HasValue("missing"));
    EXPECT_FALSE(store.GetValue("missing").IsValid());
}

TEST(NPropertyStore, TypedGetters)
{
    NPropertyStore store;
    store.SetValue("real", 2.7);
    store.SetValue("text", NString("abc"));
    store.SetValue("numeric", NString("42"));
    store.SetValue("flag", true);
    store.SetValue("big", int64_t(1) << 40);

    EXPECT_EQ(store.GetValueInt32("real"), 2);
    EXPECT_DOUBLE_EQ(store.GetValueFloat64("real"), 2.7);
    EXPECT_EQ(store.GetValueInt32("text"), 0);
    EXPECT_EQ(store.GetValueInt32("numeric"), 42);
    EXPECT_TRUE(store.GetValueBoolean("flag"));
    EXPECT_FALSE(store.GetValueBoolean("text"));
    EXPECT_EQ(store.GetValueInt64("big"), int64_t(1) << 40);
    EXPECT_EQ(store.GetValueString("text"), NString("abc"));
    EXPECT_TRUE(store.GetValueString("real").IsEmpty());
    EXPECT_EQ(store.GetValueData("text").GetSize(), 0);
    EXPECT_EQ(store.GetValueArray("missing").GetSize(), 0);
    EXPECT_EQ(store.GetValueDictionary("missing").GetSize(), 0);
    EXPECT_EQ(store.GetValuePoint("missing"), NPoint());
}

TEST(NPropertyStore, Messages)
{
    NPropertyStore store;
    ChangeListener listener;
    store.AddListener(&listener);

    store.SetValue("a", int32_t(1));
    store.RemoveValue("a");
    NDictionary values;
    values.SetValue("x", int32_t(1));
    values.SetValue("y", int32_t(2));
    store.SetProperties(values);
    store.SetDefaults(values);

    EXPECT_EQ(listener.keys, (std::vector<std::string>{"a", "*", "*"}));
    EXPECT_EQ(store.GetValueInt32("y"), 2);
}
