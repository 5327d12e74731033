/*
 * Exercises small building blocks: an atomic integer, a reference count, attribute bits, a value
 * list, singletons and a throttled progress reporter. Helpers record effects that outlast the
 * objects, such as a count of destructor runs and a list of destroyed names. Time in the progress
 * test comes from a variable moved by hand, so throttling does not depend on how fast the test
 * runs. The list and the clock are globals, so the tests that use them set them up first.
 */
#include "NAtomicInt.h"
#include "NAtomicList.h"
#include "NAttributes.h"
#include "NProgressable.h"
#include "NRefCounted.h"
#include "NSingleton.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(NAtomicInt, Operations)
{
    NAtomicInt value(5);
    // Increment returns the value from before the change, 5, whereas Add below returns the new
    // one, 6 + 4 = 10.
    NAtomicInt before = value.Increment();
    EXPECT_EQ(before.GetValue(), 5);
    EXPECT_EQ(value.GetValue(), 6);
    EXPECT_EQ(value.Compare(7), -1);
    EXPECT_TRUE(value == 6);
    EXPECT_TRUE(value >= 6 && value <= 6 && value < 7 && value > 5 && value != 4);
    EXPECT_EQ(value.Add(4), 10);
    --value;
    EXPECT_EQ(value.GetValue(), 9);
    value -= NAtomicInt(9);
    EXPECT_EQ(value.GetValue(), 0);
}

namespace
{
// Counts destructor runs in a counter held by reference, which can still be read once the object
// is gone.
struct Counted : NRefCounted
{
    explicit Counted(std::atomic<int>& deaths) : mDeaths(deaths) {}
    ~Counted() override { mDeaths++; }
    std::atomic<int>& mDeaths;
};
} // namespace

TEST(NRefCounted, OneReleaserDeletes)
{
    std::atomic<int> deaths{0};
    for (int round = 0; round < 20; round++)
    {
        Counted* object = new Counted(deaths);
        std::vector<std::thread> threads;
        // Each thread gets its reference before any thread starts. Otherwise an early finisher
        // could bring the count to zero while others still use the object.
        for (int t = 0; t < 8; t++)
            object->Retain();
        for (int t = 0; t < 8; t++)
            threads.emplace_back(
                [object]
                {
                    for (int n = 0; n < 100; n++)
                    {
                        object->Retain();
                        object->Release();
                    }
                    object->Release();
                });
        for (auto& t : threads)
            t.join();
        // The eight extra references are gone and the one from construction remains, so the next
        // Release deletes. Twenty rounds must give exactly 20 deaths.
        EXPECT_EQ(object->GetRetainCount(), 1);
        object->Release();
    }
    EXPECT_EQ(deaths.load(), 20);
}

TEST(NAttributes, ClearingHappensFirst)
{
    NAttributes a;
    // Bit 0 is both set and cleared in one call; it ends up set because the clearing comes first.
    a.SetAttributes(1, 1);
    EXPECT_TRUE(a.IsSet(1));
    a.SetAttributes(0xF);
    a.ClearAttributes(3);
    EXPECT_EQ(a.GetAttributes(), 0xCu);
    EXPECT_TRUE(a.IsSet(4));
    EXPECT_FALSE(a.IsSet(3));
}

