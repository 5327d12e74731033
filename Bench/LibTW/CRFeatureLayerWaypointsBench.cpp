// Reclustering 5,000 and 10,000 waypoint views at zoom 10 (the waypoint
// layer's grid walk), beside the plain walk of every remaining view for each
// seed that the clustering rule describes, over the same frames. The two
// must form the same clusters; "ratio" is the plain walk's time over the
// layer's whole recluster, which also empties, fills and badges the cluster
// views.
#include "../../Tests/Graphics/FakeScene.h"
#include "CFeatureGroup.h"
#include "CFeatureWaypoint.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CRContentCluster.h"
#include "CRFeatureLayerWaypoints.h"
#include "CRLayerContent.h"
#include "CSymbolServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Scatters waypoints over a map view and times two ways of clustering them. The constructor
// connects scene, view, feature group and layer, and the layer pointer it keeps is borrowed from
// the view's tree. In each iteration the benchmark runs the layer's Recluster first, then walks
// the same content views plainly, and compares the two lists of cluster sizes. The lists are
// compared element by element, so the clusters must also come out in the same order, which is that
// of GetContentViews.
struct WaypointMap
{
    explicit WaypointMap(int count)
    {
        // A map is built on each run of the benchmark function, so the check for symbol 102, the
        // one the waypoints use, avoids registering the symbols again.
        if (GetSymbolServer()->GetSymbol(102) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        view.SetScene(&scene);
        // Size, zoom and centre are set before any waypoint is made, because PointToCoordinate
        // below converts view pixels at the current zoom.
        view.SetViewSize(NRectangle(0, 0, 1920, 1080));
        view.SetZoom(10);
        view.SetCentre(CCoordinate(51.5, -0.12));
        CMapRenderer* renderer = view.GetRenderer();
        uint32_t state = 12345;
        auto next = [&state]
        {
            // The fixed seed and the unsigned wrap-around repeat the same sequence on every run.
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
            // least 0 and below 1.
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 24);
        };
        std::vector<CFeature*> members;
        for (int i = 0; i < count; i++)
        {
            auto waypoint = std::make_unique<CFeatureWaypoint>();
            waypoint->SetCoordinate(renderer->PointToCoordinate(NPoint(next() * 1920.0f, next() * 1080.0f),
                                                                scene.GetRootView(), kMapZoomCurrent));
            waypoint->SetType(102);
            members.push_back(waypoint.get());
            waypoints.push_back(std::move(waypoint));
        }
        group.SetFeatures(members);
        view.SetFeatureGroup(&group);
        auto* host = dynamic_cast<CRLayerContent*>(renderer->GetContentLayer()->GetSubviews().front());
        layer = dynamic_cast<CRFeatureLayerWaypoints*>(host->GetLayer(kCRLayerWaypoints));
    }
    ~WaypointMap()
    {
        // Members are destroyed in reverse order of declaration, so the waypoints and the group go
        // before the view. The view lets go of the group here, while both still exist.
        view.SetFeatureGroup(nullptr);
        view.SetScene(nullptr);
    }

    // The clustering rule walked plainly: each seed looks at every view left.
    std::vector<size_t> PlainClusterSizes() const
    {
        struct Entry
        {
            NPoint centre;
            bool clusterable;
        };
        std::vector<Entry> work;
        for (const auto& [content, contentView] : layer->GetContentViews())
        {
            const NRectangle frame = contentView->GetFrame();
            work.push_back(
                {NPoint(frame.origin.x + 0.5f * frame.size.width, frame.origin.y + 0.5f * frame.size.height),
                 CRFeatureLayerWaypoints::IsClusterable(contentView)});
        }
        std::vector<bool> taken(work.size(), false);
        std::vector<size_t> sizes;
        for (size_t seed = 0; seed < work.size(); seed++)
        {
            if (taken[seed])
                continue;
            taken[seed] = true;
            if (!work[seed].clusterable)
                continue;
            size_t members = 0;
            // Starting after the seed is enough: every earlier entry is already taken, as a seed
            // or as a member.
            for (size_t other = seed + 1; other < work.size(); other++)
            {
                if (taken[other] || !work[other].clusterable)
                    continue;
                const float dx = work[other].centre.x - work[seed].centre.x;
                const float dy = work[other].centre.y - work[seed].centre.y;
                // The limit is 80 pixels squared, measured from the seed and not from other
                // members, so clusters do not chain. Offsets of 48 and 64 give 2304 + 4096 = 6400
                // and stay out; 47 and 64 give 6305 and join.
                if (dx * dx + dy * dy < 6400.0f)
                {
                    taken[other] = true;
                    members++;
                }
            }
            // The count leaves out the seed, hence the + 1; a seed with no neighbour forms no
            // cluster and adds no size.
            if (members > 0)
                sizes.push_back(members + 1);
        }
        return sizes;
    }

    std::vector<size_t> LayerClusterSizes() const
    {
        std::vector<size_t> sizes;
        for (CRContentCluster* cluster : layer->GetClusters())
            sizes.push_back(cluster->GetMemberCount());
        return sizes;
    }

    FakeScene scene;
    CMapView view;
    CFeatureGroup group;
    std::vector<std::unique_ptr<CFeatureWaypoint>> waypoints;
    CRFeatureLayerWaypoints* layer = nullptr;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReclusterWaypoints(benchmark::State& state)
{
    WaypointMap map(int(state.range(0)));
    double layerTime = 0.0, plainTime = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        map.layer->Recluster();
        layerTime += Seconds(start);
        // The plain walk and the comparison run with the timer paused, so the reported time is the
        // layer's alone; the ratio comes from the two hand-kept sums.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const std::vector<size_t> plain = map.PlainClusterSizes();
        plainTime += Seconds(start);
        if (plain != map.LayerClusterSizes())
            state.SkipWithError("the layer and the plain walk form different clusters");
        state.ResumeTiming();
    }
    state.counters["clusters"] = double(map.LayerClusterSizes().size());
    state.counters["ratio"] = layerTime > 0.0 ? plainTime / layerTime : 0.0;
}
BENCHMARK(BM_ReclusterWaypoints)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
