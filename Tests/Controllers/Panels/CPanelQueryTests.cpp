#include "../../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CBrowserQueryFeatures.h"
#include "CCommandAction.h"
#include "CDeviceManager.h"
#include "CDeviceMonitor.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CLocationBeacon.h"
#include "CMapWidget.h"
#include "CLocationServer.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CModelQueryFeatures.h"
#include "CPanelQuery.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CSplitter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kBeaconType = 80002;

std::pair<double, double> LatLon(const CCoordinate& coordinate)
{
    return {coordinate.GetLatitude(), coordinate.GetLongitude()};
}

std::set<std::string> Names(const std::vector<CFeature*>& features)
{
    std::set<std::string> names;
    for (const CFeature* feature : features)
        names.insert(Text(feature->GetName()));
    return names;
}

// A library of five waypoints with a place holding two of them, and a
// location server of the test's own with one device whose beacon moves.
class PanelQueryTest : public DeviceTest
{
protected:
    PanelQueryTest()
    {
        EXPECT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
        struct Entry
        {
            const char* name;
            const char* description;
        } entries[] = {{"Alpha Camp", "by the lake"},
                       {"Bravo Peak", ""},
                       {"Charlie Bridge", "old LAKE road"},
                       {"Delta 2", ""},
                       {"Echo", "Camp site"}};
        for (const Entry& entry : entries)
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(entry.name);
            waypoint->SetDescription(entry.description);
            waypoint->SetCoordinate(CCoordinate(46.0 + double(features.size()), 7.0));
            features.push_back(waypoint);
        }
        library.AddFeatures(features);
        place = new CQuerySimple();
        place->SetName("Trip");
        place->AddObjects(std::vector<CFeature*>{features[0], features[2]});
        library.AddQueries({place});

        NDictionary properties;
        properties.SetValue(kDeviceNameKey, NString("GPS 9"));
        properties.SetValue(kDeviceTypeKey, kBeaconType);
        device = new CLocationDevice(nullptr, properties);
        server.AddDevice(device);
        manager = std::make_unique<CDeviceManager>(&server);
    }
    ~PanelQueryTest() override
    {
        manager.reset();
        for (CLocationDevice* present : server.GetDevices())
            server.RemoveDevice(present);
    }

    std::unique_ptr<CPanelQuery> MakePanel(CQuery* query)
    {
        auto panel = std::make_unique<CPanelQuery>(nullptr, query, &library);
        panel->SetDeviceManager(manager.get());
        return panel;
    }

    static std::set<std::string> BrowserNames(CPanelQuery& panel)
    {
        return Names(panel.GetModel()->GetFeatures());
    }

    static void SelectRows(CPanelQuery& panel, const std::vector<CFeature*>& selected)
    {
        QItemSelection selection;
        for (CFeature* feature : selected)
        {
            QModelIndex index = panel.GetModel()->GetIndexOfFeature(feature);
            selection.select(index, index);
        }
        panel.GetBrowser()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
    }

    void MoveBeacon(double latitude, double longitude)
    {
        LocationFix fix;
        fix.flags = kLocationFixPosition;
        fix.position = CCoordinate(latitude, longitude);
        device->GetBeacon()->SetLocation(fix);
    }

    AppTestFolder folder;
    CFeatureLibrary library;
    std::vector<CFeature*> features;
    CQuerySimple* place = nullptr;
    CDeviceMonitor monitor;
    CLocationServer server{&monitor, false};
    CLocationDevice* device = nullptr;
    std::unique_ptr<CDeviceManager> manager;
};
} // namespace

