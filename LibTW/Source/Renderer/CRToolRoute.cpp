/*
 * Draws a route point by point in mDrawnRoute, which is either empty or ends in a segment on
 * mEndMarker, the marker that follows the pointer. Clicks go through AddPoint to AddPointAt, which
 * puts each new point before that last segment and records an undo step. Finish turns the drawing
 * into a new route, adds it to either end of the route being extended, or throws it away. The
 * preview must be visible before the marker follows the pointer, and waypoints must be released
 * before the drawn segments are removed.
 */
#include "CRToolRoute.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CRoutePoint.h"
#include "CRouteProfile.h"
#include "CRouteSegment.h"
#include "CSceneEvent.h"
#include "NUndoManager.h"

#include <algorithm>

// mAlive holds the tool's address for the undo steps, which keep only weak pointers to it and so
// do nothing once the tool is gone.
CRToolRoute::CRToolRoute(CMapRenderer* renderer)
    : CRTool(renderer, kMapToolRoute), mAlive(std::make_shared<CRToolRoute*>(this))
{
    // The map view is heard for zoom changes, the renderer for its removal.
    GetMapView()->AddListener(this);
    renderer->AddListener(this);

    // The marker shows where the next point would end the route.
    mEndMarker.SetType(kWaypointTypePinRed);
    mDrawnRoute.SetAttributes(kLibraryObjectEditing);
    mEndMarker.SetAttributes(kLibraryObjectEditing);
    // The preview joins the map's contents once the tool is in the tools
    // layer and shows it (EnsurePreviewContents).

    SetCursor(kCSCursorCrosshair);
    SetAttributes(0, kCSViewHasContent);
}

CRToolRoute::~CRToolRoute()
{
    // The waypoints of an unfinished drawing leave it now.
    StopEditing();
    // Reads the waypoints from the drawn route, so it has to run before the segments are removed.
    ReleaseWaypoints();
    mDrawnRoute.RemoveAllSegments();
    // From here on no recorded step can reach the tool, although the base class has yet to be
    // destroyed.
    mAlive.reset();
}

NStatus CRToolRoute::OnKeyDown(const CSceneEvent& event)
{
    // Escape drops the drawing whether or not a drag is running, while the base handles it only
    // during one.
    if (event.GetKeyCode() == kCSKeyEscape)
    {
        Finish(true);
        return kNoErr;
    }
    return CRTool::OnKeyDown(event);
}

NStatus CRToolRoute::OnMouseDown(const CSceneEvent& event)
{
    // Finish hides the preview, so the next press has to show it again; MovePreview ignores a
    // hidden one.
    SetPreviewVisible(true);
    MovePreview(event);
    return CRTool::OnMouseDown(event);
}

NStatus CRToolRoute::OnMouseUp(const CSceneEvent& event)
{
    // Points are placed on release. In a double click the first release has count 1 and places the
    // point, and the second has count 2 and finishes without adding another. Higher counts do
    // nothing.
    const int32_t clicks = event.GetMouseClicks();
    if (clicks == 1)
        AddPoint(event.GetMouseLocation());
    else if (clicks == 2)
        Finish(false);
    return CRTool::OnMouseUp(event);
}

NStatus CRToolRoute::OnMouseMoved(const CSceneEvent& event)
{
    MovePreview(event);
    return CRTool::OnMouseMoved(event);
}

NStatus CRToolRoute::OnMouseDragged(const CSceneEvent& event)
{
    MovePreview(event);
    return CRTool::OnMouseDragged(event);
}

NStatus CRToolRoute::OnDragCancel(const CSceneEvent& event)
{
    Finish(true);
    return CRTool::OnDragCancel(event);
}

bool CRToolRoute::IsEnabled() const { return GetMapView()->IsSet(kMapViewCanRoute); }

void CRToolRoute::Activate(void* argument)
{
    CRTool::Activate(argument);
    // A null argument is allowed: it starts a new route or goes on with the present drawing.
    BeginEdit(static_cast<const RouteEditRequest*>(argument));
    SetPreviewVisible(true);
    RefreshPreview();
}

void CRToolRoute::Deactivate()
{
    // The drawing is only hidden. Its points stay in mDrawnRoute and show again at the next
    // Activate, but their undo steps are gone.
    SetPreviewVisible(false);
    EndUndo();
    CRTool::Deactivate();
}

void CRToolRoute::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgMapViewZoom:
        if (param == GetMapView())
            RefreshPreview();
        break;
    case kMsgLibraryObjectRemoved:
    case kNMsgBroadcasterDestroyed:
        // The route being extended goes away: the drawing goes with it.
        if (mEditedRoute != nullptr && (param == mEditedObject || param == mEditedBroadcaster))
            Finish(true);
        break;
    case kMsgRendererRemoved:
        // The preview leaves the contents, and clearing the flag lets EnsurePreviewContents add it
        // again later.
        if (mPreviewAdded)
            RemoveContentFeatures(GetPreviewContents());
        mPreviewAdded = false;
        break;
    default:
        break;
    }
}

