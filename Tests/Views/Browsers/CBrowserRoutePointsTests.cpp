/*
 * Checks the route point table, its edit buttons and the row sizes of the waypoint type delegate.
 * The table tests build a route from segments, put a CModelRoutePoints over it and show a
 * CBrowserRoutePoints. EditButton then looks up the button in a row's last column, which shows
 * whether the view has made one there.
 */
#include "CBrowserRoutePoints.h"

#include "CDelegateWaypointType.h"
#include "CFeatureRoute.h"
#include "CModelRoutePoints.h"
#include "CModelWaypointTypes.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "QtTestApplication.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QStyleOptionViewItem>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
QAbstractButton* EditButton(CBrowserRoutePoints& browser, int row)
{
    // indexWidget gives null for a cell without a widget, so a null result means that the row has
    // no button yet.
    QWidget* cell = browser.indexWidget(browser.model()->index(row, kRoutePointColumnCount - 1));
    return cell == nullptr ? nullptr : cell->findChild<QAbstractButton*>();
}

TEST(CBrowserRoutePoints, EditButtonsAndReselectionAfterARebuild)
{
    GetTestApplication();
    CFeatureRoute route;
    std::vector<CRouteSegment*> segments;
    for (int n = 0; n < 3; ++n)
        segments.push_back(new CRouteSegment(CCoordinate(50.0 + 0.1 * n, 1.0)));
    route.InsertSegments(segments, kSegmentIndexEnd);
    CModelRoutePoints model;
    model.SetRoute(&route);
    CBrowserRoutePoints browser;
    browser.resize(700, 300);
    browser.SetModel(&model);
    browser.show();

    // No callback yet: a click does nothing.
    ASSERT_NE(EditButton(browser, 1), nullptr);
    EditButton(browser, 1)->click();
    std::vector<int> edited;
    browser.SetEditCallback([&](int row) { edited.push_back(row); });
    EditButton(browser, 2)->click();
    // Only row 2 is reported: the click on row 1 before the callback was set is not delivered
    // later.
    EXPECT_EQ(edited, std::vector<int>{2});

    // The last point moves to the front: its row is selected again there.
    browser.selectionModel()->select(model.index(2, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(browser.GetSelectedRow(), 2);
    CRoutePoint* last = route.GetRoutePoints()[2];
    route.MoveSegment(2, -1);
    ASSERT_EQ(route.GetRoutePoints()[0], last);
    // The reset rebuilds the rows from the changed route. The selection must follow the point from
    // row 2 to row 0; one kept by row number would still say 2.
    model.ResetModel();
    EXPECT_EQ(browser.GetSelectedRow(), 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(EditButton(browser, row), nullptr) << row;
}

// A long route makes buttons only for the rows in view, and the rows that
// scroll into view get theirs.
TEST(CBrowserRoutePoints, LongRoutesMakeButtonsAsRowsComeIntoView)
{
    GetTestApplication();
    CFeatureRoute route;
    std::vector<CRouteSegment*> segments;
    const int points = 20000;
    // Steps of 0.0001 degrees keep the latitudes valid: the last of the 20,000 points lies at
    // 51.9999.
    for (int n = 0; n < points; ++n)
        segments.push_back(new CRouteSegment(CCoordinate(50.0 + 1e-4 * n, 1.0)));
    route.InsertSegments(segments, kSegmentIndexEnd);
    CModelRoutePoints model;
    model.SetRoute(&route);
    CBrowserRoutePoints browser;
    browser.resize(700, 300);
    browser.SetModel(&model);
    browser.show();

    EXPECT_NE(EditButton(browser, 0), nullptr);
    EXPECT_EQ(EditButton(browser, points - 1), nullptr);
    // A loose bound, far below one button per point, so the exact row height does not matter.
    EXPECT_LT(browser.findChildren<QAbstractButton*>().size(), 200);

    browser.scrollToBottom();
    // Lets the view handle the events that the scrolling left in the queue before the last row is
    // looked up.
    QCoreApplication::processEvents();
    EXPECT_NE(EditButton(browser, points - 1), nullptr);
}

TEST(CDelegateWaypointType, GroupAndTypeRowSizes)
{
    GetTestApplication();
    CModelWaypointTypes model;
    CDelegateWaypointType delegate;
    QStyleOptionViewItem option;
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)), CDelegateWaypointType::GetGroupSize());
    EXPECT_EQ(delegate.sizeHint(option, model.index(1, 2)), CDelegateWaypointType::GetTypeSize());
    // Row 0 is a group row in column 2 as well: the row decides the size, not the column.
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 2)), CDelegateWaypointType::GetGroupSize());
}
} // namespace
