// A line feature drawn as an open polyline in its own style.
#pragma once

#include "CRFeatureView.h"

class CRFeatureLine : public CRFeatureView
{
public:
    // Draws its own selection shadow (attribute 2).
    explicit CRFeatureLine(CMapRenderer* renderer);

    void DrawFeature(CCanvas& canvas, const DrawData& data) override;
    // "frame", "points" (2 px reduction) and "style".
    DrawData BuildDrawData(int32_t zoom) override;
    // The vertex or segment index within 6 px.
    int32_t HitTestFeature(const DrawData& data, const NPoint& point) override;
};

// Hit tolerance of lines and polygon outlines.
inline constexpr float kCRFeatureHitTolerance = 6.0f;
// A selected line or outline's white casing is this much wider than it.
inline constexpr float kCRFeatureCasingGrowth = 4.0f;
// The reduction tolerance of the drawn points.
inline constexpr float kCRFeaturePointTolerance = 2.0f;
