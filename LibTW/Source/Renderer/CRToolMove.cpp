/*
 * Turns presses, drags and releases into either panning the map or moving the selected features;
 * the mode chosen at the press decides where the later events of the gesture go. A pan keeps a
 * short history of times and points, from which the release derives a velocity that a timer
 * applies and decays. A move shifts the grabbed features by coordinate differences, after a
 * restore action has saved their starting positions. That action serves both a cancelled drag and
 * the undo step.
 */
#include "CRToolMove.h"

#include "CFeatureGroup.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRoutePoint.h"
#include "NTimeUtilities.h"

#include <algorithm>
#include <cmath>

namespace
{
// A shifted coordinate stays on the globe: the latitude is held within
// ±90°, the longitude wrapped into −180°…180°.
CCoordinate Shift(const CCoordinate& coordinate, double dLat, double dLon)
{
    // The remainder of fmod keeps the sign of its first operand, so a negative result needs one
    // more turn. For example 179 + 3 gives 362, then 2, then -178; -179 - 3 gives -2, then 358,
    // then 178. The clamped latitude cannot be recovered by shifting back, which is why restoring
    // uses saved coordinates.
    CCoordinate shifted = coordinate;
    shifted.SetLatitude(std::clamp(coordinate.GetLatitude() + dLat, -90.0, 90.0));
    double longitude = std::fmod(coordinate.GetLongitude() + dLon + 180.0, 360.0);
    if (longitude < 0.0)
        longitude += 360.0;
    shifted.SetLongitude(longitude - 180.0);
    return shifted;
}

std::vector<CCoordinate> ShiftAll(const std::vector<CCoordinate>& points, double dLat, double dLon)
{
    std::vector<CCoordinate> shifted;
    shifted.reserve(points.size());
    for (const CCoordinate& point : points)
        shifted.push_back(Shift(point, dLat, dLon));
    return shifted;
}

// Applied to x and y separately, so a fast diagonal release may change direction: (60, 15) becomes
// (30, 15).
float Limit(float value) { return std::clamp(value, -kCRToolMoveVelocityLimit, kCRToolMoveVelocityLimit); }

// Gives an exact zero, which the comparisons with 0.0f that end the glide rely on.
float CutOff(float value) { return std::fabs(value) < kCRToolMoveCutOff ? 0.0f : value; }
} // namespace

CRToolMove::CRToolMove(CMapRenderer* renderer) : CRTool(renderer, kMapToolMove), mMapView(GetMapView())
{
    SetAttributes(kCRToolHoverOnMove | kCRToolHoverOnDrag, kCSViewHasContent);
}

// The timer's callback holds this tool's address, so the timer must go before the tool does.
CRToolMove::~CRToolMove() { StopFlick(); }

// Events ------------------------------------------------------------------------------------------

NStatus CRToolMove::OnMouseDown(const CSceneEvent& event)
{
    // The mode is settled by what lies under the press. A feature that is not selected counts as
    // map and pans; a selected one never falls back to panning, even when dragging is not allowed.
    const NPoint point = event.GetMouseLocation();
    CFeature* feature = FeatureAt(point);
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (feature != nullptr && group != nullptr && group->IsSelected(feature))
        mMoveMode = mMapView->IsSet(kMapViewCanDrag) ? kCRToolMoveFeatures : kCRToolMoveNone;
    else
        mMoveMode = mMapView->IsSet(kMapViewCanPan) ? kCRToolMovePanning : kCRToolMoveNone;

    if (mMoveMode == kCRToolMovePanning)
        BeginPan(point);
    else if (mMoveMode == kCRToolMoveFeatures)
        BeginMove(point);
    return CRTool::OnMouseDown(event);
}

NStatus CRToolMove::OnMouseDragged(const CSceneEvent& event)
{
    if (mMoveMode == kCRToolMovePanning)
        Pan(event.GetMouseLocation());
    else if (mMoveMode == kCRToolMoveFeatures)
        DragFeatures(event.GetMouseLocation());
    return CRTool::OnMouseDragged(event);
}

NStatus CRToolMove::OnMouseUp(const CSceneEvent& event)
{
    // Every count but 2 is treated as a single click, because 0 is reserved for a cancelled
    // gesture in ReleasePan and EndMove.
    const int32_t clicks = event.GetMouseClicks() == 2 ? 2 : 1;
    if (mMoveMode == kCRToolMovePanning)
        ReleasePan(event.GetMouseLocation(), clicks);
    else if (mMoveMode == kCRToolMoveFeatures)
        EndMove(clicks);
    mMoveMode = kCRToolMoveNone;
    return CRTool::OnMouseUp(event);
}

