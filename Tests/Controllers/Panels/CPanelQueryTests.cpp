/*
 * Checks the panel that shows a place, or with a null query the whole library, as a map and a list
 * side by side. The fixture builds five waypoints, a place with two of them and a device whose
 * beacon the tests move. The map's feature group and the list's model are compared after changes
 * from either side: membership, filter, selection, stored state, commands and editors. Features
 * are handed to the library as raw pointers, so one that a test has removed must not be touched
 * again. A few helpers turn features, menu items and coordinates into plain values that compare
 * and print well.
 */
#include "../../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CBrowserQueryFeatures.h"
#include "CCommandAction.h"
#include "CDeviceManager.h"
#include "CDeviceMonitor.h"
#include "CEditorRoute.h"
#include "CEditorRoutePoint.h"
#include "CEditorTrack.h"
#include "CEditorWaypoint.h"
#include "CFeatureTrack.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CFeatureCommands.h"
#include "CFeatureRoute.h"
#include "CRouteSegment.h"
#include "CStackedWidget.h"
#include "MapContextInfo.h"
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
#include "CMapRenderer.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CRTool.h"
#include "NUndoManager.h"
#include "CSplitter.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kBeaconType = 80002;

// A pair lets EXPECT_EQ compare both values at once, exactly, and print them on failure.
std::pair<double, double> LatLon(const CCoordinate& coordinate)
{
    return {coordinate.GetLatitude(), coordinate.GetLongitude()};
}

