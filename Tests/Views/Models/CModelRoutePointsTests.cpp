/*
 * Checks the tree model that shows a route's points as top rows and the steps of the leg that
 * follows as their children. A two-point route is built in memory, handed to the model and read
 * back through Qt indexes. Renaming goes through the model to the point, while the rows are
 * rebuilt only after the route reports a change and the event loop has run.
 */
#include "CModelRoutePoints.h"

#include "CFeatureRoute.h"
#include "CItemRoutePoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "QtTestApplication.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Two points joined by a straight leg: the first point has one step, the
// last none.
std::unique_ptr<CFeatureRoute> MakeRoute()
{
    auto route = std::make_unique<CFeatureRoute>();
    auto* start = new CRouteSegment(CCoordinate(50.0, 1.0));
    start->GetRoutePoint()->SetName("Start");
    auto* end = new CRouteSegment(CCoordinate(50.1, 1.0));
    end->GetRoutePoint()->SetName("End");
    route->InsertSegments({start, end}, kSegmentIndexEnd);
    return route;
}

TEST(CModelRoutePoints, EmptyRouteHasFourColumns)
{
    GetTestApplication();
    CModelRoutePoints model;
    CFeatureRoute route;
    model.SetRoute(&route);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);
}

TEST(CModelRoutePoints, PointsWithStepsAsChildRowsAndAnEditableLocation)
{
    GetTestApplication();
    auto route = MakeRoute();
    CModelRoutePoints model;
    model.SetRoute(route.get());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Start");
    // 35 is 32 + 2 + 1 in Qt's flags, enabled, editable and selectable; 33 lacks the 2, so column
    // 1 is read-only.
    EXPECT_EQ(model.index(0, 0).flags(), Qt::ItemFlags(35));
    EXPECT_EQ(model.index(0, 1).flags(), Qt::ItemFlags(33));
    EXPECT_TRUE(model.index(0, 3).data().toString().isEmpty());

    QModelIndex start = model.index(0, 0);
    ASSERT_EQ(model.rowCount(start), 1);
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 0);
    // Step rows: nothing editable, the editor column empty.
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(model.index(0, column, start).flags() & Qt::ItemIsEditable) << column;
    EXPECT_FALSE(model.index(0, 3, start).data().isValid());
    EXPECT_FALSE(model.index(0, 1, start).data().toString().isEmpty());

    // Editing the location renames the point; the route's change rebuilds.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setData(model.index(1, 0), QStringLiteral("Harbour"), Qt::EditRole);
    EXPECT_EQ(route->GetRoutePoints()[1]->GetName(), NString("Harbour"));
    // The edit alone causes no reset. The rebuild is expected once the route is marked modified
    // and pending events are processed, and it makes earlier indexes stale, so the last check
    // takes a new one.
    EXPECT_EQ(resets.count(), 0);
    route->MarkModified();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(1, 0).data().toString(), "Harbour");
}
} // namespace
