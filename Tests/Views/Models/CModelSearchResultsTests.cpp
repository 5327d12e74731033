/*
 * Checks the model behind a list of search results: its rows, its columns per search category, its
 * sorting and its drag data. The fixture plays the part of the search, collecting waypoints and
 * handing them to the model's feature group in batches, while the category is set on the model's
 * query, which then announces the change. The drag test goes on to read the exported file with
 * gpsbabel, so the format is judged by a separate program.
 */
#include "CModelSearchResults.h"

#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CItemSearchResult.h"
#include "CLibraryDragData.h"
#include "QtConversions.h"
#include "QtTestApplication.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Result waypoints as a search hands them over: free copies of map data.
class CModelSearchResultsTest : public ::testing::Test
{
protected:
    void SetUp() override { GetTestApplication(); }

    // Creates a waypoint that the fixture owns and remembers it for the next batch. The model
    // hears nothing of it until Deliver is called. The returned pointer stays valid for the whole
    // test.
    CFeatureWaypoint* Add(const char* name, double latitude = 51.5, double longitude = -0.1)
    {
        auto waypoint = std::make_unique<CFeatureWaypoint>();
        waypoint->SetName(name);
        waypoint->SetCoordinate(CCoordinate(latitude, longitude));
        CFeatureWaypoint* made = waypoint.get();
        found.push_back(made);
        owned.push_back(std::move(waypoint));
        return made;
    }

    // The search delivered a batch: the group now holds every item so far.
    void Deliver() { model.GetFeatureGroup()->SetFeatures(found); }

    // Sets the category and then sends the notice on the same query, as two separate calls.
    void Category(SearchCategory category)
    {
        model.GetQuery()->SetCategory(category);
        model.GetQuery()->NotifyChanged();
    }

    // Reads the texts in the present row order, so after a sort it shows the order the user would
    // see.
    std::vector<QString> Names(int column = 0) const
    {
        std::vector<QString> names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.index(row, column).data().toString());
        return names;
    }

    // Members are destroyed in reverse order, so the model, declared last, goes before the
    // waypoints it points to.
    std::vector<std::unique_ptr<CFeature>> owned;
    std::vector<CFeature*> found;
    CModelSearchResults model;
};

TEST_F(CModelSearchResultsTest, RowsFollowTheBatchesAndTheQuery)
{
    Category(kSearchCategoryPlaces);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);

    Add("Bravo");
    Add("Alpha");
    Deliver();
    ASSERT_EQ(model.rowCount(), 2);
    Add("Charlie");
    Deliver();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Kind");
    for (CFeature* feature : found)
    {
        // No row order is assumed here: each feature is looked up, and the second cell of its row
        // must lead back to the same feature.
        QModelIndex index = model.GetIndexOfFeature(feature);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(index.data().toString(), ToQString(feature->GetName()));
        EXPECT_EQ(model.GetFeatureOfIndex(model.index(index.row(), 1)), feature);
        EXPECT_FALSE(model.index(index.row(), 1).data().toString().isEmpty());
        EXPECT_TRUE(model.flags(index).testFlag(Qt::ItemIsDragEnabled));
        EXPECT_FALSE(model.flags(index).testFlag(Qt::ItemIsEditable));
    }

    // An address search shows the name column only.
    Category(kSearchCategoryAddress);
    EXPECT_TRUE(model.IsAddressMode());
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 3);

    // Clearing lets go of the results.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.GetFeatureGroup()->IsEmpty(false));
    // The waypoint itself still lives in the fixture, so the invalid index shows that the model
    // has forgotten it, not that it was destroyed.
    EXPECT_FALSE(model.GetIndexOfFeature(found[0]).isValid());
}

TEST_F(CModelSearchResultsTest, AddressResultsSortByTheirParts)
{
    // The names are added out of order and cover several rules: a shorter address comes before its
    // own extensions, Albany before Springfield, letter case is ignored, and 9 comes before 10
    // although the character 1 sorts before 9.
    Add("Main Street, Springfield");
    Add("Unit 10, Harbour Road");
    Add("Main Street");
    Add("Unit 9, Harbour Road");
    Add("Main Street, Albany");
    Add("main street, Albany, 2");
    Deliver();
    Category(kSearchCategoryAddress);
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(Names(), (std::vector<QString>{"Main Street", "Main Street, Albany", "main street, Albany, 2",
                                             "Main Street, Springfield", "Unit 9, Harbour Road",
                                             "Unit 10, Harbour Road"}));

    // The kind decides before the name.
    CFeatureRoute route;
    route.SetName("Aardvark Lane");
    // The first check makes sure that the two kinds differ, without which the second could pass on
    // equal kinds and prove nothing about precedence. Aardvark Lane would come first by name, yet
    // the result must equal the comparison of the kind texts.
    EXPECT_NE(CItemSearchResult::CompareAddresses(&route, found[0]), kNCompareEqualTo);
    EXPECT_EQ(CItemSearchResult::CompareAddresses(&route, found[0]),
              CItemSearchResult::GetKindText(&route).Compare(CItemSearchResult::GetKindText(found[0])));
}

TEST_F(CModelSearchResultsTest, DraggedResultsGoAsAGpxFileOfCopies)
{
    EXPECT_EQ(model.mimeData({}), nullptr);
    Category(kSearchCategoryPlaces);
    CFeature* inn = Add("Coaching Inn", 51.25, -1.5);
    Add("Old Mill", 51.75, -1.25);
    CFeature* bridge = Add("Toll Bridge", 52.0, -1.0);
    Deliver();

    // Cells outside the name column stand for nothing.
    const int innRow = model.GetIndexOfFeature(inn).row();
    EXPECT_EQ(model.mimeData({model.index(innRow, 1)}), nullptr);

    // The inn is given twice, by its name cell and its kind cell, and the mill is left out. The
    // file should therefore hold the inn and the bridge but no Old Mill.
    std::unique_ptr<QMimeData> data(model.mimeData(
        {model.GetIndexOfFeature(inn), model.index(innRow, 1), model.GetIndexOfFeature(bridge)}));
    ASSERT_NE(data, nullptr);
    // Not library features: nothing under the library type, whose drop
    // would look them up by id.
    EXPECT_TRUE(CLibraryDragData::Read(data.get(), kLibraryFeaturesMimeType).empty());
    ASSERT_EQ(data->urls().size(), 1);
    const QString path = data->urls().front().toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), CModelSearchResults::GetDragFileName());
    // A private folder of the model.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    // gpsbabel reads the file as GPX and writes comma-separated text to standard output, where the
    // names and the inn's latitude of 51.25 can be searched for.
    const ProgramRun run =
        RunProgram({"gpsbabel", "-i", "gpx", "-f", path.toStdString(), "-o", "unicsv", "-F", "-"});
    // A machine without gpsbabel skips just the rest; the checks on the drag data above have
    // already run.
    if (!run.started)
        GTEST_SKIP() << "gpsbabel is not installed";
    ASSERT_TRUE(run.Succeeded()) << run.error;
    EXPECT_NE(run.output.find("Coaching Inn"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Toll Bridge"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Old Mill"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("51.25"), std::string::npos) << run.output;
}
} // namespace
