/*
 * Pins down how a variant stores a value, gives it back, compares it and shares it. The tests
 * build variants from integers, text, pointers and class objects, then read them through typeid,
 * GetValue and Compare, which answer for the exact held type. Copies point at one counted body, so
 * the sharing test follows GetRetainCount through copy, assignment and move. The last test sends
 * bodies of several sizes between threads, joining each thread before its results are read.
 */
#include "NData.h"
#include "NNumber.h"
#include "NVariant.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

TEST(NVariant, EmptyVariant)
{
    NVariant empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetType(), typeid(void));
    int32_t i = 3;
    // A failed read leaves the caller's variable alone, so i is still 3 afterwards.
    EXPECT_FALSE(empty.GetValue(i));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(empty.GetValue<NString>(), nullptr);
    EXPECT_EQ(empty.Compare(NVariant()), 0);
    // An empty variant orders before one that holds a value, even zero, and equals another empty
    // one.
    EXPECT_EQ(empty.Compare(NVariant(0)), -1);
    EXPECT_EQ(NVariant(0).Compare(empty), 1);
    EXPECT_FALSE(empty.IsNumber());
}

TEST(NVariant, ExactTypedAccess)
{
    NVariant v(int32_t(5));
    int16_t narrow = 1;
    EXPECT_FALSE(v.GetValue(narrow));
    EXPECT_EQ(narrow, 1);
    EXPECT_EQ(v.GetValue<int64_t>(), nullptr);
    int32_t wide = 0;
    EXPECT_TRUE(v.GetValue(wide));
    EXPECT_EQ(wide, 5);
    EXPECT_EQ(v.GetType(), typeid(int32_t));

    // int, long, long long and int64_t: every width is one held type.
    NVariant l(7L), ll(7LL), i64(int64_t(7)), ul(7UL), ull(7ULL);
    EXPECT_EQ(l.GetType(), typeid(int64_t));
    EXPECT_EQ(ll.GetType(), typeid(int64_t));
    EXPECT_EQ(ul.GetType(), typeid(uint64_t));
    EXPECT_EQ(ull.GetType(), typeid(uint64_t));
    // long and long long are distinct C++ types even at equal width, so each must be readable from
    // a value stored through another spelling.
    long long out = 0;
    EXPECT_TRUE(i64.GetValue(out));
    EXPECT_EQ(out, 7);
    long outLong = 0;
    EXPECT_TRUE(ll.GetValue(outLong));
    EXPECT_EQ(outLong, 7);
    EXPECT_TRUE(NVariant(5).IsType<int32_t>());
}

TEST(NVariant, TextIsHeldAsString)
{
    char buffer[16];
    strcpy(buffer, "first");
    NVariant a(buffer);
    // The buffer is overwritten after a is built. Had a kept the pointer, it would now read
    // "second" too.
    strcpy(buffer, "second");
    NVariant b(buffer);
    const char* pointer = "literal";
    NVariant c(pointer);
    ASSERT_NE(a.GetValue<NString>(), nullptr);
    EXPECT_STREQ(a.GetValue<NString>()->GetUTF8(), "first");
    EXPECT_STREQ(b.GetValue<NString>()->GetUTF8(), "second");
    EXPECT_STREQ(c.GetValue<NString>()->GetUTF8(), "literal");
    EXPECT_EQ(NVariant("x").GetType(), typeid(NString));
}

namespace
{
struct Shape
{
    virtual ~Shape() = default;
};
struct Circle : Shape
{
};
} // namespace

TEST(NVariant, PointersAndClassTypes)
{
    Circle circle;
    // The held type is the static type of the pointer, Shape*. Asking for Circle* gives null
    // although the object is a Circle: no cast is tried.
    Shape* shape = &circle;
    NVariant p(shape);
    ASSERT_NE(p.GetValue<Shape*>(), nullptr);
    EXPECT_EQ(*p.GetValue<Shape*>(), shape);
    EXPECT_EQ(p.GetValue<Circle*>(), nullptr);
    EXPECT_FALSE(p.IsNumber());

    NVariant s(NString("abc"));
    EXPECT_EQ(s.GetType(), typeid(NString));
}

