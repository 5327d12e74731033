// The topmost content layer: a help balloon for each annotation the map
// view shows.
#pragma once

#include "CRContentLayer.h"

class CMapRenderer;

inline constexpr int32_t kCRAnnotationLayerType = 9;

class CRAnnotationLayer : public CRContentLayer
{
public:
    explicit CRAnnotationLayer(CMapRenderer* renderer);
    ~CRAnnotationLayer() override = default;

    CMapRenderer* GetRenderer() const { return mRenderer; }

    // A CRAnnotationHelp for a content that is one of the map view's
    // annotations (a content holds no type, so the map view's list tells
    // an annotation from a feature or a beacon); none for anything else.
    CRContentView* CreateView(CRContent content) override;

private:
    CMapRenderer* mRenderer;
};
