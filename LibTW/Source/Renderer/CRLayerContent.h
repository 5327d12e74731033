// The host of everything drawn over the tiles: ten content layers, lowest
// first (polygons, beacon accuracy, tracks, routes, lines, beacon markers,
// labels, waypoints, tools, annotations), and the objects the map shows,
// offered to every layer as they come and go.
#pragma once

#include "CRContentLayer.h"
#include "CRLabelledZoom.h"

#include <functional>
#include <set>
#include <vector>

class CMapRenderer;
class CRFeatureView;
class CRLabelsLayer;

inline constexpr int32_t kCRContentLayerCount = 10;

// At most this many contents coming (or going) together fade in (or out);
// more change at once, as so many fades would animate one by one.
inline constexpr size_t kCRContentFadeLimit = 64;

using CRContentLayerFactory = std::function<CRContentLayer*(int32_t type)>;

// The layer of a factory type, or null for a type outside 0 to 9. The
// labels layer (6) places the labels of the visited tiles; with a renderer,
// types 0, 2, 3 and 4 are feature layers, 7 the waypoint layer, 8 the tools
// layer, 9 the annotation layer, and the beacon layers (1 and 5) show the map
// view's beacons; the other types are plain layers until their kinds of view
// exist.
CRContentLayer* CreateContentLayer(CScene* scene, int32_t type, const CRTileVisitor& visitor,
                                   const std::function<int32_t()>& zoomSource,
                                   CMapRenderer* renderer = nullptr);

class CRLayerContent : public CSceneView
{
public:
    // Makes the ten layers in type order, each the next sub-view; fills its
    // parent, takes context-menu events and draws no content.
    CRLayerContent(CScene* scene, const CRContentLayerFactory& factory);
    ~CRLayerContent() override = default;

    CRContentLayer* GetLayer(int32_t type) const;
    CRLabelsLayer* GetLabelsLayer() const;

    // Whether the content is one of the features shown (group and extra).
    bool IsFeature(CRContent content) const
    {
        return (content == mOfferedFeature && content != nullptr) || mFeatures.count(content) != 0;
    }
    // The feature layers' views, in layer type order: of the listed features
    // in list order, or every view in content order for an empty list.
    std::vector<CRFeatureView*> GetFeatureViews(const std::vector<CRContent>& features) const;
    // The feature view found at the point (this view's coordinates), or null.
    CRFeatureView* GetFeatureViewAt(const NPoint& point);

    // The shown group's visible features, then the extra ones.
    void SyncFeatures(const std::vector<CRContent>& features);
    void SyncBeacons(const std::vector<CRContent>& beacons);
    void SyncAnnotations(const std::vector<CRContent>& annotations);

    void AddExtraFeatures(const std::vector<CRContent>& features);
    void RemoveExtraFeatures(const std::vector<CRContent>& features);

private:
    // Old against new: the removed (in old order) go from every layer, then
    // the added (in new order) are offered to every layer, each inside one
    // Begin/EndUpdate bracket over all ten layers; a bracket of more than
    // kCRContentFadeLimit contents changes them without fading.
    void Sync(std::set<CRContent>& shown, const std::vector<CRContent>& list);

    std::vector<CRContentLayer*> mLayers;
    std::vector<CRContent> mExtraFeatures;
    std::vector<CRContent> mGroupFeatures;
    std::set<CRContent> mFeatures;
    std::set<CRContent> mBeacons;
    std::set<CRContent> mAnnotations;
    // The feature being offered to the layers (each asks whether it is one).
    CRContent mOfferedFeature = nullptr;
};
