/*
 * Checks the line of text that a library status bar derives from the feature group it shows. The
 * fixture owns a few features, and the tests put plain pointers to them into groups, give a group
 * to a bar and then change the selection, the group, the route or the units. After each change the
 * text is simply read again with no call to refresh it, so the bar has to keep itself up to date
 * from what it hears.
 */
#include "CStatusBarLibrary.h"

#include "CFeatureGroup.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CUnitConverter.h"
#include "NPreferences.h"
#include "Platform/NRegistryStore.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Three waypoints, a line, a polygon and a route, free of any library.
class CStatusBarLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        for (const char* name : {"Alpha", "Bravo", "Charlie"})
        {
            auto waypoint = std::make_unique<CFeatureWaypoint>();
            waypoint->SetName(name);
            // All three waypoints share one coordinate, so the expected text does not depend on
            // which of them is selected.
            waypoint->SetCoordinate(CCoordinate(51.5, -0.125));
            owned.push_back(std::move(waypoint));
        }
        owned.push_back(std::make_unique<CFeatureLine>());
        owned.push_back(std::make_unique<CFeaturePolygon>());
        auto drive = std::make_unique<CFeatureRoute>();
        drive->SetDistance(1500.0);
        drive->SetDuration(90.0);
        // Kept as a borrowed pointer of the exact type, taken before the move, so that a test can
        // change the route while owned keeps it alive.
        route = drive.get();
        owned.push_back(std::move(drive));
    }

    CFeature* Feature(size_t index) const { return owned[index].get(); }

    // The tests address features by position: 0 to 2 are the waypoints, 3 the line, 4 the polygon
    // and 5 the route.
    std::vector<std::unique_ptr<CFeature>> owned;
    CFeatureRoute* route = nullptr;
};

TEST_F(CStatusBarLibraryTest, TextFollowsCountsAndSelection)
{
    CUnitConverter* units = CUnitConverter::GetShared();
    // The expected texts come from the same shared converter that formats for the whole program,
    // so they hold in whatever units are set.
    const std::string waypointText =
        "Waypoint at " + Text(units->FormatCoordinate(CCoordinate(51.5, -0.125)));
    const std::string routeText =
        "Route: " + Text(units->FormatDistance(1500.0)) + ", " + Text(units->FormatDuration(NDate(90.0)));
    struct Case
    {
        const char* name;
        bool group;
        std::vector<size_t> members;
        bool hideAll;
        std::vector<size_t> selected;
        std::string expected;
    };
    // With nothing selected the text counts the visible features, with a singular for one. A
    // single selected feature is described by its kind, and several are counted against the total,
    // so selecting {2, 0} of three gives "2 of 3 selected". No group gives an empty text, which
    // differs from the "0 items" of an empty group.
    const Case cases[] = {
        {"no group", false, {}, false, {}, ""},
        {"empty group", true, {}, false, {}, "0 items"},
        {"filter hides all", true, {0, 1, 2}, true, {}, "0 items"},
        {"one visible", true, {0}, false, {}, "1 item"},
        {"three visible", true, {0, 1, 2}, false, {}, "3 items"},
        {"two of three", true, {0, 1, 2}, false, {2, 0}, "2 of 3 selected"},
        {"one waypoint of three", true, {0, 1, 2}, false, {1}, waypointText},
        {"line", true, {0, 3}, false, {3}, "Line"},
        {"polygon", true, {4}, false, {4}, "Polygon"},
        {"route", true, {0, 5}, false, {5}, routeText},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CFeatureGroup group;
        std::vector<CFeature*> members;
        for (size_t index : test.members)
            members.push_back(Feature(index));
        group.SetFeatures(members);
        // The filter answers true for a feature to be hidden, so this one leaves none of the three
        // members visible.
        if (test.hideAll)
            group.SetFilter([](const CFeature*) { return true; });
        // Declared after the group, so the bar is destroyed first in each round.
        CStatusBarLibrary bar;
        bar.SetContent(test.group ? &group : nullptr);
        std::vector<CFeature*> selection;
        for (size_t index : test.selected)
            selection.push_back(Feature(index));
        // Selected after the content is set: the bar hears the selection.
        group.SetSelection(selection);
        EXPECT_EQ(Text(bar.GetText()), test.expected);
        EXPECT_EQ(bar.GetContent(), test.group ? &group : nullptr);
    }
}

TEST_F(CStatusBarLibraryTest, FollowsTheNewGroupAndForgetsOneThatGoes)
{
    // The bar is declared before the groups and outlives both of them.
    CStatusBarLibrary bar;
    CFeatureGroup first;
    first.SetFeatures({Feature(0), Feature(1)});
    bar.SetContent(&first);
    EXPECT_EQ(Text(bar.GetText()), "2 items");
    {
        CFeatureGroup second;
        second.SetFeatures({Feature(2)});
        bar.SetContent(&second);
        EXPECT_EQ(Text(bar.GetText()), "1 item");
        // The previous group is no longer heard.
        first.SetSelection({Feature(0), Feature(1)});
        // Had the bar still listened to the first group, its two selected features would show
        // here.
        EXPECT_EQ(Text(bar.GetText()), "1 item");
    }
    // The followed group went away: nothing is shown and nothing dangles.
    EXPECT_EQ(bar.GetContent(), nullptr);
    EXPECT_EQ(Text(bar.GetText()), "");
}

TEST_F(CStatusBarLibraryTest, SelectedRouteFollowsItsChangesAndTheUnits)
{
    TempFolder folder;
    // Points the shared store at a temporary file, so the units written below do not end up in
    // another registry.
    NRegistryStore::Get().SetFile(folder.File("Registry.sq3"));
    NPreferences* preferences = NPreferences::Get();
    // Metric is stored explicitly, so the later switch to imperial is a real change whatever the
    // default is.
    ASSERT_EQ(preferences->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsMetric)), kNoErr);

    CFeatureGroup group;
    group.SetFeatures({Feature(0), route});
    CStatusBarLibrary bar;
    bar.SetContent(&group);
    group.SetSelection({route});
    CUnitConverter* units = CUnitConverter::GetShared();
    const std::string metric = Text(bar.GetText());
    // Searches instead of comparing, because the text also holds the route's label and its
    // duration.
    EXPECT_NE(metric.find(Text(units->FormatDistance(1500.0, kUnitsMetric))), std::string::npos) << metric;

    // A change of the selected route is described at once.
    route->SetDistance(3000.0);
    EXPECT_NE(Text(bar.GetText()).find(Text(units->FormatDistance(3000.0, kUnitsMetric))), std::string::npos);

    // So is a change of the measurement units.
    ASSERT_EQ(preferences->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsImperial)), kNoErr);
    // The text is copied before the preference is removed, since the bar follows the units and
    // could change again.
    const std::string imperial = Text(bar.GetText());
    preferences->RemoveValue(kUnitConverterMeasurementUnitsKey);
    // The store leaves the file while the temporary folder still exists.
    NRegistryStore::Get().SetFile(NFile());
    EXPECT_NE(imperial, metric);
    // The units are named in the call because the stored preference is already gone.
    EXPECT_NE(imperial.find(Text(units->FormatDistance(3000.0, kUnitsImperial))), std::string::npos)
        << imperial;
}
} // namespace
