/*
 * Checks that the selection in CBrowserQueryFeatures and the one in a CFeatureGroup follow each
 * other without a loop. The fixture puts three waypoints into a library and a group, lays a model
 * over both and the browser over the model. Tests select rows in the view or set the selection on
 * the group, then read the other side, while GroupSpy counts the notices the group sends.
 */
#include "CBrowserQueryFeatures.h"

#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CModelQueryFeatures.h"
#include "QtTestApplication.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace
{
// Counts the group's selection and reveal notices.
struct GroupSpy : NListener
{
    int selections = 0;
    int reveals = 0;
    void DoMessage(NBroadcastMsg message, void*) override
    {
        selections += message == kMsgGroupSelectionChanged ? 1 : 0;
        reveals += message == kMsgGroupReveal ? 1 : 0;
    }
};

class CBrowserQueryFeaturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        // A failure here leaves model and browser null; the test body is then skipped, and
        // TearDown still runs, where reset on a null pointer does nothing.
        ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
        for (const char* name : {"Alpha", "Bravo", "Charlie"})
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(name);
            features.push_back(waypoint);
        }
        library.AddFeatures(features);
        group.SetFeatures(features);
        model = std::make_unique<CModelQueryFeatures>(&library);
        model->SetGroup(&group);
        model->SetQuery(nullptr);
        browser = std::make_unique<CBrowserQueryFeatures>();
        browser->SetModel(model.get());
        // Added last, so notices sent during the setup are not counted.
        group.AddListener(&spy);
    }

    void TearDown() override
    {
        // The browser goes before the model it was given, and the model before the library and
        // group, which are members and live on past TearDown.
        browser.reset();
        model.reset();
    }

    void SelectRows(const std::vector<CFeature*>& selected)
    {
        QItemSelection selection;
        for (CFeature* feature : selected)
        {
            QModelIndex index = model->GetIndexOfFeature(feature);
            selection.select(index, index);
        }
        // One call for all rows, so the view reports one change however many are selected;
        // ClearAndSelect drops the earlier selection.
        browser->selectionModel()->select(selection,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    CFeatureLibrary library;
    CFeatureGroup group;
    GroupSpy spy;
    std::vector<CFeature*> features;
    std::unique_ptr<CModelQueryFeatures> model;
    std::unique_ptr<CBrowserQueryFeatures> browser;
};

TEST_F(CBrowserQueryFeaturesTest, SelectionGoesToTheGroupAndComesBackWithoutEcho)
{
    EXPECT_TRUE(browser->GetSelectedFeatures().empty());

    SelectRows({features[2], features[0]});
    // The group keeps the order in which the rows were selected, Charlie before Alpha.
    EXPECT_EQ(group.GetSelection(), (std::vector<CFeature*>{features[2], features[0]}));
    EXPECT_EQ(spy.selections, 1);
    EXPECT_EQ(spy.reveals, 1);

    // The group's notice for the same selection changes nothing in the view
    // and sends nothing back.
    group.BroadcastMessage(kMsgGroupSelectionChanged, &group);
    EXPECT_EQ(browser->GetSelectedFeatures().size(), 2u);
    // The second notice is the one broadcast by the test itself; an echo from the view would make
    // it three.
    EXPECT_EQ(spy.selections, 2);
    EXPECT_EQ(spy.reveals, 1);

    // A selection made on the group shows in the view.
    group.SetSelection({features[1]});
    EXPECT_EQ(browser->GetSelectedFeatures(), std::vector<CFeature*>{features[1]});
    EXPECT_EQ(browser->selectionModel()->selectedRows().size(), 1);
    // Only a selection made in the view asks for a reveal, so the count stays at one.
    EXPECT_EQ(spy.reveals, 1);
}

TEST_F(CBrowserQueryFeaturesTest, EmptySelectionClearsTheGroupWithoutReveal)
{
    SelectRows({features[1]});
    ASSERT_EQ(spy.reveals, 1);
    browser->selectionModel()->clearSelection();
    EXPECT_TRUE(group.GetSelection().empty());
    EXPECT_EQ(spy.reveals, 1);
    EXPECT_TRUE(browser->GetSelectedFeatures().empty());
}

TEST_F(CBrowserQueryFeaturesTest, SelectionSurvivesAChangeOfOneFeature)
{
    SelectRows({features[0]});
    static_cast<CFeatureWaypoint*>(features[0])->SetCoordinate(CCoordinate(10.0, 20.0));
    // Compared by feature and not by row number, so the check holds wherever the row stands after
    // the change.
    EXPECT_EQ(browser->GetSelectedFeatures(), std::vector<CFeature*>{features[0]});
}
} // namespace
