/*
 * Packs generated text and random bytes with NZLibDeflater::Append and checks that zlib's own
 * uncompress gives the input back. The sizes sit around twice kPieceSize: below it the stream must
 * equal compress2 at level 9 byte for byte, from there on only the two header bytes and a size
 * bound are compared. Append adds to the NData it is given, so the first test puts three bytes in
 * front and cuts them off before unpacking.
 */
#include "NZLibDeflater.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
std::vector<uint8_t> Inflate(const NData& stream, size_t size)
{
    // One byte more than expected: the buffer is not empty for size 0, and a stream that unpacks
    // to one byte too many comes back longer and fails the comparison.
    std::vector<uint8_t> out(size + 1);
    uLongf length = uLongf(out.size());
    if (uncompress(out.data(), &length, stream.GetBytes(0), uLong(stream.GetSize())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

std::vector<uint8_t> OnePass(const std::vector<uint8_t>& bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(length);
    // data() of an empty vector may be null, so zlib gets the address of a real byte with length
    // 0.
    const Bytef empty[1] = {0};
    EXPECT_EQ(compress2(out.data(), &length, bytes.empty() ? empty : bytes.data(), uLong(bytes.size()), 9),
              Z_OK);
    out.resize(length);
    return out;
}

// Text that repeats across piece boundaries (what a piece primed with the
// bytes before it packs well), with random runs between.
std::vector<uint8_t> Sample(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    const std::string phrase = "<key>label</key><data>iVBORw0KGgoAAAANSUhEUgAA</data>\n";
    while (bytes.size() < size)
    {
        if (random() % 3 == 0)
            for (int i = 0; i < 40; i++)
                bytes.push_back(uint8_t('A' + random() % 64));
        else
            bytes.insert(bytes.end(), phrase.begin(), phrase.end());
    }
    // The last phrase or run can overshoot the size, so the surplus is cut off.
    bytes.resize(size);
    return bytes;
}
} // namespace

TEST(NZLibDeflater, StreamsReadBackWithZLibWhateverTheSize)
{
    const size_t piece = NZLibDeflater::kPieceSize;
    for (const size_t size :
         {size_t(0), size_t(1), 2 * piece - 1, 2 * piece, 2 * piece + 1, 5 * piece + 777, size_t(3'000'000)})
    {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = Sample(size, uint32_t(size));
        // What was in the data stays in front of the stream.
        NData data(3, "abc");
        ASSERT_TRUE(NZLibDeflater::Append(bytes.data(), bytes.size(), data));
        ASSERT_EQ(memcmp(data.GetBytes(0), "abc", 3), 0);
        const NData stream(data.GetSize() - 3, data.GetBytes(3));
        EXPECT_EQ(Inflate(stream, bytes.size()), bytes);

        const std::vector<uint8_t> onePass = OnePass(bytes);
        if (size < 2 * piece)
        {
            // Small input: compress2's very bytes.
            EXPECT_EQ(std::vector<uint8_t>(stream.GetBytes(0), stream.GetBytes(0) + stream.GetSize()),
                      onePass);
        }
        else
        {
            // Same header as compress2, and hardly larger for the pieces.
            EXPECT_EQ(stream.GetBytes(0)[0], onePass[0]);
            EXPECT_EQ(stream.GetBytes(0)[1], onePass[1]);
            // A one-pass stream of 100,000 bytes allows anything below 101,064.
            EXPECT_LT(double(stream.GetSize()), double(onePass.size()) * 1.01 + 64.0);
        }
    }
}

TEST(NZLibDeflater, IncompressibleInputInPiecesReadsBack)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(7 * NZLibDeflater::kPieceSize + 13);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    NData data;
    ASSERT_TRUE(NZLibDeflater::Append(bytes.data(), bytes.size(), data));
    EXPECT_EQ(Inflate(data, bytes.size()), bytes);
}
