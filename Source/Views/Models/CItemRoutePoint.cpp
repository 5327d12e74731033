/*
 * Fills the cells of the route table from the route and writes an edited location back to it. A
 * cell holds either the index of a point, looked up in the route at each update, or its own copy
 * of one directions step; the sign of the index tells the two apart. Edits go one way further than
 * display only for point rows, since UpdateText leaves step rows alone.
 */
#include "CItemRoutePoint.h"

#include "CFeatureRoute.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "NDate.h"
#include "QtConversions.h"

CItemRoutePoint::CItemRoutePoint(CFeatureRoute* route, int32_t pointIndex, int32_t kind, Qt::ItemFlags flags)
    : mRoute(route), mPointIndex(pointIndex), mKind(kind)
{
    setFlags(flags);
}

// The index -1 is what makes IsStep true, so no route lookup is made for this row.
CItemRoutePoint::CItemRoutePoint(CFeatureRoute* route, const RouteDirection& step, int32_t kind,
                                 Qt::ItemFlags flags)
    : mRoute(route), mPointIndex(-1), mStep(step), mKind(kind)
{
    setFlags(flags);
}

void CItemRoutePoint::UpdateIcon()
{
    if (IsStep())
    {
        switch (mKind)
        {
        case kRoutePointColumnLocation:
            SetDisplayValue(ToQString(mStep.text));
            break;
        case kRoutePointColumnDistance:
            SetDisplayValue(ToQString(FormatDistance(mStep.distance)));
            break;
        case kRoutePointColumnDuration:
            SetDisplayValue(ToQString(FormatDuration(NDate(mStep.duration))));
            break;
        default:
            SetDisplayValue(QString());
            break;
        }
        return;
    }

    // One segment looked up, not the whole list copied: every row does this.
    CRouteSegment* segment = mRoute->GetSegment(mPointIndex);
    // Without a segment at the index the cell keeps the values it had.
    if (segment == nullptr)
        return;
    switch (mKind)
    {
    case kRoutePointColumnLocation:
        SetDisplayValue(ToQString(segment->GetRoutePoint()->GetName()));
        break;
    case kRoutePointColumnDistance:
        SetDisplayValue(ToQString(FormatDistance(segment->GetDistance())));
        break;
    case kRoutePointColumnDuration:
        SetDisplayValue(ToQString(FormatDuration(NDate(segment->GetDuration()))));
        break;
    default:
        SetDisplayValue(QString());
        break;
    }
}

void CItemRoutePoint::UpdateText()
{
    if (IsStep() || mKind != kRoutePointColumnLocation)
        return;
    std::vector<CRoutePoint*> points = mRoute->GetRoutePoints();
    // The route may have become shorter since the row was made: with 3 points left, an edit at
    // index 3 is dropped.
    if (mPointIndex < int32_t(points.size()))
        points[size_t(mPointIndex)]->SetName(ToNString(GetDisplayValue().toString()));
}
