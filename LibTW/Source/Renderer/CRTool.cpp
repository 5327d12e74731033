/*
 * Gives map tools their shared behaviour: drag state, hover updates, scrolling and zooming, a
 * status text at the pointer, temporary feature views and undo. Mouse events run through
 * BeginDrag, MoveDrag and EndDrag, which update the origin and delta and then call DragChanged.
 * The attribute bits decide which of these steps cause a hover update or a redraw. The status
 * annotation and the recorded undo actions belong to the tool and are withdrawn when it is
 * destroyed.
 */
#include "CRTool.h"

#include "CFeature.h"
#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CRToolMove.h"
#include "CRToolRoute.h"
#include "CRToolRuler.h"
#include "CRToolSelect.h"
#include "CRToolWaypoint.h"
#include "CRToolZoom.h"
#include "CScene.h"
#include "NBundle.h"
#include "NUndoManager.h"

// An unknown type gives null, so the result has to be checked before use.
CRTool* CreateTool(CMapRenderer* renderer, int32_t type)
{
    switch (type)
    {
    case kMapToolPlain:
        return new CRTool(renderer, kMapToolPlain);
    case kMapToolMove:
        return new CRToolMove(renderer);
    case kMapToolSelect:
        return new CRToolSelect(renderer);
    case kMapToolRoute:
        return new CRToolRoute(renderer);
    case kMapToolRuler:
        return new CRToolRuler(renderer);
    case kMapToolWaypoint:
        return new CRToolWaypoint(renderer);
    case kMapToolZoom:
        return new CRToolZoom(renderer);
    default:
        return nullptr;
    }
}

CRTool::CRTool(CMapRenderer* renderer, int32_t toolType) : CMapRendererView(renderer), mToolType(toolType)
{
    SetAttributes(kCRToolDragTracking | kCSViewKeyboard | kCSViewMouse);
    SetVisible(false);
}

CRTool::~CRTool()
{
    // Undo actions were recorded with this tool as their target and must not outlive it.
    EndUndo();
    delete mStatusAnnotation;
    mStatusAnnotation = nullptr;
}

// Events ------------------------------------------------------------------------------------------

NStatus CRTool::OnUnhandled(const CSceneEvent&) { return kNErrNotHandled; }

NStatus CRTool::OnKeyDown(const CSceneEvent& event)
{
    const CSceneKeyCode code = event.GetKeyCode();
    if (code == kCSKeyEscape)
    {
        // Without a drag, Escape is left for others to handle. During one it becomes a cancel
        // event sent through HandleEvent, the same entry other events use.
        if (!mDragging)
            return kNErrNotHandled;
        CSceneEvent cancel(kCSEventMouse, kCSEventMouseDragCancel);
        return HandleEvent(cancel);
    }
    if (code == kCSKeyBackspace || code == kCSKeyDelete)
        return GetMapView()->RequestRemoveSelection();
    if (code >= 4 && code <= kCSKeyEnter)
        return GetMapView()->RequestEditSelection();
    return kNErrNotHandled;
}

NStatus CRTool::OnKeyUp(const CSceneEvent&) { return kNErrNotHandled; }

NStatus CRTool::OnKeyModifiers(const CSceneEvent&)
{
    if (IsSet(kCRToolHoverOnModifiers))
        UpdateHover();
    return kNoErr;
}

NStatus CRTool::OnMouseDown(const CSceneEvent& event)
{
    mMouseDown = true;
    if (IsSet(kCRToolDragTracking))
        BeginDrag(event);
    return kNoErr;
}

NStatus CRTool::OnMouseUp(const CSceneEvent&)
{
    // A drag cancelled by Escape has already cleared mDragging, so the later button release does
    // not end it twice.
    if (mDragging && IsSet(kCRToolDragTracking))
        EndDrag();
    mMouseDown = false;
    return kNoErr;
}

NStatus CRTool::OnMouseMoved(const CSceneEvent& event)
{
    TrackPointer(event);
    if (IsSet(kCRToolHoverOnMove))
        UpdateHover();
    return kNoErr;
}

NStatus CRTool::OnMouseDragged(const CSceneEvent& event)
{
    TrackPointer(event);
    // After a cancel, further movement with the button still down does not start the drag again.
    if (mDragging && IsSet(kCRToolDragTracking))
        MoveDrag(event);
    return kNoErr;
}

NStatus CRTool::OnDragCancel(const CSceneEvent&)
{
    EndDrag();
    return kNoErr;
}

NStatus CRTool::OnMouseEntered(const CSceneEvent& event)
{
    TrackPointer(event);
    return kNoErr;
}

NStatus CRTool::OnMouseExited(const CSceneEvent&)
{
    TrackPointer(CSceneEvent());
    return kNoErr;
}

