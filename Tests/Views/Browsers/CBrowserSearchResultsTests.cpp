/*
 * Drives a search results list and its model together through the feature group that the model
 * holds. The fixture feeds the group growing batches of waypoints, reads the rows back from the
 * model and selects through the list's selection model, while a listener counts the group's
 * notices. The tests cover sorting, the width of the name column, selection passing from list to
 * group and back, and a model destroyed before its list.
 */
#include "CBrowserSearchResults.h"

#include "CFeatureWaypoint.h"
#include "CModelSearchResults.h"
#include "QtTestApplication.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

class CBrowserSearchResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        model = std::make_unique<CModelSearchResults>();
        // The category is announced before the list gets the model, so the list starts with the
        // columns of a places search.
        model->GetQuery()->SetCategory(kSearchCategoryPlaces);
        model->GetQuery()->NotifyChanged();
        browser = std::make_unique<CBrowserSearchResults>();
        browser->SetModel(model.get());
        // The spy joins last, so nothing sent during the set-up is counted.
        model->GetFeatureGroup()->AddListener(&spy);
    }

    void TearDown() override
    {
        browser.reset();
        model.reset();
    }

    // A batch of the search arrives: the group holds all items so far.
    void Deliver(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            auto waypoint = std::make_unique<CFeatureWaypoint>();
            waypoint->SetName(name);
            // The raw pointer is taken before the move empties the unique_ptr. Since found keeps
            // the order of arrival, found[0] is the first name delivered, whatever row it is
            // sorted to.
            found.push_back(waypoint.get());
            owned.push_back(std::move(waypoint));
        }
        model->GetFeatureGroup()->SetFeatures(found);
    }

    std::vector<QString> Shown() const
    {
        std::vector<QString> names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString());
        return names;
    }

    void SelectRows(const std::vector<CFeature*>& selected)
    {
        QItemSelection selection;
        for (CFeature* feature : selected)
        {
            QModelIndex index = model->GetIndexOfFeature(feature);
            selection.select(index, index);
        }
        // One call selects all the rows at once, which is why a test can expect a single notice
        // for two rows. ClearAndSelect drops the earlier selection, and Rows widens each index to
        // its whole row.
        browser->selectionModel()->select(selection,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Members are destroyed in reverse order, so the waypoints and the spy outlive the group that
    // points to them.
    std::vector<std::unique_ptr<CFeature>> owned;
    std::vector<CFeature*> found;
    GroupSpy spy;
    std::unique_ptr<CModelSearchResults> model;
    std::unique_ptr<CBrowserSearchResults> browser;
};

TEST_F(CBrowserSearchResultsTest, BatchesStaySortedAndTheNameColumnIsWidenedOnce)
{
    Deliver({"Mill 10", "Abbey"});
    EXPECT_EQ(Shown(), (std::vector<QString>{"Abbey", "Mill 10"}));
    EXPECT_EQ(browser->columnWidth(0), 400);

    // The user's width stays while the columns stay the same.
    browser->setColumnWidth(0, 150);
    Deliver({"Mill 9", "Castle"});
    // Comparing character by character would put "Mill 10" before "Mill 9"; the digits have to be
    // compared as numbers.
    EXPECT_EQ(Shown(), (std::vector<QString>{"Abbey", "Castle", "Mill 9", "Mill 10"}));
    EXPECT_EQ(browser->columnWidth(0), 150);

    // One column (an address search) is not widened; two again are.
    model->GetQuery()->SetCategory(kSearchCategoryAddress);
    model->GetQuery()->NotifyChanged();
    ASSERT_EQ(model->columnCount(), 1);
    model->GetQuery()->SetCategory(kSearchCategoryFood);
    model->GetQuery()->NotifyChanged();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(browser->columnWidth(0), 400);
}

TEST_F(CBrowserSearchResultsTest, SelectionGoesBothWaysWithoutEcho)
{
    Deliver({"Alpha", "Bravo", "Charlie"});
    EXPECT_TRUE(browser->GetSelectedFeatures().empty());

    SelectRows({found[2], found[0]});
    // The group keeps the order of picking, Charlie before Alpha, not the order of the rows.
    EXPECT_EQ(model->GetFeatureGroup()->GetSelection(), (std::vector<CFeature*>{found[2], found[0]}));
    EXPECT_EQ(spy.selections, 1);
    EXPECT_EQ(spy.reveals, 1);

    // The group's notice for the same selection sends nothing back.
    model->GetFeatureGroup()->BroadcastMessage(kMsgGroupSelectionChanged, model->GetFeatureGroup());
    EXPECT_EQ(browser->GetSelectedFeatures().size(), 2u);
    // The second notice is the one broadcast just above; an echo from the list would make it
    // three.
    EXPECT_EQ(spy.selections, 2);
    EXPECT_EQ(spy.reveals, 1);

    // A selection made on the map shows in the list.
    model->GetFeatureGroup()->SetSelection({found[1]});
    EXPECT_EQ(browser->GetSelectedFeatures(), std::vector<CFeature*>{found[1]});

    // An empty selection clears the group without a reveal.
    browser->selectionModel()->clearSelection();
    EXPECT_TRUE(model->GetFeatureGroup()->GetSelection().empty());
    // Still the one reveal from the first selection: neither the selection made on the group nor
    // the clearing added another.
    EXPECT_EQ(spy.reveals, 1);
}

TEST_F(CBrowserSearchResultsTest, ModelMayGoFirst)
{
    Deliver({"Alpha"});
    model.reset();
    EXPECT_EQ(browser->GetModel(), nullptr);
    EXPECT_TRUE(browser->GetSelectedFeatures().empty());
}
} // namespace
