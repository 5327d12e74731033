/*
 * Packs plain files with CBlockFile::Write, reads them back through Read, and damages the packed
 * bytes to see what an open refuses. Most tests write a MakeMixed string into a TempFolder, pack
 * it, open the result with SetFile and compare ReadAll with the same range of the string. The byte
 * offsets used here rest on one layout: a 40-byte header, then table entries of 10 bytes with
 * flags at +0, the stored length at +2 and the file offset at +6. A change to that layout has to
 * be carried into these numbers.
 */
#include "CBlockFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <zlib.h>
#include <random>
#include <thread>

namespace
{
// The same size and seed give the same bytes, so a failure can be repeated.
std::string MakeMixed(size_t size, uint32_t seed)
{
    // Alternating compressible text and random bytes, so both stored forms occur.
    std::mt19937 rng(seed);
    std::string data;
    data.reserve(size);
    while (data.size() < size)
    {
        // The kind changes every 100000 bytes: lengths 0 to 99999 add text rows, 100000 to 199999
        // random bytes, 200000 to 299999 text again.
        if ((data.size() / 100000) % 2 == 0)
            data += "row " + std::to_string(data.size()) + " of compressible text\n";
        else
            data += char(rng());
    }
    // A text row can run past the requested size, so the surplus is cut off.
    data.resize(size);
    return data;
}

// The buffer starts as 0x7f bytes, so a byte that Read leaves untouched differs from the zeros
// expected past the end. A failed read is recorded but does not stop the test.
std::string ReadAll(CBlockFile& file, uint64_t offset, uint32_t length)
{
    std::string out(length, '\x7f');
    EXPECT_TRUE(file.Read(offset, length, out.data()));
    return out;
}

uint32_t GetLE32(const std::string& s, size_t at)
{
    uint32_t v;
    // Copied rather than read through a cast pointer, because offsets such as 42 are not aligned
    // for a 32-bit load. The caller makes sure that four bytes exist at the offset.
    memcpy(&v, s.data() + at, 4);
    return v;
}
} // namespace

TEST(CBlockFile, WrittenFileReadsBackAtRandomOffsets)
{
    TempFolder folder;
    std::string plain = MakeMixed(1000000, 1);
    folder.Write("plain.bin", plain);
    CBlockFile writer;
    ASSERT_EQ(writer.Write(folder.File("plain.bin"), folder.File("packed.blok")), kNoErr);

    CBlockFile file;
    file.SetFile(folder.File("packed.blok"));
    EXPECT_TRUE(file.IsFile());
    EXPECT_TRUE(file.IsBlockFile());
    EXPECT_EQ(file.GetSize(), plain.size());
    EXPECT_EQ(file.GetBlockSize(), kCBlockFileWriteBlockSize);
    // Half of the mixed data is text that packs well, so the result must be smaller even with its
    // header and table.
    EXPECT_LT(folder.File("packed.blok").GetSize(), int64_t(plain.size()));

    std::mt19937 rng(7);
    for (int i = 0; i < 300; i++)
    {
        // Lengths run from 1 to 300000, below the 1000000 bytes of the file, so the modulus on the
        // next line stays positive and offset + length never passes the end.
        uint32_t length = 1 + rng() % 300000;
        uint64_t offset = rng() % (plain.size() - length);
        ASSERT_EQ(ReadAll(file, offset, length), plain.substr(offset, length)) << offset << " " << length;
    }
    // Spanning two blocks, repeated (served from the cached run), then a subset
    // of the run with another first block.
    uint64_t edge = kCBlockFileWriteBlockSize - 10;
    // The edge lies 10 bytes before the end of the first block, so 20 bytes take 10 from each
    // side. The read at edge + 15 starts 5 bytes into the second block.
    EXPECT_EQ(ReadAll(file, edge, 20), plain.substr(edge, 20));
    EXPECT_EQ(ReadAll(file, edge, 20), plain.substr(edge, 20));
    EXPECT_EQ(ReadAll(file, edge + 15, 3), plain.substr(edge + 15, 3));
    // Past the end: clamped, zero-filled.
    std::string tail = ReadAll(file, plain.size() - 5, 10);
    EXPECT_EQ(tail.substr(0, 5), plain.substr(plain.size() - 5));
    EXPECT_EQ(tail.substr(5), std::string(5, '\0'));
}

