/*
 * Runs a pointer set side by side with std::set, then tests the links between broadcasters and
 * listeners by the thousand. The first test applies the same random inserts and erases to both
 * sets and compares their answers at each step, with a full comparison of contents now and then.
 * The second destroys or detaches one side and expects the other side's records to follow.
 */
#include "NBroadcasterPointerSet.h"
#include "NListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
// Supplies distinct addresses; the value is not read. The sets hold pointers into the pool, so the
// pool must not be resized while they are in use.
struct Item
{
    int value = 0;
};

class QuietListener : public NListener
{
public:
    void DoMessage(NBroadcastMsg, void*) override { received++; }
    int received = 0;
};
} // namespace

TEST(NBroadcasterPointerSet, FollowsAModelThroughGrowthAndShrinking)
{
    // Random inserts and erases over a pool of items, first mostly growing
    // the set to thousands, then mostly shrinking it to nothing, checked
    // against std::set after every step that changes the size class.
    std::vector<Item> pool(5000);
    NBroadcasterPointerSet<Item> set;
    std::set<Item*> model;
    std::mt19937 random(7);
    // GetMembers promises no order here and is sorted first, while GetOrdered must already match
    // the address order of std::set. A failed ASSERT leaves this lambda, not the whole test.
    auto check = [&]
    {
        ASSERT_EQ(set.GetSize(), model.size());
        ASSERT_EQ(set.IsEmpty(), model.empty());
        std::vector<Item*> members = set.GetMembers();
        std::sort(members.begin(), members.end());
        ASSERT_EQ(members, std::vector<Item*>(model.begin(), model.end()));
        // GetSingle yields the member when there is exactly one, and null for an empty or larger
        // set.
        ASSERT_EQ(set.GetSingle(), model.size() == 1 ? *model.begin() : nullptr);
        size_t count = 0;
        Item* const* ordered = set.GetOrdered(count);
        ASSERT_EQ(std::vector<Item*>(ordered, ordered + count),
                  std::vector<Item*>(model.begin(), model.end()));
    };
    for (int phase = 0; phase < 2; phase++)
        for (int step = 0; step < 40000; step++)
        {
            Item* item = &pool[random() % pool.size()];
            // Inserts are 7 in 10 steps at first, then 2 in 10. Picks repeat, so the size drifts
            // towards about 3500 of 5000 and later about 1000.
            const bool insert = (random() % 10) < (phase == 0 ? 7u : 2u);
            if (insert)
                ASSERT_EQ(set.Insert(item), model.insert(item).second);
            else
                ASSERT_EQ(set.Erase(item), model.erase(item) == 1);
            ASSERT_EQ(set.Contains(item), model.count(item) == 1);
            // The full check copies and sorts, so it runs at small sizes and otherwise on every
            // 997th step.
            if (model.size() < 20 || step % 997 == 0)
                check();
        }
    // Random steps need not empty the set, so each item is erased here; erasing an absent one
    // changes nothing.
    for (Item& item : pool)
    {
        set.Erase(&item);
        model.erase(&item);
    }
    check();
    EXPECT_FALSE(set.Contains(nullptr));
}

TEST(NBroadcasterPointerSet, ManyBroadcastersAndListenersLeaveEachOther)
{
    // One listener on thousands of broadcasters, and one broadcaster with
    // thousands of listeners: destroying either side leaves every other.
    auto listener = std::make_unique<QuietListener>();
    std::vector<std::unique_ptr<NBroadcaster>> broadcasters;
    for (int i = 0; i < 3000; i++)
    {
        broadcasters.push_back(std::make_unique<NBroadcaster>());
        broadcasters.back()->AddListener(listener.get());
    }
    for (int i = 0; i < 3000; i += 2)
        broadcasters[size_t(i)].reset(); // each tells the listener, then leaves it
    EXPECT_EQ(listener->received, 1500);
    EXPECT_TRUE(listener->IsListeningTo(broadcasters[1].get()));
    EXPECT_TRUE(listener->IsListeningTo());
    // The 1500 surviving broadcasters must drop their pointer to the listener as it dies.
    listener.reset();
    for (int i = 1; i < 3000; i += 2)
    {
        EXPECT_FALSE(broadcasters[size_t(i)]->HasListeners());
    }

    NBroadcaster broadcaster;
    std::vector<std::unique_ptr<QuietListener>> listeners;
    for (int i = 0; i < 3000; i++)
    {
        listeners.push_back(std::make_unique<QuietListener>());
        broadcaster.AddListener(listeners.back().get());
        broadcaster.AddListener(listeners.back().get()); // once only
    }
    // Every third listener goes, 1000 in all. The other 2000 get one message each; had the
    // repeated AddListener counted, the total would be 4000.
    for (int i = 0; i < 3000; i += 3)
        listeners[size_t(i)].reset();
    broadcaster.BroadcastMessage('test');
    int received = 0;
    for (const auto& l : listeners)
        if (l != nullptr)
        {
            received += l->received;
            EXPECT_TRUE(l->IsListeningTo(&broadcaster));
        }
    EXPECT_EQ(received, 2000);
    // Removal has to clear the link on both sides, so no listener may still report a broadcaster.
    broadcaster.RemoveAllListeners();
    for (const auto& l : listeners)
    {
        if (l != nullptr)
        {
            EXPECT_FALSE(l->IsListeningTo());
        }
    }
}