void CRToolRoute::BeginEdit(const RouteEditRequest* request)
{
    // Without a route, or with the one already being extended, the current drawing goes on, and
    // its end stays as first chosen. A request for another route cancels it first.
    if (mEditing)
    {
        if (request == nullptr || request->route == nullptr || request->route == mEditedRoute)
            return;
        Finish(true);
    }
    if (request == nullptr || request->route == nullptr || request->route->IsEmpty())
        return;
    // A new route drawn so far would otherwise run into the extension.
    if (!mDrawnRoute.IsEmpty())
        Finish(true);

    CFeatureRoute* route = request->route;
    const std::vector<CRouteSegment*> segments = route->GetSegments();
    // Both ends exist here, because an empty route was turned away above.
    CRoutePoint* anchor = (request->appendAtEnd ? segments.back() : segments.front())->GetRoutePoint();
    mEditing = true;
    // The route is kept under three pointers, as the address of a base part may differ from that
    // of the whole object. They are converted now, while the route is intact, so that DoMessage
    // can compare addresses without touching a route being destroyed.
    mEditedRoute = route;
    mEditedObject = route;
    mEditedBroadcaster = route;
    mAppendAtEnd = request->appendAtEnd;
    route->AddListener(this);
    // The preview starts at the anchor; it is no step of its own to undo.
    AddPointAt(anchor->GetCoordinate(), anchor->GetWaypoint(), false);
    // Set directly, because MovePreview would skip it while the preview is still hidden during
    // activation.
    mEndMarker.SetCoordinate(PointToCoordinate(GetMouseLocationInView()));
}

void CRToolRoute::Finish(bool cancel)
{
    // Each of the three ways ends in Discard, so the drawing is empty afterwards. The undo steps
    // are removed below because the points they refer to are no longer there.
    if (cancel)
        Discard();
    else if (mEditing)
        CommitEdit();
    else
        CreateRoute();
    SetPreviewVisible(false);
    EndUndo();
}

void CRToolRoute::AddPoint(const NPoint& point)
{
    // A click on a waypoint uses the waypoint's own coordinate, not the clicked one, so the point
    // sits exactly on it.
    CFeatureWaypoint* waypoint = FindWaypointAt(point);
    AddPointAt(waypoint != nullptr ? waypoint->GetCoordinate() : PointToCoordinate(point), waypoint, true);
}

void CRToolRoute::AddPointAt(const CCoordinate& coordinate, CFeatureWaypoint* waypoint, bool recordUndo)
{
    CRouteSegment* segment;
    if (waypoint != nullptr)
    {
        // The mark stays until ReleaseWaypoint, ReleaseWaypoints or EndDrawing clears it.
        waypoint->SetAttributes(kLibraryObjectEditing);
        segment = new CRouteSegment(waypoint);
    }
    else
    {
        segment = new CRouteSegment(coordinate);
        // The first point gets the green pin, later ones a white dot; CreateRoute or CommitEdit
        // changes the last one when the drawing ends.
        segment->GetRoutePoint()->SetType(mDrawnRoute.IsEmpty() ? kWaypointTypePinGreen
                                                                : kWaypointTypeDotWhite);
    }
    // The marker's segment is taken off and a new one put behind the point: A, marker becomes A,
    // B, marker. On an empty drawing there is nothing to take off.
    RemoveLastSegment();
    mDrawnRoute.InsertSegments({segment, new CRouteSegment(&mEndMarker)}, kSegmentIndexEnd);
    if (!recordUndo)
        return;
    const std::weak_ptr<CRToolRoute*> tool = mAlive;
    // Only the coordinate is kept, not the waypoint, which might be deleted before a redo; the
    // redo looks for one again.
    const CCoordinate added = segment->GetRoutePoint()->GetCoordinate();
    AddUndo(
        [tool, added]
        {
            if (std::shared_ptr<CRToolRoute*> alive = tool.lock())
                (*alive)->UndoAddPoint(added);
        },
        kRouteToolUndoName);
}

