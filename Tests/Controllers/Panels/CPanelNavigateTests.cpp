/*
 * Checks how the navigation panel ties its shelf's device and route lists to the navigator, using
 * a library and a location server that belong to the test. Helpers put devices and routes into
 * those two, and the panel is expected to follow the changes without being told. The tests then
 * act as a user would, through the shelf's lists and button or through NavigateTo, and read the
 * result back from the navigator and the shelf. The fixture takes the panel down before the
 * devices and the library it was given.
 */
#include "../../Application/NavigationTestSupport.h"
#include "CCheckBox.h"
#include "CComboBox.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CLocationServer.h"
#include "CPanelNavigate.h"
#include "CPushButton.h"
#include "CRoutePoint.h"
#include "CWidgetNavigateShelf.h"
#include "NFile.h"

#include <gtest/gtest.h>

namespace
{
// With a null position the beacon gets no fix, which makes a device that the shelf leaves out. A
// given position is set before the server learns of the device, so it counts as positioned from
// the start.
CLocationDevice* AddDevice(CLocationServer& server, const char* name, const CCoordinate* position)
{
    NDictionary properties;
    properties.SetValue(kDeviceNameKey, NVariant(NString(name)));
    auto* device = new CLocationDevice(nullptr, properties);
    if (position != nullptr)
        device->GetBeacon()->SetLocation(PositionFix(*position));
    server.AddDevice(device);
    return device;
}

// The name is set before the route is added, so a list refreshed by the addition already reads the
// right text. The returned pointer is for comparing and choosing until the route is removed.
CFeatureRoute* AddRoute(CFeatureLibrary& library, const char* name, const std::vector<LinkPlan>& links)
{
    CFeatureRoute* route = MakeRoute(links).release();
    route->SetName(name);
    library.AddFeatures({route});
    return route;
}

// Keeps the order of the box, so comparisons check the sorting as well as the contents.
std::vector<std::string> Entries(const QComboBox* box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i)
        texts.push_back(box->itemText(i).toStdString());
    return texts;
}

// The panel is made on demand, which lets a test put devices or routes in place before or after it
// exists.
struct PanelFixture
{
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    PanelFixture()
    {
        EXPECT_EQ(library.Open(NFile(NString((folder / "Library.db3").c_str()))), kNoErr);
        NPreferences::Get()->SetValue(kNavigatorSpeechPreference, NVariant(true));
    }
    // The panel goes first because it holds pointers to the library and the server; only then are
    // devices removed and the library closed.
    ~PanelFixture()
    {
        panel.reset();
        for (CLocationDevice* device : server.GetDevices())
            server.RemoveDevice(device);
        library.Close();
    }
    void MakePanel()
    {
        panel = std::make_unique<CPanelNavigate>(nullptr, &library, &server, RecordingVoiceFactory(&spoken));
        shelf = panel->GetShelf();
    }

    AppTestFolder test;
    TempFolder folder;
    // Declared before the panel, and so outliving it, because the voice factory is given its
    // address.
    std::vector<std::string> spoken;
    CFeatureLibrary library;
    CLocationServer server{nullptr, false};
    std::unique_ptr<CPanelNavigate> panel;
    // Borrowed from the panel; null until MakePanel has run.
    CWidgetNavigateShelf* shelf = nullptr;
};
} // namespace

