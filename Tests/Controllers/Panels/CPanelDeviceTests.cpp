/*
 * Tests the device panel and its groups against a device object built from a property dictionary.
 * The fixture adds a catalog entry with the device's type number and keeps a library open in a
 * test folder for the length of each test. Status changes and beacon messages sent through the
 * device must arrive as update calls on a group that listens. The remaining tests lay the whole
 * panel out, check its column and scrolling, and grab it from the screen.
 */
#include "../../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CComboBox.h"
#include "CFrame.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CLocationBeacon.h"
#include "CPanelDevice.h"
#include "CScrollArea.h"
#include "CWidgetDeviceGroup.h"
#include "CWidgetDeviceSync.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// Used both in the device's properties and in the catalog entry; the two must agree for the entry
// to describe this device.
constexpr int32_t kUnitType = 90201;

NDictionary UnitProperties()
{
    NDictionary properties;
    properties.SetValue(kDeviceNameKey, NString("Trail Unit"));
    properties.SetValue(kDeviceTypeKey, kUnitType);
    return properties;
}

// A page counting its update calls.
class CountingGroup : public CWidgetDeviceGroup
{
public:
    explicit CountingGroup(CLocationDevice* device) : CWidgetDeviceGroup(device) {}
    void UpdateVisibility() override { visibility++; }
    void UpdateLocation() override { location++; }
    int visibility = 0;
    int location = 0;
};

class PanelDeviceTest : public DeviceTest
{
protected:
    PanelDeviceTest()
    {
        // Members are initialised before this body runs, so the device already exists when its
        // catalog entry is set.
        catalog.SetEntry(MakeCatalogEntry(kUnitType, kDeviceClassUSB, 0xFF, "Trail Unit"));
        EXPECT_EQ(CLibrary::Instance()->Open(NFile((app.Folder() / "Panel.db3").c_str())), kNoErr);
    }
    // The body runs before the members are destroyed, so the library is closed while the folder
    // object still exists.
    ~PanelDeviceTest() override { CLibrary::Instance()->Close(); }

    AppTestFolder app;
    CLocationDevice device{nullptr, UnitProperties()};
};
} // namespace

TEST_F(PanelDeviceTest, GroupsListenOnlyOncePagesAreBuiltAndHaveTheirLook)
{
    CountingGroup group(&device);
    EXPECT_FALSE(group.IsListening());
    device.SetStatus(kDeviceStatusOpen);
    EXPECT_EQ(group.visibility, 0);
    group.SetListening(true);
    // The count of 1 covers everything since construction, so neither the earlier status change
    // nor SetListening itself may have caused an update.
    device.SetStatus(kDeviceStatusOpening);
    EXPECT_EQ(group.visibility, 1);
    device.GetBeacon()->BroadcastMessage(kMsgLocationBeaconModified, device.GetBeacon());
    EXPECT_EQ(group.location, 1);
    ASSERT_NE(group.GetTitleLabel(), nullptr);
    ASSERT_NE(group.GetContentFrame(), nullptr);
    EXPECT_EQ(group.GetTitleLabel()->GetFontStyle().fontKind, 5);
    EXPECT_EQ(group.GetContentFrame()->frameShape(), QFrame::Box);

    // Without a device the group builds neither title nor frame, yet still asks for a height of
    // 34.
    CWidgetDeviceGroup empty(nullptr);
    EXPECT_EQ(empty.GetTitleLabel(), nullptr);
    EXPECT_EQ(empty.GetContentFrame(), nullptr);
    EXPECT_EQ(empty.sizeHint().height(), 34);
}

TEST_F(PanelDeviceTest, ActivationScrollsToTheTopAndTheColumnStaysWithinItsWidths)
{
    CPanelDevice panel(&device);
    // A height of only 200 makes the content overflow, which the scroll test needs; the assertion
    // on the bar's maximum confirms it.
    panel.resize(1400, 200);
    panel.show();
    // Lets the pending layout work run, so that the widths read next are the final ones.
    QApplication::processEvents();
    EXPECT_LE(panel.GetColumn()->width(), CPanelDevice::kColumnMaximumWidth);
    EXPECT_GE(panel.GetColumn()->width(), CPanelDevice::kColumnMinimumWidth);
    ASSERT_NE(panel.GetSyncPage(), nullptr);
    EXPECT_EQ(panel.GetSyncPage()->GetDirectionList()->count(), 2);

    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Starting from the bottom means that a value of 0 afterwards can only come from the
    // activation.
    bar->setValue(bar->maximum());
    LibraryPanelActivation activation;
    panel.PanelActivated(&activation);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(panel.GetSyncPage()->isVisibleTo(&panel));
}

// The device panel with its sync page in a real window; run by the Xvfb
// test, which keeps the grab.
TEST_F(PanelDeviceTest, Screenshot)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    CPanelDevice panel(&device);
    panel.resize(960, 640);
    panel.show();
    LibraryPanelActivation activation;
    panel.PanelActivated(&activation);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Exposure only says that the window is on screen; the extra wait gives painting time to
    // finish before the grab.
    QTest::qWait(300);
    const QImage shot = panel.screen()->grabWindow(panel.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/DevicePanel.png");
}
