/*
 * Builds a small bundle in a temporary folder and checks how NBundle reads its string tables and
 * Info.plist and how it forms resource and executable paths. The fixture makes that folder the
 * main bundle for the length of a test, so a default-constructed NBundle and GetMainBundleString
 * work on it. The tests of the plain NBundle suite run without that override and look at the real
 * program instead. For links, the test program starts itself again as a child process and reads
 * the bundle path that the child prints.
 */
#include "NBundle.h"
#include "NPropertyList.h"
#include "NTask.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class NBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every line is a parsing case: escapes, a quoted key, two assignments on one line,
        // leading spaces with a CRLF ending, an empty text, a repeated key with and without spaces
        // around the equals sign, and a line that is no entry at all.
        mFolder.Write("App/Contents/Resources/en.lproj/Localizable.strings",
                      "/* A comment line */\n"
                      "Title = \"Say \\\"hi\\\"\\nnow\";\n"
                      "\"Quoted\" = \"q\";\n"
                      "Two = \"first\"; Other = \"second\";\n"
                      "  Lead = \"spaced\";\r\n"
                      "Path = \"a\\\\b\";\n"
                      "Empty = \"\";\n"
                      "Title2 = \"old\";\n"
                      "Title2=\"new\";\n"
                      "not a line\n");
        // UTF-16LE with its byte-order mark.
        std::u16string text = u"\uFEFFGreeting = \"Gr\u00FC\u00DFe\";\n";
        // The length is passed in bytes, two for each UTF-16 unit, because the zero high bytes of
        // plain letters would end a C string early. The units are written as they lie in memory,
        // which gives UTF-16LE on a little-endian machine.
        mFolder.Write("App/Contents/Resources/en.lproj/Wide.strings",
                      std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
        // This table is stored as a property list under the same .strings extension, so the
        // extension alone cannot tell the reader which format it has.
        NDictionary table;
        table.SetValue("FromPlist", NString("yes"));
        NDictionary info;
        info.SetValue("CFBundleIdentifier", NString("com.example.app"));
        info.SetValue("CFBundleVersion", NString("3.5"));
        NDictionary sub;
        sub.SetValue("k", true);
        info.SetValue("Sub", sub);
        NPropertyList plist;
        plist.EncodeFile(mFolder.File("App/Contents/Resources/en.lproj/Plist.strings"), table);
        plist.EncodeFile(mFolder.File("App/Contents/Info.plist"), info);
        NBundle::SetMainBundleFolder(mFolder.File("App"));
    }
    // The override is shared by the whole process. An empty file clears it, so that later tests
    // see the bundle of the running program again.
    void TearDown() override { NBundle::SetMainBundleFolder(NFile()); }

    TempFolder mFolder;
};
} // namespace

TEST_F(NBundleTest, StringsTables)
{
    NBundle bundle(mFolder.File("App"));
    EXPECT_TRUE(bundle.IsValid());
    struct Case
    {
        const char* key;
        const char* table;
        const char* text;
    };
    // The expected texts spell out the rules. A key keeps its quotes and leading spaces, so plain
    // Quoted and Lead are not found. The text runs to the last quote of the line, so Two swallows
    // the second assignment. Of two equal keys the later one wins, an empty text counts as
    // missing, and the table name may carry its extension.
    for (const Case& c :
         {Case{"Title", "", "Say \"hi\"\nnow"}, Case{"Quoted", "", "default"}, Case{"\"Quoted\"", "", "q"},
          Case{"Two", "", "first\"; Other = \"second"}, Case{"  Lead", "", "spaced"},
          Case{"Lead", "", "default"}, Case{"Path", "", "a\\b"}, Case{"Empty", "", "default"},
          Case{"Title2", "Localizable.strings", "new"}, Case{"Greeting", "Wide", "Grüße"},
          Case{"FromPlist", "Plist", "yes"}, Case{"Missing", "NoSuchTable", "default"}})
        EXPECT_EQ(bundle.GetLocalizedString(c.key, "default", c.table), NString(c.text)) << c.key;
    EXPECT_EQ(bundle.GetLocalizedString("Missing"), NString());

    // Tables are read once, missing ones included.
    std::filesystem::remove_all(mFolder / "App/Contents/Resources/en.lproj");
    // The file is gone by now, so this text can come from memory alone.
    EXPECT_EQ(bundle.GetLocalizedString("Title"), NString("Say \"hi\"\nnow"));
    // This table was asked for in the loop above and not found. That result is kept, so the file
    // that appears now goes unnoticed by this bundle.
    mFolder.Write("App/Contents/Resources/en.lproj/NoSuchTable.strings", "Missing = \"late\";\n");
    EXPECT_EQ(bundle.GetLocalizedString("Missing", "default", "NoSuchTable"), NString("default"));

    // The main bundle is the overridden folder here.
    EXPECT_EQ(GetMainBundleString("Title", "", "Localizable"), NString("Say \"hi\"\nnow"));
}

