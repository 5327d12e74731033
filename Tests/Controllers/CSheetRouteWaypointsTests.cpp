/*
 * Runs the sheet that picks library waypoints for a route, using a library filled with four
 * waypoints and a track. Run takes the route and a callback, the tests filter and select rows
 * through the browser, and accept passes the chosen features to the callback. Rows are found by
 * name, because their order belongs to the list's sort.
 */
#include "CSheetRouteWaypoints.h"

#include "AppTestSupport.h"
#include "CBrowserQueryFeatures.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLabel.h"
#include "CModelQueryFeatures.h"
#include "CSearchField.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
NFile EmptyLibrary() { return NFile((std::string(TW_FIXTURES "/Library/Plist/") + "empty.plist").c_str()); }

class SheetTest : public ::testing::Test
{
protected:
    // The library must be open and filled before the sheet is made, which is why the sheet is a
    // pointer and is created last.
    void SetUp() override
    {
        ASSERT_EQ(library.Open(EmptyLibrary()), kNoErr);
        std::vector<CFeature*> features;
        for (const char* name : {"Abbey", "Bridge", "Castle", "Bridge Walk"})
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(name);
            features.push_back(waypoint);
        }
        // The track shares the word "Bridge" with two waypoints, so it would turn up in the
        // filtered list if the class were not checked.
        auto* track = new CFeatureTrack();
        track->SetName("Bridge track");
        features.push_back(track);
        library.AddFeatures(features);
        route.SetName("Tour");
        sheet = std::make_unique<CSheetRouteWaypoints>(nullptr, &library);
    }

    // The feature a row of the list shows (rows follow the list's sort, not
    // the model's build order).
    CFeature* FeatureAt(int row) const { return sheet->GetBrowser()->GetModel()->GetFeatureAtRow(row); }

    // The names of the rows the list shows, sorted by name.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        CBrowserQueryFeatures* browser = sheet->GetBrowser();
        for (int row = 0; row < browser->GetModel()->rowCount(); ++row)
            if (!browser->isRowHidden(row, QModelIndex()))
                names.push_back(Text(FeatureAt(row)->GetName()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // Adds the rows to the present selection without clearing it, in the order of the names given.
    // A name that no row has is passed over silently.
    void Select(const std::vector<std::string>& names)
    {
        CBrowserQueryFeatures* browser = sheet->GetBrowser();
        for (const std::string& name : names)
            for (int row = 0; row < browser->GetModel()->rowCount(); ++row)
                if (Text(FeatureAt(row)->GetName()) == name)
                    browser->selectionModel()->select(browser->GetModel()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }

    AppTestFolder test;
    CFeatureLibrary library;
    CFeatureRoute route;
    // Declared last so that it is destroyed before the route and the library it works on.
    std::unique_ptr<CSheetRouteWaypoints> sheet;
};
} // namespace

TEST_F(SheetTest, ListsMatchingWaypointsOnlyAndEnablesAddWithASelection)
{
    sheet->Run(&route, [](const std::vector<CFeature*>&) {});
    EXPECT_NE(Text(sheet->GetTextLabel()->GetText()).find("Tour"), std::string::npos);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Abbey", "Bridge", "Bridge Walk", "Castle"}));
    EXPECT_FALSE(sheet->GetOKButton()->isEnabled());
    // The filter ignores case and finds "Bridge" and "Bridge Walk", but not the track.
    sheet->GetSearchField()->SetSearchText("bri");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Bridge", "Bridge Walk"}));
    Select({"Bridge"});
    EXPECT_TRUE(sheet->GetOKButton()->isEnabled());
    // A selected row that the filter hides is no longer chosen.
    sheet->GetSearchField()->SetSearchText("walk");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Bridge Walk"}));
    EXPECT_FALSE(sheet->GetOKButton()->isEnabled());
    sheet->reject();
}

TEST_F(SheetTest, AcceptHandsTheSelectionInListOrderAndCancelNothing)
{
    std::vector<std::vector<CFeature*>> calls;
    sheet->Run(&route, [&](const std::vector<CFeature*>& waypoints) { calls.push_back(waypoints); });
    // Picked last row first: the callback still gets them in list order.
    std::vector<std::string> listOrder;
    // Collects the three waypoints other than "Bridge" in row order. Leaving one out shows that
    // only selected rows are handed over, and the class check skips the track.
    for (int row = 0; row < sheet->GetBrowser()->GetModel()->rowCount(); ++row)
        if (CFeature* feature = FeatureAt(row);
            feature->IsClass(kLibraryClassWaypoint) && Text(feature->GetName()) != "Bridge")
            listOrder.push_back(Text(feature->GetName()));
    // The order is third, first, second, so a callback fed in the order of selection would fail
    // the comparison below.
    Select({listOrder[2], listOrder[0], listOrder[1]});
    sheet->accept();
    // One call is expected, and the check also guards the use of calls[0].
    ASSERT_EQ(calls.size(), 1u);
    std::vector<std::string> handed;
    for (CFeature* feature : calls[0])
        handed.push_back(Text(feature->GetName()));
    EXPECT_EQ(handed, listOrder);

    // A fresh sheet has its own callback, so a call after reject could come only from this run.
    CSheetRouteWaypoints other(nullptr, &library);
    bool called = false;
    other.Run(&route, [&](const std::vector<CFeature*>&) { called = true; });
    other.reject();
    EXPECT_FALSE(called);
}
