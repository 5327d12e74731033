// The base of the map's interactive tools: a renderer view over the whole
// map that takes the scene's keyboard and mouse events. It pans by scroll
// gestures, zooms by the wheel, tracks drags, broadcasts the coordinate under
// the pointer ('mhov'), shows a status text at the pointer, turns keys into
// removal and edit requests, records undo steps that belong to the tool, and
// finds feature views and shows preview features for the tools built on it.
// Main thread only.
#pragma once

#include "CMapRendererView.h"
#include "CRToolFeatureRef.h"
#include "CSceneEvent.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFeature;
class CMapAnnotation;
class CRFeatureView;
class CRLayerContent;
class CRTool;

// Tool attribute bits, beside the scene view's own.
inline constexpr NBitfield kCRToolDragTracking = 0x100000;
inline constexpr NBitfield kCRToolInvalidateOnDrag = 0x200000;
inline constexpr NBitfield kCRToolHoverOnModifiers = 0x400000;
inline constexpr NBitfield kCRToolHoverOnMove = 0x800000;
inline constexpr NBitfield kCRToolHoverOnDrag = 0x1000000;

// Sent by the map view with the std::vector<CFeature*> of the features a
// tool made; the application adds them to the library.
inline constexpr NBroadcastMsg kMsgMapViewFeaturesCreated = 'mfcr';

// The table of the tools' texts.
inline constexpr const char* kCRToolStringTable = "MapView";

// A new tool of the type (0 the plain base, 1 move, 2 select, 3 route,
// 4 ruler, 5 waypoint, 6 zoom); none for any other type.
CRTool* CreateTool(CMapRenderer* renderer, int32_t type);

class CRTool : public CMapRendererView
{
public:
    CRTool(CMapRenderer* renderer, int32_t toolType);
    ~CRTool() override;

    // The scene's handlers lead to the tool's operations below.
    NStatus HandleUnhandled(const CSceneEvent& event) override { return OnUnhandled(event); }
    NStatus HandleKeyDown(const CSceneEvent& event) override { return OnKeyDown(event); }
    NStatus HandleKeyUp(const CSceneEvent& event) override { return OnKeyUp(event); }
    NStatus HandleKeyModifiers(const CSceneEvent& event) override { return OnKeyModifiers(event); }
    NStatus HandleMouseDown(const CSceneEvent& event) override { return OnMouseDown(event); }
    NStatus HandleMouseUp(const CSceneEvent& event) override { return OnMouseUp(event); }
    NStatus HandleMouseMoved(const CSceneEvent& event) override { return OnMouseMoved(event); }
    NStatus HandleMouseDragged(const CSceneEvent& event) override { return OnMouseDragged(event); }
    NStatus HandleMouseDragCancel(const CSceneEvent& event) override { return OnDragCancel(event); }
    NStatus HandleMouseEntered(const CSceneEvent& event) override { return OnMouseEntered(event); }
    NStatus HandleMouseExited(const CSceneEvent& event) override { return OnMouseExited(event); }
    NStatus HandleMouseScroll(const CSceneEvent& event) override { return OnScroll(event); }
    NStatus HandleMouseWheel(const CSceneEvent& event) override { return OnWheel(event); }

    // Event operations -------------------------------------------------------------
    virtual NStatus OnUnhandled(const CSceneEvent& event);
    // Escape ends a running drag as a drag-cancel event would (and is not
    // handled without one); backspace and delete ask to remove the
    // selection; codes 4 to 6 (return, enter) ask to edit it.
    virtual NStatus OnKeyDown(const CSceneEvent& event);
    virtual NStatus OnKeyUp(const CSceneEvent& event);
    virtual NStatus OnKeyModifiers(const CSceneEvent& event);
    virtual NStatus OnMouseDown(const CSceneEvent& event);
    virtual NStatus OnMouseUp(const CSceneEvent& event);
    virtual NStatus OnMouseMoved(const CSceneEvent& event);
    virtual NStatus OnMouseDragged(const CSceneEvent& event);
    virtual NStatus OnDragCancel(const CSceneEvent& event);
    virtual NStatus OnMouseEntered(const CSceneEvent& event);
    virtual NStatus OnMouseExited(const CSceneEvent& event);
    // Pans by the scroll delta (map view option bit 1; -12 without).
    virtual NStatus OnScroll(const CSceneEvent& event);
    // Zooms about the centre by the sign of the wheel's y (option bit 2;
    // -12 without); a zero y changes nothing and is handled.
    virtual NStatus OnWheel(const CSceneEvent& event);

