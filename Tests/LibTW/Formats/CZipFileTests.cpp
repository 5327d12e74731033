/*
 * Checks that zip archives are read, refused and written correctly, against fixtures made by other
 * tools and against those tools themselves where they are installed. The flag passed to Open with
 * a file chooses the mode: false reads, true creates an archive or adds to one, and neither mode
 * does the other's work. A written archive is complete only after Close or the destructor, so the
 * writers here are closed or leave their block before the file is read. Damaged entries are made
 * by patching bytes of a fixture in memory and opening the result.
 */
#include "CZipFile.h"

#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::string kFixtures = std::string(TW_FIXTURES) + "/Zip/";

// A fixture that cannot be opened gives an empty string instead of a failure here; the test then
// fails later, when the archive does not open.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(kFixtures + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

NData DataOf(const std::string& bytes) { return NData(NIndex(bytes.size()), bytes.data()); }

std::string StringOf(const NData& data)
{
    // Empty data may have no bytes to point at, so the string is not built from its pointer.
    return data.GetSize() == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
}

std::vector<std::string> Names(CZipFile& zip)
{
    std::vector<std::string> names;
    for (const NString& name : zip.GetEntryNames())
        names.push_back(Text(name));
    return names;
}

// The text 7-Zip compressed into "lines.txt".
std::string LinesText()
{
    // Must stay byte for byte the text inside sevenzip.zip; changing it breaks the comparison
    // there, though not the one with the archive written below.
    std::string text;
    for (int i = 1; i <= 2000; i++)
        text += "line " + std::to_string(i) + " of the text\n";
    return text;
}

// Each byte passes through uint8_t first: where char is signed, 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the higher bytes.
uint32_t Get32(const std::string& bytes, size_t offset)
{
    return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8 |
           uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
}

void Put32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// Rewrites the declared uncompressed size of an entry in the central
// directory (and in its local header), as a lying archive would.
void SetDeclaredSize(std::string& archive, const std::string& entry, uint32_t size)
{
    // Goes through the central directory by looking for the signature that opens each of its
    // entries, and continues behind it when the name differs.
    for (size_t at = archive.find("PK\x01\x02"); at != std::string::npos;
         at = archive.find("PK\x01\x02", at + 4))
    {
        // The name length is a 16-bit number at 28 and the name itself starts at 46. Comparing
        // over that length matches whole names only.
        size_t nameLength = size_t(uint8_t(archive[at + 28])) | size_t(uint8_t(archive[at + 29])) << 8;
        if (archive.compare(at + 46, nameLength, entry) != 0)
            continue;
        // The size is at 24 in the directory entry and at 22 in the local header, whose position
        // the entry holds at 42. Changing both keeps them in agreement, so only the data
        // contradicts them.
        Put32(archive, at + 24, size);
        Put32(archive, Get32(archive, at + 42) + 22, size);
        return;
    }
    // Ends only this function; the calling test is marked as failed but runs on.
    FAIL() << "no entry " << entry;
}

// Runs a peer tool; its output, and its exit code in *code.
std::string RunPeer(const std::vector<std::string>& command, int* code)
{
    const ProgramRun run = RunProgram(command);
    *code = run.exitCode;
    return run.output;
}

// Starts the tool without arguments and ignores its exit code, since only whether it could be
// started matters.
bool HaveTool(const char* name) { return RunProgram({name}).started; }
} // namespace

