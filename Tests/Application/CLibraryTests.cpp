/*
 * Checks what CLibrary does at start-up depending on the files it finds: open the current library,
 * import an older one, refuse the oldest format or begin from the template. AppTestFolder supplies
 * the folder and collects the messages shown to the user. The tests look at the returned status,
 * the files left on disk and the number of messages, because a failed start must not leave a file
 * that the next start would take for a good library. The last test covers the link between the
 * library and the route server.
 */
#include "AppTestSupport.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CRouteServer.h"
#include "NBundle.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// A small library in the older format with one waypoint and one track, enough to tell an import
// from an empty start.
const char* kOlderLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Version</key><real>1.0</real>
<key>Features</key><array>
<dict><key>Class</key><string>wayp</string><key>ID</key><integer>9</integer><key>Name</key><string>Mill</string></dict>
<dict><key>Class</key><string>trak</string><key>ID</key><integer>8</integer><key>Name</key><string>Walk</string></dict>
</array></dict></plist>
)";

std::vector<std::string> FeatureNames(CFeatureLibrary& library)
{
    std::vector<std::string> names;
    for (CFeature* feature : library.GetFeatures({}))
        names.push_back(Text(feature->GetName()));
    // Sorted so that the tests do not depend on the order of GetFeatures. Duplicates stay in,
    // which lets a repeated import show up.
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }
} // namespace

TEST(CLibrary, FirstStartCopiesTheTemplateAndOpensIt)
{
    AppTestFolder test;
    // The test means nothing without a template in the bundle, so it stops here if there is none.
    ASSERT_TRUE(CLibrary::GetTemplateFile().Exists());
    CLibrary library;
    ASSERT_EQ(library.OpenAtStartup(), kNoErr);
    EXPECT_TRUE(library.IsOpen());
    EXPECT_TRUE(Exists(test.Library("Tarnwick Library.db3")));
    EXPECT_TRUE(FeatureNames(library).empty());
    EXPECT_TRUE(test.messages.empty());
}

TEST(CLibrary, OlderLibraryIsImportedOnceAndLeftInPlace)
{
    AppTestFolder test;
    test.Folder().Write("Tarnwick/Tarnwick Library.plist", kOlderLibrary);
    std::vector<std::string> splash;
    // The handler refers to a local vector and is therefore cleared again below.
    CAppShell::SetSplashHandler([&](const NString& text) { splash.push_back(Text(text)); });
    {
        // The inner scope destroys this library before another object opens the same file.
        CLibrary library;
        ASSERT_EQ(library.OpenAtStartup(), kNoErr);
        EXPECT_EQ(FeatureNames(library), (std::vector<std::string>{"Mill", "Walk"}));
        // A new feature lives in the current library only.
        auto* waypoint = new CFeatureWaypoint();
        waypoint->SetName("Added");
        library.AddFeatures({waypoint});
    }
    CAppShell::SetSplashHandler({});
    EXPECT_EQ(splash.size(), 2u);
    // The import must leave the older file exactly as it was, byte for byte.
    EXPECT_EQ(test.Folder().Read("Tarnwick/Tarnwick Library.plist"), kOlderLibrary);

    // With both present, the current library is opened and nothing imported again.
    CLibrary again;
    ASSERT_EQ(again.OpenAtStartup(), kNoErr);
    // A second import would list Mill and Walk twice, and opening anything but the current library
    // would lose Added.
    EXPECT_EQ(FeatureNames(again), (std::vector<std::string>{"Added", "Mill", "Walk"}));
    EXPECT_TRUE(test.messages.empty());
}

TEST(CLibrary, FailedImportLeavesNoCurrentLibrary)
{
    AppTestFolder test;
    // The XML breaks off in the middle of a key, so the import starts and then fails.
    test.Folder().Write("Tarnwick/Tarnwick Library.plist", "<plist><dict><key>Version");
    CLibrary library;
    const NStatus status = library.OpenAtStartup();
    EXPECT_NE(status, kNoErr);
    EXPECT_FALSE(library.IsOpen());
    // A half-made file must not stay behind. With both files present the current one is opened
    // without an import, so the older features would never be brought over.
    EXPECT_FALSE(Exists(test.Library("Tarnwick Library.db3")));
    EXPECT_TRUE(Exists(test.Library("Tarnwick Library.plist")));
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_NE(test.messages[0].find(std::to_string(status)), std::string::npos) << test.messages[0];

    // Mended, the older library is imported at the next start.
    test.Folder().Write("Tarnwick/Tarnwick Library.plist", kOlderLibrary);
    // The same object can be opened again after a failure.
    EXPECT_EQ(library.OpenAtStartup(), kNoErr);
    EXPECT_EQ(FeatureNames(library).size(), 2u);
}

TEST(CLibrary, OldestLibraryIsRefusedWithOneMessage)
{
    AppTestFolder test;
    test.Folder().Write("Tarnwick/My World.twb", "old");
    CLibrary library;
    // The user has already been told by the time this status is returned. ShowLibraryError is
    // silent for it, so passing the status on does not add a second message.
    EXPECT_EQ(library.OpenAtStartup(), kNErrCancelled);
    EXPECT_FALSE(Exists(test.Library("Tarnwick Library.db3")));
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_EQ(test.messages[0], Text(CAppShell::GetString("LibraryLoadFailed")) + " / " +
                                    Text(CAppShell::GetString("LibraryUnsupportedFormat1")));
}

TEST(CLibrary, MissingTemplateIsAnErrorAndWritesNothing)
{
    AppTestFolder test;
    // This folder is never created, so the template cannot be found.
    NBundle::SetMainBundleFolder(test.Folder().File("NoBundle"));
    CLibrary library;
    const NStatus status = library.OpenAtStartup();
    // The bundle folder is global, so it is reset as soon as the status is known.
    NBundle::SetMainBundleFolder(NFile());
    EXPECT_EQ(status, kNErrNotFound);
    EXPECT_FALSE(Exists(test.Library("Tarnwick Library.db3")));
    EXPECT_EQ(test.messages.size(), 1u);
}

TEST(CLibrary, ShowLibraryErrorTexts)
{
    AppTestFolder test;
    CLibrary::ShowLibraryError(kNErrCancelled);
    EXPECT_TRUE(test.messages.empty());
    CLibrary::ShowLibraryError(kNErrVersionOld);
    CLibrary::ShowLibraryError(kNErrMalformed);
    ASSERT_EQ(test.messages.size(), 2u);
    EXPECT_NE(test.messages[0].find(Text(CAppShell::GetString("LibraryUnsupportedFormat1"))),
              std::string::npos);
    // A status without a text of its own appears as its number.
    EXPECT_NE(test.messages[1].find("-10"), std::string::npos) << test.messages[1];
}

TEST(CLibrary, RoutesReachTheRouteServerAndWaypointsDoNot)
{
    AppTestFolder test;
    // Declared before the library, so it is destroyed after it and the pointer the library holds
    // stays valid.
    CRouteServer server;
    CLibrary library;
    library.SetRouteServer(&server);
    ASSERT_EQ(library.OpenAtStartup(), kNoErr);
    auto* waypoint = new CFeatureWaypoint();
    auto* route = new CFeatureRoute();
    library.AddFeatures({waypoint});
    EXPECT_FALSE(server.IsListeningTo(waypoint));
    library.AddFeatures({route});
    EXPECT_TRUE(server.IsListeningTo(route));
    library.RemoveFeatures({route});
    // Asked without an argument, so the pointer to the removed route is not used again.
    EXPECT_FALSE(server.IsListeningTo());
    server.Stop();
}