NStatus CRTool::OnScroll(const CSceneEvent& event)
{
    CMapView* mapView = GetMapView();
    if (!mapView->IsSet(kMapViewCanPan))
        return kNErrNotHandled;
    const NPoint delta = event.GetScrollDelta();
    // The shift is done in view points and converted back: a centre at (400, 300) and a delta of
    // (10, -5) give (410, 295).
    NPoint centre = CoordinateToPoint(mapView->GetCentre());
    centre.x += delta.x;
    centre.y += delta.y;
    mapView->SetCentre(PointToCoordinate(centre));
    return kNoErr;
}

NStatus CRTool::OnWheel(const CSceneEvent& event)
{
    CMapView* mapView = GetMapView();
    if (!mapView->IsSet(kMapViewCanZoom))
        return kNErrNotHandled;
    // Only the sign counts: -0.5 and -3 both zoom out by one call, and 0 is reported as handled
    // without zooming.
    const float y = event.GetWheelDelta().y;
    if (y < 0.0f)
        mapView->ZoomOut();
    else if (y > 0.0f)
        mapView->ZoomIn();
    return kNoErr;
}

// Activation ------------------------------------------------------------------------------------------

void CRTool::Activate(void*)
{
    mActive = true;
    SetVisible(true);
    UpdateHover();
}

void CRTool::Deactivate()
{
    mActive = false;
    SetVisible(false);
    // Empty text deletes the status annotation, so a hidden tool leaves none on the map.
    SetStatusText(NString());
}

// Scene state ------------------------------------------------------------------------------------------

CSceneModifiers CRTool::GetKeyboardModifiers() const
{
    // A tool that is not in a scene reports no modifiers; the button and mouse location getters
    // fall back the same way.
    return GetScene() != nullptr ? GetScene()->GetKeyboardModifiers() : 0;
}

CSceneMouseButtons CRTool::GetMouseButtons() const
{
    return GetScene() != nullptr ? GetScene()->GetMouseButtons() : 0;
}

NPoint CRTool::GetMouseLocation() const
{
    return GetScene() != nullptr ? GetScene()->GetMouseLocation() : NPoint();
}

NPoint CRTool::GetMouseLocationInView() const { return ConvertPoint(GetMouseLocation(), nullptr, this); }

NRectangle CRTool::GetDragRect() const
{
    // Width and height keep the sign of the drag: from (100, 80) to (60, 90) the values passed are
    // 100, 80, -40 and 10.
    return NRectangle(mDragOrigin.x, mDragOrigin.y, mDragDelta.x, mDragDelta.y);
}

// Drag and pointer tracking ------------------------------------------------------------------------------

void CRTool::BeginDrag(const CSceneEvent& event)
{
    mDragging = true;
    mDragOrigin = event.GetMouseLocation();
    mDragDelta = NPoint();
    DragChanged();
}

void CRTool::MoveDrag(const CSceneEvent& event)
{
    const NPoint location = event.GetMouseLocation();
    // The delta is the total since the press, not since the last event: origin (10, 10) and
    // location (25, 4) give (15, -6).
    mDragDelta = NPoint(location.x - mDragOrigin.x, location.y - mDragOrigin.y);
    DragChanged();
}

void CRTool::EndDrag()
{
    // The state is reset before DragChanged, so a hover update sees the drag as over. Calling this
    // with no drag under way notifies nothing.
    const bool wasDragging = mDragging;
    mDragging = false;
    mDragOrigin = NPoint();
    mDragDelta = NPoint();
    if (wasDragging)
        DragChanged();
}

void CRTool::DragChanged()
{
    if (IsSet(kCRToolHoverOnDrag))
        UpdateHover();
    if (IsSet(kCRToolInvalidateOnDrag))
        Invalidate();
}

void CRTool::TrackPointer(const CSceneEvent& event)
{
    CMapView* mapView = GetMapView();
    if (!mapView->IsSet(kMapViewSendHover))
        return;
    CCoordinate coordinate;
    // An event that fails this test leaves the coordinate default-constructed, and the hover
    // message is still sent with it.
    if (event.IsClass())
        coordinate = PointToCoordinate(event.GetMouseLocation());
    mapView->BroadcastMessage(kMsgMapViewHover, &coordinate);
}

// Features -----------------------------------------------------------------------------------------------

CRLayerContent* CRTool::GetContentHost() const
{
    // The search starts at the parent, so a tool placed outside a content layer finds no host, and
    // callers have to accept null.
    for (CSceneView* view = GetParent(); view != nullptr; view = view->GetParent())
        if (auto* host = dynamic_cast<CRLayerContent*>(view))
            return host;
    return nullptr;
}

CRFeatureView* CRTool::FindFeatureViewAt(const NPoint& point) const
{
    CRLayerContent* host = GetContentHost();
    if (host == nullptr)
        return nullptr;
    return host->GetFeatureViewAt(ConvertPoint(point, this, host));
}

