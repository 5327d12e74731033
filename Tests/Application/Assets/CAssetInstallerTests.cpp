// The map-pack installer over real packages: ISO images made with xorriso
// from packs made by the map-pack builder, read through the archive
// extractor, installed into the user's maps folder of a running map server.
#include "CAssetInstaller.h"

#include "AppTestSupport.h"
#include "CCommandAction.h"
#include "CFeatureLibrary.h"
#include "CLibraryPanel.h"
#include "CLocalTextBrowser.h"
#include "CLabel.h"
#include "CMapPack.h"
#include "CMapServer.h"
#include "CPushButton.h"
#include "CSheetAssetEULA.h"
#include "CSheetFile.h"
#include "CSheetProgress.h"
#include "CWindowLibrary.h"
#include "NFileUtilities.h"
#include "NTimeUtilities.h"
#include "QtConversions.h"
#include "ReferenceProgram.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

const char* kLicence = "<html><head><link rel=\"stylesheet\" href=\"html/tarnwick.css\"></head>"
                       "<body><h1>Map licence</h1><p>You may use these maps.</p></body></html>";

bool HasTools()
{
    return RunProgram({"xorriso", "-version"}, 30.0).Succeeded() && RunProgram({"7z", "i"}, 30.0).started;
}

std::string MessageOf(const char* major, const char* minor, int32_t count)
{
    NString detail;
    detail.Format(CAppShell::GetString(minor), count);
    return Text(CAppShell::GetString(major)) + " / " + Text(detail);
}

// Every path below the folder, relative to it, sorted.
std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        paths.push_back(entry->path().lexically_relative(folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Data, home and temporary folders of the test's own, the user's maps folder
// in the data folder, and the map server started over them; the licence and
// progress seams record what the installer shows.
class InstallerWorld
{
public:
    InstallerWorld()
        : mHome("HOME", (fs::create_directories(test.Folder() / "home"), test.Folder() / "home")),
          mTemp("TMPDIR", (fs::create_directories(test.Folder() / "tmp"), test.Folder() / "tmp"))
    {
        fs::create_directories(Maps());
        GetMapServer()->Start("Tarnwick");
        CAssetInstaller::SetSheetDelay(0.0);
        CAssetInstaller::SetLicenceRunner(
            [this](CSheetAssetEULA* sheet, const NFile& licence)
            {
                sheet->Show(licence);
                shownTexts.push_back(ToNString(sheet->GetWebView()->toPlainText()).GetUTF8());
                styleBeside.push_back(licence.GetParent().GetChild("html/tarnwick.css").IsFile());
                const int answer = answers.empty() ? 1 : answers.front();
                if (!answers.empty())
                    answers.erase(answers.begin());
                return answer;
            });
        CAssetInstaller::SetProgressObserver(
            [this](CAssetInstaller* installer, float value)
            {
                if (CSheetProgress* sheet = installer->GetProgressSheet())
                {
                    progress.push_back(value);
                    sheetShown = sheetShown || sheet->isVisible();
                    sheetMessages.push_back(Text(sheet->GetMessageLabel()->GetText()));
                    if (cancelWhen && cancelWhen(installer, value))
                        sheet->GetCancelButton()->click();
                }
            });
    }

    ~InstallerWorld()
    {
        GetMapServer()->Stop();
        CAssetInstaller::SetSheetDelay(1.9);
        CAssetInstaller::SetLicenceRunner({});
        CAssetInstaller::SetProgressObserver({});
    }

    InstallerWorld(const InstallerWorld&) = delete;
    InstallerWorld& operator=(const InstallerWorld&) = delete;

    std::string Root() const { return test.Folder().Path(); }
    std::string Maps() const { return test.Folder() / "Tarnwick/Maps"; }

    // A pack bundle made by the map-pack builder in the folder.
    bool Pack(const std::string& folder, const std::string& file, const std::string& identifier) const
    {
        fs::create_directories(folder);
        return RunProgram({TW_MAKEMAPPACK, "pack", folder + "/" + file, "--identifier", identifier, "--name",
                           identifier, "--copyright", "Test copyright", "--info-url",
                           "https://example.invalid/", "--region", "Land," + identifier + ".region",
                           "--layer",
                           identifier + ".land,Land,Land," + std::string(TW_FIXTURES) + "/Map/land.geojson"},
                          120.0)
            .Succeeded();
    }

    // An ISO image of the folder's contents with Rock Ridge names and, with
    // joliet, Joliet names too (the extractor then reads those, which hold
    // no links).
    bool Image(const std::string& folder, const std::string& image, bool joliet = true) const
    {
        std::vector<std::string> command = {"xorriso", "-as", "mkisofs", "-quiet", "-R"};
        if (joliet)
            command.push_back("-J");
        for (const std::string& argument : {std::string("-o"), image, folder})
            command.push_back(argument);
        return RunProgram(command, 120.0).Succeeded();
    }

    // A package of packs (file name, identifier) with the licence text.
    std::string Package(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& packs,
                        const std::string& licence = kLicence) const
    {
        const std::string source = test.Folder() / ("src/" + name);
        fs::create_directories(source);
        for (const auto& [file, identifier] : packs)
            EXPECT_TRUE(Pack(source, file, identifier)) << file;
        if (!licence.empty())
            test.Folder().Write("src/" + name + "/EULA.html", licence);
        const std::string image = test.Folder() / (name + ".iso");
        EXPECT_TRUE(Image(source, image));
        return image;
    }

    std::vector<std::string> Installed() const { return Tree(Maps()); }

    // Entries beside the maps folder and in the temporary folder that the
    // installer made: none once it returns.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> left;
        for (const std::string& path : Tree(test.Folder() / "Tarnwick"))
            if (path.rfind("Unpacked Maps", 0) == 0)
                left.push_back(path);
        for (const std::string& path : Tree(test.Folder() / "tmp"))
            if (path.find("TW_EULA") != std::string::npos)
                left.push_back(path);
        return left;
    }

    AppTestFolder test;
    std::vector<int> answers;
    std::vector<std::string> shownTexts;
    std::vector<bool> styleBeside;
    std::vector<float> progress;
    std::vector<std::string> sheetMessages;
    bool sheetShown = false;
    std::function<bool(CAssetInstaller*, float)> cancelWhen;

private:
    ScopedEnv mHome;
    ScopedEnv mTemp;
};

std::vector<NFile> Files(std::initializer_list<std::string> paths)
{
    std::vector<NFile> files;
    for (const std::string& path : paths)
        files.emplace_back(path.c_str());
    return files;
}
} // namespace

