// The content layer that shows one kind of library feature: it makes a
// feature view for every shown feature of its kind and keeps them ordered by
// the feature's address.
#pragma once

#include "CRContentLayer.h"

#include <cstdint>
#include <vector>

class CFeature;
class CMapRenderer;
class CRFeatureView;

// The feature layer types of the content host.
inline constexpr int32_t kCRLayerPolygons = 0;
inline constexpr int32_t kCRLayerTracks = 2;
inline constexpr int32_t kCRLayerRoutes = 3;
inline constexpr int32_t kCRLayerLines = 4;
inline constexpr int32_t kCRLayerWaypoints = 7;

// The feature class a layer type shows (-1 for a type that shows none).
int32_t GetFeatureLayerClass(int32_t layerType);

// A new, unattached view of the feature for a layer type: polygon (0), track
// (2), route (3), line (4) or waypoint (7) when the feature's class fits the
// type; null otherwise.
CRFeatureView* CreateFeatureView(CMapRenderer* renderer, int32_t layerType, CFeature* feature);

class CRFeatureLayer : public CRContentLayer
{
public:
    // The layer caches its sub-views in one image.
    CRFeatureLayer(CMapRenderer* renderer, int32_t type);
    ~CRFeatureLayer() override = default;

    CMapRenderer* GetRenderer() const { return mRenderer; }

    // A view when the content is a feature the content host shows and its
    // class fits the layer; none otherwise.
    CRContentView* CreateView(CRContent content) override;

    // The layer's view of the feature, or null.
    CRFeatureView* GetFeatureView(const CFeature* feature) const;
    // Every view, in content order.
    std::vector<CRFeatureView*> GetFeatureViews() const;

    // The views lay themselves out again when the map view's zoom differs
    // from the one they were last laid out at: a zoom message that leaves
    // the level as it was (a resize of the map) changes no view.
    void ZoomChanged() final;

protected:
    // The work of a new zoom: the views lay themselves out again.
    virtual void LayoutForZoom();

private:
    CMapRenderer* mRenderer;
    int32_t mLaidOutZoom = -1;
};