    // Tool operations --------------------------------------------------------------
    virtual bool IsEnabled() const { return true; }
    // Active, shown, UpdateHover.
    virtual void Activate(void* argument);
    // Inactive, hidden, status text cleared.
    virtual void Deactivate();
    virtual void UpdateHover() {}

    int32_t GetToolType() const { return mToolType; }
    bool IsType(int32_t type) const { return mToolType == type; }
    bool IsActive() const { return mActive; }
    bool IsDragging() const { return mDragging; }
    bool IsMouseDown() const { return mMouseDown; }

    // The scene's modifier and button bits now; 0 without a scene.
    CSceneModifiers GetKeyboardModifiers() const;
    CSceneMouseButtons GetMouseButtons() const;
    // The pointer in scene coordinates; (0, 0) without a scene.
    NPoint GetMouseLocation() const;
    // The same in this view's coordinates.
    NPoint GetMouseLocationInView() const;

    // Origin and delta of the current drag; the size may be negative.
    NRectangle GetDragRect() const;

    // The content host the tools layer lives in; none when not attached.
    CRLayerContent* GetContentHost() const;
    // The feature view under the point (this view's coordinates), or none.
    CRFeatureView* FindFeatureViewAt(const NPoint& point) const;
    // The feature a feature view shows; none for no view.
    static CFeature* GetFeatureOf(const CRFeatureView* view);
    // -1 not movable; -2 the whole feature; for a route the hit code of the
    // route point under the point.
    int32_t HitTestMovable(CFeature* feature, const NPoint& point) const;

    // Shows the features as extra content, their views hidden, at half
    // opacity, without context menu, hit testing or selection look.
    std::vector<CRFeatureView*> MakeContentViews(const std::vector<CFeature*>& features);
    void RemoveContentFeatures(const std::vector<CFeature*>& features);
    // 'mfcr' from the map view with the new features.
    void NotifyFeaturesCreated(const std::vector<CFeature*>& features);

    // Shows the text at the pointer as a map annotation; an empty text
    // removes the annotation.
    void SetStatusText(const NString& text);
    CMapAnnotation* GetStatusAnnotation() const { return mStatusAnnotation; }

    // Records the action on the map view's undo source under the text of the
    // key in the "MapView" table, as a step of this tool.
    void AddUndo(const std::function<void()>& action, const NString& nameKey);
    // Removes the undo and redo steps this tool recorded, and only those.
    void EndUndo();
    bool HasRecordedUndo() const { return mUndoRecorded; }

    // A reference that goes empty when the feature is deleted or destroyed.
    static CRToolFeatureHandle MakeFeatureHandle(CFeature* feature);

protected:
    void BeginDrag(const CSceneEvent& event);
    void MoveDrag(const CSceneEvent& event);
    void EndDrag();
    // 'mhov' with the coordinate under the event's location (option bit
    // 1024); an unset coordinate for an event without a class.
    void TrackPointer(const CSceneEvent& event);

private:
    void DragChanged();
    void EnsureStatusAnnotation();

    CMapAnnotation* mStatusAnnotation = nullptr;
    bool mUndoRecorded = false;
    bool mMouseDown = false;
    int32_t mToolType;
    bool mActive = false;
    NPoint mDragOrigin;
    NPoint mDragDelta;
    bool mDragging = false;
};