NStatus CRToolMove::OnDragCancel(const CSceneEvent& event)
{
    // With 0 clicks a pan stops without a glide and without going back, while moved features
    // return to their starting positions. The point is not used in that case.
    if (mMoveMode == kCRToolMovePanning)
        ReleasePan(NPoint(), 0);
    else if (mMoveMode == kCRToolMoveFeatures)
        EndMove(0);
    mMoveMode = kCRToolMoveNone;
    return CRTool::OnDragCancel(event);
}

bool CRToolMove::IsEnabled() const { return mMapView->IsSet(kMapViewCanPan | kMapViewCanDrag); }

void CRToolMove::UpdateHover()
{
    // While features are being moved the arrow is chosen without searching for a view under the
    // pointer.
    CSceneCursor cursor = kCSCursorOpenHand;
    if (mMoveMode == kCRToolMovePanning)
        cursor = kCSCursorClosedHand;
    else if (mMoveMode == kCRToolMoveFeatures || FeatureAt(GetMouseLocationInView()) != nullptr)
        cursor = kCSCursorArrow;
    SetCursor(cursor);
}

// Panning and the glide --------------------------------------------------------------------------

NPoint CRToolMove::ToScene(const NPoint& point) const { return ConvertPoint(point, this, nullptr); }

void CRToolMove::Recentre(const NPoint& delta)
{
    // The centre goes against the delta, so the map follows the pointer: a drag of 10 to the right
    // puts the centre 10 further left.
    NPoint centre = CoordinateToPoint(mMapView->GetCentre());
    centre.x -= delta.x;
    centre.y -= delta.y;
    mMapView->SetCentre(PointToCoordinate(centre));
}

void CRToolMove::BeginPan(const NPoint& point)
{
    // Ends a glide still running from the last release and empties the history, so that the press
    // becomes its first sample.
    StopFlick();
    mHistoryTimes.push_back(NTimeUtilities::GetUpTime());
    mHistoryPoints.push_back(ToScene(point));
}

void CRToolMove::Pan(const NPoint& point)
{
    // The map moves by the distance from the newest sample. With an empty history the point is
    // compared with itself and the delta is zero.
    const NPoint p = ToScene(point);
    const NPoint newest = mHistoryPoints.empty() ? p : mHistoryPoints.back();
    const NPoint d(p.x - newest.x, p.y - newest.y);
    mHistoryTimes.push_back(NTimeUtilities::GetUpTime());
    mHistoryPoints.push_back(p);
    // Times and points are parallel lists and must lose their oldest entries together. At most
    // four samples stay, so the release velocity reflects the end of the drag and not its whole
    // length.
    if (mHistoryPoints.size() > kCRToolMoveHistorySize)
    {
        mHistoryTimes.erase(mHistoryTimes.begin());
        mHistoryPoints.erase(mHistoryPoints.begin());
    }
    Recentre(d);
}

void CRToolMove::ReleasePan(const NPoint& point, int32_t clicks)
{
    // The velocity is the way from the oldest sample to the release over the time between them,
    // scaled and limited. With a time of 0.1, a way of 60 gives 600, scaled to 18 for each tick; a
    // way of 200 gives 60, limited to 30. Equal times leave it at zero and avoid a division by
    // zero.
    mVelocity = NPoint();
    if (clicks != 0 && !mHistoryPoints.empty())
    {
        const NPoint p = ToScene(point);
        const double dt = NTimeUtilities::GetUpTime() - mHistoryTimes.front();
        const NPoint oldest = mHistoryPoints.front();
        if (dt > 0.0 && (p.x != oldest.x || p.y != oldest.y))
            mVelocity = NPoint(Limit(float((p.x - oldest.x) / dt) * kCRToolMoveVelocityScale),
                               Limit(float((p.y - oldest.y) / dt) * kCRToolMoveVelocityScale));
    }
    // A double click zooms in at the point and drops any velocity just computed, so no glide
    // follows the zoom.
    if (clicks == 2)
    {
        const CCoordinate coordinate = PointToCoordinate(point);
        mMapView->ZoomIn(&coordinate);
        StopFlick();
        return;
    }
    // A release at rest still goes through StopFlick, which clears the history.
    if (mVelocity.x == 0.0f && mVelocity.y == 0.0f)
    {
        StopFlick();
        return;
    }
    mFlickTimerId = mFlickTimer.AddTimer([this](NTimerState) { FlickTick(); }, 0.0, kCRToolMoveTickPeriod);
}