TEST(CBlockFile, MatchesIndependentPacker)
{
    // sample.blok was made by blockfile.py from sample.bin; the writer must
    // produce the same bytes, and the reader must read the script's file.
    TempFolder folder;
    NFile sample(TW_FIXTURES "/BlockFile/sample.bin");
    NFile expected(TW_FIXTURES "/BlockFile/sample.blok");
    CBlockFile writer;
    ASSERT_EQ(writer.Write(sample, folder.File("out.blok")), kNoErr);
    std::string ours = folder.Read("out.blok");
    std::ifstream in(TW_FIXTURES "/BlockFile/sample.blok", std::ios::binary);
    std::string theirs(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(ours, theirs);

    std::ifstream plainIn(TW_FIXTURES "/BlockFile/sample.bin", std::ios::binary);
    std::string plain(std::istreambuf_iterator<char>(plainIn), {});
    CBlockFile file;
    file.SetFile(expected);
    // Checked first and fatally, because the read below takes its length from the plain file.
    ASSERT_EQ(file.GetSize(), plain.size());
    EXPECT_EQ(ReadAll(file, 0, uint32_t(plain.size())), plain);

    // The second block is random bytes: stored raw at full length, flag clear.
    EXPECT_EQ(uint8_t(theirs[50]) & 1, 0);
    // The second table entry starts at 40 + 10 = 50, so its stored length is at 52. A raw block is
    // as long as the block size.
    EXPECT_EQ(GetLE32(theirs, 52), kCBlockFileWriteBlockSize);
    EXPECT_EQ(uint8_t(theirs[40]) & 1, 1);
}

TEST(CBlockFile, LastBlockPaddedWithZeros)
{
    TempFolder folder;
    folder.Write("short.txt", std::string(1000, 'a'));
    // The block is unpacked with zlib directly, because Read clamps at the file size of 1000 and
    // would hide what the padding holds.
    ASSERT_EQ(CBlockFile().Write(folder.File("short.txt"), folder.File("short.blok")), kNoErr);
    std::string packed = folder.Read("short.blok");
    ASSERT_GE(packed.size(), 50u);
    // 1000 bytes fill one block, so the table has a single entry: its length is at 42 and the
    // block's data begins at 50.
    uint32_t length = GetLE32(packed, 42);
    // uncompress takes the room available in this variable and leaves the number of bytes it wrote
    // there.
    uLongf unpackedSize = kCBlockFileWriteBlockSize;
    // Filled with 'x' so that the zeros compared below must have come out of the packed block.
    std::string unpacked(unpackedSize, 'x');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                         reinterpret_cast<const Bytef*>(packed.data() + 50), length),
              Z_OK);
    EXPECT_EQ(unpackedSize, kCBlockFileWriteBlockSize);
    EXPECT_EQ(unpacked, std::string(1000, 'a') + std::string(kCBlockFileWriteBlockSize - 1000, '\0'));
}

TEST(CBlockFile, PlainFileReadsInMegabyteBlocks)
{
    TempFolder folder;
    // Two full blocks and a partial one of 12345 bytes.
    std::string plain = MakeMixed(2 * kCBlockFilePlainBlockSize + 12345, 3);
    folder.Write("plain.bin", plain);
    CBlockFile file;
    file.SetFile(folder.File("plain.bin"));
    EXPECT_FALSE(file.IsBlockFile());
    EXPECT_EQ(file.GetBlockSize(), kCBlockFilePlainBlockSize);
    EXPECT_EQ(file.GetSize(), plain.size());
    EXPECT_EQ(ReadAll(file, 0, uint32_t(plain.size())), plain);
    // This read lies wholly in the partial block and stops exactly at the end of the file: 12000 +
    // 345 = 12345.
    EXPECT_EQ(ReadAll(file, kCBlockFilePlainBlockSize * 2 + 12000, 345),
              plain.substr(kCBlockFilePlainBlockSize * 2 + 12000));
}

TEST(CBlockFile, LaterTableOffsetsAreIgnored)
{
    TempFolder folder;
    std::string plain = MakeMixed(400000, 5);
    folder.Write("plain.bin", plain);
    ASSERT_EQ(CBlockFile().Write(folder.File("plain.bin"), folder.File("p.blok")), kNoErr);
    std::string packed = folder.Read("p.blok");
    // Entry 0 keeps its offset at 46, while the offsets of entries 1 to 3, at 56, 66 and 76, are
    // overwritten. The data must still read back, so later blocks have to be located from the
    // first offset and the stored lengths.
    for (size_t entry = 1; entry < 4; entry++)
        memset(packed.data() + 40 + entry * 10 + 6, 0x55, 4);
    folder.Write("p.blok", packed);
    CBlockFile file;
    file.SetFile(folder.File("p.blok"));
    EXPECT_EQ(ReadAll(file, 0, uint32_t(plain.size())), plain);
}

