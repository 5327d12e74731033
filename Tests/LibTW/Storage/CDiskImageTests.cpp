/*
 * Checks how CDiskImage lists archives and copies items out of them through an external extractor
 * program. The parsing tests feed listing text straight to the static functions, while others
 * build real images with command line tools and are skipped where these are missing. For outcomes
 * that are hard to provoke, a shell script takes the extractor's place. The order is the same
 * throughout: Attach reads the listing, and CopyItem then unpacks into a temporary folder beside
 * the destination, which must be gone afterwards whatever the result.
 */
#include "CDiskImage.h"
#include "NPreferences.h"
#include "NRegistryStore.h"
#include "NTimeUtilities.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
bool HasTool(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    // The shell's "command -v" exits with 0 when the name can be run, so nothing of the tool
    // itself is started here.
    return system(command.c_str()) == 0;
}

int Shell(const std::string& command) { return system(command.c_str()); }

std::vector<std::string> Texts(const std::vector<NString>& items)
{
    std::vector<std::string> result;
    for (const NString& s : items)
        result.push_back(s.GetUTF8());
    return result;
}

// A stand-in extractor: a shell script that prints the given text.
NString FakeTool(const TempFolder& folder, const std::string& body)
{
    folder.Write("fake7z", "#!/bin/sh\n" + body + "\n");
    // The script is started as a program, so it needs the execute bit. Each call writes to the
    // same name, which makes the latest body the one that runs.
    chmod((folder / "fake7z").c_str(), 0755);
    return NString((folder / "fake7z").c_str());
}

// The rows between the two dashed rules are the items. The last row has the same columns but holds
// the totals, so a parser that ignores the closing rule would report an item called "1 files, 1
// folders".
const char* kListing = "Listing archive: x.iso\n\n"
                       "   Date      Time    Attr         Size   Compressed  Name\n"
                       "------------------- ----- ------------ ------------  ------------------------\n"
                       "2026-12-31 07:56:03 D....            0            0  Top\n"
                       "2026-12-31 07:56:03 .....            4            4  Top/a.txt\n"
                       "------------------- ----- ------------ ------------  ------------------------\n"
                       "2026-12-31 07:56:03                  4            8  1 files, 1 folders\n";
} // namespace

