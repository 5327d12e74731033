#include "NByteSwap.h"
#include "NMathUtilities.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NMathUtilities, Table)
{
    EXPECT_TRUE(NMathUtilities::IsPowerOf2(0));
    EXPECT_FALSE(NMathUtilities::IsPowerOf2(6));
    EXPECT_TRUE(NMathUtilities::IsPowerOf2(1ULL << 40));
    EXPECT_EQ(NMathUtilities::Sign(0.0), 1.0);
    EXPECT_EQ(NMathUtilities::Sign(-0.5), -1.0);
    EXPECT_TRUE(NMathUtilities::EqualFloat(1.0, 1.0 + 5e-10));
    EXPECT_FALSE(NMathUtilities::EqualFloat(1.0, 1.0 + 2e-9));
    EXPECT_TRUE(NMathUtilities::IsInfinite(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(NMathUtilities::IsInfinite(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(NMathUtilities::IsInfinite(1e308));
    EXPECT_EQ(NMathUtilities::CountBits(0xF0F0u), 8u);
    EXPECT_EQ(NMathUtilities::RotateLeft(0x80000001u, 1), 3u);
    EXPECT_EQ(NMathUtilities::RotateRight(3u, 33), 0x80000001u);
    EXPECT_EQ(NMathUtilities::Round(2.5), 3.0);
    EXPECT_EQ(NMathUtilities::Round(-2.5), -2.0);
    EXPECT_NEAR(NMathUtilities::ASinH(1.0), std::asinh(1.0), 1e-12);
    EXPECT_NEAR(NMathUtilities::ACos(0.5), std::acos(0.5), 1e-12);
}

TEST(NByteSwap, Swaps)
{
    uint32_t v32 = 0x11223344;
    NByteSwap::Swap32(&v32);
    EXPECT_EQ(v32, 0x44332211u);
    uint16_t block[2] = {0x0102, 0x0304};
    NByteSwap::SwapBlock(2, 2, block);
    EXPECT_EQ(block[0], 0x0201);
    EXPECT_EQ(block[1], 0x0403);
    uint8_t odd[3] = {1, 2, 3};
    NByteSwap::SwapBlock(1, 3, odd);
    EXPECT_EQ(odd[0], 1);
    EXPECT_EQ(odd[2], 3);
    EXPECT_EQ(NByteSwap::BigToNative64(0x0102030405060708ULL), 0x0807060504030201ULL);
}