TEST(NVariant, IsNumber)
{
    EXPECT_TRUE(NVariant(uint8_t(1)).IsNumber());
    EXPECT_TRUE(NVariant(int64_t(1)).IsNumber());
    EXPECT_TRUE(NVariant(1.0f).IsNumber());
    EXPECT_TRUE(NVariant(1.0).IsNumber());
    EXPECT_TRUE(NVariant(NNumber(3)).IsNumber());
    EXPECT_FALSE(NVariant(true).IsNumber());
    EXPECT_FALSE(NVariant(NString("1")).IsNumber());
}

TEST(NVariant, Compare)
{
    EXPECT_EQ(NVariant(int32_t(5)).Compare(NVariant(5.0)), 0);
    // Comparing in the integer type would cut 3.5 to 3 and report equality; -1 shows that the
    // fraction counts.
    EXPECT_EQ(NVariant(int8_t(3)).Compare(NVariant(3.5f)), -1);
    EXPECT_EQ(NVariant(3.5f).Compare(NVariant(int8_t(3))), 1);
    EXPECT_EQ(NVariant(NNumber(2)).Compare(NVariant(uint16_t(2))), 0);

    // Values of a comparable type compare by value across bodies.
    EXPECT_EQ(NVariant(NString("abc")).Compare(NVariant(NString("abc"))), 0);
    EXPECT_EQ(NVariant(NString("abc")).Compare(NVariant(NString("abd"))), -1);
    uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(NVariant(NData(3, bytes)).Compare(NVariant(NData(3, bytes))), 0);

    // Types without a value comparison: only a shared body is equal.
    NVariant t1(true), t2(true);
    // Both hold true but in separate bodies. Which one comes first is left open; the order only
    // has to reverse when the operands swap.
    EXPECT_NE(t1.Compare(t2), 0);
    EXPECT_EQ(t1.Compare(t2), -t2.Compare(t1));
    NVariant copy(t1);
    EXPECT_EQ(copy.Compare(t1), 0);
    EXPECT_NE(NVariant(NString("1")).Compare(NVariant(1)), 0);
}

TEST(NVariant, CopiesShareOneBody)
{
    NVariant a(NString("shared"));
    NVariant b(a);
    NVariant c;
    c = a;
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetData(), c.GetData());
    // The count runs 3 for a, b and c, then 2 once c is reset. The move to d hands over b's
    // reference, so it stays 2.
    EXPECT_EQ(a.GetData()->GetRetainCount(), 3);
    c = NVariant();
    EXPECT_EQ(a.GetData()->GetRetainCount(), 2);
    NVariant d(std::move(b));
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(a.GetData()->GetRetainCount(), 2);
    const auto& same = a;
    a = same;
    EXPECT_EQ(d.GetData()->GetRetainCount(), 2);
}

namespace
{
struct alignas(64) Aligned
{
    int32_t value;
};
} // namespace

TEST(NVariant, BodiesOfEverySizeAcrossThreads)
{
    // Bodies of small, cached and uncached sizes, and over-aligned ones,
    // made on one thread and dropped on another, keep their values.
    auto make = [](int n)
    {
        // Each i adds four values, so entry i of kind k sits at index 4 * i + k.
        std::vector<NVariant> values;
        for (int i = 0; i < 3000; i++)
        {
            values.emplace_back(int64_t(n + i));
            values.emplace_back(NString("text"));
            values.emplace_back(std::array<uint8_t, 200>{uint8_t(i)});
            values.emplace_back(Aligned{i});
        }
        return values;
    };
    std::vector<NVariant> made;
    std::thread maker([&] { made = make(7); });
    maker.join();
    for (int i = 0; i < 3000; i++)
    {
        EXPECT_EQ(*made[size_t(4 * i)].GetValue<int64_t>(), 7 + i);
        EXPECT_EQ((*made[size_t(4 * i + 2)].GetValue<std::array<uint8_t, 200>>())[0], uint8_t(i));
        const Aligned* aligned = made[size_t(4 * i + 3)].GetValue<Aligned>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
        EXPECT_EQ(aligned->value, i);
    }

    // Dropped here, then reused by bodies made here and on a new thread
    // that ends while holding cached blocks.
    made.clear();
    std::vector<NVariant> again = make(1);
    // Index 4 is the integer for i = 1, hence 1 + 1 = 2.
    EXPECT_EQ(*again[4].GetValue<int64_t>(), 2);
    std::thread other(
        [&]
        {
            again.clear();
            make(2);
        });
    other.join();
    EXPECT_TRUE(again.empty());
}
