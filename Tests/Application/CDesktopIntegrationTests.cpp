/*
 * Checks start-up repair of damaged registry values and the launching of outside programs, without
 * starting a real process. The fixture replaces the launcher and the message handler with
 * recorders and sends the registry to a temporary file. CDesktopIntegration keeps these hooks in
 * static state, so they must be removed after each test. Tests steer the outcome through
 * mLaunchWorks and, for the viewer, through a finder of their own.
 */
#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CDesktopIntegration.h"
#include "CMapLayer.h"
#include "NPreferences.h"
#include "Platform/NWinPreferences.h"
#include "Platform/NRegistryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <string>
#include <vector>

namespace
{
class CDesktopIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NRegistryStore::Get().SetFile(mFolder.File("config/Registry.sq3"));
        mSavedDefaults = NPreferences::Get()->GetDefaults();
        CMapLayer::SetLogObserver([](const NString&) {});
        CDesktopIntegration::SetLauncher(
            [this](const QString& program, const QStringList& arguments)
            {
                // One entry per launch attempt, with the program at index 0 and its arguments
                // after it, recorded even when the launch is told to fail.
                mLaunched.push_back(QStringList(program) + arguments);
                return mLaunchWorks;
            });
        CDesktopIntegration::SetMessageHandler([this](const NString& major, const NString& minor)
                                               { mMessages.push_back(NString(major + " " + minor)); });
    }
    void TearDown() override
    {
        // The hooks hold pointers to this fixture or, for the finder, references to locals of a
        // test, so none may outlive the test.
        CDesktopIntegration::SetLauncher(nullptr);
        CDesktopIntegration::SetFinder(nullptr);
        CDesktopIntegration::SetMessageHandler(nullptr);
        CMapLayer::SetLogObserver(nullptr);
        NPreferences::Get()->SetDefaults(mSavedDefaults);
        NRegistryStore::Get().SetFile(NFile());
    }

    // Writes the bytes directly as REG_BINARY, past the encoding done by NPreferences, which is
    // how a damaged value can be made. The length comes from strlen, so the text cannot hold a
    // zero byte. A failed ASSERT leaves this helper but not the test that called it.
    void StoreRaw(const char* name, const char* bytes)
    {
        ASSERT_EQ(NRegistryStore::Get().SetValue(HKEY_CURRENT_USER, NWinPreferences::GetKeyPath(), name,
                                                 REG_BINARY, NData(NIndex(strlen(bytes)), bytes)),
                  kNoErr);
    }

    TempFolder mFolder;
    NDictionary mSavedDefaults;
    std::vector<QStringList> mLaunched;
    std::vector<NString> mMessages;
    bool mLaunchWorks = true;
};
} // namespace

TEST_F(CDesktopIntegrationTest, ValuesStoredAsABarePrefixAreRemovedAtStartUp)
{
    // On a fresh store the key path does not exist yet, and that has to count as success.
    EXPECT_EQ(CDesktopIntegration::RemoveStaleRegistryValues(), kNoErr) << "no key yet";
    // Five bytes, a prefix with nothing behind it, which is the form that gets removed. The next
    // value has three more bytes and stays.
    StoreRaw("SUCheckInterval", "nenc:");
    StoreRaw("LocationServerBeaconSpeed", "nenc:abc");
    StoreRaw("WebMap", "data:");
    EXPECT_EQ(CDesktopIntegration::RemoveStaleRegistryValues(), kNoErr);

    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
    // Passing false leaves registered defaults out of the answer. The key has a default by now, so
    // true here would mean the stored value survived.
    EXPECT_FALSE(NPreferences::Get()->HasValue(kPrefUpdateCheckInterval, false));
    EXPECT_EQ(CAppPreferences::GetFloat64(kPrefUpdateCheckInterval), 86400.0);
    EXPECT_TRUE(NPreferences::Get()->HasValue(kPrefBeaconSpeed, false)) << "8 bytes are kept";
    EXPECT_TRUE(NPreferences::Get()->HasValue(kPrefWebMap, false)) << "only the two keys are repaired";
}

// The finder is asked for three names in a fixed order, and the first one that gives a path is
// launched. The folder name contains a space, so a path split into two arguments would show up in
// the recorded list.
TEST_F(CDesktopIntegrationTest, TheGlobeViewerIsFoundAndGetsThePathAsOneArgument)
{
    const NFile kml = mFolder.File("with space/Tarnwick.kml");
    const QString kmlPath = QString::fromUtf8(kml.GetPath().GetUTF8());
    std::vector<QString> asked;
    // Captured by reference: while it is empty no viewer exists, and setting it later makes the
    // second name succeed.
    QString found;
    CDesktopIntegration::SetFinder(
        [&](const QString& name)
        {
            asked.push_back(name);
            return name == "google-earth" ? found : QString();
        });

    EXPECT_EQ(CDesktopIntegration::OpenInEarthViewer(kml), kNErrNotFound);
    EXPECT_EQ(asked, (std::vector<QString>{"google-earth-pro", "google-earth", "googleearth"}));
    EXPECT_TRUE(mLaunched.empty());

    found = "/opt/earth/google-earth";
    EXPECT_EQ(CDesktopIntegration::OpenInEarthViewer(kml), kNoErr);
    ASSERT_EQ(mLaunched.size(), 1u);
    EXPECT_EQ(mLaunched[0], (QStringList{found, kmlPath}));

    // A configured path that is no executable is passed over.
    ASSERT_EQ(NPreferences::Get()->StoreValue(kPrefEarthViewerPath, NVariant(kml.GetPath())), kNoErr);
    mLaunchWorks = false;
    // A launch that fails is reported like a missing viewer. The second recorded attempt names the
    // finder's program, which shows that the configured path was not tried.
    EXPECT_EQ(CDesktopIntegration::OpenInEarthViewer(kml), kNErrNotFound);
    ASSERT_EQ(mLaunched.size(), 2u);
    EXPECT_EQ(mLaunched[1][0], found);
}

TEST_F(CDesktopIntegrationTest, HelpOpensWithTheSystemOpenerOrSaysWhyNot)
{
    CDesktopIntegration::OpenHelp();
    ASSERT_EQ(mLaunched.size(), 1u);
    ASSERT_EQ(mLaunched[0].size(), 2);
    EXPECT_EQ(mLaunched[0][0], "xdg-open");
    EXPECT_TRUE(mLaunched[0][1].endsWith("Help/index.html"));
    // The help page must really exist on disk, not just have the right ending.
    EXPECT_TRUE(QFileInfo(mLaunched[0][1]).isFile());
    EXPECT_TRUE(mMessages.empty());

    // The launcher reads this flag at the time of the call, so it takes effect at once.
    mLaunchWorks = false;
    CDesktopIntegration::OpenHelp();
    EXPECT_EQ(mMessages, std::vector<NString>{"MessageHelpMissingMajor MessageHelpOpenerMinor"});
}
