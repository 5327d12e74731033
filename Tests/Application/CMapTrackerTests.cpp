/*
 * Feeds hand-made fixes to the first beacon of a device and reads the effect off the centre of a
 * bare map view. The tracker sits between the two and is given a pointer to each. One test takes a
 * single tracker through disabled, enabled, button held and device detached; the other destroys
 * the device while the tracker still points at it.
 */
#include "AppTestSupport.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CMapTracker.h"
#include "CMapView.h"
#include "NDictionary.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// An invalid fix keeps its coordinates and only loses the flag, so a tracker that ignored the
// flags would visibly jump to them.
LocationFix Fix(double latitude, double longitude, bool valid = true)
{
    LocationFix fix;
    fix.flags = valid ? kLocationFixPosition : 0;
    fix.position = CCoordinate(latitude, longitude);
    return fix;
}
} // namespace

TEST(CMapTracker, RecentresOnEveryValidFixUnlessAButtonIsHeld)
{
    GetTestApplication();
    CLocationDevice device(nullptr, NDictionary());
    CMapView view;
    view.SetCentre(CCoordinate(10.0, 10.0));
    CMapTracker tracker;
    tracker.SetDevice(&device);
    tracker.SetMapView(&view);
    CLocationBeacon* beacon = device.GetBeacons().front();

    // Not enabled yet: nothing moves.
    beacon->SetLocation(Fix(1.0, 2.0));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 10.0);
    tracker.SetEnabled(true);
    // No fix arrives between enabling and this check, so the tracker must apply the one stored
    // while it was off: 10 becomes 1.
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 1.0);
    beacon->SetLocation(Fix(3.0, 4.0));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLongitude(), 4.0);

    // A fix without a position leaves the map where it is.
    beacon->SetLocation(Fix(7.0, 7.0, false));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 3.0);

    // While a button is held the map stays; the next fix after release moves it.
    QWidget surface;
    surface.resize(50, 50);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QTest::mousePress(surface.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_NE(QGuiApplication::mouseButtons(), Qt::NoButton);
    beacon->SetLocation(Fix(5.0, 6.0));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 3.0);
    QTest::mouseRelease(surface.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    beacon->SetLocation(Fix(8.0, 9.0));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 8.0);

    EXPECT_EQ(tracker.GetDevice(), &device);
    tracker.SetDevice(nullptr);
    beacon->SetLocation(Fix(0.5, 0.5));
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 8.0);
}

TEST(CMapTracker, LetsGoOfABeaconThatGoes)
{
    GetTestApplication();
    CMapView view;
    CMapTracker tracker;
    tracker.SetMapView(&view);
    tracker.SetEnabled(true);
    {
        CLocationDevice device(nullptr, NDictionary());
        tracker.SetDevice(&device);
    }
    // The device died at the closing brace above. Update then runs with a view and tracking
    // enabled but no device.
    EXPECT_EQ(tracker.GetDevice(), nullptr);
    tracker.Update();
}
