#include "CRToolWaypoint.h"

#include "CMapRenderer.h"
#include "CMapView.h"

CRToolWaypoint::CRToolWaypoint(CMapRenderer* renderer) : CRTool(renderer, kMapToolWaypoint)
{
    mEndMarker.SetAttributes(kLibraryObjectEditing);
    SetCursor(kCSCursorCrosshair);
    SetAttributes(0, kCSViewHasContent);
}

CRToolWaypoint::~CRToolWaypoint() = default;

NStatus CRToolWaypoint::OnMouseDown(const CSceneEvent& event) { return CRTool::OnMouseDown(event); }
NStatus CRToolWaypoint::OnMouseUp(const CSceneEvent& event) { return CRTool::OnMouseUp(event); }
NStatus CRToolWaypoint::OnMouseMoved(const CSceneEvent& event) { return CRTool::OnMouseMoved(event); }
NStatus CRToolWaypoint::OnMouseDragged(const CSceneEvent& event) { return CRTool::OnMouseDragged(event); }
NStatus CRToolWaypoint::OnDragCancel(const CSceneEvent& event) { return CRTool::OnDragCancel(event); }
NStatus CRToolWaypoint::OnMouseEntered(const CSceneEvent& event) { return CRTool::OnMouseEntered(event); }
NStatus CRToolWaypoint::OnMouseExited(const CSceneEvent& event) { return CRTool::OnMouseExited(event); }
bool CRToolWaypoint::IsEnabled() const { return GetMapView()->IsSet(kMapViewCanRoute); }
void CRToolWaypoint::Activate(void* argument) { CRTool::Activate(argument); }
void CRToolWaypoint::Deactivate() { CRTool::Deactivate(); }
void CRToolWaypoint::DoMessage(NBroadcastMsg, void*) {}
