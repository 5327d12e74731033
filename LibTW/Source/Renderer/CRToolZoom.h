// The zoom tool (type 6): a click zooms in one level there, a dragged box
// zooms in until the box fills the view, and control or the right button
// zooms out; the cursor shows zoom in, zoom out or zoom stop.
#pragma once

#include "CRTool.h"
#include "NListener.h"

class CRToolZoom : public CRTool, public NListener
{
public:
    explicit CRToolZoom(CMapRenderer* renderer);
    ~CRToolZoom() override;

    NStatus OnMouseUp(const CSceneEvent& event) override;
    void Draw(CCanvas& canvas) override;
    // Option bit 2 of the map view.
    bool IsEnabled() const override;
    void UpdateHover() override;

    // Control held or the right button pressed.
    bool IsZoomOutGesture() const;

    // 'Mczo' updates the cursor.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    // The map view's area in this view's coordinates.
    NRectangle GetVisibleRect() const;
};