TEST(NAtomicList, AddRemovePop)
{
    NAtomicList<int> list;
    list.AddValue(1);
    list.AddValue(2);
    list.AddValue(1);
    // Removal takes out every equal value: 1, 2, 1 becomes just 2.
    list.RemoveValue(1);
    EXPECT_EQ(list.GetSize(), 1);
    int value = 0;
    EXPECT_TRUE(list.PopValue(value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(list.PopValue(value));
}

namespace
{
std::vector<std::string> gDestroyed;

// Each letter makes a separate type with its own sInstance, so one template supplies several
// independent singletons.
template <char Name> struct TestSingleton : NSingleton
{
    static TestSingleton* sInstance;
    static TestSingleton* Get() { return NSingletonGet(&sInstance); }
    ~TestSingleton() override { gDestroyed.push_back(std::string(1, Name)); }
};
template <char Name> TestSingleton<Name>* TestSingleton<Name>::sInstance = nullptr;
} // namespace

TEST(NSingleton, DestroyAllOldestFirst)
{
    gDestroyed.clear();
    auto* a = TestSingleton<'A'>::Get();
    EXPECT_EQ(TestSingleton<'A'>::Get(), a);
    TestSingleton<'B'>::Get();
    TestSingleton<'C'>::Get();
    TestSingleton<'D'>::Get();
    // Deleting by hand must empty the slot and also drop the object from what DestroyAll visits,
    // so D is recorded once, ahead of A, B and C.
    delete TestSingleton<'D'>::sInstance;
    EXPECT_EQ(TestSingleton<'D'>::sInstance, nullptr);

    NSingleton::DestroyAll();
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"D", "A", "B", "C"}));
    EXPECT_EQ(TestSingleton<'A'>::sInstance, nullptr);
    EXPECT_EQ(TestSingleton<'C'>::sInstance, nullptr);

    // An owner that never set its slot is still destroyed safely.
    new TestSingleton<'E'>;
    NSingleton::DestroyAll();
    EXPECT_EQ(gDestroyed.back(), "E");
}

namespace
{
double gNow = 0.0;
double TestClock() { return gNow; }

// Restoring in the destructor matters because a failed ASSERT returns from the test early, and the
// test clock must not stay installed.
struct ClockGuard
{
    ClockGuard() { NTimeUtilities::SetUpTimeClock(TestClock); }
    ~ClockGuard() { NTimeUtilities::SetUpTimeClock(nullptr); }
};

struct Report
{
    NProgressState state;
    float value;
};
} // namespace

TEST(NProgressable, Throttle)
{
    ClockGuard clock;
    gNow = 100.0;
    NProgressable progress;
    std::vector<Report> reports;
    progress.SetProgressFunction(
        [&](NProgressState state, float value)
        {
            reports.push_back({state, value});
            // The callback's result is handed back to the caller of the progress method, as the 7
            // at the end shows.
            return 0;
        });

    progress.BeginProgress(-1.0f);
    EXPECT_TRUE(progress.IsProgressActive());
    progress.UpdateProgress(-1.0f); // within the interval, same sign: throttled
    progress.UpdateProgress(0.0f);  // unknown to a fraction: reported at once
    gNow += 0.1;
    progress.UpdateProgress(0.5f); // throttled
    // The last report was at 100.0, so 0.3 has now passed and the update gets through as 3 / 4 =
    // 0.75.
    gNow += 0.2;
    progress.UpdateProgress(3, 4);
    progress.EndProgress(1.0f);
    EXPECT_FALSE(progress.IsProgressActive());

    // Six calls were made and two were throttled, leaving begin, 0.0, 0.75 and end.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].state, kNProgressBegin);
    EXPECT_EQ(reports[1].value, 0.0f);
    EXPECT_EQ(reports[2].value, 0.75f);
    EXPECT_EQ(reports[3].state, kNProgressEnd);

    // Offset and scale apply to fractions, never to the unknown amount.
    reports.clear();
    // A fraction of 0.5 becomes 0.5 + 0.5 * 0.5 = 0.75. The clock moves a full 1.0 before each
    // update so that throttling hides neither.
    progress.SetProgressRange(0.5f, 0.5f);
    gNow += 1.0;
    progress.UpdateProgress(0.5f);
    gNow += 1.0;
    progress.UpdateProgress(-1.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].value, 0.75f);
    EXPECT_EQ(reports[1].value, -1.0f);

    progress.SetProgressFunction([](NProgressState, float) { return 7; });
    EXPECT_EQ(progress.BeginProgress(), 7);
}
