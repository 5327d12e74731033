// One scene: the root view, the background colour, the state of keyboard and
// mouse, and the back end's layers and images.
#pragma once

#include "CImage.h"
#include "CSceneEvent.h"
#include "NCacheKey.h"
#include "NColor.h"
#include "NPoint.h"
#include "NRectangle.h"

class CSceneImage;
class CSceneLayer;
class CSceneView;

class CScene
{
public:
    CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // The back end deletes the root view first (DeleteRootView).
    virtual ~CScene() = default;

    // The root view's frame.
    virtual void SetFrame(const NRectangle& frame);
    virtual void SetBackgroundColor(const NColor& color);
    virtual CSceneModifiers GetKeyboardModifiers() const = 0;

    // In the coordinates of the widget that shows the scene.
    virtual NPoint GetMouseLocation() const = 0;
    virtual CSceneMouseButtons GetMouseButtons() const = 0;

    // The whole scene at the root frame's size.
    virtual CImage RenderImage() = 0;

    // Repaints the root view.
    virtual void Update();
    virtual CSceneLayer* CreateLayer(CSceneView* view) = 0;

    // A new image holding a copy of the picture, one reference.
    virtual CSceneImage* CreateImage(const CImage& image) = 0;

    CSceneView* GetRootView() const { return mRootView; }
    NRectangle GetFrame() const;
    NColor GetBackgroundColor() const { return mBackgroundColor; }

    // One reference for the caller: the shared image of a non-empty key, or
    // a fresh unshared one.
    CSceneImage* GetSceneImage(const CImage& image, const NCacheKey& key);

protected:
    // Called by the back end once it can make layers, and before it goes.
    void CreateRootView();
    void DeleteRootView();

private:
    NColor mBackgroundColor = NColor(0.0f, 0.0f, 0.0f, 1.0f);
    CSceneView* mRootView = nullptr;
};
