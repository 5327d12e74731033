#include "NBitVector.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Bits(const NBitVector& v)
{
    std::string s;
    for (NIndex i = 0; i < v.GetSize(); i++)
        s += char('0' + v.GetBit(i));
    return s;
}

NBitVector FromString(const std::string& bits)
{
    NBitVector v;
    for (char c : bits)
        v.AppendBit(c == '1');
    return v;
}
} // namespace

TEST(NBitVector, AppendMostSignificantFirst)
{
    NBitVector v;
    v.AppendBits(5, 3);
    EXPECT_EQ(Bits(v), "101");
    EXPECT_EQ(*v.GetBits().GetBytes(0), 0xA0);

    // Appends across byte boundaries, at every offset.
    v.AppendBits(0xABCD, 16);
    v.AppendBits(0xFFFFFFFFu, 32);
    v.AppendBits(0x12345678u, 32);
    v.AppendBits(1, 1);
    EXPECT_EQ(Bits(v), "101"
                       "1010101111001101"
                       "11111111111111111111111111111111"
                       "00010010001101000101011001111000"
                       "1");

    // Only the low n bits count; n outside 1..32 is clamped or ignored.
    NBitVector w;
    w.AppendBits(0xF0, 4);
    w.AppendBits(7, 0);
    w.AppendBits(7, -3);
    EXPECT_EQ(Bits(w), "0000");
    w.AppendBits(0x80000001u, 40);
    EXPECT_EQ(w.GetSize(), 36);
}

TEST(NBitVector, StorageGrowsInChunks)
{
    NBitVector v;
    v.AppendBit(1);
    EXPECT_EQ(v.GetStorageSize(), 1025);
    NData bits = v.GetBits();
    EXPECT_EQ(bits.GetSize(), 1);
    EXPECT_EQ(bits.GetBytes(0)[0], 0x80);

    // Appending many bits resizes the storage only a logarithmic number of times.
    NIndex resizes = 0;
    NIndex last = v.GetStorageSize();
    for (int i = 0; i < 200000; i++)
    {
        v.AppendBits(uint32_t(i), 17);
        if (v.GetStorageSize() != last)
        {
            resizes++;
            last = v.GetStorageSize();
        }
    }
    EXPECT_LE(resizes, 20);
    EXPECT_EQ(v.GetSize(), 1 + 200000 * 17);
    EXPECT_GE(v.GetStorageSize(), (v.GetSize() + 7) / 8);
    EXPECT_EQ(v.GetBits().GetSize(), (v.GetSize() + 7) / 8);
}

TEST(NBitVector, SetSizeAndBitAccess)
{
    NBitVector v;
    v.SetSize(12, 20);
    EXPECT_EQ(v.GetSize(), 12);
    EXPECT_EQ(v.GetStorageSize(), 2 + 3);
    v.SetBit(0, true);
    v.SetBit(11, true);
    v.SetBit(12, true); // outside: ignored
    v.SetBit(-1, true);
    v.ToggleBit(5);
    EXPECT_EQ(Bits(v), "100001000001");
    v.ToggleBit(5);
    v.SetBit(0, false);
    EXPECT_EQ(Bits(v), "000000000001");
    EXPECT_EQ(v.GetBit(12), 0);
    EXPECT_EQ(v.GetBit(-4), 0);

    // SetAll fills whole bytes; the bits handed out stop at the count.
    v.SetAll(true);
    EXPECT_EQ(v.CountBits(true), 12);
    NData bits = v.GetBits();
    ASSERT_EQ(bits.GetSize(), 2);
    EXPECT_EQ(bits.GetBytes(0)[0], 0xFF);
    EXPECT_EQ(bits.GetBytes(0)[1], 0xF0);
    v.SetAll(false);
    EXPECT_EQ(v.CountBits(true), 0);

    v.Clear();
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.GetStorageSize(), 0);
    EXPECT_TRUE(v.GetBits().IsEmpty());
}

TEST(NBitVector, SetBitsAndCopies)
{
    const uint8_t bytes[] = {0x81, 0x00, 0xFF};
    NBitVector v;
    v.SetBits(NData(3, bytes));
    EXPECT_EQ(v.GetSize(), 24);
    EXPECT_EQ(Bits(v), "100000010000000011111111");

    // Copies are independent values.
    NBitVector copy = v;
    copy.SetBit(1, true);
    EXPECT_EQ(v.GetBit(1), 0);
    EXPECT_EQ(copy.GetBit(1), 1);
    copy = copy;
    EXPECT_EQ(copy.GetBit(1), 1);
}