TEST(CPanelNavigate, ListsPositionedDevicesAndLibraryRoutesAndKeepsTheChoice)
{
    PanelFixture f;
    const CCoordinate here = Between(kA, kB, 0.1);
    CLocationDevice* silent = AddDevice(f.server, "Silent", nullptr);
    CLocationDevice* car = AddDevice(f.server, "Car", &here);
    f.MakePanel();
    // No route yet: nothing can start.
    EXPECT_EQ(Entries(f.shelf->GetDeviceList()), (std::vector<std::string>{"Car"}));
    EXPECT_FALSE(f.shelf->GetRouteList()->isEnabled());
    EXPECT_FALSE(f.shelf->GetNavigateButton()->isEnabled());
    EXPECT_FALSE(f.shelf->GetKeepVisible()->isEnabled());

    AddRoute(f.library, "First", ThreeLinks());
    // The second route is added after the panel was made, so the list has to grow by itself.
    CFeatureRoute* second = AddRoute(f.library, "Second", ThreeLinks());
    EXPECT_EQ(Entries(f.shelf->GetRouteList()), (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(f.shelf->GetNavigateButton()->isEnabled());
    f.shelf->GetRouteList()->setCurrentIndex(1);
    EXPECT_EQ(f.panel->GetNavigator()->GetRoute(), second);

    // Refreshes keep the chosen device and route; a device is listed once
    // it reports a position.
    silent->GetBeacon()->SetLocation(PositionFix(here));
    // Silent comes first, as it was added first, although its position came later. Car thereby
    // moves from row 0 to row 1.
    EXPECT_EQ(Entries(f.shelf->GetDeviceList()), (std::vector<std::string>{"Silent", "Car"}));
    AddDevice(f.server, "Bike", &here);
    AddRoute(f.library, "Third", ThreeLinks());
    // Had the panel kept the row and not the device, row 0 would now mean Silent.
    EXPECT_EQ(f.panel->GetNavigator()->GetDevice(), car);
    EXPECT_EQ(f.panel->GetNavigator()->GetRoute(), second);
    EXPECT_EQ(f.shelf->GetRouteList()->currentText().toStdString(), "Second");

    // Start: the lists lock; adding a feature does not stop guidance.
    f.shelf->GetNavigateButton()->click();
    ASSERT_TRUE(f.panel->GetNavigator()->IsNavigating());
    EXPECT_FALSE(f.shelf->GetRouteList()->isEnabled());
    EXPECT_EQ(f.shelf->GetNavigateButton()->text().toStdString(), "Stop");
    // A waypoint changes the library without changing the routes, so the refresh it causes must
    // neither stop guidance nor unlock the lists.
    auto* mark = new CFeatureWaypoint;
    mark->SetName("Mark");
    f.library.AddFeatures({mark});
    EXPECT_TRUE(f.panel->GetNavigator()->IsNavigating());
    EXPECT_FALSE(f.shelf->GetRouteList()->isEnabled());

    // The route removed: guidance stops.
    f.library.RemoveFeatures({second});
    // Removing the route being followed has the same effect on the shelf as pressing Stop: the
    // button's text goes back and the lists unlock.
    EXPECT_FALSE(f.panel->GetNavigator()->IsNavigating());
    EXPECT_EQ(f.shelf->GetNavigateButton()->text().toStdString(), "Navigate");
    EXPECT_TRUE(f.shelf->GetRouteList()->isEnabled());
}

TEST(CPanelNavigate, NavigatesToTheChosenFeature)
{
    PanelFixture f;
    const CCoordinate here = Between(kA, kB, 0.1);
    f.MakePanel();

    // Without a positioned device nothing is made.
    auto* inn = new CFeatureWaypoint;
    inn->SetName("Inn");
    inn->SetCoordinate(kD);
    f.library.AddFeatures({inn});
    f.panel->NavigateTo(inn);
    EXPECT_FALSE(f.panel->GetNavigator()->IsNavigating());
    // The waypoint is in the library, yet no route to it was left behind by the refused call.
    EXPECT_EQ(f.shelf->GetRouteList()->count(), 0);

    AddDevice(f.server, "Car", &here);
    CFeatureRoute* first = AddRoute(f.library, "First", ThreeLinks());
    CFeatureRoute* second = AddRoute(f.library, "Second", ThreeLinks());
    // The first route added was chosen without anyone picking it; the next call has to override
    // that choice.
    ASSERT_EQ(f.panel->GetNavigator()->GetRoute(), first);

    // A route: guidance along that route, not the one the shelf held.
    f.panel->NavigateTo(second);
    EXPECT_TRUE(f.panel->GetNavigator()->IsNavigating());
    EXPECT_EQ(f.panel->GetNavigator()->GetRoute(), second);
    // Again: guidance toggles off.
    f.panel->NavigateTo(second);
    EXPECT_FALSE(f.panel->GetNavigator()->IsNavigating());

    // A waypoint while guidance runs: a new route from the device to it.
    f.panel->NavigateTo(first);
    // Guidance must be running here, so that the next call shows a different target replacing it
    // and not toggling it off.
    ASSERT_TRUE(f.panel->GetNavigator()->IsNavigating());
    f.panel->NavigateTo(inn);
    ASSERT_TRUE(f.panel->GetNavigator()->IsNavigating());
    CFeatureRoute* toInn = f.panel->GetNavigator()->GetRoute();
    ASSERT_NE(toInn, nullptr);
    EXPECT_EQ(Text(toInn->GetName()), "Route to Inn");
    // Having a database shows that the new route was stored in the library and is not just held by
    // the navigator.
    EXPECT_NE(toInn->GetDatabase(), nullptr);
    EXPECT_EQ(f.shelf->GetRouteList()->currentText().toStdString(), "Route to Inn");
    const std::vector<CFeatureWaypoint*> points = toInn->GetWaypoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(Text(points[0]->GetName()), "Start");
    EXPECT_EQ(points[0]->GetType(), kWaypointTypePinGreen);
    EXPECT_LT(GetCoordinateDistance(points[0]->GetCoordinate(), here), 0.01);
    // A waypoint of the library is used itself as the route's end, not copied.
    EXPECT_EQ(points[1], inn);

    // A feature from outside the library: a copy goes in with the route.
    CFeatureWaypoint result;
    // This one lives on the stack, so the library must not take the object itself.
    result.SetName("Cafe");
    result.SetCoordinate(kC);
    f.panel->NavigateTo(&result);
    CFeatureRoute* toCafe = f.panel->GetNavigator()->GetRoute();
    ASSERT_NE(toCafe, nullptr);
    ASSERT_EQ(toCafe->GetWaypoints().size(), 2u);
    CFeatureWaypoint* copy = toCafe->GetWaypoints()[1];
    EXPECT_NE(copy, &result);
    EXPECT_EQ(Text(copy->GetName()), "Cafe");
    // The copy belongs to the library, while the original stays with the test.
    EXPECT_NE(copy->GetDatabase(), nullptr);
    EXPECT_TRUE(f.panel->GetNavigator()->IsNavigating());

    // The map shows the route and remembers its place.
    EXPECT_EQ(f.panel->GetMapContent(), nullptr);
    EXPECT_EQ(f.panel->GetSelectedFeatures(), nullptr);
    EXPECT_TRUE(f.panel->GetState().HasKey("MapState"));
    // A state the panel wrote itself must be accepted when given back.
    EXPECT_EQ(f.panel->SetState(f.panel->GetState()), kNoErr);
}
