// A recorded track drawn in the map theme's track look with direction
// chevrons along it.
#pragma once

#include "CImage.h"
#include "CRFeatureView.h"

class CRFeatureTrack : public CRFeatureView
{
public:
    // Draws its own selection shadow (attribute 2).
    explicit CRFeatureTrack(CMapRenderer* renderer);

    void DrawFeature(CCanvas& canvas, const DrawData& data) override;
    // "frame", "points" (every sample, 2 px reduction) and "chevrons".
    DrawData BuildDrawData(int32_t zoom) override;
    // The index of the sample hit in the full sample sequence, or -1.
    int32_t HitTestFeature(const DrawData& data, const NPoint& point) override;

    // -1 for a negative code, else the code.
    static int32_t DecodeHitIndex(int32_t code);

    // The chevron: an upward triangle of the theme's marker size in the
    // track colour (the selected colour when selected).
    static CImage MakeChevronImage(bool selected);
};