// Archives made by Info-ZIP's zip and by 7-Zip, opened from the file and from
// memory, list and read the same.
TEST(CZipFile, ReadsArchivesOfOtherTools)
{
    struct Case
    {
        const char* fixture;
        std::vector<std::string> names;
    };
    // The names are compared in order, and the two tools stored their entries in different orders.
    const Case cases[] = {
        {"infozip.zip", {"readme.txt", "empty.txt", "Folder/doc.kml", "zeros.bin", "Zürich.kml"}},
        {"sevenzip.zip", {"Folder/doc.kml", "Zürich.kml", "empty.txt", "lines.txt", "readme.txt"}},
    };
    for (const Case& c : cases)
        for (bool fromMemory : {false, true})
        {
            SCOPED_TRACE(std::string(c.fixture) + (fromMemory ? " in memory" : " from file"));
            CZipFile zip;
            NStatus status = fromMemory ? zip.Open(DataOf(ReadFixture(c.fixture)))
                                        : zip.Open(NFile((kFixtures + c.fixture).c_str()), false);
            ASSERT_EQ(status, kNoErr);
            ASSERT_TRUE(zip.IsOpen());
            EXPECT_EQ(Names(zip), c.names);

            EXPECT_EQ(StringOf(zip.ReadEntry("readme.txt")), "readme text\n");
            // Names match without regard to case.
            EXPECT_EQ(StringOf(zip.ReadEntry("FOLDER/DOC.KML")),
                      "<?xml version=\"1.0\"?><kml><Document/></kml>\n");
            EXPECT_EQ(StringOf(zip.ReadEntry("Zürich.kml")), "Zurich point\n");
            // An entry that is empty and a name that is missing both give size 0; only the list of
            // names tells them apart.
            EXPECT_EQ(zip.ReadEntry("empty.txt").GetSize(), 0);
            EXPECT_EQ(zip.ReadEntry("doc.kml").GetSize(), 0); // a name is the whole name
            EXPECT_EQ(zip.ReadEntry("missing.txt").GetSize(), 0);
            if (std::string(c.fixture) == "infozip.zip")
                // Deflated at about 950 to 1: a genuine ratio that passes.
                EXPECT_EQ(StringOf(zip.ReadEntry("zeros.bin")), std::string(200000, '\0'));
            else
                EXPECT_EQ(StringOf(zip.ReadEntry("lines.txt")), LinesText());

            // A closed archive can still be asked: it has no names and every entry reads as empty.
            zip.Close();
            EXPECT_FALSE(zip.IsOpen());
            EXPECT_TRUE(zip.GetEntryNames().empty());
            EXPECT_EQ(zip.ReadEntry("readme.txt").GetSize(), 0);
        }
}

TEST(CZipFile, OpenFailuresLeaveItClosed)
{
    TempFolder folder;
    CZipFile zip;
    // The same object is used for all the failures below, so a failed Open must also leave it fit
    // for another try.
    EXPECT_EQ(zip.Open(folder.File("missing.zip"), false), kNErrNotFound);
    EXPECT_FALSE(zip.IsOpen());
    // Opening for writing creates a file but not the folders above it.
    EXPECT_EQ(zip.Open(folder.File("no/such/folder/new.zip"), true), kNErrNotFound);
    EXPECT_FALSE(zip.IsOpen());

    folder.Write("text.zip", "this is not a zip archive at all");
    // The file exists, yet the status is the same as for a missing one, so callers cannot tell the
    // two apart by it.
    EXPECT_EQ(zip.Open(folder.File("text.zip"), false), kNErrNotFound);
    EXPECT_EQ(zip.Open(folder.File("text.zip"), true), kNErrNotFound); // not appendable either
    EXPECT_FALSE(zip.IsOpen());

    std::string archive = ReadFixture("infozip.zip");
    // Nothing at all, the signature of a local header alone, and the first half of an archive. The
    // directory stands at the end of a zip file, so half an archive has none to list.
    for (const std::string& bytes :
         {std::string(), std::string("PK\x03\x04"), archive.substr(0, archive.size() / 2)})
    {
        EXPECT_EQ(zip.Open(DataOf(bytes)), kNErrNotFound) << bytes.size();
        EXPECT_FALSE(zip.IsOpen());
    }
}

