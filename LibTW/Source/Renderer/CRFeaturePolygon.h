// A polygon feature: its rings filled and outlined in its own style.
#pragma once

#include "CRFeatureView.h"

class CRFeaturePolygon : public CRFeatureView
{
public:
    // Draws its own selection shadow (attribute 2).
    explicit CRFeaturePolygon(CMapRenderer* renderer);

    void DrawFeature(CCanvas& canvas, const DrawData& data) override;
    // "frame", "points" (every ring reduced on its own), "loops" (each
    // ring's first index in "points") and "style".
    DrawData BuildDrawData(int32_t zoom) override;
    // Near the outline only (6 px); the inside misses.
    int32_t HitTestFeature(const DrawData& data, const NPoint& point) override;
};
