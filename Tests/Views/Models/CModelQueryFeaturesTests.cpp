/*
 * Checks the table model that lists the features of a library, or of one query within it, against
 * a small library built afresh for each test. The fixture fills the library, points the model at
 * it and gives the model an undo manager; the tests then change features, the query or the
 * preferences and read the result back through the ordinary Qt model calls. Rows are mostly looked
 * up by feature, since a sort or reset can move them. Edits travel from the model to the feature
 * and the undo manager, while changes to features and units travel back as model signals.
 */
#include "CModelQueryFeatures.h"

#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CItemFeature.h"
#include "CItemQueryFeature.h"
#include "CLibraryDragData.h"
#include "CQuerySimple.h"
#include "CUnitConverter.h"
#include "NPreferences.h"
#include "Platform/NRegistryStore.h"
#include "TempFolder.h"
#include "NUndoManager.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
NFile EmptyLibrary() { return NFile((std::string(TW_FIXTURES "/Library/Plist/") + "empty.plist").c_str()); }

// A library in memory with two waypoints, a short track and a long route.
class CModelQueryFeaturesTest : public ::testing::Test
{
protected:
    // The features are handed to the library as raw pointers and the fixture never deletes them.
    // It keeps three of those pointers so that tests can ask the model for a certain feature. The
    // model comes last because it needs the filled library, and the null query then makes it list
    // the whole library.
    void SetUp() override
    {
        GetTestApplication();
        ASSERT_EQ(library.Open(EmptyLibrary()), kNoErr);
        auto* home = new CFeatureWaypoint();
        home->SetName("Home");
        home->SetCoordinate(CCoordinate(51.5, -0.1));
        auto* work = new CFeatureWaypoint();
        work->SetName("Work");
        track = new CFeatureTrack();
        track->SetName("Walk");
        track->SetDistance(900.0);
        track->SetDuration(600.0);
        route = new CFeatureRoute();
        route->SetName("Drive");
        route->SetDistance(1500.0);
        route->SetDuration(90.0);
        library.AddFeatures({home, work, track, route});
        waypoint = home;
        model = std::make_unique<CModelQueryFeatures>(&library);
        model->SetUndoManager(&undo);
        model->SetQuery(nullptr);
    }

    // Destroys the model while the library and the undo manager, to which it was given pointers,
    // still exist.
    void TearDown() override { model.reset(); }

    // Looks the row up anew at each call, so the answer stays right after a sort or a reset has
    // moved the feature.
    QString Text(const CFeature* feature, int column) const
    {
        QModelIndex index = model->GetIndexOfFeature(feature);
        return model->index(index.row(), column).data().toString();
    }

    // Sorts by the given column but returns the names from column 0 in the new row order, so one
    // list of names can show the effect of a sort on any column.
    std::vector<QString> ColumnAfterSort(int column)
    {
        model->sort(column, Qt::AscendingOrder);
        std::vector<QString> names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString());
        return names;
    }

    CFeatureLibrary library;
    NUndoManager undo;
    CFeatureWaypoint* waypoint = nullptr;
    CFeatureTrack* track = nullptr;
    CFeatureRoute* route = nullptr;
    std::unique_ptr<CModelQueryFeatures> model;
};

TEST_F(CModelQueryFeaturesTest, ListsEveryFeatureWithoutQueryInFiveColumns)
{
    ASSERT_EQ(model->rowCount(), 4);
    ASSERT_EQ(model->columnCount(), 5);
    // These strings only label a failing check; the header texts themselves need only be
    // non-empty.
    const char* headers[] = {"BrowserName", "BrowserKind", "BrowserPosition", "BrowserDistance",
                             "BrowserTime"};
    for (int column = 0; column < 5; ++column)
    {
        EXPECT_FALSE(model->headerData(column, Qt::Horizontal).toString().isEmpty()) << headers[column];
        // In Qt's item flags 39 is 32 + 4 + 2 + 1: enabled, draggable, editable and selectable. 37
        // is the same without the 2, so the name column alone can be edited.
        Qt::ItemFlags expected = column == 0 ? Qt::ItemFlags(39) : Qt::ItemFlags(37);
        EXPECT_EQ(model->index(0, column).flags(), expected) << column;
    }
    EXPECT_EQ(Text(route, 0), "Drive");
    EXPECT_EQ(Text(waypoint, 2),
              ToQString(CUnitConverter::GetShared()->FormatCoordinate(CCoordinate(51.5, -0.1))));
}

TEST_F(CModelQueryFeaturesTest, WaypointsShowInvalidTotalsAndTotalsSortByNumber)
{
    QString invalid = ToQString(CItemFeature::GetInvalidText());
    EXPECT_EQ(Text(waypoint, 3), invalid);
    EXPECT_EQ(Text(waypoint, 4), invalid);
    EXPECT_EQ(Text(route, 3), ToQString(CUnitConverter::GetShared()->FormatDistance(1500.0)));

    // By number: the 900 m walk before the 1.5 km drive, waypoints last;
    // by time the 90 s drive before the 10 min walk.
    std::vector<QString> byDistance = ColumnAfterSort(3);
    // Only the first two places are compared, because the two waypoints have no distance or
    // duration to order them by. 900 comes before 1500 here, and 90 before 600 in the sort by
    // time.
    EXPECT_EQ(byDistance[0], "Walk");
    EXPECT_EQ(byDistance[1], "Drive");
    std::vector<QString> byTime = ColumnAfterSort(4);
    EXPECT_EQ(byTime[0], "Drive");
    EXPECT_EQ(byTime[1], "Walk");
    std::vector<QString> byName = ColumnAfterSort(0);
    EXPECT_EQ(byName, (std::vector<QString>{"Drive", "Home", "Walk", "Work"}));
}