// Headers and tables that must be refused: the file does not open, size 0,
// reads fail, and the open status names the fault.
TEST(CBlockFile, DamagedHeadersAreRefused)
{
    TempFolder folder;
    std::string plain = MakeMixed(300000, 9);
    folder.Write("plain.bin", plain);
    ASSERT_EQ(CBlockFile().Write(folder.File("plain.bin"), folder.File("good.blok")), kNoErr);
    std::string good = folder.Read("good.blok");
    folder.Write("empty.bin", "");
    ASSERT_EQ(CBlockFile().Write(folder.File("empty.bin"), folder.File("empty.blok")), kNoErr);

    // Patches a fresh copy of the good file, so each case carries one fault only.
    auto patch32 = [&](size_t at, uint32_t value)
    {
        std::string s = good;
        memcpy(s.data() + at, &value, 4);
        return s;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        NStatus status;
    };
    // The patched fields are the version at 4, the block size at 8, the block count at 12, and the
    // first entry's stored length at 42 and offset at 46. A cut at 39 bytes leaves the header one
    // byte short. Only the unknown version has a status of its own.
    std::vector<Case> cases = {
        {"short plain", "tiny", kNErrMalformed},
        {"short block", good.substr(0, 39), kNErrMalformed},
        {"version 2", patch32(4, 2), kNErrVersionUnknown},
        {"block size 0", patch32(8, 0), kNErrMalformed},
        {"huge block size", patch32(8, 0x80000000u), kNErrMalformed},
        {"count too large", patch32(12, 100000), kNErrMalformed},
        {"count too small", patch32(12, 1), kNErrMalformed},
        {"size beyond blocks",
         [&]
         {
             std::string s = good;
             // 2^40 bytes is far more than the blocks listed in the table can hold.
             uint64_t big = uint64_t(1) << 40;
             memcpy(s.data() + 20, &big, 8);
             return s;
         }(),
         kNErrMalformed},
        {"stored length past end", patch32(42, 0x7fffffff), kNErrMalformed},
        {"first offset past end", patch32(46, 0x7fffffff), kNErrMalformed},
        {"truncated blocks", good.substr(0, good.size() - 100), kNErrMalformed},
        {"empty source", folder.Read("empty.blok"), kNErrMalformed},
    };
    for (const Case& c : cases)
    {
        folder.Write("bad.blok", c.bytes);
        CBlockFile file;
        file.SetFile(folder.File("bad.blok"));
        char byte = 0;
        EXPECT_EQ(file.GetOpenStatus(), c.status) << c.name;
        EXPECT_EQ(file.GetSize(), 0u) << c.name;
        EXPECT_EQ(file.GetBlockSize(), 0u) << c.name;
        EXPECT_FALSE(file.Read(0, 1, &byte)) << c.name;
    }

    CBlockFile missing;
    missing.SetFile(folder.File("missing.blok"));
    EXPECT_FALSE(missing.IsFile());
    EXPECT_EQ(missing.GetOpenStatus(), kNErrNotFound);
    // A failed open is tried again once the file is there.
    folder.Write("missing.blok", good);
    // SetFile is not called again: asking for the size is enough to open the file now.
    EXPECT_EQ(missing.GetSize(), plain.size());
}

TEST(CBlockFile, ThreadsReadDisjointRanges)
{
    TempFolder folder;
    std::string plain = MakeMixed(1500000, 11);
    folder.Write("plain.bin", plain);
    ASSERT_EQ(CBlockFile().Write(folder.File("plain.bin"), folder.File("p.blok")), kNoErr);
    CBlockFile file;
    file.SetFile(folder.File("p.blok"));

    const int kThreads = 8;
    // Each thread counts in its own element, so the counters need no lock. They are read only
    // after the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 rng(t);
                // The span is 1500000 / 8 = 187500 bytes. Lengths stay at or below 5000, so a
                // range that starts in a thread's span also ends in it.
                size_t span = plain.size() / kThreads;
                for (int i = 0; i < 200; i++)
                {
                    uint32_t length = 1 + rng() % 5000;
                    uint64_t offset = t * span + rng() % (span - length);
                    std::string out(length, 0);
                    // All threads share one CBlockFile, and nothing queries it before they start,
                    // so whatever the first read sets up happens under contention too.
                    if (!file.Read(offset, length, out.data()) || out != plain.substr(offset, length))
                        failures[t]++;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(failures[t], 0) << t;
}

TEST(CBlockFile, WriteFailsCleanly)
{
    TempFolder folder;
    // Any error will do, but a failed write must not leave an output file behind.
    EXPECT_NE(CBlockFile().Write(folder.File("missing"), folder.File("out.blok")), kNoErr);
    EXPECT_FALSE(folder.File("out.blok").Exists());
}
