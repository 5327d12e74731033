// The topmost layer of the renderer: it fills the map and draws nothing.
#pragma once

#include "CMapRendererView.h"

class CRLayerDebugBounds : public CMapRendererView
{
public:
    // Keeps the renderer's tiles layer; fills its parent; no content.
    explicit CRLayerDebugBounds(CMapRenderer* renderer);
    ~CRLayerDebugBounds() override = default;

    CMapRendererView* GetTilesLayer() const { return mTilesLayer; }

private:
    CMapRendererView* mTilesLayer;
};