void CRToolRoute::UndoAddPoint(const CCoordinate& coordinate)
{
    // The same action runs for undo and redo, and the undo manager's state tells which of the two
    // it is.
    NUndoManager* manager = GetMapView()->GetUndoManager();
    if (manager != nullptr && manager->IsUndoing())
    {
        // A drawing that the point no longer belongs to is left alone.
        const NIndex placed = GetPlacedPointCount();
        // When a route is being extended, the first placed point is its anchor, which was added
        // without a step and must stay.
        if (placed == 0 || (mEditing && placed == 1))
            return;
        // Marker first, then the last point: A, B, marker becomes A, and the marker is put back
        // behind it. When no point is left the marker stays out too, so that an empty drawing is
        // really empty.
        RemoveLastSegment();
        CRouteSegment* last = mDrawnRoute.GetSegment(mDrawnRoute.GetCount() - 1);
        // The waypoint is read before its segment leaves the route, and released after, because
        // ReleaseWaypoint checks whether the drawing still uses it.
        CFeatureWaypoint* waypoint = last->GetRoutePoint()->GetWaypoint();
        mDrawnRoute.RemoveSegment(last);
        ReleaseWaypoint(waypoint);
        if (!mDrawnRoute.IsEmpty())
            mDrawnRoute.InsertSegments({new CRouteSegment(&mEndMarker)}, kSegmentIndexEnd);
        const std::weak_ptr<CRToolRoute*> tool = mAlive;
        // Recorded while undoing, this becomes the redo step, which arrives in the other branch.
        AddUndo(
            [tool, coordinate]
            {
                if (std::shared_ptr<CRToolRoute*> alive = tool.lock())
                    (*alive)->UndoAddPoint(coordinate);
            },
            kRouteToolUndoName);
    }
    else
    {
        // Redoing: the point comes back at its coordinate, on the waypoint
        // shown there if any.
        CFeatureWaypoint* waypoint = FindWaypointAt(CoordinateToPoint(coordinate));
        AddPointAt(waypoint != nullptr ? waypoint->GetCoordinate() : coordinate, waypoint, true);
    }
}

void CRToolRoute::Discard()
{
    StopEditing();
    ReleaseWaypoints();
    mDrawnRoute.RemoveAllSegments();
}

void CRToolRoute::StopEditing()
{
    // The route may be inside its own destruction: only its broadcaster is
    // still there.
    if (mEditedBroadcaster != nullptr)
        mEditedBroadcaster->RemoveListener(this);
    mEditedRoute = nullptr;
    mEditedObject = nullptr;
    mEditedBroadcaster = nullptr;
    mEditing = false;
    mAppendAtEnd = true;
}

void CRToolRoute::CreateRoute()
{
    CFeatureRoute* copy = TakeDrawnRoute();
    if (copy == nullptr)
    {
        Discard();
        return;
    }
    const std::vector<CRouteSegment*> segments = copy->GetSegments();
    // The last point was drawn as a white dot and now becomes the red end pin, unless it lies on a
    // waypoint.
    CRoutePoint* last = segments.back()->GetRoutePoint();
    if (last->GetWaypoint() == nullptr)
        last->SetType(kWaypointTypePinRed);
    CRouteProfile profile;
    copy->SetType(
        profile.ResolveType(segments.front()->GetRoutePoint()->GetCoordinate(), GetMapView()->GetZoom()));
    EndDrawing(copy);
}

void CRToolRoute::CommitEdit()
{
    // Kept in a local, since EndDrawing resets the member through Discard.
    CFeatureRoute* route = mEditedRoute;
    CFeatureRoute* copy = TakeDrawnRoute();
    std::vector<CRouteSegment*> added;
    if (copy != nullptr)
    {
        // The first point repeats the anchor of the edited route.
        std::vector<CRouteSegment*> segments = copy->GetSegments();
        segments.erase(segments.begin());
        // At the front the order has to turn round. With anchor X and drawn points P1 and P2, the
        // route must begin P2, P1, X.
        if (!mAppendAtEnd)
            std::reverse(segments.begin(), segments.end());
        for (CRouteSegment* segment : segments)
        {
            // The route gets clones, because the copy is deleted below.
            CRouteSegment* clone = segment->Clone();
            clone->Invalidate(); // its way ran to the next point of the drawing
            added.push_back(clone);
        }
        delete copy;
    }
    if (!added.empty() && !route->IsEmpty())
    {
        const std::vector<CRouteSegment*> segments = route->GetSegments();
        // The old end becomes an inner point, so its green or red pin turns into a white dot, and
        // the outermost new point takes over the pin for that end.
        CRoutePoint* anchor = (mAppendAtEnd ? segments.back() : segments.front())->GetRoutePoint();
        // A waypoint keeps its own symbol.
        if (anchor->GetWaypoint() == nullptr &&
            (anchor->GetType() == kWaypointTypePinGreen || anchor->GetType() == kWaypointTypePinRed))
            anchor->SetType(kWaypointTypeDotWhite);
        CRoutePoint* outer = (mAppendAtEnd ? added.back() : added.front())->GetRoutePoint();
        if (outer->GetWaypoint() == nullptr)
            outer->SetType(mAppendAtEnd ? kWaypointTypePinRed : kWaypointTypePinGreen);
        route->InsertSegments(added, mAppendAtEnd ? kSegmentIndexEnd : kSegmentIndexFront);
    }
    EndDrawing(route);
}

