/*
 * Checks that NDataCompressor packs data into blocks of a 12-byte header and a payload, and gets
 * the same data back. Helpers build blocks by hand, so that Decompress can be tried with headers
 * and payloads that Compress would not produce. Fixture files tie the payload to a zlib stream
 * made elsewhere, so a mistake shared by both directions would still show. A failed call returns
 * empty data, and the status tells it from a block that really is empty.
 */
#include "NDataCompressor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <zlib.h>

namespace
{
// Binary mode keeps the bytes as they are on each platform. A file that cannot be opened gives
// empty data and no error, so the caller has to check for that.
NData ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TW_FIXTURES) + "/Compressor/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return NData(NIndex(bytes.size()), bytes.data());
}

uint32_t ReadBE32(const NData& data, NIndex offset)
{
    const uint8_t* p = data.GetBytes(offset);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Writes the kind, four zero bytes and the size, each 4 bytes and big-endian, then the payload.
// The size is taken as given and not from the payload, which lets a test state a wrong one.
NData MakeBlock(uint32_t kind, uint32_t size, const NData& payload)
{
    uint8_t header[12] = {
        uint8_t(kind >> 24), uint8_t(kind >> 16), uint8_t(kind >> 8), uint8_t(kind), 0, 0, 0, 0,
        uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
    NData block(12, header);
    block.AppendData(payload);
    return block;
}

NData RandomBytes(NIndex size, uint32_t seed)
{
    // This generator yields the same sequence for a seed on every platform, so a failure can be
    // repeated.
    std::mt19937 random(seed);
    NData data;
    data.SetSize(size);
    uint8_t* p = data.GetMutableBytes(0);
    for (NIndex n = 0; n < size; n++)
        p[n] = uint8_t(random());
    return data;
}
} // namespace

TEST(NDataCompressor, EmptyDataGivesStoredHeaderOnly)
{
    NDataCompressor compressor;
    NData block = compressor.Compress(NData(), kNCompressionZLib);
    ASSERT_EQ(block.GetSize(), 12);
    EXPECT_EQ(ReadBE32(block, 0), kNCompressionNull);
    EXPECT_EQ(ReadBE32(block, 8), 0u);

    // Starts at a value other than kNoErr, so the check proves that Decompress sets the status on
    // success too.
    NStatus status = -1;
    EXPECT_TRUE(compressor.Decompress(block, nullptr, &status).IsEmpty());
    EXPECT_EQ(status, kNoErr);

    // An unknown kind still gives the stored block for empty data, but empty
    // data for anything else.
    EXPECT_EQ(compressor.Compress(NData(), 'what').GetSize(), 12);
    EXPECT_TRUE(compressor.Compress(NData(3, "abc"), 'what').IsEmpty());
}

TEST(NDataCompressor, RepeatedBytesPackAndRoundTrip)
{
    NDataCompressor compressor;
    std::vector<uint8_t> bytes(1000, 0x5A);
    NData data(NIndex(bytes.size()), bytes.data());
    NData block = compressor.Compress(data, kNCompressionZLib);
    EXPECT_EQ(ReadBE32(block, 0), kNCompressionZLib);
    EXPECT_EQ(ReadBE32(block, 4), 0u);
    // 1000 is 0x3E8, most significant byte first.
    const uint8_t sizeBytes[4] = {0x00, 0x00, 0x03, 0xE8};
    EXPECT_EQ(memcmp(block.GetBytes(8), sizeBytes, 4), 0);
    EXPECT_LT(block.GetSize(), 100);
    EXPECT_EQ(compressor.Decompress(block), data);

    // With the header given apart, the block is all payload.
    NCompressionHeader header;
    header.compression = kNCompressionZLib;
    header.size = 1000;
    // The range skips the 12 header bytes; a length of -1 takes everything to the end.
    EXPECT_EQ(compressor.Decompress(block.GetSubData(NRange(12, -1)), &header), data);
}

TEST(NDataCompressor, IncompressibleDataIsStored)
{
    NDataCompressor compressor;
    NData data = RandomBytes(4096, 7);
    NData block = compressor.Compress(data, kNCompressionZLib);
    // Random bytes do not shrink under deflate, so the block keeps them as they are: 4096 + 12,
    // with the kind changed from the one asked for.
    ASSERT_EQ(block.GetSize(), 4096 + 12);
    EXPECT_EQ(ReadBE32(block, 0), kNCompressionNull);
    EXPECT_EQ(compressor.Decompress(block), data);
    EXPECT_EQ(compressor.Decompress(compressor.Compress(data, kNCompressionNull)), data);
}

TEST(NDataCompressor, MatchesPythonZlibAtLevelNine)
{
    NDataCompressor compressor;
    NData text = ReadFixture("text.txt");
    NData stream = ReadFixture("text.zlib9");
    // Catches a missing fixture, which would otherwise compare empty data with empty data and
    // pass.
    ASSERT_FALSE(text.IsEmpty());

    // Python's level-9 stream under our header decompresses to the text...
    EXPECT_EQ(compressor.Decompress(MakeBlock(kNCompressionZLib, uint32_t(text.GetSize()), stream)), text);

    // ...and the same zlib at the same level gives the same payload.
    NData block = compressor.Compress(text, kNCompressionZLib);
    // Compares compressed bytes, which another zlib build or level may change even though the data
    // would still unpack correctly.
    EXPECT_EQ(block.GetSubData(NRange(12, -1)), stream);
}

TEST(NDataCompressor, DamagedBlocksGiveEmptyData)
{
    NDataCompressor compressor;
    NData text = ReadFixture("text.txt");
    NData stream = ReadFixture("text.zlib9");
    uint32_t size = uint32_t(text.GetSize());

    struct Case
    {
        const char* what;
        NData block;
        NStatus status;
    };
    // The statuses separate two stages. Faults visible from header and length alone are
    // kNErrMalformed, while a stream that fails to yield exactly the stated size is
    // kNErrExhaustedSrc. The size 0x3FFFFFFF belongs to the first group: deflate expands about
    // 1032 times at most, so this payload can be refused before memory is set aside for it.
    const Case cases[] = {
        {"short block", NData(11, "nzlb\0\0\0\0\0\0\0"), kNErrMalformed},
        {"not a zlib stream", MakeBlock(kNCompressionZLib, 16, NData(16, "this is not zlib")),
         kNErrExhaustedSrc},
        {"truncated stream",
         MakeBlock(kNCompressionZLib, size, stream.GetSubData(NRange(0, stream.GetSize() / 2))),
         kNErrExhaustedSrc},
        {"stream shorter than the size", MakeBlock(kNCompressionZLib, size + 1, stream), kNErrExhaustedSrc},
        {"stream longer than the size", MakeBlock(kNCompressionZLib, size - 1, stream), kNErrExhaustedSrc},
        {"size the payload cannot give", MakeBlock(kNCompressionZLib, 0x3FFFFFFF, stream), kNErrMalformed},
        {"size above the limit", MakeBlock(kNCompressionNull, 0xFFFFFFF0u, text), kNErrMalformed},
        {"short stored payload", MakeBlock(kNCompressionNull, size + 1, text), kNErrMalformed},
        {"unknown kind", MakeBlock('abcd', 3, NData(3, "abc")), kNErrParam},
    };
    for (const Case& c : cases)
    {
        NStatus status = kNoErr;
        EXPECT_TRUE(compressor.Decompress(c.block, nullptr, &status).IsEmpty()) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

TEST(NDataCompressor, MaxSize)
{
    NDataCompressor compressor;
    // With no data only the fixed parts remain: 11 for zlib and 12 for the header. For 65536 bytes
    // below, 65536 / 4096 = 16 and 65536 / 16384 = 4 are added.
    EXPECT_EQ(compressor.GetMaxSize(0, kNCompressionZLib), 23u);
    EXPECT_EQ(compressor.GetMaxSize(100, kNCompressionNull), 112u);
    EXPECT_EQ(compressor.GetMaxSize(65536, kNCompressionZLib), 65536u + 16 + 4 + 11 + 12);
    EXPECT_EQ(compressor.GetMaxSize(10, 'what'), 0u);

    // Every block Compress gives fits the bound it reports.
    for (NIndex size : {1, 100, 5000, 70000})
    {
        NData data = RandomBytes(size, uint32_t(size));
        EXPECT_LE(uint32_t(compressor.Compress(data, kNCompressionZLib).GetSize()),
                  compressor.GetMaxSize(uint32_t(size), kNCompressionZLib));
    }
}
