#include "CRFeatureLayerWaypoints.h"

#include "CFeature.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRContentCluster.h"
#include "CRContentView.h"
#include "CRFeatureView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
struct Candidate
{
    CRContent content;
    CRContentView* view;
    NPoint centre;
    bool clusterable;
    bool taken;
};

// The grid cell of a point; cells as wide as the cluster distance, so every
// member of a seed lies in the seed's cell or one of its eight neighbours.
int64_t CellKey(int64_t column, int64_t row) { return (column << 32) ^ (row & 0xFFFFFFFF); }

int64_t CellIndex(float value)
{
    const double cell = std::floor(double(value) / double(kCRClusterDistance));
    // Frames far off the world (or not numbers) share the edge cells.
    if (!(cell > -1.0e9))
        return -1000000000;
    if (!(cell < 1.0e9))
        return 1000000000;
    return int64_t(cell);
}
} // namespace

CRFeatureLayerWaypoints::CRFeatureLayerWaypoints(CMapRenderer* renderer)
    : CRFeatureLayer(renderer, kCRLayerWaypoints)
{
}

CRFeatureLayerWaypoints::~CRFeatureLayerWaypoints()
{
    // The clusters are sub-views: the scene deletes them with the layer.
    ReleaseClusters();
    mFreeClusters.clear();
}

void CRFeatureLayerWaypoints::BeginUpdate()
{
    mCountAtBegin = GetContentViewCount();
    mUpdating = true;
    mMemberClusters.clear();
    mMemberClustersMade = false;
}

void CRFeatureLayerWaypoints::EndUpdate()
{
    mUpdating = false;
    mMemberClusters.clear();
    mMemberClustersMade = false;
    const size_t count = GetContentViewCount();
    const bool stale = mClustersStale;
    mClustersStale = false;
    if (!stale && (count == mCountAtBegin || count == mCountAtBegin + 1))
        return;
    Recluster();
}

bool CRFeatureLayerWaypoints::RemoveContent(CRContent content)
{
    if (!mUpdating)
    {
        for (CRContentCluster* cluster : mClusters)
            cluster->RemoveMember(content);
        return CRFeatureLayer::RemoveContent(content);
    }
    // Many removals in one update: each finds its cluster at once.
    if (!mMemberClustersMade)
    {
        for (CRContentCluster* cluster : mClusters)
            for (const auto& member : cluster->GetMembers())
                mMemberClusters[member.first] = cluster;
        mMemberClustersMade = true;
    }
    auto found = mMemberClusters.find(content);
    if (found != mMemberClusters.end())
    {
        if (found->second->ForgetMember(content))
            mClustersStale = true;
        mMemberClusters.erase(found);
    }
    return CRFeatureLayer::RemoveContent(content);
}

void CRFeatureLayerWaypoints::LayoutForZoom()
{
    CRFeatureLayer::LayoutForZoom();
    Recluster();
}

bool CRFeatureLayerWaypoints::IsClusterable(const CSceneView* view)
{
    const auto* featureView = dynamic_cast<const CRFeatureView*>(view);
    return featureView == nullptr || !featureView->HasFeature() ||
           !featureView->GetFeature()->IsSet(kLibraryObjectEditing);
}

void CRFeatureLayerWaypoints::ReleaseClusters()
{
    for (CRContentCluster* cluster : mClusters)
    {
        cluster->Clear();
        mFreeClusters.push_back(cluster);
    }
    mClusters.clear();
}

CRContentCluster* CRFeatureLayerWaypoints::NewCluster()
{
    CRContentCluster* cluster = nullptr;
    if (mFreeClusters.empty())
    {
        cluster = new CRContentCluster(GetScene());
        cluster->Attach(this);
    }
    else
    {
        cluster = mFreeClusters.back();
        mFreeClusters.pop_back();
    }
    mClusters.push_back(cluster);
    return cluster;
}

void CRFeatureLayerWaypoints::Recluster()
{
    ReleaseClusters();
    if (GetRenderer()->GetMapView()->GetZoom() >= kCRClusterMaxZoom)
        return;

    // The work list in content order. Each seed takes every remaining
    // clusterable view whose centre lies closer than the distance; looking
    // only at the neighbouring grid cells finds the same members as walking
    // the whole list, in the same order once sorted by position in the list.
    std::vector<Candidate> work;
    work.reserve(GetContentViewCount());
    std::unordered_map<int64_t, std::vector<size_t>> grid;
    for (const auto& [content, view] : GetContentViews())
    {
        const NRectangle frame = view->GetFrame();
        const NPoint centre(frame.origin.x + 0.5f * frame.size.width,
                            frame.origin.y + 0.5f * frame.size.height);
        const bool clusterable = IsClusterable(view);
        work.push_back(Candidate{content, view, centre, clusterable, false});
        if (clusterable)
            grid[CellKey(CellIndex(centre.x), CellIndex(centre.y))].push_back(work.size() - 1);
    }

    const float limit = kCRClusterDistance * kCRClusterDistance;
    std::vector<size_t> members;
    std::vector<std::pair<CRContent, CSceneView*>> batch;
    for (size_t seed = 0; seed < work.size(); seed++)
    {
        if (work[seed].taken)
            continue;
        work[seed].taken = true;
        if (!work[seed].clusterable)
            continue;
        members.clear();
        const NPoint centre = work[seed].centre;
        const int64_t column = CellIndex(centre.x), row = CellIndex(centre.y);
        for (int64_t dx = -1; dx <= 1; dx++)
            for (int64_t dy = -1; dy <= 1; dy++)
            {
                auto cell = grid.find(CellKey(column + dx, row + dy));
                if (cell == grid.end())
                    continue;
                for (size_t index : cell->second)
                {
                    Candidate& candidate = work[index];
                    if (candidate.taken)
                        continue;
                    const float x = candidate.centre.x - centre.x;
                    const float y = candidate.centre.y - centre.y;
                    if (x * x + y * y < limit)
                        members.push_back(index);
                }
            }
        if (members.empty())
            continue;
        std::sort(members.begin(), members.end());
        // The seed first, then the members in content order; one badge.
        batch.clear();
        batch.emplace_back(work[seed].content, work[seed].view);
        for (size_t index : members)
        {
            work[index].taken = true;
            batch.emplace_back(work[index].content, work[index].view);
        }
        NewCluster()->AddMembers(batch);
    }
}
