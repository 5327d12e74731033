// A node of the scene graph: a frame in its parent's coordinates, owned
// sub-views stacked bottom to top, attribute bits, a layout rule and a
// drawing operation. Each view owns one back-end layer that shows it.
#pragma once

#include "CCanvasShadow.h"
#include "CSceneAnimationSettings.h"
#include "CSceneEventHandler.h"
#include "CSceneLayer.h"
#include "CSceneLayout.h"
#include "NAttributes.h"
#include "NPoint.h"
#include "NRectangle.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCanvas;
class CScene;
class CSceneImage;

using CSceneViewAttributes = NBitfield;

inline constexpr CSceneViewAttributes kCSViewHasContent = 1;
inline constexpr CSceneViewAttributes kCSViewDrawsShadow = 2;
inline constexpr CSceneViewAttributes kCSViewKeyboard = 4;
inline constexpr CSceneViewAttributes kCSViewMouse = 8;
inline constexpr CSceneViewAttributes kCSViewContextMenu = 16;
inline constexpr CSceneViewAttributes kCSViewHitTest = 32;

using CSceneOrder = int32_t;

inline constexpr CSceneOrder kCSOrderAbove = 0;
inline constexpr CSceneOrder kCSOrderBelow = 1;

// Hit codes: -1 misses; anything else hits.
inline constexpr int32_t kCSHitNone = -1;
inline constexpr int32_t kCSHitView = -2;

class CSceneView;

// -1 when the first view goes before the second, 0 or 1 otherwise.
using CSceneViewCompare = std::function<int32_t(const CSceneView* a, const CSceneView* b)>;

class CSceneView : public CSceneEventHandler, public NAttributes
{
public:
    explicit CSceneView(CScene* scene);
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    // Deletes the sub-views (topmost first), leaves the parent and deletes
    // the layer. Overrides of DidMoveToParent are not called from here: the
    // derived part is already gone.
    ~CSceneView() override;

    NStatus HandleViewDraw(const CSceneEvent& event) override;

    virtual int32_t HitTest(const NPoint& point);
    virtual void DumpTree(int32_t depth);
    virtual void Draw(CCanvas& canvas);
    virtual void DidMoveToParent();
    virtual void DidChangeVisibility();

    // The word becomes set | (word & ~clear) and goes whole to the layer.
    void SetAttributes(NBitfield setThese, NBitfield clearThese = 0) override;

    // Tree ------------------------------------------------------------------
    void AddSubview(CSceneView* view);
    void RemoveSubview(CSceneView* view, bool deleteView = false);
    // Deletes the listed sub-views (others in the list are left alone) and
    // keeps the order of the rest. It takes the sub-views off from the top,
    // each then the last one, and puts back those it keeps: a cost that
    // grows with the number of sub-views, not with that number squared.
    void DeleteSubviews(const std::vector<CSceneView*>& views);
    void RemoveFromParent();
    void RemoveAllSubviews();

    // Moves a sub-view above or below a sibling, or to the top or bottom
    // when the reference is null; the layers follow the order.
    void MoveSubview(CSceneOrder mode, CSceneView* view, CSceneView* reference);

    // The same, asked of a child: moves this view among its siblings.
    void MoveSubview(CSceneOrder mode, CSceneView* reference);

    void SortSubviews(const CSceneViewCompare& compare);

    std::vector<CSceneView*> GetSubviews() const { return mSubviews; }
    CSceneView* GetParent() const { return mParent; }
    CSceneView* GetRootView();
    CScene* GetScene() const { return mScene; }
    CSceneLayer* GetLayer() const { return mLayer; }

    // Geometry ----------------------------------------------------------------
    NRectangle GetFrame() const;
    void SetFrame(const NRectangle& frame);
    NPoint GetPosition() const;
    void SetPosition(const NPoint& position);
    NRectangle GetBounds() const;
    CSceneLayout GetLayout() const { return mLayout; }
    void SetLayout(const CSceneLayout& layout);

    // The frame the layout rule gives a frame in the parent.
    NRectangle GetLayoutFrame(const NRectangle& frame) const;
    void Layout();
    void LayoutSubviews();

    NPoint ConvertPointToScene() const;

    // Between two views' coordinates; a null view stands for the scene.
    static NPoint ConvertPoint(const NPoint& point, const CSceneView* from, const CSceneView* to);
    static NRectangle ConvertRect(const NRectangle& rect, const CSceneView* from, const CSceneView* to);

    // The top-most visible view under the point (this view's coordinates).
    CSceneView* FindViewAt(const NPoint& point);

    // Visual properties, kept by the layer ---------------------------------------
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool visible);
    float GetOpacity() const;
    void SetOpacity(float opacity);
    CCanvasShadow GetShadow() const;
    void SetShadow(const CCanvasShadow& shadow);
    NPoint GetAnchor() const;
    void SetAnchor(const NPoint& anchor);
    float GetScale() const;
    void SetScale(float scale);
    double GetRotation() const;
    void SetRotation(double degrees);

    // A group ending with removeWhenDone deletes this view; after a
    // CommitAnimation of an empty such group the view is already gone.
    void BeginAnimation(const CSceneAnimationSettings& settings);
    void CommitAnimation();
    void StopAnimation();

    CSceneCursor GetCursor() const { return mCursor; }
    void SetCursor(CSceneCursor cursor);
    CSceneImage* GetImage() const;
    void SetImage(CSceneImage* image);
    bool HasImage() const;
    CSceneCacheMode GetCacheMode() const { return mCacheMode; }
    void SetCacheMode(CSceneCacheMode mode);
    // The view and its sub-views repaint from one image of their last draw
    // while none of them changes (see CSceneLayer::SetCachesSubviews).
    bool GetCachesSubviews() const { return mCachesSubviews; }
    void SetCachesSubviews(bool caches);
    void Invalidate();
    void SetFocus();

private:
    void Restack();

    CScene* mScene;
    CSceneLayer* mLayer = nullptr;
    CSceneView* mParent = nullptr;
    std::vector<CSceneView*> mSubviews;
    bool mVisible = true;
    CSceneLayout mLayout = kCSLayoutNone;
    CSceneCursor mCursor = kCSCursorNone;
    CSceneCacheMode mCacheMode = kCSCacheNone;
    bool mCachesSubviews = false;
};