// An archive that lies gives empty data for the entry it lies about, and the
// other entries still read.
TEST(CZipFile, RefusesCorruptAndLyingEntries)
{
    // A stored entry whose bytes no longer match its CRC.
    std::string stored = ReadFixture("stored.zip");
    // The entry is stored without compression, so its text can be found and changed directly. The
    // entry name has a dot where this text has a blank and does not match.
    size_t at = stored.find("readme text");
    ASSERT_NE(at, std::string::npos);
    stored[at] = 'R';
    CZipFile zip;
    // Opening succeeds and the name is listed, because the CRC is compared only when the entry is
    // read.
    ASSERT_EQ(zip.Open(DataOf(stored)), kNoErr);
    EXPECT_EQ(Names(zip), std::vector<std::string>{"readme.txt"});
    EXPECT_EQ(zip.ReadEntry("readme.txt").GetSize(), 0);

    struct Case
    {
        const char* what;
        uint32_t declared;
        int64_t limit;
    };
    // The entry really holds 200000 bytes, packed at about 950 to 1 into some 210. Deflate reaches
    // about 1032 to 1 at most, so 100000000 can be refused from the sizes alone, whereas 200001 is
    // possible and is only found wrong by unpacking. The last row declares the true size and is
    // refused by the limit of 100000.
    const Case cases[] = {
        {"a declared size no deflate stream reaches", 100000000, CZipFile::kDefaultMaxEntrySize},
        {"a declared size near 4 GiB", 0xFFFFFFF0u, CZipFile::kDefaultMaxEntrySize},
        {"a declared size smaller than the data", 1000, CZipFile::kDefaultMaxEntrySize},
        {"a declared size larger than the data", 200001, CZipFile::kDefaultMaxEntrySize},
        {"a true size above the entry limit", 200000, 100000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string archive = ReadFixture("infozip.zip");
        SetDeclaredSize(archive, "zeros.bin", c.declared);
        CZipFile lying;
        lying.SetMaxEntrySize(c.limit);
        ASSERT_EQ(lying.Open(DataOf(archive)), kNoErr);
        EXPECT_EQ(lying.ReadEntry("zeros.bin").GetSize(), 0);
        // Shows that one bad entry does not spoil the archive; these 12 bytes are under every
        // limit used here.
        EXPECT_EQ(StringOf(lying.ReadEntry("readme.txt")), "readme text\n");
    }
}

// Memory that only refers to a caller's buffer is copied at open.
TEST(CZipFile, MemoryArchiveOutlivesTheCallersBuffer)
{
    std::string bytes = ReadFixture("stored.zip");
    CZipFile zip;
    {
        // The false makes the data refer to the string without copying it.
        NData referring(NIndex(bytes.size()), bytes.data(), false);
        ASSERT_EQ(zip.Open(referring), kNoErr);
    }
    // Overwrites the buffer after the referring data is gone. A reader still using that memory
    // would find zeros where the entry should be.
    std::fill(bytes.begin(), bytes.end(), '\0');
    EXPECT_EQ(StringOf(zip.ReadEntry("readme.txt")), "readme text\n");
}

// Archives we write are read by Info-ZIP and 7-Zip; opening an existing
// archive for writing adds entries to it.
TEST(CZipFile, WritesArchivesThatOtherToolsRead)
{
    TempFolder folder;
    std::string binary;
    uint32_t seed = 12345;
    for (int i = 0; i < 300000; i++)
    {
        // The multiplication wraps at 32 bits, as this kind of generator needs, and the fixed
        // start value gives the same bytes in each run. The top byte is taken because the low bits
        // repeat after short periods. Such data hardly compresses, unlike the lines of text.
        seed = seed * 1103515245u + 12345u;
        binary.push_back(char(seed >> 24));
    }
    const std::string path = folder / "out.kmz";
    {
        CZipFile zip;
        ASSERT_EQ(zip.Open(folder.File("out.kmz"), true), kNoErr);
        EXPECT_EQ(zip.WriteEntry("doc.kml", DataOf("<kml/>\n")), kNoErr);
        EXPECT_EQ(zip.WriteEntry("Ordner/Straße.txt", DataOf(LinesText())), kNoErr);
        EXPECT_EQ(zip.WriteEntry("empty", NData()), kNoErr);
        EXPECT_EQ(zip.WriteEntry("random.bin", DataOf(binary)), kNoErr);
        EXPECT_EQ(zip.GetEntryNames().size(), 0u); // a writer lists nothing
        EXPECT_EQ(zip.ReadEntry("doc.kml").GetSize(), 0);
    } // the destructor writes the archive out
    {
        CZipFile zip;
        // The same call that created the archive now finds it there and has to keep its four
        // entries.
        ASSERT_EQ(zip.Open(folder.File("out.kmz"), true), kNoErr);
        EXPECT_EQ(zip.WriteEntry("second.txt", DataOf("added later")), kNoErr);
        // Closed explicitly this time, whereas the first writer left it to the destructor; both
        // ways have to finish the file.
        zip.Close();
    }

    CZipFile zip;
    ASSERT_EQ(zip.Open(folder.File("out.kmz"), false), kNoErr);
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"doc.kml", "Ordner/Straße.txt", "empty", "random.bin",
                                                    "second.txt"}));
    EXPECT_EQ(StringOf(zip.ReadEntry("DOC.kml")), "<kml/>\n");
    EXPECT_EQ(StringOf(zip.ReadEntry("ordner/straße.txt")), LinesText());
    EXPECT_EQ(StringOf(zip.ReadEntry("random.bin")), binary);
    EXPECT_EQ(StringOf(zip.ReadEntry("second.txt")), "added later");
    EXPECT_EQ(zip.WriteEntry("more", DataOf("x")), kNErrInternal); // a reader adds nothing
    zip.Close();

    int code = 0;
    if (HaveTool("unzip"))
    {
        std::string listing = RunPeer({"unzip", "-l", path}, &code);
        EXPECT_EQ(code, 0) << listing;
        for (const char* name : {"doc.kml", "Ordner/Straße.txt", "empty", "random.bin", "second.txt"})
            EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
        // Unpacks each entry without writing it and compares the CRCs, which listing the names
        // does not do.
        std::string test = RunPeer({"unzip", "-tq", path}, &code);
        EXPECT_EQ(code, 0) << test;
        // Extracted under its own name, as a file its owner can read and write.
        RunPeer({"unzip", "-q", path, "-d", folder / "x"}, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(folder.Read("x/random.bin"), binary);
        EXPECT_EQ(folder.Read("x/Ordner/Straße.txt"), LinesText());
        auto permissions = std::filesystem::status(folder / "x/Ordner/Straße.txt").permissions();
        // Masking leaves the owner's bits alone to be compared, so the rights of group and others
        // may differ between systems.
        EXPECT_EQ(permissions & std::filesystem::perms::owner_read, std::filesystem::perms::owner_read);
        EXPECT_EQ(permissions & std::filesystem::perms::owner_write, std::filesystem::perms::owner_write);
    }
    if (HaveTool("7z"))
    {
        std::string listing = RunPeer({"7z", "l", path}, &code);
        EXPECT_EQ(code, 0) << listing;
        EXPECT_NE(listing.find("Ordner/Straße.txt"), std::string::npos) << listing;
        std::string test = RunPeer({"7z", "t", path}, &code);
        EXPECT_EQ(code, 0) << test;
        EXPECT_NE(test.find("Everything is Ok"), std::string::npos) << test;
    }
}

