/*
 * Checks copy-on-write sharing through a small string-backed value: copies share one body until
 * one is written, and share counts and body addresses show when they part.
 */
#include "NSharedValue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A minimal value type over a shared std::string body.
class TestValue : public NSharedValue<std::string>
{
public:
    const std::string& Read() const { return Get(); }
    void Write(const std::string& text) { GetMutable() = text; }
    void Release() { ReleaseValue(); }
    bool Allocated() const { return HasBody(); }

protected:
    const std::string& GetNullValue() const override
    {
        static const std::string sEmpty;
        return sEmpty;
    }
};
} // namespace

TEST(NSharedValue, CopyOnWrite)
{
    TestValue a;
    EXPECT_FALSE(a.Allocated());
    EXPECT_EQ(a.Read(), "");

    a.Write("one");
    EXPECT_TRUE(a.Allocated());
    EXPECT_EQ(a.GetShareCount(), 1);

    TestValue b = a;
    EXPECT_EQ(a.GetShareCount(), 2);
    EXPECT_EQ(&a.Read(), &b.Read());

    // Writing through b gives it a body of its own, so the count seen by a falls from 2 to 1.
    b.Write("two");
    EXPECT_EQ(a.Read(), "one");
    EXPECT_EQ(b.Read(), "two");
    EXPECT_EQ(a.GetShareCount(), 1);

    TestValue c = a;
    c.Release();
    EXPECT_EQ(c.Read(), "");
    EXPECT_EQ(a.Read(), "one");

    // Self-assignment goes through a reference and must keep the body alive.
    const auto& same = a;
    a = same;
    EXPECT_EQ(a.Read(), "one");
}