// As a set, the result ignores order and folds equal names together; tests that care about rows
// also check counts or read the model in row order.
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
    // Latitude follows the number of features made so far: Alpha Camp lies at 46, Bravo Peak at
    // 47, up to Echo at 50, all on longitude 7. The place holds Alpha Camp and Charlie Bridge, at
    // 46 and 48, and tests rely on these positions and on the indexes into the list.
    PanelQueryTest()
    {
        EXPECT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
        // The words overlap on purpose: "camp" is in one name and another's description, and
        // "lake" is only in descriptions, in two spellings.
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
    // The manager was built on the server, so it goes before the devices are taken away, earlier
    // than the destruction of the members would end it.
    ~PanelQueryTest() override
    {
        manager.reset();
        for (CLocationDevice* present : server.GetDevices())
            server.RemoveDevice(present);
    }

    // A null query stands for the whole library. The panel gets only a plain pointer to the
    // manager, so panels should end before the fixture does.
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

    // Goes through the view's selection model, the way a click does, so the panel's own handling
    // of selection changes runs. The new rows replace the old selection, and the Rows flag widens
    // the single index of a feature to its whole row.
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

    // Only the position is flagged as valid in the fix.
    void MoveBeacon(double latitude, double longitude)
    {
        LocationFix fix;
        fix.flags = kLocationFixPosition;
        fix.position = CCoordinate(latitude, longitude);
        device->GetBeacon()->SetLocation(fix);
    }

    AppTestFolder folder;
    CFeatureLibrary library;
    // In the order of the table in the constructor. An entry stays here after its feature has left
    // the library, so it must not be followed from then on.
    std::vector<CFeature*> features;
    CQuerySimple* place = nullptr;
    // Declared before the server, which is given its address and so must be destroyed first.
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
    // One and the same group, so a change made through either is seen by both.
    EXPECT_EQ(tripPanel->GetMapContent(), tripPanel->GetMapView()->GetFeatureGroup());
    const std::set<std::string> trip = {"Alpha Camp", "Charlie Bridge"};
    // With false the group returns hidden members too; with true only those the filter lets
    // through.
    EXPECT_EQ(Names(tripPanel->GetMapContent()->GetFeatures(false)), trip);
    EXPECT_EQ(BrowserNames(*tripPanel), trip);
    EXPECT_EQ(tripPanel->GetSplitter()->widget(0), static_cast<QWidget*>(tripPanel->GetMapWidget()));
    EXPECT_EQ(tripPanel->GetStack()->currentWidget(), static_cast<QWidget*>(tripPanel->GetBrowser()));

    auto allPanel = MakePanel(nullptr);
    // A panel without a query takes in the features outside the place as well.
    EXPECT_EQ(allPanel->GetMapContent()->GetCount(false), 5);
    EXPECT_EQ(allPanel->GetModel()->rowCount(), 5);

    // Members that join later reach the map and the list of every panel
    // that shows them; removed ones leave both.
    auto* foxtrot = new CFeatureWaypoint();
    foxtrot->SetName("Foxtrot");
    library.AddFeatures({foxtrot});
    EXPECT_TRUE(allPanel->GetMapContent()->IsMember(foxtrot));
    EXPECT_FALSE(tripPanel->GetMapContent()->IsMember(foxtrot));
    // Joining the place adds a row to its own panel, 2 + 1 = 3, while the library panel already
    // had the feature, 5 + 1 = 6.
    place->AddObjects(std::vector<CFeature*>{foxtrot});
    EXPECT_TRUE(tripPanel->GetMapContent()->IsMember(foxtrot));
    EXPECT_EQ(tripPanel->GetModel()->rowCount(), 3);
    EXPECT_EQ(allPanel->GetModel()->rowCount(), 6);
    // Alpha Camp belongs to the library and the place, so one removal has to reach both panels.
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
    // The cases run on one panel without clearing in between, so each also shows that a filter
    // replaces the last: going from "camp" to "LAKE" must bring Charlie Bridge back and hide Echo.
    for (const Case& c : cases)
    {
        panel->SetFilter(c.text);
        EXPECT_EQ(BrowserNames(*panel), c.shown) << c.text;
        EXPECT_EQ(Names(panel->GetMapContent()->GetFeatures(true)), c.shown) << c.text;
        // Filtered features are hidden in the group, not taken out of it, so the full count stays
        // 5.
        EXPECT_EQ(panel->GetMapContent()->GetCount(false), 5) << c.text;
        EXPECT_EQ(panel->GetModel()->rowCount(), int(c.shown.size())) << c.text;
    }

    // Typing on finds a hidden feature that was renamed to match.
    panel->SetFilter("pe");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    // A longer text with the same match; the next step lengthens it once more after a rename.
    panel->SetFilter("pea");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    // Echo is hidden at this moment. Searching only the rows still shown would miss it, so the
    // longer filter has to look at hidden features again.
    features[4]->SetName("Echo Peak");
    panel->SetFilter("peak");
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak", "Echo Peak"}));
    // The old name goes back so that the checks below find Bravo Peak alone.
    features[4]->SetName("Echo");
    panel->SetFilter("");

    // The window may filter the map content itself: the list follows.
    panel->GetMapContent()->SetFilter(FeatureDoesNotMatchText(NString("peak")));
    // A group's filter answers which features to hide, not which to show: true hides, as the "does
    // not match" helper does here.
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak"}));
    // A feature added while filtered is shown only when it matches.
    auto* peak = new CFeatureWaypoint();
    peak->SetName("Second Peak");
    auto* valley = new CFeatureWaypoint();
    valley->SetName("Valley");
    // Both become members; the filter decides only whether they are seen.
    library.AddFeatures({peak, valley});
    EXPECT_EQ(BrowserNames(*panel), (std::set<std::string>{"Bravo Peak", "Second Peak"}));
    EXPECT_TRUE(panel->GetMapContent()->IsHidden(valley));
}

