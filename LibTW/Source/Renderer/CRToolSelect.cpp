#include "CRToolSelect.h"

#include "CMapRenderer.h"
#include "CMapView.h"

CRToolSelect::CRToolSelect(CMapRenderer* renderer) : CRTool(renderer, kMapToolSelect), mMapView(GetMapView())
{
    SetCursor(kCSCursorArrow);
    SetAttributes(kCRToolInvalidateOnDrag);
}

CRToolSelect::~CRToolSelect() { mHoverTimer.RemoveTimer(); }

NStatus CRToolSelect::OnMouseDown(const CSceneEvent& event) { return CRTool::OnMouseDown(event); }
NStatus CRToolSelect::OnMouseUp(const CSceneEvent& event) { return CRTool::OnMouseUp(event); }
NStatus CRToolSelect::OnMouseMoved(const CSceneEvent& event) { return CRTool::OnMouseMoved(event); }
NStatus CRToolSelect::OnMouseDragged(const CSceneEvent& event) { return CRTool::OnMouseDragged(event); }
NStatus CRToolSelect::OnDragCancel(const CSceneEvent& event) { return CRTool::OnDragCancel(event); }
NStatus CRToolSelect::OnMouseEntered(const CSceneEvent& event) { return CRTool::OnMouseEntered(event); }
NStatus CRToolSelect::OnMouseExited(const CSceneEvent& event) { return CRTool::OnMouseExited(event); }
NStatus CRToolSelect::OnWheel(const CSceneEvent& event) { return CRTool::OnWheel(event); }
void CRToolSelect::Draw(CCanvas&) {}
bool CRToolSelect::IsEnabled() const { return mMapView->IsSet(kMapViewCanSelect); }
NString CRToolSelect::RoadNameAt(const NPoint&) const { return NString(); }
void CRToolSelect::HoverTimerTick() {}
