/*
 * Keeps one labelled zoom view for each zoom level and passes label placement to the view of the
 * current zoom. ZoomChanged swaps the opaque view and places at once, while other refreshes go
 * through a timer that each new request restarts.
 */
#include "CRLabelsLayer.h"

#include "CTileServer.h"

CRLabelsLayer::CRLabelsLayer(CScene* scene, const CRTileVisitor& visitor,
                             const std::function<int32_t()>& zoomSource)
    : CRContentLayer(scene, kCRLabelsLayerType), mVisitor(visitor), mZoomSource(zoomSource)
{
    for (int32_t zoom = 0; zoom < kTileZoomLevels; zoom++)
    {
        auto* view = new CRLabelledZoom(scene, zoom);
        mZoomViews.push_back(view);
        AddSubview(view);
    }
}

// The timer's callback captures this layer, so it must not outlive it.
CRLabelsLayer::~CRLabelsLayer() { mTimer.RemoveTimer(); }

CRLabelledZoom* CRLabelsLayer::GetZoomView(int32_t zoom) const
{
    if (zoom < 0 || zoom >= int32_t(mZoomViews.size()))
        return nullptr;
    return mZoomViews[size_t(zoom)];
}

void CRLabelsLayer::ZoomChanged()
{
    // Without a zoom source the zoom is -1, for which GetZoomView gives null: no view turns opaque
    // and Refresh places nothing.
    int32_t zoom = mZoomSource ? mZoomSource() : -1;
    if (CRLabelledZoom* old = GetZoomView(mZoom))
        old->SetOpacity(0.0f);
    if (CRLabelledZoom* now = GetZoomView(zoom))
        now->SetOpacity(1.0f);
    mZoom = zoom;
    Refresh(true);
}

void CRLabelsLayer::Refresh(bool now)
{
    mTimer.RemoveTimer();
    if (!now)
    {
        mTimer.AddTimer([this](NTimerState) { Refresh(true); }, kCRLabelsRefreshDelay);
        return;
    }
    if (CRLabelledZoom* view = GetZoomView(mZoom))
        view->Refresh(mVisitor);
}