void CRToolMove::FlickTick()
{
    // The decay comes before the step, so a release velocity of 18 first moves the map by 15.66.
    // Even the limit of 30 falls below the cut-off at the 41st tick, so a glide always comes to an
    // end.
    mVelocity = NPoint(CutOff(mVelocity.x * kCRToolMoveDecay), CutOff(mVelocity.y * kCRToolMoveDecay));
    if (mVelocity.x == 0.0f && mVelocity.y == 0.0f)
    {
        StopFlick();
        return;
    }
    Recentre(mVelocity);
}

void CRToolMove::StopFlick()
{
    // An id of 0 means that no timer runs, so calling this without a glide only clears the history
    // and velocity.
    if (mFlickTimerId != 0)
    {
        mFlickTimer.RemoveTimer(mFlickTimerId);
        mFlickTimerId = 0;
    }
    mHistoryTimes.clear();
    mHistoryPoints.clear();
    mVelocity = NPoint();
}

// Moving features ------------------------------------------------------------------------------------

CFeature* CRToolMove::FeatureAt(const NPoint& point) const { return GetFeatureOf(FindFeatureViewAt(point)); }

void CRToolMove::BeginMove(const NPoint& point)
{
    mGrabbedFeatures.clear();
    mMoved = false;
    if (CFeatureGroup* group = mMapView->GetFeatureGroup())
        for (CFeature* feature : group->GetSelection())
        {
            // Selected features that cannot be moved are left out, so a drag moves only the
            // remaining ones.
            const int32_t code = HitTestMovable(feature, point);
            if (code != -1)
                mGrabbedFeatures.push_back(Grabbed{MakeFeatureHandle(feature), code});
        }
    // The positions must be saved before the first shift, since cancel and undo return to exactly
    // this state.
    mRestoreAction = MakeRestoreActions(mGrabbedFeatures);
    // The last coordinate is the press itself, so the DragFeatures call below finds no difference
    // and leaves mMoved false.
    mLastCoordinate = PointToCoordinate(point);
    DragFeatures(point);
}

void CRToolMove::DragFeatures(const NPoint& point)
{
    const CCoordinate c = PointToCoordinate(point);
    // Differences run from event to event, not from the press. Crossing the 180° meridian from 179
    // to -179 gives -358 instead of 2, but Shift wraps it: 179.5 - 358 ends at -178.5, just as
    // 179.5 + 2 does.
    const double dLat = c.GetLatitude() - mLastCoordinate.GetLatitude();
    const double dLon = c.GetLongitude() - mLastCoordinate.GetLongitude();
    if (dLat != 0.0 || dLon != 0.0)
        for (const Grabbed& grabbed : mGrabbedFeatures)
            if (CFeature* feature = grabbed.feature->Get())
            {
                MoveFeature(feature, grabbed.code, dLat, dLon);
                mMoved = true;
            }
    mLastCoordinate = c;
}

void CRToolMove::EndMove(int32_t clicks)
{
    // A count of 0 means cancel: the saved positions come back and no step is recorded.
    if (clicks != 0)
    {
        // A click that moved nothing makes no step.
        if (mMoved)
        {
            // The step keeps copies, because the members are cleared below for the next drag.
            std::function<void()> restore = mRestoreAction;
            GrabbedList grabbed = mGrabbedFeatures;
            AddUndo([this, restore, grabbed] { UndoMoveAction(restore, grabbed); }, kCRToolMoveUndoKey);
        }
        if (clicks == 2)
            mMapView->RequestEditSelection();
    }
    else if (mRestoreAction)
        mRestoreAction();
    mRestoreAction = nullptr;
    mLastCoordinate = CCoordinate();
    mGrabbedFeatures.clear();
    mMoved = false;
}

void CRToolMove::UndoMoveAction(const std::function<void()>& restore, const GrabbedList& grabbed)
{
    // The current positions must be saved before restoring; afterwards the opposite step would
    // only hold what was just restored. After a move from 10 to 12, undo saves 12 and sets 10,
    // then redo saves 10 and sets 12. Each run records its opposite, so one function serves both
    // directions.
    std::function<void()> opposite = MakeRestoreActions(grabbed);
    AddUndo([this, opposite, grabbed] { UndoMoveAction(opposite, grabbed); }, kCRToolMoveUndoKey);
    restore();
}

