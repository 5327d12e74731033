// The waypoint layer: a feature layer that, below zoom 15, gathers waypoint
// views whose frame centres lie within 80 pixels of a seed into numbered
// cluster views. Clusters are pooled and reused, never destroyed while the
// layer lives.
#pragma once

#include "CRFeatureLayer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CRContentCluster;
class CSceneView;

// Clustering stops at this zoom and above.
inline constexpr int32_t kCRClusterMaxZoom = 15;
// Members lie closer than this to the seed (frame centres, in pixels).
inline constexpr float kCRClusterDistance = 80.0f;

class CRFeatureLayerWaypoints : public CRFeatureLayer
{
public:
    explicit CRFeatureLayerWaypoints(CMapRenderer* renderer);
    ~CRFeatureLayerWaypoints() override;

    void BeginUpdate() override;
    // Reclusters unless the content count stayed the same or grew by one
    // and no cluster lost a member.
    void EndUpdate() override;
    // Out of every cluster in use, then the view goes. Between BeginUpdate
    // and EndUpdate the clusters only forget the member, as EndUpdate
    // reclusters: removing many waypoints costs no badge per removal.
    bool RemoveContent(CRContent content) override;

    void Recluster();
    // Not a feature view whose feature is being edited (attribute 128).
    static bool IsClusterable(const CSceneView* view);

    const std::vector<CRContentCluster*>& GetClusters() const { return mClusters; }
    size_t GetFreeClusterCount() const { return mFreeClusters.size(); }

protected:
    // The views relayout, then the layer reclusters.
    void LayoutForZoom() override;

private:
    void ReleaseClusters();
    CRContentCluster* NewCluster();

    size_t mCountAtBegin = 0;
    // Between BeginUpdate and EndUpdate: the cluster of each member, made
    // at the first removal.
    std::unordered_map<CRContent, CRContentCluster*> mMemberClusters;
    bool mMemberClustersMade = false;
    bool mUpdating = false;
    bool mClustersStale = false;
    std::vector<CRContentCluster*> mClusters;
    std::vector<CRContentCluster*> mFreeClusters;
};