TEST_F(PanelQueryTest, MapAndBrowserShowThePlaceOrTheWholeLibrary)
{
    auto tripPanel = MakePanel(place);
    EXPECT_EQ(tripPanel->GetQuery(), place);
    ASSERT_NE(tripPanel->GetMapView(), nullptr);
    EXPECT_EQ(tripPanel->GetMapContent(), tripPanel->GetMapView()->GetFeatureGroup());
    const std::set<std::string> trip = {"Alpha Camp", "Charlie Bridge"};
    EXPECT_EQ(Names(tripPanel->GetMapContent()->GetFeatures(false)), trip);
    EXPECT_EQ(BrowserNames(*tripPanel), trip);
    EXPECT_EQ(tripPanel->GetSplitter()->widget(0), static_cast<QWidget*>(tripPanel->GetMapWidget()));
    EXPECT_EQ(tripPanel->GetStack()->currentWidget(), static_cast<QWidget*>(tripPanel->GetBrowser()));

    auto allPanel = MakePanel(nullptr);
    EXPECT_EQ(allPanel->GetMapContent()->GetCount(false), 5);
    EXPECT_EQ(allPanel->GetModel()->rowCount(), 5);

    // Members that join later reach the map and the list of every panel
    // that shows them; removed ones leave both.
    auto* foxtrot = new CFeatureWaypoint();
    foxtrot->SetName("Foxtrot");
    library.AddFeatures({foxtrot});
    EXPECT_TRUE(allPanel->GetMapContent()->IsMember(foxtrot));
    EXPECT_FALSE(tripPanel->GetMapContent()->IsMember(foxtrot));
    place->AddObjects(std::vector<CFeature*>{foxtrot});
    EXPECT_TRUE(tripPanel->GetMapContent()->IsMember(foxtrot));
    EXPECT_EQ(tripPanel->GetModel()->rowCount(), 3);
    EXPECT_EQ(allPanel->GetModel()->rowCount(), 6);
    library.RemoveFeatures({features[0]});
    EXPECT_EQ(Names(allPanel->GetMapContent()->GetFeatures(false)).count("Alpha Camp"), 0u);
    EXPECT_EQ(BrowserNames(*tripPanel).count("Alpha Camp"), 0u);
}

TEST_F(PanelQueryTest, FilterNarrowsTheListAndTheMap)
{
    auto panel = MakePanel(nullptr);
    struct Case
    {
        const char* text;
        std::set<std::string> shown;
    } cases[] = {
        {"camp", {"Alpha Camp", "Echo"}},           // name or description, any case
        {"LAKE", {"Alpha Camp", "Charlie Bridge"}}, // description only
        {"2", {"Delta 2"}},                         // digits
        {"zulu", {}},                               // nothing matches
        {"", {"Alpha Camp", "Bravo Peak", "Charlie Bridge", "Delta 2", "Echo"}}, // cleared
    };
    for (const Case& c : cases)
    {
        panel->SetFilter(c.text);
        EXPECT_EQ(BrowserNames(*panel), c.shown) << c.text;
        EXPECT_EQ(Names(panel->GetMapContent()->GetFeatures(true)), c.shown) << c.text;
        EXPECT_EQ(panel->GetMapContent()->GetCount(false), 5) << c.text;
        EXPECT_EQ(panel->GetModel()->rowCount(), int(c.shown.size())) << c.text;
    }

    // Typing on finds a hidden feature that was renamed to match.
    panel->SetFilter("pe");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    panel->SetFilter("pea");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    features[4]->SetName("Echo Peak");
    panel->SetFilter("peak");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak", "Echo Peak"}));
    features[4]->SetName("Echo");
    panel->SetFilter("");

    // The window may filter the map content itself: the list follows.
    panel->GetMapContent()->SetFilter(FeatureDoesNotMatchText(NString("peak")));
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    // A feature added while filtered is shown only when it matches.
    auto* peak = new CFeatureWaypoint();
    peak->SetName("Second Peak");
    auto* valley = new CFeatureWaypoint();
    valley->SetName("Valley");
    library.AddFeatures({peak, valley});
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak", "Second Peak"}));
    EXPECT_TRUE(panel->GetMapContent()->IsHidden(valley));
}

TEST_F(PanelQueryTest, SelectionIsOneBetweenListAndMap)
{
    auto panel = MakePanel(nullptr);
    CFeatureGroup* content = panel->GetMapContent();

    // List to map.
    SelectRows(*panel, {features[3], features[1]});
    EXPECT_EQ(Names(content->GetSelection()), (std::set<std::string>{"Bravo Peak", "Delta 2"}));
    EXPECT_EQ(panel->GetMapView()->GetFeatureGroup()->GetSelection(), content->GetSelection());

    // Map to list (the map's tools select in its group).
    content->SetSelection({features[4]});
    EXPECT_EQ(Names(panel->GetBrowser()->GetSelectedFeatures()), (std::set<std::string>{"Echo"}));
    content->ClearSelection();
    EXPECT_TRUE(panel->GetBrowser()->GetSelectedFeatures().empty());

    // A filtered-out feature cannot be selected in the list.
    panel->SetFilter("camp");
    content->SetSelection({features[0], features[1]});
    EXPECT_EQ(Names(panel->GetBrowser()->GetSelectedFeatures()), (std::set<std::string>{"Alpha Camp"}));
}