TEST(NBitVector, RangeOperations)
{
    NBitVector v = FromString("0011010001");
    struct Case
    {
        NRange range;
        NIndex ones, zeros, firstOne, lastOne, firstZero, lastZero;
    } cases[] = {
        {kNRangeAll, 4, 6, 2, 9, 0, 8},
        {NRange(2, 4), 3, 1, 2, 5, 4, 4},
        {NRange(6, 100), 1, 3, 9, 9, 6, 8},
        // Empty ranges, inside the vector or beyond it, visit no bit.
        {NRange(3, 0), 0, 0, -1, -1, -1, -1},
        {NRange(10, 5), 0, 0, -1, -1, -1, -1},
        {NRange(-2, 5), 0, 0, -1, -1, -1, -1},
        {kNRangeNone, 0, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.range.GetLocation() << "," << c.range.GetSize());
        EXPECT_EQ(v.CountBits(true, c.range), c.ones);
        EXPECT_EQ(v.CountBits(false, c.range), c.zeros);
        EXPECT_EQ(v.FindFirstBit(true, c.range), c.firstOne);
        EXPECT_EQ(v.FindLastBit(true, c.range), c.lastOne);
        EXPECT_EQ(v.FindFirstBit(false, c.range), c.firstZero);
        EXPECT_EQ(v.FindLastBit(false, c.range), c.lastZero);
        EXPECT_EQ(v.ContainsBit(true, c.range), c.ones > 0);
    }

    NBitVector zeros;
    zeros.SetSize(16);
    EXPECT_EQ(zeros.FindFirstBit(true), -1);
    EXPECT_FALSE(zeros.ContainsBit(true));
    EXPECT_EQ(NBitVector().CountBits(false), 0);
    EXPECT_EQ(NBitVector().FindLastBit(false), -1);

    NBitVector f = FromString("0011010001");
    f.FlipBits(NRange(1, 3));
    EXPECT_EQ(Bits(f), "0100010001");
    f.FlipBits(NRange(4, 0));
    EXPECT_EQ(Bits(f), "0100010001");
    f.FlipBits();
    EXPECT_EQ(Bits(f), "1011101110");
}

TEST(NBitVector, CompareCountsThenEveryBit)
{
    // Vectors that differ only in the bits of a partial last byte differ.
    NBitVector a = FromString("000000001010");
    NBitVector b = FromString("000000001011");
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare(a), 1);
    EXPECT_EQ(a.Compare(FromString("000000001010")), 0);

    // Bits beyond the count (in spare storage) take no part.
    NBitVector c = FromString("000000001010");
    c.AppendBit(1);
    c.SetSize(12, 64);
    EXPECT_EQ(c.Compare(a), 0);

    // The count decides first.
    NBitVector sixteen;
    sixteen.SetSize(16);
    EXPECT_EQ(sixteen.Compare(a), 1);
    EXPECT_EQ(a.Compare(sixteen), -1);
    EXPECT_EQ(NBitVector().Compare(NBitVector()), 0);

    // Bytes compare as unsigned values, first difference deciding.
    EXPECT_EQ(FromString("1000000000000000").Compare(FromString("0111111111111111")), 1);
    EXPECT_TRUE(a == a);
}

TEST(NBitVector, Description)
{
    NBitVector v;
    v.SetSize(12);
    EXPECT_STREQ(v.Description().GetUTF8(), "{size=12}");
    EXPECT_STREQ(NBitVector().Description().GetUTF8(), "{size=0}");
}

TEST(NBitVector, AppendsMatchABitByBitModel)
{
    // Random widths and values, checked against a plain list of bits, so that
    // every offset and width of the packed writes is exercised.
    uint32_t seed = 12345;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    NBitVector v;
    std::string model;
    for (int i = 0; i < 5000; i++)
    {
        uint32_t value = next();
        NIndex n = NIndex(next() % 33);
        v.AppendBits(value, n);
        for (NIndex b = n - 1; b >= 0; b--)
            model += char('0' + ((value >> b) & 1u));
        if (i % 1000 == 999)
        {
            // Shrinking and appending again rewrites the bits after the new end.
            v.SetSize(v.GetSize() - 5, 0);
            model.resize(model.size() - 5);
        }
    }
    ASSERT_EQ(v.GetSize(), NIndex(model.size()));
    EXPECT_EQ(Bits(v), model);

    NBitVector rebuilt;
    rebuilt.SetBits(v.GetBits());
    EXPECT_EQ(Bits(rebuilt).substr(0, model.size()), model);
}