// Two packages with byte-identical licences: the licence is shown once,
// the progress of the two-pack package runs 0, 0.5, 1 under a shown sheet,
// a pack whose file name is taken is installed as "City 1", and the new
// packs are in the catalogue at once.
TEST(CAssetInstaller, InstallsTwoPackagesWithOneLicenceAndRenamesAClash)
{
    if (!HasTools())
        GTEST_SKIP() << "xorriso or 7z missing";
    InstallerWorld world;
    const std::string first = world.Package(
        "First", {{"City.twmap", "map.road.first.city"}, {"Hills.twmap", "map.topo.first.hills"}});
    const std::string second = world.Package("Second", {{"City.twmap", "map.road.second.city"}});

    CAssetInstaller installer;
    installer.Install(Files({first, second}));

    EXPECT_EQ(installer.GetStatus(), kNoErr);
    EXPECT_EQ(installer.GetInstalledCount(), 3);
    ASSERT_EQ(world.shownTexts.size(), 1u);
    EXPECT_NE(world.shownTexts[0].find("You may use these maps."), std::string::npos);
    EXPECT_EQ(world.styleBeside, std::vector<bool>{true});
    EXPECT_EQ(world.test.messages,
              std::vector<std::string>{MessageOf("InstalledSuccess", "InstalledMapsN", 3)});
    EXPECT_NE(world.test.messages[0].find("3 map packs"), std::string::npos);

    std::vector<std::string> top;
    for (const std::string& path : world.Installed())
        if (path.find('/') == std::string::npos)
            top.push_back(path);
    EXPECT_EQ(top, (std::vector<std::string>{"City 1.twmap", "City.twmap", "Hills.twmap"}));
    for (const char* identifier : {"map.road.first.city", "map.topo.first.hills", "map.road.second.city"})
        EXPECT_NE(GetMapServer()->FindMapPack(identifier), nullptr) << identifier;
    EXPECT_TRUE(world.Leftovers().empty());

    // The first package's progress: 0 to 0.5 for its first pack, 0.5 to 1
    // for its second; the bar keeps the last fraction while the extractor
    // tells none.
    std::vector<float> known;
    for (float value : world.progress)
        if (value >= 0.0f && (known.empty() || known.back() != value))
            known.push_back(value);
    EXPECT_EQ(known, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(world.sheetShown);
    EXPECT_NE(std::find(world.sheetMessages.begin(), world.sheetMessages.end(), "Installing “Hills”…"),
              world.sheetMessages.end());
}

// Declining a licence or pressing Cancel half-way through a package stops
// silently: that package leaves nothing behind, the packages installed
// before it stay and are in the catalogue.
TEST(CAssetInstaller, DeclineAndCancelStopSilentlyAndLeaveNothingBehind)
{
    if (!HasTools())
        GTEST_SKIP() << "xorriso or 7z missing";
    InstallerWorld world;
    const std::string first = world.Package("First", {{"Kept.twmap", "map.road.kept"}});
    const std::string second = world.Package("Second", {{"A.twmap", "map.road.a"}, {"B.twmap", "map.road.b"}},
                                             std::string(kLicence) + "<!-- another licence -->");

    struct Case
    {
        const char* name;
        std::vector<int> answers;
        bool cancel;
        size_t shown;
    } cases[] = {{"declined", {1, 0}, false, 2}, {"cancelled", {1, 1}, true, 2}};
    for (const Case& c : cases)
    {
        fs::remove_all(world.Maps());
        fs::create_directories(world.Maps());
        GetMapServer()->UpdateMaps();
        world.answers = c.answers;
        world.shownTexts.clear();
        world.test.messages.clear();
        // Cancel once the second package's first pack is out.
        world.cancelWhen = [&](CAssetInstaller* installer, float value)
        { return c.cancel && installer->GetInstalledCount() == 1 && value >= 0.5f; };

        CAssetInstaller installer;
        installer.Install(Files({first, second}));
        EXPECT_EQ(installer.GetStatus(), kNErrCancelled) << c.name;
        EXPECT_EQ(installer.GetInstalledCount(), 1) << c.name;
        EXPECT_EQ(world.shownTexts.size(), c.shown) << c.name;
        EXPECT_TRUE(world.test.messages.empty()) << c.name;
        EXPECT_TRUE(fs::is_directory(world.Maps() + "/Kept.twmap")) << c.name;
        EXPECT_FALSE(fs::exists(world.Maps() + "/A.twmap")) << c.name;
        EXPECT_FALSE(fs::exists(world.Maps() + "/B.twmap")) << c.name;
        EXPECT_NE(GetMapServer()->FindMapPack("map.road.kept"), nullptr) << c.name;
        EXPECT_EQ(GetMapServer()->FindMapPack("map.road.a"), nullptr) << c.name;
        EXPECT_TRUE(world.Leftovers().empty()) << c.name;
    }
}

// Packages that are not what they claim: a clear message, no licence shown
// for a package without a sound one, nothing installed and nothing written
// outside the installer's own folders, whatever the items' names say.
TEST(CAssetInstaller, RefusesBadAndHostilePackagesWithoutWritingOutside)
{
    if (!HasTools())
        GTEST_SKIP() << "xorriso or 7z missing";
    InstallerWorld world;
    const TempFolder& folder = world.test.Folder();
    folder.Write("outside/keep.txt", "kept");

    // A source folder with a good pack, a licence and one hostile item.
    auto hostile =
        [&](const std::string& name, const std::function<void(const std::string&)>& add, bool joliet = true)
    {
        const std::string source = folder / ("src/" + name);
        EXPECT_TRUE(world.Pack(source, "Good.twmap", "map.road.good"));
        folder.Write("src/" + name + "/EULA.html", kLicence);
        add(source);
        const std::string image = folder / (name + ".iso");
        EXPECT_TRUE(world.Image(source, image, joliet));
        return image;
    };
    // Renames an item inside the image, in its Rock Ridge and Joliet names.
    auto rename = [](const std::string& image, const std::string& from, const std::string& to)
    {
        std::ifstream in(image, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        auto wide = [](const std::string& text)
        {
            std::string out;
            for (char c : text)
                out += std::string(1, '\0') + c;
            return out;
        };
        for (const auto& [a, b] : {std::pair{from, to}, std::pair{wide(from), wide(to)}})
            for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size()))
                bytes.replace(at, a.size(), b);
        std::ofstream(image, std::ios::binary) << bytes;
    };

    const std::string parent =
        hostile("Parent", [&](const std::string&) { folder.Write("src/Parent/..Px.twmap/Info.plist", "x"); });
    rename(parent, "..Px.twmap", "../x.twmap");
    const std::string absolute =
        hostile("Absolute", [&](const std::string&) { folder.Write("src/Absolute/Qtw.twmap", "x"); });
    rename(absolute, "Qtw.twmap", "/tw.twmap");
    const std::string linked = hostile(
        "Linked",
        [&](const std::string& source)
        {
            EXPECT_TRUE(world.Pack(source, "Inner.twmap", "map.road.inner"));
            fs::create_symlink(folder / "outside", source + "/Inner.twmap/Out");
            fs::create_symlink("../../../../..", source + "/Inner.twmap/Up");
        },
        false);
    const std::string topLink = hostile(
        "TopLink",
        [&](const std::string& source) { fs::create_symlink(folder / "outside", source + "/Link.twmap"); },
        false);
    const std::string unlicensed = world.Package("Unlicensed", {{"Free.twmap", "map.road.free"}}, "");
    const std::string empty = world.Package("Empty", {});
    folder.Write("Text.iso", "This is not a disk image.\n");

    // A licence of 100 MB, made sparse before it goes into the image.
    const std::string big = folder / "src/Big";
    ASSERT_TRUE(world.Pack(big, "Big.twmap", "map.road.big"));
    {
        std::ofstream(big + "/EULA.html") << "<p>";
    }
    fs::resize_file(big + "/EULA.html", 100 * 1024 * 1024);
    ASSERT_TRUE(world.Image(big, folder / "Big.iso"));
    fs::remove(big + "/EULA.html");

    const std::string corrupt = MessageOf("InstallErrorCorruptMajor", "InstallErrorCorruptMinor", 0);
    struct Case
    {
        std::string image;
        std::string message;
        size_t shown;
    } cases[] = {{parent, corrupt, 0},
                 {absolute, corrupt, 0},
                 {linked, corrupt, 1},
                 {topLink, corrupt, 1},
                 {unlicensed, corrupt, 0},
                 {folder / "Big.iso", corrupt, 0},
                 {folder / "Text.iso", corrupt, 0},
                 {empty, MessageOf("InstallErrorNoneMajor", "InstallErrorNoneMinor", 0), 1}};
    // The program's private temporary folder, made on first use, is there
    // before.
    ASSERT_TRUE(NFileUtilities::GetDirectory(kNLocationTemporary).IsDirectory());
    const std::vector<std::string> before = Tree(world.Root());
    for (const Case& c : cases)
    {
        world.shownTexts.clear();
        world.test.messages.clear();
        const double start = NTimeUtilities::GetUpTime();
        CAssetInstaller installer;
        installer.Install(Files({c.image}));
        EXPECT_LT(NTimeUtilities::GetUpTime() - start, 20.0) << c.image;
        EXPECT_EQ(installer.GetInstalledCount(), 0) << c.image;
        EXPECT_EQ(world.test.messages, std::vector<std::string>{c.message}) << c.image;
        EXPECT_EQ(world.shownTexts.size(), c.shown) << c.image;
        EXPECT_TRUE(world.Installed().empty()) << c.image;
        EXPECT_TRUE(GetMapServer()->GetMapPacks().empty()) << c.image;
        EXPECT_TRUE(world.Leftovers().empty()) << c.image;
        std::vector<std::string> added;
        const std::vector<std::string> after = Tree(world.Root());
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(added));
        EXPECT_EQ(added, std::vector<std::string>{}) << c.image;
    }
    EXPECT_EQ(folder.Read("outside/keep.txt"), "kept");
    for (const char* path : {"/tw.twmap", "/x.twmap"})
        EXPECT_FALSE(fs::exists(path)) << path;
}

