// The content layer of the map's text labels: one labelled zoom view per
// zoom level, the current one opaque; labels are placed at once on a zoom
// change and 1.5 s after the last of a burst of visible-area changes.
#pragma once

#include "CRContentLayer.h"
#include "CRLabelledZoom.h"
#include "NTimer.h"

#include <functional>

inline constexpr int32_t kCRLabelsLayerType = 6;
inline constexpr double kCRLabelsRefreshDelay = 1.5;

class CRLabelsLayer : public CRContentLayer
{
public:
    // The visitor walks the complete visible tiles; the zoom source answers
    // the map view's zoom.
    CRLabelsLayer(CScene* scene, const CRTileVisitor& visitor, const std::function<int32_t()>& zoomSource);
    ~CRLabelsLayer() override;

    // Null outside 0 to 18.
    CRLabelledZoom* GetZoomView(int32_t zoom) const;
    int32_t GetZoom() const { return mZoom; }

    // Switches the opaque zoom view at once and places its labels now.
    void ZoomChanged() override;
    // Places the labels 1.5 s from now.
    void VisibleAreaChanged() override { Refresh(false); }

    // Stops a pending placement; then places now, or arms the 1.5 s timer.
    void Refresh(bool now);
    bool IsRefreshPending() const { return mTimer.IsActive(); }

private:
    NTimer mTimer;
    int32_t mZoom = -1;
    std::vector<CRLabelledZoom*> mZoomViews;
    CRTileVisitor mVisitor;
    std::function<int32_t()> mZoomSource;
};
