#include "CRToolZoom.h"

#include "CMapRenderer.h"
#include "CMapView.h"

CRToolZoom::CRToolZoom(CMapRenderer* renderer) : CRTool(renderer, kMapToolZoom)
{
    SetAttributes(kCRToolInvalidateOnDrag | kCRToolHoverOnModifiers);
    GetMapView()->AddListener(this);
}

CRToolZoom::~CRToolZoom() = default;

NStatus CRToolZoom::OnMouseUp(const CSceneEvent& event) { return CRTool::OnMouseUp(event); }
void CRToolZoom::Draw(CCanvas&) {}
bool CRToolZoom::IsEnabled() const { return GetMapView()->IsSet(kMapViewCanZoom); }
void CRToolZoom::UpdateHover() {}
bool CRToolZoom::IsZoomOutGesture() const
{
    return (GetKeyboardModifiers() & kCSModifierControl) != 0 || (GetMouseButtons() & kCSMouseRight) != 0;
}
void CRToolZoom::DoMessage(NBroadcastMsg, void*) {}
