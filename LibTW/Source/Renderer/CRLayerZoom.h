// The zoom control over the map's top-left corner: a zoom-in button, a
// track with one step per zoom level and a thumb on it, and a zoom-out
// button. On a map view too short for all of it, track and thumb fold away
// and the two buttons touch.
#pragma once

#include "CImage.h"
#include "CMapRendererView.h"
#include "CSceneEvent.h"
#include "NListener.h"

#include <array>

class CSceneImage;

inline constexpr int32_t kCRZoomLevels = 19;

class CRLayerZoom : public CMapRendererView, public NListener
{
public:
    // The seven images from the "MapView" resources and the four parts;
    // hidden until the first refresh; listens to the map view.
    explicit CRLayerZoom(CMapRenderer* renderer);
    ~CRLayerZoom() override;

    // 'Mcat', 'Mcbn' and 'Mczo' refresh.
    void DoMessage(NBroadcastMsg message, void* param) override;
    void Refresh();

    NStatus HandleMouseDown(const CSceneEvent& event) override
    {
        return OnMouseDown(event.GetMouseLocation());
    }
    NStatus HandleMouseUp(const CSceneEvent& event) override { return OnMouseUp(event.GetMouseLocation()); }
    NStatus HandleMouseDragged(const CSceneEvent& event) override
    {
        return OnMouseDragged(event.GetMouseLocation());
    }
    NStatus HandleMouseDragCancel(const CSceneEvent&) override { return OnDragCancel(); }

    // Points in the control's coordinates.
    NStatus OnMouseDown(const NPoint& point);
    NStatus OnMouseUp(const NPoint& point);
    NStatus OnMouseDragged(const NPoint& point);
    NStatus OnDragCancel();

    // The thumb's frame at a level: 18 at the top of the track, 0 at the bottom.
    NRectangle GetThumbFrame(int32_t level) const;
    // The level whose step holds the point's y, clamped to 0..18.
    int32_t GetLevelAt(const NPoint& point) const;
    void LayoutParts(bool compact);
    void MoveThumb(int32_t level);
    void SetShown(bool shown);

    bool IsShown() const { return mShown; }
    bool IsCompact() const { return mCompact; }
    int32_t GetThumbLevel() const { return mThumbLevel; }
    int32_t GetTargetLevel() const { return mTargetLevel; }
    float GetStep() const { return mStep; }
    float GetFullHeight() const { return mFullHeight; }
    CSceneView* GetZoomInView() const { return mZoomIn; }
    CSceneView* GetZoomOutView() const { return mZoomOut; }
    CSceneView* GetThumbView() const { return mThumb; }
    CSceneView* GetTrackView() const { return mTrack; }

    // The decoded resource, darkened over its own pixels when pressed.
    static CImage LoadImage(const NString& name, bool pressed);

private:
    enum Image : size_t
    {
        kZoomInNormal,
        kZoomInPressed,
        kZoomOutNormal,
        kZoomOutPressed,
        kThumbNormal,
        kThumbPressed,
        kTrack,
        kImageCount
    };

    CSceneImage* MakeImage(const NString& name, bool pressed, Image slot);
    CSceneImage* MakeTrackImage();
    // Shows the normal or pressed image of a button or the thumb.
    void ShowPressed(CSceneView* part, bool pressed);
    void ClearPress();

    bool mShown = false;
    bool mCompact = false;
    bool mFirstLayout = true;
    int32_t mThumbLevel = 0;
    int32_t mTargetLevel = 0;
    CSceneView* mPressed = nullptr;
    CSceneView* mHovered = nullptr;
    float mStep = 0.0f;
    float mFullHeight = 0.0f;
    float mTrackTop = 0.0f;
    std::array<CSceneImage*, kImageCount> mImages{};
    CSceneView* mZoomIn = nullptr;
    CSceneView* mZoomOut = nullptr;
    CSceneView* mThumb = nullptr;
    CSceneView* mTrack = nullptr;
};