TEST(CDiskImage, ParsesListings)
{
    EXPECT_EQ(Texts(CDiskImage::ListItems(kListing)), (std::vector<std::string>{"Top", "Top/a.txt"}));
    std::string crlf = kListing;
    // After the replacement the line feed sits at at + 1, so the search goes on from at + 2.
    // Starting one earlier would find the same line feed again and never end.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    EXPECT_EQ(CDiskImage::ListItems(crlf.c_str()).size(), 2u);
    EXPECT_EQ(CDiskImage::ListItemSize(kListing, "Top/a.txt"), 4);
    EXPECT_EQ(CDiskImage::ListItemSize(kListing, "Top/b.txt"), -1);
    // The totals row does carry the size 4, yet it is no item and gives -1 like an unknown name.
    EXPECT_EQ(CDiskImage::ListItemSize(kListing, "1 files, 1 folders"), -1);
    EXPECT_EQ(Text(CDiskImage::GetItemName("Top/sub/name.twmap")), "name.twmap");
    EXPECT_EQ(Text(CDiskImage::GetItemName("plain")), "plain");

    // A path is refused when it is empty or absolute, or when a part between separators is empty,
    // "." or "..", with the backslash case covered too. A leading dash is accepted, since a name
    // such as "-rf" is legal in an archive and must be kept from being read as an option when the
    // extractor is called.
    struct Case
    {
        const char* path;
        bool safe;
    } cases[] = {{"Top/a", true},        {"-rf", true},        {"../x", false},
                 {"/etc/passwd", false}, {"a/../../b", false}, {"a//b", false},
                 {"./a", false},         {"", false},          {"a\\..\\b", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CDiskImage::IsSafeItemPath(c.path), c.safe) << c.path;
}

TEST(CDiskImage, ListsAndCopiesFromAnIsoImage)
{
    if (!HasTool("7z") || !HasTool("xorriso"))
        GTEST_SKIP() << "7z or xorriso missing";
    TempFolder folder;
    folder.Write("src/Top/A.twmap/Info.plist", "a");
    folder.Write("src/Top/b.TWMAP/Info.plist", "b");
    folder.Write("src/Top/readme.txt", "r");
    folder.Write("src/Other/-dash.twmap/x", "d");
    folder.Write("src/Loose.twmap", "l");
    // Rock Ridge and Joliet names (-R -J) keep long and mixed-case names, which plain ISO 9660
    // names would not, and the expected lists below depend on them.
    ASSERT_EQ(Shell("xorriso -as mkisofs -quiet -R -J -o '" + folder / "maps.iso" + "' '" + folder / "src" +
                    "' >/dev/null 2>&1"),
              0);

    CDiskImage image;
    ASSERT_EQ(image.Attach((folder / "maps.iso").c_str()), kNoErr);
    EXPECT_TRUE(image.IsAttached());
    // With an empty folder, GetItems gives what lies inside the top-level folders: Loose.twmap is
    // left out for being too high and Top/A.twmap/Info.plist for being too deep. FindItems below
    // starts at the top level itself.
    EXPECT_EQ(Texts(image.GetItems("", "")), (std::vector<std::string>{"Other/-dash.twmap", "Top/A.twmap",
                                                                       "Top/b.TWMAP", "Top/readme.txt"}));
    // The pattern is matched without regard to case, as b.TWMAP shows.
    EXPECT_EQ(Texts(image.GetItems("", "\\.twmap$")),
              (std::vector<std::string>{"Other/-dash.twmap", "Top/A.twmap", "Top/b.TWMAP"}));
    EXPECT_EQ(Texts(image.GetItems("Top/A.twmap", "")), (std::vector<std::string>{"Top/A.twmap/Info.plist"}));
    // The top-level entries themselves, and the items directly in a folder.
    EXPECT_EQ(Texts(image.FindItems("", "")), (std::vector<std::string>{"Loose.twmap", "Other", "Top"}));
    EXPECT_EQ(Texts(image.FindItems("", "\\.twmap$")), (std::vector<std::string>{"Loose.twmap"}));
    // "To" is the beginning of "Top" but not a folder of the image, so folders must be compared by
    // whole names and not by prefix.
    EXPECT_EQ(Texts(image.FindItems("To", "")), (std::vector<std::string>{}));
    EXPECT_EQ(Texts(image.FindItems("Top", "\\.twmap$")),
              (std::vector<std::string>{"Top/A.twmap", "Top/b.TWMAP"}));
    EXPECT_EQ(image.GetItemSize("Top/readme.txt"), 1);
    // A folder has no size of its own and answers -1, the same as a missing item.
    EXPECT_EQ(image.GetItemSize("Top"), -1);
    EXPECT_EQ(image.GetItemSize("Top/none"), -1);

    // Not an image: refused, and the former image stays attached.
    folder.Write("not.txt", "plain text");
    EXPECT_EQ(image.Attach((folder / "not.txt").c_str()), kNErrMalformed);
    EXPECT_EQ(image.GetItems("", "").size(), 4u);

    // Copy a folder item; an existing temporary folder is left alone.
    folder.Write("dest/_tmp_unpack/keep", "k");
    std::vector<std::pair<NProgressState, float>> reports;
    // Returning 0 lets the copy go on; a cancelling return value is used in ExtractorOutcomes.
    image.SetProgressFunction(
        [&](NProgressState state, float value)
        {
            reports.emplace_back(state, value);
            return 0;
        });
    ASSERT_EQ(image.CopyItem("Top/A.twmap", folder.File("dest")), kNoErr);
    EXPECT_EQ(folder.Read("dest/A.twmap/Info.plist"), "a");
    EXPECT_TRUE(folder.File("dest/_tmp_unpack/keep").IsFile());
    // The name "_tmp_unpack" is taken, so a numbered one would be next. It must not remain after
    // the copy.
    EXPECT_FALSE(folder.File("dest/_tmp_unpack 1").Exists());
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), std::make_pair(kNProgressBegin, 0.0f));
    EXPECT_EQ(reports.back(), std::make_pair(kNProgressEnd, 1.0f));
    // The first and last reports are checked above. Those between carry -1 for a fraction that is
    // not known; with just two reports the loop does not run.
    for (size_t i = 1; i + 1 < reports.size(); i++)
        EXPECT_EQ(reports[i], std::make_pair(kNProgressUpdate, -1.0f));

    // A name beginning with "-" reaches the extractor as a name.
    ASSERT_EQ(image.CopyItem("Other/-dash.twmap", folder.File("dest")), kNoErr);
    EXPECT_EQ(folder.Read("dest/-dash.twmap/x"), "d");
    // Missing items, wildcards and paths that leave the folder.
    EXPECT_EQ(image.CopyItem("Top/none", folder.File("dest")), kNErrPermission);
    EXPECT_EQ(image.CopyItem("Top/*", folder.File("dest")), kNErrParam);
    EXPECT_EQ(image.CopyItem("../Top", folder.File("dest")), kNErrParam);
    EXPECT_FALSE(folder.File("dest/_tmp_unpack 1").Exists());
}