TEST_F(NBundleTest, InfoAndResources)
{
    NBundle bundle;
    EXPECT_EQ(bundle.GetFile(), mFolder.File("App"));
    EXPECT_EQ(bundle.GetIdentifier(), NString("com.example.app"));
    EXPECT_EQ(bundle.GetInfoString("CFBundleVersion"), NString("3.5"));
    EXPECT_TRUE(bundle.GetInfoDictionary("Sub").GetBoolean("k"));
    // An empty key stands for the whole Info.plist, which holds the identifier, the version and
    // Sub.
    EXPECT_EQ(bundle.GetInfoDictionary("").GetSize(), 3);
    EXPECT_FALSE(NBundle("com.other").IsValid());
    EXPECT_FALSE(NBundle("com.other").FindResource("icon", "png").IsValid());
    EXPECT_EQ(NBundle(mFolder.File("Nothing")).GetInfoDictionary().GetSize(), 0);

    const std::string resources = mFolder / "App/Contents/Resources";
    EXPECT_EQ(bundle.GetResourcesFolder().GetPath(), NString(resources.c_str()));
    // The path is put together without looking for the file: icon.png was never written.
    EXPECT_EQ(bundle.FindResource("icon", "png").GetPath(), NString((resources + "/icon.png").c_str()));
    EXPECT_EQ(bundle.FindResource("icon", ".png"), bundle.FindResource("icon", "png"));
    EXPECT_EQ(bundle.FindResource("icon", "", "Images").GetPath(),
              NString((resources + "/Images/icon").c_str()));
    EXPECT_FALSE(bundle.FindResource("").IsValid());
    EXPECT_EQ(bundle.FindResource("/etc/hosts").GetPath(), NString("/etc/hosts"));
    // With no gpsbabel in either folder the answer is the path under Contents/Windows. Once the
    // file exists under Contents/Linux, the same bundle object returns that one, so this lookup is
    // not remembered as the string tables are.
    EXPECT_EQ(bundle.GetExecutable("gpsbabel").GetPath(),
              NString((mFolder / "App/Contents/Windows/gpsbabel").c_str()));
    EXPECT_EQ(bundle.GetExecutable().GetName(), NString("VelaTests"));
    mFolder.Write("App/Contents/Linux/gpsbabel", "");
    EXPECT_EQ(bundle.GetExecutable("gpsbabel").GetPath(),
              NString((mFolder / "App/Contents/Linux/gpsbabel").c_str()));

    // Other bundles keep their names inside themselves.
    NBundle pack(mFolder.File("App"));
    EXPECT_FALSE(pack.FindResource("/etc/hosts").IsValid());
    EXPECT_FALSE(pack.FindResource("../../secret").IsValid());
    // The steps are counted along the whole path: a goes down one level and the two ".." go up
    // two, which ends above the resources folder.
    EXPECT_FALSE(pack.FindResource("a/../../b").IsValid());
    EXPECT_FALSE(pack.FindResource("x", "", "../..").IsValid());
    // Two dots inside a name are not a step upwards, so a plain search for ".." would reject too
    // much.
    EXPECT_TRUE(pack.FindResource("a..b").IsValid());
}