CFeature* CRTool::GetFeatureOf(const CRFeatureView* view)
{
    return view != nullptr ? view->GetFeature() : nullptr;
}

// Lines, polygons and waypoints can be moved as a whole, and the point is not checked for them. A
// route can be moved only where the point hits one of its flagged indices.
int32_t CRTool::HitTestMovable(CFeature* feature, const NPoint& point) const
{
    if (feature == nullptr || !GetMapView()->IsSet(kMapViewCanDrag) || feature->IsSet(kLibraryObjectLocked))
        return kCSHitNone;
    switch (feature->GetClass())
    {
    case kLibraryClassLine:
    case kLibraryClassPolygon:
    case kLibraryClassWaypoint:
        return kCSHitView;
    case kLibraryClassRoute:
    {
        CRFeatureView* view = FindFeatureViewAt(point);
        // Another feature's view may lie on top at this point; that counts as a miss for the
        // route.
        if (view == nullptr || view->GetFeature() != feature)
            return kCSHitNone;
        const int32_t code = view->HitTest(ConvertPoint(point, this, view));
        // The full hit code is returned, not the index, so the caller can decode it again.
        return CMapView::GetHitFlaggedIndex(code) >= 0 ? code : kCSHitNone;
    }
    default:
        return kCSHitNone;
    }
}

// Adds the features to the content layer as extras and returns their views hidden, for the caller
// to show. The list is empty without a host. RemoveContentFeatures takes the same features out
// again.
std::vector<CRFeatureView*> CRTool::MakeContentViews(const std::vector<CFeature*>& features)
{
    CRLayerContent* host = GetContentHost();
    if (host == nullptr)
        return {};
    const std::vector<CRContent> contents(features.begin(), features.end());
    host->AddExtraFeatures(contents);
    std::vector<CRFeatureView*> views = host->GetFeatureViews(contents);
    for (CRFeatureView* view : views)
    {
        // The fade-in would take the opacity back to 1.
        view->StopAnimation();
        view->SetVisible(false);
        view->SetOpacity(0.5f);
        // Clears these attributes so that the half-transparent views do not catch hits or context
        // menus or show a selection.
        view->SetAttributes(0, kCSViewContextMenu | kCSViewHitTest | kCRFeatureViewShowsSelection);
    }
    return views;
}

void CRTool::RemoveContentFeatures(const std::vector<CFeature*>& features)
{
    if (CRLayerContent* host = GetContentHost())
        host->RemoveExtraFeatures(std::vector<CRContent>(features.begin(), features.end()));
}

void CRTool::NotifyFeaturesCreated(const std::vector<CFeature*>& features)
{
    // The message parameter is not const, so a copy is passed. It lives only until this method
    // returns, and listeners must not keep the pointer.
    std::vector<CFeature*> list = features;
    GetMapView()->BroadcastMessage(kMsgMapViewFeaturesCreated, &list);
}

CRToolFeatureHandle CRTool::MakeFeatureHandle(CFeature* feature)
{
    return std::make_shared<CRToolFeatureRef>(feature);
}

// Status text ----------------------------------------------------------------------------------------------

void CRTool::SetStatusText(const NString& text)
{
    if (text.IsEmpty())
    {
        // The annotation's 'marm' takes it off the map view.
        CMapAnnotation* annotation = mStatusAnnotation;
        // The member is cleared before the deletion, so code reached from it does not find the
        // dying annotation here.
        mStatusAnnotation = nullptr;
        delete annotation;
        return;
    }
    // The position is read on each call with text; the annotation does not follow the pointer
    // between calls.
    const CCoordinate coordinate = PointToCoordinate(GetMouseLocationInView());
    EnsureStatusAnnotation();
    mStatusAnnotation->SetCoordinate(coordinate);
    mStatusAnnotation->SetText(text);
}

void CRTool::EnsureStatusAnnotation()
{
    // One annotation is reused until the text is emptied; the next non-empty text makes a new one.
    if (mStatusAnnotation != nullptr)
        return;
    mStatusAnnotation = new CMapAnnotation(0);
    GetMapView()->AddAnnotation(mStatusAnnotation);
}

// Undo
// -------------------------------------------------------------------------------------------------------

void CRTool::AddUndo(const std::function<void()>& action, const NString& nameKey)
{
    mUndoRecorded = true;
    const NString name = GetMainBundleString(nameKey, NString(), kCRToolStringTable);
    // Passing this as the target lets EndUndo remove the tool's actions together.
    GetMapView()->RecordUndo(action, name, false, this);
}

void CRTool::EndUndo()
{
    // Without a recorded action the map view is not called, so ending twice is harmless.
    if (!mUndoRecorded)
        return;
    mUndoRecorded = false;
    GetMapView()->RemoveUndo(this);
}
