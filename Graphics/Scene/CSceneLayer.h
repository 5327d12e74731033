// The back-end object behind one scene view: it shows, animates and captures
// events for the view. Every operation is the back end's.
#pragma once

#include "CCanvasShadow.h"
#include "CSceneAnimationSettings.h"
#include "NAttributes.h"
#include "NPoint.h"
#include "NRectangle.h"

#include <cstdint>

class CSceneImage;
class CSceneView;

using CSceneCursor = int32_t;
using CSceneCacheMode = int32_t;

inline constexpr CSceneCursor kCSCursorNone = 0;
inline constexpr CSceneCursor kCSCursorArrow = 1;
inline constexpr CSceneCursor kCSCursorCrosshair = 2;
inline constexpr CSceneCursor kCSCursorOpenHand = 3;
inline constexpr CSceneCursor kCSCursorClosedHand = 4;
inline constexpr CSceneCursor kCSCursorZoomIn = 5;
inline constexpr CSceneCursor kCSCursorZoomOut = 6;
inline constexpr CSceneCursor kCSCursorZoomStop = 7;

inline constexpr CSceneCacheMode kCSCacheNone = 0;
inline constexpr CSceneCacheMode kCSCacheItem = 1;
inline constexpr CSceneCacheMode kCSCacheDevice = 2;

// The scene's shadows; a shadow whose colour alpha is 0 or less is none.
extern const CCanvasShadow kCSShadowNone;
extern const CCanvasShadow kCSShadowSoft;
extern const CCanvasShadow kCSShadowMedium;
extern const CCanvasShadow kCSShadowStrong;
extern const CCanvasShadow kCSShadowSolid;

class CSceneLayer
{
public:
    explicit CSceneLayer(CSceneView* view) : mView(view) {}
    CSceneLayer(const CSceneLayer&) = delete;
    CSceneLayer& operator=(const CSceneLayer&) = delete;
    virtual ~CSceneLayer() = default;

    virtual void SetVisible(bool visible) = 0;
    virtual NPoint GetPosition() const = 0;
    virtual void SetPosition(const NPoint& position) = 0;
    virtual NRectangle GetFrame() const = 0;
    virtual void SetFrame(const NRectangle& frame) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual CCanvasShadow GetShadow() const = 0;
    virtual void SetShadow(const CCanvasShadow& shadow) = 0;
    virtual NPoint GetAnchor() const = 0;
    virtual void SetAnchor(const NPoint& anchor) = 0;
    virtual float GetScale() const = 0;
    virtual void SetScale(float scale) = 0;
    virtual double GetRotation() const = 0;
    virtual void SetRotation(double degrees) = 0;

    // Property changes after BeginAnimation are collected and animated
    // together by CommitAnimation. A group that finishes with
    // removeWhenDone deletes the view, and with it this layer.
    virtual void BeginAnimation(const CSceneAnimationSettings& settings) = 0;
    virtual void CommitAnimation() = 0;
    virtual void StopAnimation() = 0;

    virtual void SetCursor(CSceneCursor cursor) = 0;

    // The layer's image, no reference added; SetImage retains the new one.
    virtual CSceneImage* GetImage() const = 0;
    virtual void SetImage(CSceneImage* image) = 0;

    virtual void SetCacheMode(CSceneCacheMode mode) = 0;
    // Whether the view and all its sub-views are drawn together into one
    // image that repaints them until any of them changes. Back ends without
    // such an image draw them directly.
    virtual void SetCachesSubviews(bool) {}
    virtual void Update() = 0;
    virtual void SetParent(CSceneLayer* parent) = 0;

    // Places this layer directly below a sibling.
    virtual void StackBefore(CSceneLayer* sibling) = 0;
    virtual void SetFocus() = 0;
    virtual void SetAttributes(NBitfield attributes) = 0;

    CSceneView* GetView() const { return mView; }

protected:
    // A back end whose view is going away before the layer clears it.
    void ForgetView() { mView = nullptr; }

private:
    CSceneView* mView;
};
