/*
 * Shows a route as a two-level tree: a row for each segment's point, with the directions of the
 * leg that leaves it as child rows. SetRoute moves the listener to the new route and resets the
 * model, which runs Rebuild; later changes of the route or the units schedule another reset. No
 * cell is updated in place by this code, so a rebuild always starts from the route's current
 * segments.
 */
#include "CModelRoutePoints.h"

#include "CFeatureRoute.h"
#include "CItemRoutePoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CUnitConverter.h"
#include "ModelColumns.h"

#include <QMetaObject>

namespace
{
// Each row of cells takes kind and flags from here by column number, so the order must match the
// columns.
const ModelColumn kColumns[kRoutePointColumnCount] = {
    {"BrowserLocation", kRoutePointColumnLocation, 35},
    {"BrowserDistance", kRoutePointColumnDistance, 33},
    {"BrowserDuration", kRoutePointColumnDuration, 33},
    {"BrowserEditor", kRoutePointColumnEditor, 33},
};
} // namespace

CModelRoutePoints::CModelRoutePoints()
{
    SetModelHeaders(*this, kColumns, kRoutePointColumnCount);
    CUnitConverter::GetShared()->AddListener(this);
}

CModelRoutePoints::~CModelRoutePoints()
{
    RemoveAllBroadcasters();
    Clear();
}

void CModelRoutePoints::SetRoute(CFeatureRoute* route)
{
    if (mRoute != nullptr)
        mRoute->RemoveListener(this);
    mRoute = route;
    if (mRoute != nullptr)
        mRoute->AddListener(this);
    ResetModel();
}

void CModelRoutePoints::Rebuild()
{
    std::vector<CRouteSegment*> segments;
    if (mRoute != nullptr)
        segments = mRoute->GetSegments();
    // Going to zero first deletes the old cells together with their step rows.
    setRowCount(0);
    setRowCount(int(segments.size()));
    setColumnCount(kRoutePointColumnCount);
    for (int row = 0; row < int(segments.size()); ++row)
    {
        for (int column = 0; column < kRoutePointColumnCount; ++column)
        {
            auto* cell = new CItemRoutePoint(mRoute, row, kColumns[column].kind,
                                             Qt::ItemFlags(kColumns[column].flags));
            // Ties the cell to the route point itself besides its row number.
            cell->SetPointIdentity(segments[size_t(row)]->GetRoutePoint());
            setItem(row, column, cell);
        }

        // The steps of the leg that leaves this point.
        std::vector<RouteDirection> steps = segments[size_t(row)]->GetDirections();
        if (steps.empty())
            continue;
        // Steps hang under column 0, where Qt's tree views look for children.
        QStandardItem* parent = item(row, 0);
        parent->setRowCount(int(steps.size()));
        parent->setColumnCount(kRoutePointColumnCount);
        // The last column, the editor, gets no item in step rows. Steps are also read-only:
        // clearing ItemIsEditable (2) turns the location column's 35 into 33.
        for (int step = 0; step < int(steps.size()); ++step)
            for (int column = 0; column < kRoutePointColumnCount - 1; ++column)
                parent->setChild(
                    step, column,
                    new CItemRoutePoint(mRoute, steps[size_t(step)], kColumns[column].kind,
                                        Qt::ItemFlags(kColumns[column].flags & ~Qt::ItemIsEditable)));
    }
}

void CModelRoutePoints::DoMessage(NBroadcastMsg message, void* param)
{
    // Notices about other objects are ignored; the cast makes the route's address comparable with
    // the one sent.
    if ((message == kMsgLibraryObjectModified && param == static_cast<CLibraryObject*>(mRoute)) ||
        message == kMsgUnitConverterChanged)
        ScheduleReset();
}