TEST(NBundle, MainBundleOfTheBuildTree)
{
    // The build copies the resources beside the test executable.
    EXPECT_EQ(GetMainBundleString("ConverterUnknownTime", "", "LibGeo"), NString("Unknown"));
    EXPECT_EQ(GetMainBundleString("NoSuchKey", "fallback", "LibGeo"), NString("fallback"));
}

namespace
{
// Printed by the child and searched for by the parent, so both sides have to use this one
// constant.
const char kMainBundleMarker[] = "main bundle: ";

// The path of the running test program itself.
std::string GetOwnExecutable()
{
    std::error_code ec;
    // On Linux this link names the real file of the process with symbolic links resolved. A
    // failure gives an empty string, since the error code form does not throw.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Places the test program at a path, as a hard link where the file system
// allows, else as a copy.
bool PlaceExecutable(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // A symbolic link would not do here, because the system would resolve it to the original
    // program and the child would report the bundle of that one. Errors from creating the folders
    // are not checked, as the link and the copy then fail too and the result is false.
    if (link(GetOwnExecutable().c_str(), path.c_str()) == 0)
        return true;
    return std::filesystem::copy_file(GetOwnExecutable(), path, ec);
}

// The main bundle folder that the test program reports when started through
// the given path.
std::string GetMainBundleWhenStartedAs(const std::string& path)
{
    // The filter must select just the test that prints the marker. If it also let through the test
    // that calls this function, every child would start another child.
    std::string output(
        NTask::Execute(NString(path.c_str()), "--gtest_filter=NBundle.MainBundleOfTheRunningProgram")
            .GetUTF8());
    size_t at = output.find(kMainBundleMarker);
    // The whole output becomes the result, so the failed comparison shows what the child really
    // printed.
    if (at == std::string::npos)
        return "(none in: " + output + ")";
    at += strlen(kMainBundleMarker);
    // Cuts at the end of the line, as the test framework prints more after it. Without a newline
    // the rest of the output is taken.
    return output.substr(at, output.find('\n', at) - at);
}
} // namespace

TEST(NBundle, MainBundleOfTheRunningProgram)
{
    NBundle bundle;
    EXPECT_TRUE(bundle.IsValid());
    // Read by the test below from a program started through a link.
    printf("%s%s\n", kMainBundleMarker, bundle.GetFile().GetPath().GetUTF8());
    fflush(stdout);
}

TEST(NBundle, MainBundleThroughALinkedExecutable)
{
    TempFolder tmp;
    // The program in a bundle layout, started through a link from elsewhere:
    // the bundle is the layout around the real file.
    ASSERT_TRUE(PlaceExecutable(tmp / "App/Contents/Linux/tarnwick"));
    std::filesystem::create_directories(tmp / "bin");
    // A relative link target counts from the folder that holds the link, so from bin it leads to
    // App beside it.
    std::filesystem::create_symlink("../App/Contents/Linux/tarnwick", tmp / "bin/tarnwick");
    EXPECT_EQ(GetMainBundleWhenStartedAs(tmp / "bin/tarnwick"), tmp / "App");

    // A link inside a layout to a program outside it: the bundle is the
    // folder of the program, not the layout of the link.
    ASSERT_TRUE(PlaceExecutable(tmp / "Plain/tarnwick"));
    // This folder has the shape of a bundle on purpose: code that trusted the path it was started
    // with would answer Other.
    std::filesystem::create_directories(tmp / "Other/Contents/Linux");
    std::filesystem::create_symlink(tmp / "Plain/tarnwick", tmp / "Other/Contents/Linux/tarnwick");
    EXPECT_EQ(GetMainBundleWhenStartedAs(tmp / "Other/Contents/Linux/tarnwick"), tmp / "Plain");
}