// The window's install command runs the installer on the chosen images; the
// pack lands in the folder that the Reveal command opens.
TEST(CAssetInstaller, WindowInstallsIntoTheFolderItReveals)
{
    if (!HasTools())
        GTEST_SKIP() << "xorriso or 7z missing";
    InstallerWorld world;
    const std::string image = world.Package("Window", {{"Shown.twmap", "map.road.shown"}});

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
    CWindowLibrary::SetLibrary(&library);
    CWindowLibrary::SetPanelFactory([](CWindowLibrary*, CItemLibraryPanel*) -> CLibraryPanel*
                                    { return nullptr; });
    QUrl revealed;
    CWindowLibrary::SetURLOpener(
        [&](const QUrl& url)
        {
            revealed = url;
            return true;
        });
    CSheetFile::SetFileChooser([&](const CSheetFileRequest&)
                               { return QStringList{QString::fromStdString(image)}; });
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    for (int32_t id : {1004, 1005})
    {
        CCommandAction action(id, nullptr);
        const auto run = window->GetCommandAction(&action);
        ASSERT_TRUE(bool(run)) << id;
        run();
    }
    delete window;
    CSheetFile::SetFileChooser({});
    CWindowLibrary::SetURLOpener({});
    CWindowLibrary::SetPanelFactory({});
    CWindowLibrary::SetLibrary(nullptr);

    ASSERT_TRUE(revealed.isLocalFile());
    EXPECT_TRUE(fs::is_directory(revealed.toLocalFile().toStdString() + "/Shown.twmap"));
    EXPECT_NE(GetMapServer()->FindMapPack("map.road.shown"), nullptr);
    EXPECT_EQ(world.test.messages,
              std::vector<std::string>{MessageOf("InstalledSuccess", "InstalledMaps1", 1)});
}