TEST_F(CModelQueryFeaturesTest, RenameInPlaceWithUndoAndNoUndoForTheSameName)
{
    QModelIndex name = model->GetIndexOfFeature(track);
    // Writing the name the track already has must leave the undo manager empty, or the user would
    // get an undo step that changes nothing.
    model->setData(name, QStringLiteral("Walk"), Qt::EditRole);
    EXPECT_FALSE(undo.CanUndo());

    model->setData(name, QStringLiteral("Evening walk"), Qt::EditRole);
    EXPECT_EQ(track->GetName(), NString("Evening walk"));
    ASSERT_TRUE(undo.CanUndo());
    // Undo has to restore both the feature and the text in its row, so the name is read from the
    // track and again through the model.
    undo.Undo();
    EXPECT_EQ(track->GetName(), NString("Walk"));
    EXPECT_EQ(Text(track, 0), "Walk");
    ASSERT_TRUE(undo.CanRedo());
    undo.Redo();
    EXPECT_EQ(track->GetName(), NString("Evening walk"));
}

TEST_F(CModelQueryFeaturesTest, ModifiedFeatureUpdatesItsRowAndMembershipChangesReset)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    // A persistent index survives dataChanged but is invalidated by a model reset, so its staying
    // valid shows that the row was updated in place.
    QPersistentModelIndex row = model->GetIndexOfFeature(waypoint);

    waypoint->SetCoordinate(CCoordinate(48.0, 2.0));
    EXPECT_EQ(resets.count(), 0);
    // At least one signal is asked for, not an exact number, so the model may announce the change
    // in several steps.
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(row.isValid());
    EXPECT_EQ(Text(waypoint, 2),
              ToQString(CUnitConverter::GetShared()->FormatCoordinate(CCoordinate(48.0, 2.0))));

    // Adding and removing features changes the rows.
    auto* extra = new CFeatureWaypoint();
    library.AddFeatures({extra});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 5);
    // Two features leave in one call and cause one further reset, not two: the count goes from 1
    // to 2 and the rows from 5 to 3.
    library.RemoveFeatures({extra, track});
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_FALSE(model->GetIndexOfFeature(track).isValid());
}

TEST_F(CModelQueryFeaturesTest, QueryShowsItsOwnFeatures)
{
    // The query is added to the library before it gets its feature, and the model is pointed at it
    // last, so the single row comes from a query that is already filled.
    auto* query = new CQuerySimple();
    library.AddQueries({query});
    query->AddObjects(std::vector<CFeature*>{route});
    model->SetQuery(query);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Drive");
    model->SetQuery(nullptr);
    EXPECT_EQ(model->rowCount(), 4);
}

TEST_F(CModelQueryFeaturesTest, UnitChangeRewritesTexts)
{
    // The preferences in a store of this test's own.
    TempFolder folder;
    // The store must be redirected before the preference is written, or the test would change the
    // settings of whatever store was in use.
    NRegistryStore::Get().SetFile(folder.File("Registry.sq3"));
    NPreferences* preferences = NPreferences::Get();
    QString before = Text(waypoint, 2);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    ASSERT_EQ(preferences->StoreValue(kUnitConverterCoordinateFormatKey, int32_t(kCoordinateSeconds)),
              kNoErr);
    QString after = Text(waypoint, 2);
    // The expected text has to be formatted while the new coordinate format is still stored. Once
    // the value is removed below, the converter could no longer be relied on to use the seconds
    // format.
    QString expected = ToQString(CUnitConverter::GetShared()->FormatCoordinate(CCoordinate(51.5, -0.1)));
    preferences->RemoveValue(kUnitConverterCoordinateFormatKey);
    // Lets go of the file before the temporary folder is destroyed at the end of the test.
    NRegistryStore::Get().SetFile(NFile());
    EXPECT_GE(changes.count(), 1);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, expected);
}

TEST_F(CModelQueryFeaturesTest, DragCarriesIdsUnderOwnTokenOnly)
{
    EXPECT_EQ(model->mimeTypes(), QStringList{kLibraryFeaturesMimeType});
    EXPECT_EQ(model->mimeData({}), nullptr);
    // Three indexes name two features, as the last one is another cell of the route's row. The
    // entries must hold the route once and keep the order of the list, route before track.
    QModelIndexList rows = {model->GetIndexOfFeature(route), model->GetIndexOfFeature(track),
                            model->index(model->GetIndexOfFeature(route).row(), 3)};
    // The caller owns what mimeData returns, so it goes straight into a unique_ptr.
    std::unique_ptr<QMimeData> data(model->mimeData(rows));
    ASSERT_NE(data, nullptr);
    std::vector<CLibraryDragEntry> entries = CLibraryDragData::Read(data.get(), kLibraryFeaturesMimeType);
    EXPECT_EQ(entries, (std::vector<CLibraryDragEntry>{{route->GetId(), kLibraryClassRoute},
                                                       {track->GetId(), kLibraryClassTrack}}));

    // The same ids under another token, or cut short, read as nothing.
    QByteArray foreign = CLibraryDragData::Encode(CLibraryDragData::GetToken() + 1, entries);
    QByteArray own = CLibraryDragData::Encode(CLibraryDragData::GetToken(), entries);
    // The three inputs fail in different ways: a token that is off by one, valid data that lacks
    // its last byte, and two bytes that are too short to be a whole message.
    for (const QByteArray& bytes : {foreign, own.left(own.size() - 1), QByteArray("\x01\x02", 2)})
        EXPECT_TRUE(CLibraryDragData::Decode(bytes).empty());
    EXPECT_EQ(CLibraryDragData::Decode(own), entries);
}
} // namespace
