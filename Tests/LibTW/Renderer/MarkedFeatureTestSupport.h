// A map view on a recording scene with a plain content layer in its map
// layer view, for the tests of the views that mark points with symbols:
// coordinates are made from pixel positions in that layer, and views are
// drawn into images for pixel probes.
#pragma once

#include "CCanvasSk.h"
#include "FeatureViewTestSupport.h"
#include "CMapRenderer.h"
#include "CMapTheme.h"
#include "CRContentLayer.h"
#include "CRFeatureView.h"
#include "CSymbolServer.h"

#include <array>
#include <cmath>

namespace MarkedFeatureTest
{
inline const NColor kRouteColour(0.55f, 0.2f, 0.75f, 1.0f);

struct Fixture : MapViewOnScene
{
    explicit Fixture(int32_t zoom = 15) : MapViewOnScene(800.0f, 600.0f)
    {
        if (GetSymbolServer()->GetSymbol(45) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        // The tests' preferences hold no theme: solid, medium width, purple.
        GetMapTheme()->SetRouteDash('sold');
        GetMapTheme()->SetRouteWidth('mean');
        GetMapTheme()->SetRouteColor(kRouteColour);
        view->SetZoom(zoom);
        view->SetCentre(CCoordinate(51.5, -0.12));
        layer = new CRContentLayer(&scene, 3);
        Renderer()->GetMapLayerView()->AddSubview(layer);
        origin = Renderer()->CoordinateToPoint(CCoordinate(51.5, -0.12), layer, kMapZoomCurrent);
    }

    // The coordinate at (x, y) pixels from the map's centre, in the layer.
    CCoordinate At(float x, float y) const
    {
        return Renderer()->PointToCoordinate(NPoint(origin.x + x, origin.y + y), layer, kMapZoomCurrent);
    }
    // A pixel position relative to the centre, in the layer's coordinates.
    NPoint Point(float x, float y) const { return NPoint(origin.x + x, origin.y + y); }

    // Binds and attaches a feature view.
    template <typename View> View* Show(CFeature* feature)
    {
        auto* shown = new View(Renderer());
        shown->SetContentFeature(feature);
        shown->Attach(layer);
        return shown;
    }

    CRContentLayer* layer = nullptr;
    NPoint origin;
};

// The view drawn alone into an image of its frame's size.
inline CImage Render(CRFeatureView* view) { return DrawView(view); }

inline std::array<int, 4> PixelAt(const CImage& image, int32_t x, int32_t y)
{
    return ProbeAt(image, NRectangle(), NPoint(float(x), float(y)));
}

// The image's pixel under a point of the layer.
inline std::array<int, 4> PixelAtPoint(const CImage& image, const CRFeatureView* view, const NPoint& point)
{
    return ProbeAt(image, view->GetFrame(), NPoint(std::floor(point.x), std::floor(point.y)));
}
} // namespace MarkedFeatureTest
