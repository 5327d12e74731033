// The overlay of the search map that lightens the map outside the circle of
// a category search's radius, so the searched area stands out. It draws
// nothing when the circle holds the whole view.
#pragma once

#include "CSceneView.h"
#include "NListener.h"
#include "NRectangle.h"

class CMapView;
class CMapWidget;
class CModelSearchResults;

class CViewSearchBounds : public CSceneView, public NListener
{
public:
    // A view in the map widget's scene, hidden at first, filling its parent;
    // it follows the map view.
    CViewSearchBounds(CMapWidget* mapWidget, CModelSearchResults* model);
    ~CViewSearchBounds() override;

    // The query's area in view coordinates, with the map centre on the
    // view's centre; empty while the map cannot place it.
    NRectangle GetCircleRect() const;
    // True when the square inside the circle of the rectangle covers the
    // whole view: then nothing is drawn.
    static bool CoversView(const NRectangle& circleRect, const NRectangle& view);

    void Draw(CCanvas& canvas) override;
    // The map's moves and resizes redraw the circle.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CMapView* mMapView;
    CModelSearchResults* mModel;
};
