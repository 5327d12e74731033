// The view of a library waypoint: its symbol standing on its position with
// its name in a small text block under it, through a CSymbolLabel. The
// symbol and label rectangles are kept in the view's own coordinates.
#pragma once

#include "CRFeatureView.h"
#include "CSymbolLabel.h"

class CRFeatureWaypoint : public CRFeatureView
{
public:
    // Opacity 0, item-cached.
    explicit CRFeatureWaypoint(CMapRenderer* renderer);
    ~CRFeatureWaypoint() override = default;

    const CSymbolLabel& GetLabel() const { return mLabel; }

    // The label takes the waypoint's coordinate, symbol and name (an unset
    // coordinate, no symbol and no text without one); a change repaints.
    // Then the draw data is rebuilt.
    void Update() override;

    // The symbol image into "symbol", the label image into "label".
    void DrawFeature(CCanvas& canvas, const DrawData& data) override;
    // "frame" (parent coordinates) is the union of the symbol and label
    // frames; "symbol" and "label" are in the view's coordinates. All three
    // are empty without a coordinate or a symbol.
    DrawData BuildDrawData(int32_t zoom) override;
    // -2 inside the symbol or the label rectangle, edges included; else -1.
    int32_t HitTestFeature(const DrawData& data, const NPoint& point) override;

private:
    CSymbolLabel mLabel;
};