TEST_F(PanelQueryTest, StateRoundTripsAndDefaultsToTheHomeCentre)
{
    auto first = MakePanel(place);
    const auto home = std::make_pair(kPanelQueryDefaultLatitude, kPanelQueryDefaultLongitude);
    EXPECT_EQ(LatLon(first->GetMapView()->GetCentre()), home);

    first->resize(400, 600);
    first->GetSplitter()->setSizes({400, 200});
    first->GetBrowser()->header()->resizeSection(0, 133);
    first->GetMapView()->SetZoom(9);
    first->GetMapView()->SetCentre(CCoordinate(47.25, 8.5));
    const NDictionary state = first->GetState();
    for (const char* key : {kPanelStateMap, kPanelStateBrowser, kPanelStateSplitter})
        EXPECT_TRUE(state.HasKey(key)) << key;

    auto second = MakePanel(place);
    second->resize(400, 600);
    EXPECT_EQ(second->SetState(state), kNoErr);
    EXPECT_EQ(second->GetMapView()->GetZoom(), 9);
    EXPECT_EQ(LatLon(second->GetMapView()->GetCentre()), std::make_pair(47.25, 8.5));
    EXPECT_EQ(second->GetBrowser()->header()->sectionSize(0), 133);
    EXPECT_EQ(second->GetSplitter()->sizes(), first->GetSplitter()->sizes());

    // Nothing stored (or no map state): the home centre.
    EXPECT_EQ(second->SetState(NDictionary()), kNoErr);
    EXPECT_EQ(LatLon(second->GetMapView()->GetCentre()), home);
}

TEST_F(PanelQueryTest, ActivationHandsTheMapToTheDeviceManager)
{
    auto panel = MakePanel(place);
    manager->TrackDevice(device);
    MoveBeacon(10.0, 20.0);
    EXPECT_NE(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(10.0, 20.0));

    LibraryPanelActivation activation;
    panel->PanelActivated(&activation);
    MoveBeacon(11.0, 21.0);
    EXPECT_EQ(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(11.0, 21.0));

    panel->PanelDeactivated();
    MoveBeacon(12.0, 22.0);
    EXPECT_EQ(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(11.0, 21.0));
}

TEST_F(PanelQueryTest, KeepVisibleStopsFollowingUnlessASheetIsOpen)
{
    auto panel = MakePanel(nullptr);
    CCommandAction keepVisible(1212, nullptr);
    manager->TrackDevice(device);

    panel->SetSheetOpen(true);
    EXPECT_FALSE(panel->GetCommandAction(&keepVisible));
    panel->SetSheetOpen(false);
    ActionFunctor functor = panel->GetCommandAction(&keepVisible);
    ASSERT_TRUE(functor);
    functor();
    EXPECT_EQ(manager->GetTrackedDevice(), nullptr);

    // The map commands of the panel base are still answered.
    CCommandAction zoomIn(1207, nullptr);
    EXPECT_TRUE(panel->GetCommandAction(&zoomIn));
    CCommandAction unknown(1999, nullptr);
    EXPECT_FALSE(panel->GetCommandAction(&unknown));
}

TEST(SortQueries, FoldersThenSimpleThenSmartInNaturalNameOrder)
{
    std::vector<std::unique_ptr<CQuery>> owned;
    auto make = [&](CQuery* query, const char* name)
    {
        query->SetName(name);
        owned.emplace_back(query);
        return query;
    };
    CQuery* smart = make(new CQuerySmart(), "Alpha");
    CQuery* simple10 = make(new CQuerySimple(), "Trip 10");
    CQuery* folder = make(new CQueryContainer(), "zeta");
    CQuery* simple9 = make(new CQuerySimple(), "trip 9");
    CQuery* sameA = make(new CQuerySimple(), "Same");
    CQuery* sameB = make(new CQuerySimple(), "same");
    std::vector<CQuery*> queries = {smart, simple10, sameA, folder, simple9, sameB};
    SortQueries(queries);
    EXPECT_EQ(queries, (std::vector<CQuery*>{folder, sameA, sameB, simple9, simple10, smart}));
}
