/*
 * Carries one preview marker, mEndMarker, under the pointer and creates waypoints from it. Pointer
 * events move, show, hide or fade the marker and are then passed on to CRTool; a button release
 * during a drag hands a clone of the marker to NotifyFeaturesCreated. The marker's view is made on
 * demand by GetMarkerView and taken off by RemoveMarker, and mMarkerAdded keeps the two in step.
 */
#include "CRToolWaypoint.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRFeatureView.h"

CRToolWaypoint::CRToolWaypoint(CMapRenderer* renderer) : CRTool(renderer, kMapToolWaypoint)
{
    GetMapView()->AddListener(this);
    renderer->AddListener(this);
    mEndMarker.SetAttributes(kLibraryObjectEditing);
    SetCursor(kCSCursorCrosshair);
    SetAttributes(0, kCSViewHasContent);
}

CRToolWaypoint::~CRToolWaypoint() { RemoveAllBroadcasters(); }

bool CRToolWaypoint::IsEnabled() const { return GetMapView()->IsSet(kMapViewCanRoute); }

// The marker ----------------------------------------------------------------------------------------

CRFeatureView* CRToolWaypoint::GetMarkerView()
{
    // The marker is shown only while the tool is active, once the tool sits
    // in the content host, so that the other tools' maps hold no stray
    // waypoint view.
    if (!mMarkerAdded && IsActive() && GetContentHost() != nullptr)
    {
        // Set even when MakeContentViews yields no view, so the marker is added once until
        // RemoveMarker clears the flag.
        mMarkerAdded = true;
        const std::vector<CRFeatureView*> views = MakeContentViews({&mEndMarker});
        mMarkerView = views.empty() ? nullptr : views.front();
    }
    return mMarkerView;
}

void CRToolWaypoint::ShowMarker(bool shown)
{
    if (CRFeatureView* view = GetMarkerView())
        view->SetVisible(shown);
}

void CRToolWaypoint::SetMarkerOpacity(float opacity)
{
    if (CRFeatureView* view = GetMarkerView())
        view->SetOpacity(opacity);
}

void CRToolWaypoint::MoveMarker(const NPoint& point)
{
    // Called for its side effect of making the view when that has become possible; the coordinate
    // is stored with or without one.
    GetMarkerView();
    mEndMarker.SetCoordinate(PointToCoordinate(point));
}

void CRToolWaypoint::PlaceWaypoint()
{
    auto* copy = static_cast<CFeatureWaypoint*>(mEndMarker.Clone());
    // The marker stays flagged as being edited, while the placed waypoint must not be.
    copy->ClearAttributes(kLibraryObjectEditing);
    NotifyFeaturesCreated({copy});
    SetMarkerOpacity(0.5f);
}

// Events ------------------------------------------------------------------------------------------

NStatus CRToolWaypoint::OnMouseDown(const CSceneEvent& event)
{
    SetMarkerOpacity(1.0f);
    return CRTool::OnMouseDown(event);
}

NStatus CRToolWaypoint::OnMouseUp(const CSceneEvent& event)
{
    if (IsDragging())
        PlaceWaypoint();
    return CRTool::OnMouseUp(event);
}

NStatus CRToolWaypoint::OnMouseMoved(const CSceneEvent& event)
{
    MoveMarker(event.GetMouseLocation());
    return CRTool::OnMouseMoved(event);
}

NStatus CRToolWaypoint::OnMouseDragged(const CSceneEvent& event)
{
    MoveMarker(event.GetMouseLocation());
    return CRTool::OnMouseDragged(event);
}

NStatus CRToolWaypoint::OnDragCancel(const CSceneEvent& event)
{
    SetMarkerOpacity(0.5f);
    return CRTool::OnDragCancel(event);
}

NStatus CRToolWaypoint::OnMouseEntered(const CSceneEvent& event)
{
    MoveMarker(event.GetMouseLocation());
    ShowMarker(true);
    return CRTool::OnMouseEntered(event);
}

NStatus CRToolWaypoint::OnMouseExited(const CSceneEvent& event)
{
    ShowMarker(false);
    return CRTool::OnMouseExited(event);
}

void CRToolWaypoint::Activate(void* argument)
{
    // The base class goes first, because GetMarkerView makes a view only while IsActive() holds.
    CRTool::Activate(argument);
    ShowMarker(true);
}

void CRToolWaypoint::Deactivate()
{
    RemoveMarker();
    CRTool::Deactivate();
}

void CRToolWaypoint::RemoveMarker()
{
    if (!mMarkerAdded)
        return;
    // Cleared before the removal, so no stale view pointer is left while RemoveContentFeatures
    // runs, and a second call returns early.
    mMarkerAdded = false;
    mMarkerView = nullptr;
    RemoveContentFeatures({&mEndMarker});
}

void CRToolWaypoint::DoMessage(NBroadcastMsg message, void*)
{
    // A zoom changes the coordinate under a resting pointer without any mouse event, so the marker
    // is placed again from the current pointer position.
    if (message == kMsgMapViewZoom && IsActive())
        MoveMarker(GetMouseLocationInView());
    else if (message == kMsgRendererRemoved)
        RemoveMarker(); // before the views go
}
