/*
 * Turns accepted contents into feature views and spares those views a layout at an unchanged zoom.
 * CreateView asks the parent host whether a content is a feature before casting it, then leaves
 * the match of class and layer type to the factory. ZoomChanged is the gate in front of
 * LayoutForZoom, which subclasses extend.
 */
#include "CRFeatureLayer.h"

#include "CFeature.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRFeatureLine.h"
#include "CRFeaturePolygon.h"
#include "CRFeatureRoute.h"
#include "CRFeatureTrack.h"
#include "CRFeatureView.h"
#include "CRFeatureWaypoint.h"
#include "CRLayerContent.h"

int32_t GetFeatureLayerClass(int32_t layerType)
{
    switch (layerType)
    {
    case kCRLayerPolygons:
        return kLibraryClassPolygon;
    case kCRLayerTracks:
        return kLibraryClassTrack;
    case kCRLayerRoutes:
        return kLibraryClassRoute;
    case kCRLayerLines:
        return kLibraryClassLine;
    case kCRLayerWaypoints:
        return kLibraryClassWaypoint;
    default:
        return -1;
    }
}

CRFeatureView* CreateFeatureView(CMapRenderer* renderer, int32_t layerType, CFeature* feature)
{
    // The -1 of an unknown type is caught before IsClass is asked: layer type 1, for example, ends
    // here with null.
    if (renderer == nullptr || feature == nullptr || GetFeatureLayerClass(layerType) < 0 ||
        !feature->IsClass(GetFeatureLayerClass(layerType)))
        return nullptr;
    CRFeatureView* view = nullptr;
    switch (layerType)
    {
    case kCRLayerPolygons:
        view = new CRFeaturePolygon(renderer);
        break;
    case kCRLayerTracks:
        view = new CRFeatureTrack(renderer);
        break;
    case kCRLayerLines:
        view = new CRFeatureLine(renderer);
        break;
    case kCRLayerRoutes:
        view = new CRFeatureRoute(renderer);
        break;
    case kCRLayerWaypoints:
        view = new CRFeatureWaypoint(renderer);
        break;
    default:
        break;
    }
    if (view != nullptr)
        view->SetContentFeature(feature);
    return view;
}

CRFeatureLayer::CRFeatureLayer(CMapRenderer* renderer, int32_t type)
    : CRContentLayer(renderer->GetScene(), type), mRenderer(renderer)
{
    // Wide antialiased strokes and thousands of waypoints are slow to draw:
    // the layer repaints from one image while none of its views changes
    // (and draws directly while any of them animates).
    SetCachesSubviews(true);
    // Views made from now on lay themselves out at the zoom of their making.
    if (const CMapView* map = renderer->GetMapView())
        mLaidOutZoom = map->GetZoom();
}

CRContentView* CRFeatureLayer::CreateView(CRContent content)
{
    // Only the content host knows which contents are features.
    const auto* host = dynamic_cast<const CRLayerContent*>(GetParent());
    // This check must come before the cast, since a content is an untyped address that may be a
    // beacon or annotation. A layer whose parent is no content host makes no views.
    if (host == nullptr || !host->IsFeature(content))
        return nullptr;
    auto* feature = static_cast<CFeature*>(const_cast<void*>(content));
    return CreateFeatureView(mRenderer, GetType(), feature);
}

CRFeatureView* CRFeatureLayer::GetFeatureView(const CFeature* feature) const
{
    return dynamic_cast<CRFeatureView*>(GetContentView(static_cast<CRContent>(feature)));
}

std::vector<CRFeatureView*> CRFeatureLayer::GetFeatureViews() const
{
    std::vector<CRFeatureView*> views;
    for (const auto& [content, view] : GetContentViews())
        if (auto* featureView = dynamic_cast<CRFeatureView*>(view))
            views.push_back(featureView);
    return views;
}

void CRFeatureLayer::ZoomChanged()
{
    const CMapView* map = mRenderer->GetMapView();
    const int32_t zoom = map != nullptr ? map->GetZoom() : -1;
    // Without a map view the zoom is -1, which never counts as unchanged, so the views are laid
    // out each time. After a layout at 12, a message at 12 returns here and one at 13 goes on.
    if (zoom >= 0 && zoom == mLaidOutZoom)
        return;
    mLaidOutZoom = zoom;
    LayoutForZoom();
}

// The qualified call reaches the base's version; a plain ZoomChanged would enter the check above
// again.
void CRFeatureLayer::LayoutForZoom() { CRContentLayer::ZoomChanged(); }