void CRToolRoute::EndDrawing(CFeatureRoute* route)
{
    for (CFeatureWaypoint* waypoint : route->GetWaypoints())
        waypoint->ClearAttributes(kLibraryObjectEditing);
    // Remembered before Discard clears it. Only a newly made route is announced, not one that was
    // extended.
    CFeatureRoute* edited = mEditedRoute;
    Discard();
    if (route != edited)
        NotifyFeaturesCreated({route});
}

CFeatureRoute* CRToolRoute::TakeDrawnRoute()
{
    // The copy must not contain the marker, which belongs to the tool. The drawing is left without
    // its marker segment, so callers have to end in Discard. The copy belongs to the caller.
    RemoveLastSegment();
    if (mDrawnRoute.IsEmpty())
        return nullptr;
    return static_cast<CFeatureRoute*>(mDrawnRoute.Clone());
}

void CRToolRoute::RemoveLastSegment()
{
    // Does not check what it removes: callers rely on the marker's segment being last.
    if (!mDrawnRoute.IsEmpty())
        mDrawnRoute.RemoveSegment(mDrawnRoute.GetSegment(mDrawnRoute.GetCount() - 1));
}

void CRToolRoute::RefreshPreview()
{
    // After a zoom the resting pointer lies over another coordinate, so a mouse move is imitated
    // to bring the marker there.
    CSceneEvent event(kCSEventMouse, kCSEventMouseMoved);
    event.SetMouseLocation(GetMouseLocationInView());
    MovePreview(event);
}

std::vector<CFeature*> CRToolRoute::GetPreviewContents() { return {&mDrawnRoute, &mEndMarker}; }

void CRToolRoute::EnsurePreviewContents()
{
    // Without a content host nothing is marked as added, so the next showing tries again.
    if (mPreviewAdded || GetContentHost() == nullptr)
        return;
    mPreviewAdded = true;
    MakeContentViews(GetPreviewContents());
}

CRFeatureView* CRToolRoute::FindPreviewView(const CFeature* feature) const
{
    CRLayerContent* host = mPreviewAdded ? GetContentHost() : nullptr;
    if (host == nullptr)
        return nullptr;
    const std::vector<CRFeatureView*> views = host->GetFeatureViews({feature});
    return views.empty() ? nullptr : views.front();
}

void CRToolRoute::SetPreviewVisible(bool visible)
{
    // The preview joins the map's contents when it is first shown.
    if (visible)
        EnsurePreviewContents();
    // Kept even when no views exist yet, since MovePreview depends on it.
    mPreviewVisible = visible;
    for (const CFeature* feature :
         {static_cast<const CFeature*>(&mDrawnRoute), static_cast<const CFeature*>(&mEndMarker)})
        if (CRFeatureView* view = FindPreviewView(feature))
            view->SetVisible(visible);
}

void CRToolRoute::MovePreview(const CSceneEvent& event)
{
    if (mPreviewVisible)
        mEndMarker.SetCoordinate(PointToCoordinate(event.GetMouseLocation()));
}

NIndex CRToolRoute::GetPlacedPointCount() const
{
    // The marker's segment does not count: A, B, marker gives 2. An empty drawing has no marker
    // and gives 0, not -1.
    return mDrawnRoute.IsEmpty() ? 0 : mDrawnRoute.GetCount() - 1;
}

CFeatureWaypoint* CRToolRoute::FindWaypointAt(const NPoint& point)
{
    CRFeatureView* view = FindFeatureViewAt(point);
    if (view == nullptr || !view->HasFeature())
        return nullptr;
    CFeature* feature = view->GetFeature();
    // The marker is itself a waypoint at the pointer and must not be found, or the route would
    // attach to its own preview.
    if (!feature->IsClass(kLibraryClassWaypoint) || feature == &mEndMarker)
        return nullptr;
    return static_cast<CFeatureWaypoint*>(feature);
}

void CRToolRoute::ReleaseWaypoint(CFeatureWaypoint* waypoint)
{
    if (waypoint == nullptr)
        return;
    // A waypoint can be placed more than once, as in a round trip, so its mark stays while another
    // segment uses it.
    const std::vector<CFeatureWaypoint*> used = mDrawnRoute.GetWaypoints();
    if (std::find(used.begin(), used.end(), waypoint) == used.end())
        waypoint->ClearAttributes(kLibraryObjectEditing);
}

void CRToolRoute::ReleaseWaypoints()
{
    // The marker is passed over because it keeps the editing mark for the tool's whole life.
    for (CFeatureWaypoint* waypoint : mDrawnRoute.GetWaypoints())
        if (waypoint != &mEndMarker)
            waypoint->ClearAttributes(kLibraryObjectEditing);
}