TEST(CDiskImage, RefusesProtectedAndHostileArchives)
{
    if (!HasTool("7z") || !HasTool("python3"))
        GTEST_SKIP() << "7z or python3 missing";
    TempFolder folder;
    folder.Write("s.txt", "secret");
    // With -mhe=on the 7z archive encrypts its names as well, so even listing needs the password.
    // The zip encrypts contents and leaves the names readable, so Attach succeeds and CopyItem is
    // the call that fails.
    ASSERT_EQ(Shell("cd '" + folder.Path() +
                    "' && 7z a -pabc -mhe=on enc.7z s.txt >/dev/null 2>&1 && "
                    "7z a -pabc zenc.zip s.txt >/dev/null 2>&1"),
              0);
    CDiskImage image;
    // 7z asks for a password on its terminal when it needs one. The time limit at the end catches
    // an extractor left waiting for an answer.
    double start = NTimeUtilities::GetUpTime();
    EXPECT_EQ(image.Attach((folder / "enc.7z").c_str()), kNErrMalformed);
    // The listing of a zip with protected items works; extracting fails.
    ASSERT_EQ(image.Attach((folder / "zenc.zip").c_str()), kNoErr);
    EXPECT_EQ(image.CopyItem("s.txt", folder.File()), kNErrNotFound);
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 20.0);

    for (const char* name : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt"})
    {
        // Python's zipfile stores the names as given, which makes it possible to build such
        // archives. One bad name is enough to refuse the archive, although fine.txt is harmless.
        ASSERT_EQ(Shell("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                        "z.writestr('fine.txt','x'); z.writestr(sys.argv[2],'x'); z.close()\" '" +
                        folder / "bad.zip" + "' '" + name + "'"),
                  0);
        EXPECT_EQ(image.Attach((folder / "bad.zip").c_str()), kNErrMalformed) << name;
    }
}

TEST(CDiskImage, ExtractorOutcomes)
{
    TempFolder folder;
    CDiskImage image;
    // Attach takes its knowledge from what the tool prints: x.iso does not exist, yet the listing
    // makes Top/a.txt a known item for the copies below.
    image.SetToolPath(FakeTool(folder, std::string("printf '%s' '") + kListing + "'"));
    ASSERT_EQ(image.Attach("x.iso"), kNoErr);
    folder.Write("dest/.keep", "");

    // The scripts find the output folder in their fourth argument by cutting off its "-o", so they
    // depend on the order in which CopyItem passes arguments. The result comes from the exit
    // status, the printed text and a look at the unpacked item: a reported success still fails
    // when the item is missing or is a symbolic link.
    struct Case
    {
        const char* script;
        NStatus result;
    } cases[] = {
        {"mkdir -p \"${4#-o}/Top\" && echo a > \"${4#-o}/Top/a.txt\"; echo 'Everything is Ok'", kNoErr},
        {"echo 'ERROR: There is not enough space on the disk.'; exit 2", kNErrDiskFull},
        {"echo 'Something else'; exit 2", kNErrNotFound},
        {"echo 'Everything is Ok'", kNErrPermission}, // item missing afterwards
        {"mkdir -p \"${4#-o}/Top\" && ln -s /etc/passwd \"${4#-o}/Top/a.txt\"; echo 'Everything is Ok'",
         kNErrPermission},
    };
    for (const Case& c : cases)
    {
        // Changing the tool does not detach the image, so the items listed earlier stay valid for
        // this copy.
        image.SetToolPath(FakeTool(folder, c.script));
        EXPECT_EQ(image.CopyItem("Top/a.txt", folder.File("dest")), c.result) << c.script;
        EXPECT_FALSE(folder.File("dest/_tmp_unpack").Exists()) << c.script;
    }
    // The first script made this file, and the failing ones after it must not have touched it. The
    // item arrives under its last name, without "Top".
    EXPECT_EQ(folder.Read("dest/a.txt"), "a\n");

    // Cancelling on the first update stops the extractor at once.
    image.SetToolPath(FakeTool(folder, "exec sleep 30"));
    image.SetProgressFunction([](NProgressState state, float) { return state == kNProgressUpdate ? -2 : 0; });
    double start = NTimeUtilities::GetUpTime();
    EXPECT_EQ(image.CopyItem("Top/a.txt", folder.File("dest")), kNErrCancelled);
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 2.0);
    EXPECT_FALSE(folder.File("dest/_tmp_unpack").Exists());
}

TEST(CDiskImage, ToolPathSetting)
{
    TempFolder folder;
    // Preferences are stored through this shared object. Pointing it at a file in the test's
    // folder keeps the setting out of the user's own store, and the empty NFile at the end undoes
    // that before the folder goes away.
    NRegistryStore::Get().SetFile(folder.File("Registry.sq3"));
    EXPECT_EQ(CDiskImage::GetToolPath(), NString("7z"));
    ASSERT_EQ(NPreferences::Get()->StoreValue(kDiskImageToolSetting, NString("/opt/tools/7zz")), kNoErr);
    EXPECT_EQ(CDiskImage::GetToolPath(), NString("/opt/tools/7zz"));
    NPreferences::Get()->RemoveValue(kDiskImageToolSetting);
    NRegistryStore::Get().SetFile(NFile());
}