TEST(CZipFile, EmptyArchive)
{
    TempFolder folder;
    {
        // No entry is written, yet the destructor has to leave a valid archive. That differs from
        // a file of zero bytes, which Open refuses.
        CZipFile zip;
        ASSERT_EQ(zip.Open(folder.File("empty.zip"), true), kNoErr);
    }
    CZipFile zip;
    ASSERT_EQ(zip.Open(folder.File("empty.zip"), false), kNoErr);
    EXPECT_TRUE(zip.GetEntryNames().empty());
    EXPECT_EQ(zip.ReadEntry("doc.kml").GetSize(), 0);
    // Opens from memory while the file is still open, so Open has to replace the earlier archive
    // without a Close in between.
    ASSERT_EQ(zip.Open(DataOf(folder.Read("empty.zip"))), kNoErr);
    EXPECT_TRUE(zip.IsOpen());
    EXPECT_TRUE(zip.GetEntryNames().empty());
    zip.Close();
    EXPECT_FALSE(zip.IsOpen());

    // Adding to an archive without entries.
    ASSERT_EQ(zip.Open(folder.File("empty.zip"), true), kNoErr);
    EXPECT_EQ(zip.WriteEntry("doc.kml", DataOf("<kml/>")), kNoErr);
    zip.Close();
    ASSERT_EQ(zip.Open(folder.File("empty.zip"), false), kNoErr);
    // The whole list is compared, so adding to the empty archive must give exactly one entry.
    EXPECT_EQ(Names(zip), std::vector<std::string>{"doc.kml"});
}