void CRToolMove::MoveFeature(CFeature* feature, int32_t code, double dLat, double dLon)
{
    switch (feature->GetClass())
    {
    case kLibraryClassLine:
    {
        auto* line = static_cast<CFeatureLine*>(feature);
        line->SetPoints(ShiftAll(line->GetPoints(), dLat, dLon));
        break;
    }
    case kLibraryClassPolygon:
    {
        auto* polygon = static_cast<CFeaturePolygon*>(feature);
        std::vector<CCoordinate> points;
        std::vector<int32_t> loops;
        polygon->GetPoints(points, loops);
        // The loops go back unchanged, as only the positions of the points shift, not their number
        // or order.
        polygon->SetPoints(ShiftAll(points, dLat, dLon), loops);
        break;
    }
    case kLibraryClassRoute:
    {
        const int32_t index = CMapView::GetHitFlaggedIndex(code);
        auto* route = static_cast<CFeatureRoute*>(feature);
        // The code was taken at the press, and the route may have fewer points by now, so the
        // index is checked at each shift.
        if (index >= 0 && size_t(index) < route->GetRoutePoints().size())
            if (CRoutePoint* point = route->GetRoutePoint(index))
                point->SetCoordinate(Shift(point->GetCoordinate(), dLat, dLon));
        break;
    }
    case kLibraryClassWaypoint:
    {
        auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
        waypoint->SetCoordinate(Shift(waypoint->GetCoordinate(), dLat, dLon));
        break;
    }
    default:
        break;
    }
}

std::function<void()> CRToolMove::MakeRestoreActions(const GrabbedList& grabbed)
{
    // The actions hold their saved values by copy, so they stay valid after the drag's own lists
    // are cleared.
    std::vector<std::function<void()>> actions;
    for (const Grabbed& entry : grabbed)
        actions.push_back(MakeRestoreAction(entry));
    return [actions]
    {
        for (const auto& action : actions)
            action();
    };
}

std::function<void()> CRToolMove::MakeRestoreAction(const Grabbed& grabbed)
{
    // Each action looks its feature up through the reference when it runs:
    // a feature deleted in the meantime is skipped.
    CRToolFeatureHandle handle = grabbed.feature;
    CFeature* feature = handle->Get();
    // An action that does nothing is returned instead of an empty function, because calling an
    // empty std::function throws.
    if (feature == nullptr)
        return [] {};
    switch (feature->GetClass())
    {
    case kLibraryClassLine:
    {
        std::vector<CCoordinate> points = static_cast<CFeatureLine*>(feature)->GetPoints();
        return [handle, points]
        {
            if (CFeature* alive = handle->Get())
                static_cast<CFeatureLine*>(alive)->SetPoints(points);
        };
    }
    case kLibraryClassPolygon:
    {
        std::vector<CCoordinate> points;
        std::vector<int32_t> loops;
        static_cast<CFeaturePolygon*>(feature)->GetPoints(points, loops);
        return [handle, points, loops]
        {
            if (CFeature* alive = handle->Get())
                static_cast<CFeaturePolygon*>(alive)->SetPoints(points, loops);
        };
    }
    case kLibraryClassRoute:
    {
        const int32_t index = CMapView::GetHitFlaggedIndex(grabbed.code);
        auto* route = static_cast<CFeatureRoute*>(feature);
        if (index < 0 || size_t(index) >= route->GetRoutePoints().size())
            return [] {};
        // Only the grabbed point is saved. The action checks the index again when it runs, since
        // the route may have become shorter in between.
        const CCoordinate coordinate = route->GetRoutePoint(index)->GetCoordinate();
        return [handle, index, coordinate]
        {
            if (auto* alive = static_cast<CFeatureRoute*>(handle->Get()))
                if (size_t(index) < alive->GetRoutePoints().size())
                    alive->GetRoutePoint(index)->SetCoordinate(coordinate);
        };
    }
    case kLibraryClassWaypoint:
    {
        const CCoordinate coordinate = static_cast<CFeatureWaypoint*>(feature)->GetCoordinate();
        return [handle, coordinate]
        {
            if (CFeature* alive = handle->Get())
                static_cast<CFeatureWaypoint*>(alive)->SetCoordinate(coordinate);
        };
    }
    default:
        return [] {};
    }
}