// Clearing a filter that is not there leaves the list and the map as they
// are; a selection or a filter of the window's own is still cleared.
TEST_F(PanelQueryTest, NoFilterAgainRebuildsNothingButClearsSelectionAndForeignFilters)
{
    auto panel = MakePanel(nullptr);
    CFeatureGroup* content = panel->GetMapContent();
    // A model reset stands for a rebuild of the list, so counting resets tells whether work was
    // done.
    int resets = 0;
    QObject::connect(panel->GetModel(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    panel->SetFilter("");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(content->GetCount(true), 5);

    // With no filter set, the selection is the only thing left to clear; doing so costs one reset.
    content->SetSelection({features[1]});
    panel->SetFilter("");
    EXPECT_FALSE(content->HasSelection());
    EXPECT_TRUE(panel->GetBrowser()->GetSelectedFeatures().empty());
    EXPECT_EQ(resets, 1);

    // A filter of the window's that hides nothing goes too, so that a
    // feature added later is not judged by it.
    content->SetFilter([](const CFeature*) { return false; });
    // Setting the foreign filter may itself have reset the list, so counting starts afresh for the
    // call under test.
    resets = 0;
    panel->SetFilter("");
    // The filter function itself is gone, not merely without effect.
    EXPECT_FALSE(content->GetFilter());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(BrowserNames(*panel).size(), 5u);
}

TEST_F(PanelQueryTest, SelectionIsOneBetweenListAndMap)
{
    auto panel = MakePanel(nullptr);
    CFeatureGroup* content = panel->GetMapContent();

    // List to map.
    SelectRows(*panel, {features[3], features[1]});
    EXPECT_EQ(Names(content->GetSelection()), (std::set<std::string>{"Bravo Peak", "Delta 2"}));
    // The map draws the selection from the same group, so nothing needs to be copied over to it.
    EXPECT_EQ(panel->GetMapView()->GetFeatureGroup()->GetSelection(), content->GetSelection());

    // Map to list (the map's tools select in its group).
    content->SetSelection({features[4]});
    EXPECT_EQ(Names(panel->GetBrowser()->GetSelectedFeatures()), (std::set<std::string>{"Echo"}));
    content->ClearSelection();
    EXPECT_TRUE(panel->GetBrowser()->GetSelectedFeatures().empty());

    // A filtered-out feature cannot be selected in the list.
    panel->SetFilter("camp");
    // The group is asked to select Bravo Peak too, which "camp" hides; the list has no row for it
    // and shows Alpha Camp alone.
    content->SetSelection({features[0], features[1]});
    EXPECT_EQ(Names(panel->GetBrowser()->GetSelectedFeatures()), (std::set<std::string>{"Alpha Camp"}));
}

TEST_F(PanelQueryTest, StateRoundTripsAndDefaultsToTheHomeCentre)
{
    auto first = MakePanel(place);
    // Exact equality is meant: the default centre must come back unrounded.
    const auto home = std::make_pair(kPanelQueryDefaultLatitude, kPanelQueryDefaultLongitude);
    EXPECT_EQ(LatLon(first->GetMapView()->GetCentre()), home);

    first->resize(400, 600);
    // Sizes that add up to the panel's height. The splitter may still adjust them, so the check
    // below compares the two panels and not these numbers.
    first->GetSplitter()->setSizes({400, 200});
    // An odd width that a default would hardly produce.
    first->GetBrowser()->header()->resizeSection(0, 133);
    first->GetMapView()->SetZoom(9);
    first->GetMapView()->SetCentre(CCoordinate(47.25, 8.5));
    const NDictionary state = first->GetState();
    for (const char* key : {kPanelStateMap, kPanelStateBrowser, kPanelStateSplitter})
        EXPECT_TRUE(state.HasKey(key)) << key;

    auto second = MakePanel(place);
    // The same size as the first panel, as splitter sizes from different heights could not be
    // compared.
    second->resize(400, 600);
    EXPECT_EQ(second->SetState(state), kNoErr);
    EXPECT_EQ(second->GetMapView()->GetZoom(), 9);
    EXPECT_EQ(LatLon(second->GetMapView()->GetCentre()), std::make_pair(47.25, 8.5));
    EXPECT_EQ(second->GetBrowser()->header()->sectionSize(0), 133);
    EXPECT_EQ(second->GetSplitter()->sizes(), first->GetSplitter()->sizes());

    // Nothing stored (or no map state): the home centre.
    EXPECT_EQ(second->SetState(NDictionary()), kNoErr);
    // The view had been moved to 47.25, 8.5, so an empty state must actively reset it and not just
    // leave it alone.
    EXPECT_EQ(LatLon(second->GetMapView()->GetCentre()), home);
}

// The map makes its feature views once it has its stored zoom, not at the
// default zoom first; without a stored state the first showing makes them.
TEST_F(PanelQueryTest, TheMapMakesItsFeatureViewsOnceItHasItsState)
{
    // Reaches the drawn views through the first subview of the renderer's content layer. An
    // unexpected type gives an empty list, which the size checks would then report.
    auto viewsOf = [](CPanelQuery& panel)
    {
        auto* content = dynamic_cast<CRLayerContent*>(
            panel.GetMapView()->GetRenderer()->GetContentLayer()->GetSubviews().front());
        return content != nullptr ? content->GetFeatureViews({}) : std::vector<CRFeatureView*>();
    };
    auto stored = MakePanel(place);
    stored->GetMapView()->SetZoom(9);
    const NDictionary state = stored->GetState();

    auto restored = MakePanel(place);
    // The group is already filled and attached to the map; only the drawing views wait.
    EXPECT_EQ(restored->GetMapContent()->GetCount(false), 2);
    EXPECT_EQ(restored->GetMapView()->GetFeatureGroup(), restored->GetMapContent());
    EXPECT_TRUE(viewsOf(*restored).empty());
    ASSERT_EQ(restored->SetState(state), kNoErr);
    const std::vector<CRFeatureView*> views = viewsOf(*restored);
    ASSERT_EQ(views.size(), 2u);
    // A view's frame depends on the zoom, so a frame equal to the one for zoom 9 shows the views
    // were laid out for the stored zoom.
    for (CRFeatureView* view : views)
        EXPECT_EQ(view->GetFrame(), view->GetFrameAtZoom(9));

    auto shown = MakePanel(place);
    shown->resize(400, 600);
    shown->show();
    // The show event has to be handled before the views can be there.
    QCoreApplication::processEvents();
    EXPECT_EQ(viewsOf(*shown).size(), 2u);
}

// The list sorts once, by its stored order, not by the header's default
// first; without a stored order the first showing sorts by the default.
TEST_F(PanelQueryTest, TheListSortsOnceByItsStoredOrder)
{
    // Reads the first column's text row by row, so the result shows the order the model is in.
    auto rowNames = [](CPanelQuery& panel)
    {
        std::vector<std::string> names;
        for (int row = 0; row < panel.GetModel()->rowCount(); ++row)
            names.push_back(panel.GetModel()->index(row, 0).data().toString().toStdString());
        return names;
    };
    // This is also the order in which the fixture added the features, so names alone cannot tell
    // an ascending sort from none at all; the signal count below does that.
    const std::vector<std::string> ascending{"Alpha Camp", "Bravo Peak", "Charlie Bridge", "Delta 2", "Echo"};
    auto stored = MakePanel(nullptr);
    ASSERT_EQ(stored->SetState(NDictionary()), kNoErr);
    stored->GetBrowser()->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(rowNames(*stored), ascending);
    const NDictionary state = stored->GetState();

    // Until then the rows keep the library's order (no sort has run; the
    // header's default order is descending).
    auto restored = MakePanel(nullptr);
    EXPECT_EQ(rowNames(*restored), ascending);
    // A sort announces itself with layoutChanged. Exactly one means the stored order was applied
    // without a sort by the default order before it.
    QSignalSpy layouts(restored->GetModel(), &QAbstractItemModel::layoutChanged);
    ASSERT_EQ(restored->SetState(state), kNoErr);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(rowNames(*restored), ascending);
    EXPECT_TRUE(restored->GetBrowser()->isSortingEnabled());
    EXPECT_TRUE(restored->GetBrowser()->header()->isSortIndicatorShown());
    EXPECT_TRUE(restored->GetBrowser()->header()->sectionsClickable());
    // A click on the header sorts as before.
    restored->GetBrowser()->header()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(rowNames(*restored), std::vector<std::string>(ascending.rbegin(), ascending.rend()));

    auto shown = MakePanel(nullptr);
    // Read before showing, so the test follows whatever order the header starts with.
    const Qt::SortOrder order = shown->GetBrowser()->header()->sortIndicatorOrder();
    shown->resize(400, 600);
    shown->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->GetBrowser()->isSortingEnabled());
    EXPECT_EQ(rowNames(*shown), order == Qt::AscendingOrder
                                    ? ascending
                                    : std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

// Shown for the first time without a stored view, a place's map frames its
// features; an empty place and a stored view keep their centres.
TEST_F(PanelQueryTest, FirstShowingFramesThePlacesFeatures)
{
    // Several passes, because handling the show and resize events can queue further ones; the
    // centre is read after they settle.
    auto shownCentre = [](CPanelQuery& panel)
    {
        panel.resize(400, 600);
        panel.show();
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        return LatLon(panel.GetMapView()->GetCentre());
    };
    auto trip = MakePanel(place);
    const auto [latitude, longitude] = shownCentre(*trip);
    // The place's two features lie at 46 and 48, so their middle is 47, and both are on longitude
    // 7.
    EXPECT_NEAR(latitude, 47.0, 0.5);
    EXPECT_NEAR(longitude, 7.0, 0.1);

    // With no features there is nothing to frame, so the map has to stay at its default centre.
    auto* empty = new CQuerySimple();
    library.AddQueries({empty});
    auto nothing = MakePanel(empty);
    EXPECT_EQ(shownCentre(*nothing), std::make_pair(kPanelQueryDefaultLatitude, kPanelQueryDefaultLongitude));

    auto stored = MakePanel(place);
    // Far from the features, so framing by mistake on the first showing could not go unnoticed.
    stored->GetMapView()->SetCentre(CCoordinate(10.0, 10.0));
    const NDictionary state = stored->GetState();
    auto restored = MakePanel(place);
    ASSERT_EQ(restored->SetState(state), kNoErr);
    EXPECT_EQ(shownCentre(*restored), std::make_pair(10.0, 10.0));
}

TEST_F(PanelQueryTest, ActivationHandsTheMapToTheDeviceManager)
{
    auto panel = MakePanel(place);
    // Tracking begins while the panel is not yet active, so the first move must leave its map
    // alone.
    manager->TrackDevice(device);
    MoveBeacon(10.0, 20.0);
    EXPECT_NE(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(10.0, 20.0));

    LibraryPanelActivation activation;
    panel->PanelActivated(&activation);
    MoveBeacon(11.0, 21.0);
    // Only the move made after activation is followed; the earlier position, 10, 20, was never
    // shown.
    EXPECT_EQ(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(11.0, 21.0));

    panel->PanelDeactivated();
    MoveBeacon(12.0, 22.0);
    // The map stays where the last followed move left it.
    EXPECT_EQ(LatLon(panel->GetMapView()->GetCentre()), std::make_pair(11.0, 21.0));
}

TEST_F(PanelQueryTest, KeepVisibleStopsFollowingUnlessASheetIsOpen)
{
    auto panel = MakePanel(nullptr);
    CCommandAction keepVisible(1212, nullptr);
    manager->TrackDevice(device);

    panel->SetSheetOpen(true);
    // An empty functor means that the panel does not offer the command at present.
    EXPECT_FALSE(panel->GetCommandAction(&keepVisible));
    panel->SetSheetOpen(false);
    ActionFunctor functor = panel->GetCommandAction(&keepVisible);
    ASSERT_TRUE(functor);
    functor();
    // Fetching the functor changes nothing; running it is what ends the tracking.
    EXPECT_EQ(manager->GetTrackedDevice(), nullptr);

    // The map commands of the panel base are still answered.
    CCommandAction zoomIn(1207, nullptr);
    EXPECT_TRUE(panel->GetCommandAction(&zoomIn));
    CCommandAction unknown(1999, nullptr);
    EXPECT_FALSE(panel->GetCommandAction(&unknown));
}

// Kind comes before name: the folder "zeta" leads although its name is last, and the smart query
// "Alpha" ends the list although its name is first. Within a kind, case is ignored and numbers
// compare by value, so "trip 9" precedes "Trip 10". "Same" and "same" count as equal and keep the
// order they came in.
TEST(SortQueries, FoldersThenSimpleThenSmartInNaturalNameOrder)
{
    std::vector<std::unique_ptr<CQuery>> owned;
    // Takes ownership of the query and returns the plain pointer, so the vector to be sorted holds
    // no owners.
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

namespace
{
// Keeps the menu's order. With enabledOnly the greyed items drop out, so the two forms tell what
// is offered from what can be used.
std::vector<std::string> Keys(const std::vector<PanelMenuItem>& items, bool enabledOnly = false)
{
    std::vector<std::string> keys;
    for (const PanelMenuItem& item : items)
        if (!enabledOnly || item.enabled)
            keys.push_back(Text(item.key));
    return keys;
}

// The action ends with this call, so the returned functor must not refer to it. An empty functor
// means the command is refused.
ActionFunctor Command(CPanelQuery& panel, int32_t id)
{
    CCommandAction action(id, nullptr);
    return panel.GetCommandAction(&action);
}
} // namespace

TEST_F(PanelQueryTest, CreateWaypointSelectsAndEditsItAndAnOpenEditorHoldsTheCommands)
{
    auto panel = MakePanel(place);
    int beeps = 0;
    // Replaces the audible beep with a counter, which makes a refusal something the test can
    // check.
    panel->SetBeep([&beeps] { ++beeps; });
    CMapView* view = panel->GetMapView();
    view->SetZoom(11);
    view->SetCentre(CCoordinate(46.2, 7.1));
    // A selection made beforehand, so that the end of the test can tell the new waypoint from the
    // old choice.
    SelectRows(*panel, {features[0]});

    ActionFunctor create = Command(*panel, CFeatureCommands::kCreateWaypoint);
    ASSERT_TRUE(create);
    create();
    ASSERT_TRUE(panel->IsEditorOpen());
    // Taken once the editor is open: these are the values expected back after closing.
    const int32_t zoom = view->GetZoom();
    const CCoordinate centre = view->GetCentre();
    auto* editor = qobject_cast<CEditorWaypoint*>(panel->GetEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(panel->GetStack()->GetCurrentIndex(), panel->GetStack()->indexOf(editor));
    // The place held two features; creating from its panel adds the new one to the place as well
    // as to the library.
    EXPECT_EQ(panel->GetModel()->GetFeatures().size(), 3u) << "the new waypoint is in the place";

    // While it is open: no feature command, no map bit to create, remove
    // or edit, no context menu, and a second editor only beeps.
    for (int32_t id : {1406, 1407, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418})
        EXPECT_FALSE(Command(*panel, id)) << id;
    EXPECT_FALSE(view->IsSet(kMapViewCanRoute) || view->IsSet(kMapViewCanRemove) ||
                 view->IsSet(kMapViewCanEdit));
    EXPECT_TRUE(panel->GetMapContextItems(MapContextInfo()).empty());
    EXPECT_TRUE(panel->GetBrowserContextItems().empty());
    // The editor already open stays in charge: the second request returns null and does not
    // replace it.
    EXPECT_EQ(panel->OpenEditor(features[1]), nullptr);
    EXPECT_EQ(beeps, 1);

    // Closing puts back the selection, the centre, the zoom and the bits.
    view->SetZoom(zoom == 3 ? 4 : 3);
    // Zoom and centre are both moved away first, since otherwise the checks after closing would
    // pass without anything being restored.
    view->SetCentre(CCoordinate(40.0, 1.0));
    panel->EditorClosed(false);
    EXPECT_FALSE(panel->IsEditorOpen());
    EXPECT_EQ(panel->GetStack()->currentWidget(), panel->GetBrowser());
    EXPECT_EQ(view->GetZoom(), zoom);
    EXPECT_NEAR(view->GetCentre().GetLatitude(), centre.GetLatitude(), 1e-9);
    EXPECT_NEAR(view->GetCentre().GetLongitude(), centre.GetLongitude(), 1e-9);
    // One selected feature, and the last check shows it is none of the fixture's five, so it can
    // only be the new waypoint and not Alpha Camp.
    EXPECT_EQ(panel->GetMapContent()->GetSelection().size(), 1u);
    EXPECT_TRUE(view->IsSet(kMapViewCanRoute) && view->IsSet(kMapViewCanRemove) &&
                view->IsSet(kMapViewCanEdit));
    EXPECT_TRUE(Command(*panel, CFeatureCommands::kCreateWaypoint));
    EXPECT_EQ(std::count(features.begin(), features.end(), panel->GetMapContent()->GetSelection().front()), 0)
        << "the new waypoint stays selected";
}

TEST_F(PanelQueryTest, ContextMenusOfferTheItemsOfTheFeatureKind)
{
    auto* route = new CFeatureRoute();
    route->SetName("Loop");
    route->InsertSegments(std::vector<CRouteSegment*>{new CRouteSegment(CCoordinate(46.0, 7.0)),
                                                      new CRouteSegment(CCoordinate(46.1, 7.0))},
                          kSegmentIndexEnd);
    library.AddFeatures({route});
    place->AddObjects(std::vector<CFeature*>{route});
    auto panel = MakePanel(place);
    auto all = MakePanel(nullptr);

    MapContextInfo waypointClick;
    waypointClick.selection = {features[0]};
    EXPECT_EQ(
        Keys(panel->GetMapContextItems(waypointClick)),
        (std::vector<std::string>{"MenuToolCreateWaypoint", "MenuToolSplitRoute", "MapFeatureRemovePlace",
                                  "MapFeatureRemoveLibrary", "MapFeatureRename", "MapFeatureEdit"}));
    // Without a place there is nothing to remove the feature from but the library, so that one
    // item is missing.
    EXPECT_EQ(Keys(all->GetMapContextItems(waypointClick)),
              (std::vector<std::string>{"MenuToolCreateWaypoint", "MenuToolSplitRoute",
                                        "MapFeatureRemoveLibrary", "MapFeatureRename", "MapFeatureEdit"}));

    // The list selection matches the clicked route, since the route items depend on what is
    // selected as well as on the click.
    SelectRows(*panel, {route});
    MapContextInfo routeClick;
    routeClick.selection = {route};
    routeClick.item = 0x40000000; // on route point 0 of segment 0
    // Halfway between the route's two points, at 46.0 and 46.1.
    routeClick.coordinate = CCoordinate(46.05, 7.0);
    EXPECT_EQ(Keys(panel->GetMapContextItems(routeClick), true),
              (std::vector<std::string>{"MenuToolCreateWaypoint", "MenuToolContinueRoute",
                                        "MenuToolInsertRoutePoint", "MenuToolInsertWaypoint",
                                        "MenuToolSplitRoute", "MenuToolRemoveRoutePoint",
                                        "MenuToolEditRoutePoint", "MapFeatureRemovePlace",
                                        "MapFeatureRemoveLibrary", "MapFeatureRename", "MapFeatureEdit"}));
    // Runs the item as a click on it would; the key finds it without relying on its place in the
    // menu.
    for (const PanelMenuItem& item : panel->GetMapContextItems(routeClick))
        if (item.key == NString("MenuToolInsertRoutePoint"))
            item.action();
    // The route began with two points, and the inserted one makes three.
    EXPECT_EQ(route->GetCount(), 3);

    // The browser offers the list commands that hold and the removals.
    SelectRows(*panel, {features[0], features[2]});
    // Two waypoints are selected, enough to make a route from them, while items for a single
    // feature are left out or greyed.
    EXPECT_EQ(Keys(panel->GetBrowserContextItems(), true),
              (std::vector<std::string>{"MenuToolCreateRouteWaypoints", "MapFeatureRemovePlace",
                                        "MapFeatureRemoveLibrary"}));

    // A removal chosen after its feature was deleted does nothing more.
    std::vector<PanelMenuItem> items = panel->GetMapContextItems(waypointClick);
    // The id is saved first, because the feature may not be read once the library has let it go.
    const int64_t gone = features[0]->GetId();
    library.RemoveFeatures({features[0]});
    for (const PanelMenuItem& item : items)
        if (item.key == NString("MapFeatureRemoveLibrary"))
            item.action();
    // Looked up by id, as the pointer is no longer usable. The second check shows that the late
    // action took nothing else with it.
    EXPECT_FALSE(library.Contains(gone));
    EXPECT_TRUE(library.Contains(features[2]->GetId()));
}

TEST_F(PanelQueryTest, MapRequestsAddToAndRemoveFromThePlace)
{
    auto panel = MakePanel(place);
    auto* created = new CFeatureWaypoint();
    created->SetCoordinate(CCoordinate(46.3, 7.3));
    // The message carries a pointer to this vector, so it needs a named variable that lives
    // through the call.
    std::vector<CFeature*> list{created};
    panel->GetMapView()->BroadcastMessage(kMsgMapViewFeaturesCreated, &list);
    // The map only announces what it made; the panel puts it into the library and then into the
    // place, whose list grows from 2 to 3.
    EXPECT_TRUE(library.Contains(created->GetId()));
    EXPECT_EQ(BrowserNames(*panel).size(), 3u);

    // The window's undo history goes with a removal.
    NUndoManager undo;
    panel->GetMapView()->SetUndoManager(&undo);
    // An empty step is enough, as only its presence in the history matters.
    panel->GetMapView()->RecordUndo([] {}, "Move", false);
    ASSERT_TRUE(undo.CanUndo());
    std::vector<CFeature*> doomed{features[0]};
    panel->GetMapView()->BroadcastMessage(kMsgMapViewRemoveRequest, &doomed);
    EXPECT_TRUE(library.Contains(features[0]->GetId())) << "only out of the place";
    EXPECT_FALSE(undo.CanUndo());
    // Detached by hand because the undo manager is declared after the panel and is destroyed
    // before it.
    panel->GetMapView()->SetUndoManager(nullptr);
    EXPECT_EQ(BrowserNames(*panel).count("Alpha Camp"), 0u);

    // The map's edit request opens the feature's editor; Cancel closes it.
    std::vector<CFeature*> edited{features[2]};
    panel->GetMapView()->BroadcastMessage(kMsgMapViewEditRequest, &edited);
    ASSERT_NE(qobject_cast<CEditorWaypoint*>(panel->GetEditor()), nullptr);
    // True closes as Cancel does, while the waypoint test passes false and keeps its new feature.
    panel->EditorClosed(true);
    EXPECT_FALSE(panel->IsEditorOpen());
}

TEST_F(PanelQueryTest, AnEditorClosesWhenItsFeatureLeavesTheLibrary)
{
    auto panel = MakePanel(nullptr);
    CMapView* view = panel->GetMapView();
    // Remembered before the editor opens, since an open editor switches off some of the map's bits
    // and closing has to bring back exactly these.
    const uint32_t bits = view->GetAttributes();
    CFeatureEditor* editor = panel->OpenEditor(features[0], false);
    ASSERT_NE(editor, nullptr);
    editor->EditUpdated();

    // Removing another feature leaves the editor open; removing its own
    // closes it before the feature is freed, and nothing touches it after.
    library.RemoveFeatures({features[1]});
    // The removal concerned another feature, so the editor must compare and not close on just any
    // removal.
    EXPECT_TRUE(panel->IsEditorOpen());
    library.RemoveFeatures({features[0]});
    EXPECT_FALSE(panel->IsEditorOpen());
    EXPECT_EQ(panel->GetStack()->currentWidget(), panel->GetBrowser());
    EXPECT_EQ(view->GetAttributes(), bits);
    // The map shows the panel's own group again, not one left over from editing.
    EXPECT_EQ(view->GetFeatureGroup(), panel->GetMapContent());
    // Gives work that the closed editor may have queued a chance to run while the test can still
    // notice its effects.
    QCoreApplication::processEvents();
    EXPECT_NE(panel->OpenEditor(features[2], false), nullptr) << "the next editor opens as usual";
    panel->EditorClosed(true);
}

TEST_F(PanelQueryTest, EachKindOpensItsEditor)
{
    auto* route = new CFeatureRoute();
    route->InsertSegments(std::vector<CRouteSegment*>{new CRouteSegment(CCoordinate(46.0, 7.0)),
                                                      new CRouteSegment(CCoordinate(46.1, 7.0))},
                          kSegmentIndexEnd);
    auto* track = new CFeatureTrack();
    // Two samples, so that the track editor has a real line to work on.
    for (double latitude : {46.0, 46.01})
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(latitude, 7.0));
        track->AddSample(sample);
    }
    library.AddFeatures({route, track});
    auto panel = MakePanel(nullptr);
    int beeps = 0;
    panel->SetBeep([&beeps] { ++beeps; });
    // A point of -1 asks for the feature as a whole; 1 names the route's second point, so the same
    // route leads to two different editors.
    struct Case
    {
        CFeature* feature;
        NIndex point;
        const char* editorClass;
    } cases[] = {{route, -1, "CEditorRoute"},
                 {route, 1, "CEditorRoutePoint"},
                 {track, -1, "CEditorTrack"},
                 {features[0], -1, "CEditorWaypoint"}};
    for (const Case& c : cases)
    {
        CFeatureEditor* editor = panel->OpenEditor(c.feature, false, c.point);
        ASSERT_NE(editor, nullptr) << c.editorClass;
        // The class name from the meta-object is that of the actual class, so a base or related
        // editor would not pass.
        EXPECT_STREQ(editor->metaObject()->className(), c.editorClass);
        // Closed before the next round, because an open editor makes the panel refuse another.
        panel->EditorClosed(true);
        EXPECT_FALSE(panel->IsEditorOpen());
    }
    EXPECT_EQ(panel->OpenEditor(nullptr), nullptr);
    // A single beep in total: the null feature caused it, and the four openings before it caused
    // none.
    EXPECT_EQ(beeps, 1);
}
