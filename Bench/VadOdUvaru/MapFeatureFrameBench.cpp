// A library frame over an empty map at zooms 8 and 15, drawn through the Qt
// scene: 10,000 waypoints, 100 routes of 10 legs and 100 tracks of 10,000
// samples, each laid out in the 1920 x 1080 view at the zoom measured. Each iteration builds a fresh map
// view, shows the library (the feature views, their draw data and the
// waypoint clusters: "build_ms"), ends the fade-ins, renders the frame once
// ("paint_ms") and then again without changes ("repaint_ms", the median of
// five). The ratios to the goals (250 ms for the build, 50 ms for a repaint)
// are "build_goal" and "repaint_goal". Each repaint goes beside one drawn as
// Qt's own scene render draws it, which lists and sorts every item first
// ("listing_ms", the median of five; "listing_ratio" is listing_ms over
// repaint_ms, "listing_diff" the largest channel difference of the two
// pictures). The same frame then repaints with the
// feature layers drawing their views directly, not from their images
// ("direct_ms", the median of three; "direct_ratio" is direct_ms over
// repaint_ms), and "pixel_diff" is the largest channel difference between
// the two pictures. With TW_SCREENSHOT_DIR set, both are written there. With
// TW_BUILD_ONLY set, each iteration ends after the build, for profiling it.
#include "CFeatureGroup.h"
#include "CImageEncoder.h"
#include "ImageCompareSupport.h"
#include "NFile.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CMapView.h"
#include "CRFeatureLayer.h"
#include "CRLayerContent.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSceneQt.h"
#include "CSymbolServer.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include "BenchApplication.h"
#include "FrameFeatures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;
constexpr int kWaypoints = 10000;
constexpr int kRoutes = 100;
constexpr int kRouteLegs = 10;
constexpr int kTracks = 100;
constexpr int kTrackSamples = 10000;

// The library laid out in the view at one zoom.
struct Library
{
    explicit Library(CMapView& map)
    {
        CMapRenderer* renderer = map.GetRenderer();
        auto at = [&](float x, float y) {
            return renderer->PointToCoordinate(NPoint(x, y), renderer->GetScene()->GetRootView(),
                                               kMapZoomCurrent);
        };
        FrameFeatureLayout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        layout.waypoints = kWaypoints;
        layout.routes = kRoutes;
        layout.routeLegs = kRouteLegs;
        layout.tracks = kTracks;
        layout.trackSamples = kTrackSamples;
        // Meandering loops of about 6,000 px, as ten thousand samples of a
        // few hours' walk look in a city at zoom 15.
        layout.trackMargin = 300.0f;
        layout.trackRadius = 300.0f;
        features = MakeFrameFeatures(layout, at);
        std::vector<CFeature*> members;
        for (const std::unique_ptr<CFeature>& feature : features)
            members.push_back(feature.get());
        group.SetFeatures(members);
    }

    std::vector<std::unique_ptr<CFeature>> features;
    CFeatureGroup group;
};

struct Frame
{
    explicit Frame(int32_t zoom)
    {
        scene.SetBackgroundColor(NColor(0.93f, 0.92f, 0.88f, 1.0f));
        map.SetScene(&scene);
        map.SetViewSize(NRectangle(0, 0, kWidth, kHeight));
        map.SetZoom(zoom);
        map.SetCentre(CCoordinate(51.5, -0.12));
    }
    ~Frame() { map.SetScene(nullptr); }

    CRLayerContent* GetHost()
    {
        return dynamic_cast<CRLayerContent*>(map.GetRenderer()->GetContentLayer()->GetSubviews().front());
    }

    // The feature layers that repaint from one image, drawing directly or not.
    void SetLayerImages(bool on)
    {
        for (int32_t type :
             {kCRLayerPolygons, kCRLayerTracks, kCRLayerRoutes, kCRLayerLines, kCRLayerWaypoints})
            GetHost()->GetLayer(type)->SetCachesSubviews(on);
    }

    // Every content view at its faded-in opacity at once.
    void EndFades()
    {
        CRLayerContent* host = GetHost();
        for (int32_t type = 0; type < kCRContentLayerCount; type++)
            if (CRContentLayer* layer = host->GetLayer(type))
                for (CSceneView* view : layer->GetSubviews())
                {
                    // Clusters without a badge have no size and stay out.
                    view->StopAnimation();
                    if (view->GetFrame().size.width > 0.0f)
                        view->SetOpacity(1.0f);
                }
    }

    CSceneQt scene;
    CMapView map;
};

void Save(const CImage& image, const char* kind, int32_t zoom)
{
    if (const char* folder = std::getenv("TW_SCREENSHOT_DIR"))
        CImageEncoder().WriteToFile(image, NFile((std::string(folder) + "/MapFeatureFrame-" + kind + "-" +
                                                  std::to_string(zoom) + ".png")
                                                     .c_str()));
}

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_MapFeatureFrame(benchmark::State& state)
{
    GetApplication();
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    GetMapTheme()->SetRouteWidth('mean');
    GetMapTheme()->SetTrackWidth('mean');
    const int32_t zoom = int32_t(state.range(0));
    double build = 0.0, paint = 0.0, repaint = 0.0, listing = 0.0, direct = 0.0;
    int64_t pixels = 0;
    int difference = 0, listingDifference = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto frame = std::make_unique<Frame>(zoom);
        auto library = std::make_unique<Library>(frame->map);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        frame->map.SetFeatureGroup(&library->group);
        build += Milliseconds(start);
        if (std::getenv("TW_BUILD_ONLY"))
        {
            state.PauseTiming();
            frame->map.SetFeatureGroup(nullptr);
            frame.reset();
            library.reset();
            state.ResumeTiming();
            continue;
        }

        state.PauseTiming();
        frame->EndFades();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        CImage image = frame->scene.RenderImage();
        paint += Milliseconds(start);
        pixels += int64_t(image.GetWidth()) * image.GetHeight();

        // Repaints without changes, each beside the same repaint as
        // QGraphicsScene::render draws it (listing and sorting every item
        // first), in turn.
        std::vector<double> repaints, listings;
        CImage listed;
        for (int i = 0; i < 5; i++)
        {
            start = std::chrono::steady_clock::now();
            image = frame->scene.RenderImage();
            repaints.push_back(Milliseconds(start));
            start = std::chrono::steady_clock::now();
            listed = frame->scene.RenderImageListingItems();
            listings.push_back(Milliseconds(start));
        }
        std::sort(repaints.begin(), repaints.end());
        std::sort(listings.begin(), listings.end());
        repaint += repaints[2];
        listing += listings[2];
        listingDifference = std::max(listingDifference, MaxChannelDifference(image, listed));

        state.PauseTiming();
        frame->SetLayerImages(false);
        std::vector<double> directs;
        CImage drawn;
        for (int i = 0; i < 3; i++)
        {
            start = std::chrono::steady_clock::now();
            drawn = frame->scene.RenderImage();
            directs.push_back(Milliseconds(start));
        }
        std::sort(directs.begin(), directs.end());
        direct += directs[1];
        difference = std::max(difference, MaxChannelDifference(image, drawn));
        Save(image, "images", zoom);
        Save(drawn, "direct", zoom);
        frame->map.SetFeatureGroup(nullptr);
        frame.reset();
        library.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["build_ms"] = build / n;
    state.counters["paint_ms"] = paint / n;
    state.counters["repaint_ms"] = repaint / n;
    state.counters["build_goal"] = build / n / 250.0;
    state.counters["repaint_goal"] = repaint / n / 50.0;
    state.counters["pixels"] = double(pixels) / n;
    state.counters["listing_ms"] = listing / n;
    state.counters["listing_ratio"] = repaint > 0.0 ? listing / repaint : 0.0;
    state.counters["listing_diff"] = double(listingDifference);
    state.counters["direct_ms"] = direct / n;
    state.counters["direct_ratio"] = repaint > 0.0 ? direct / repaint : 0.0;
    state.counters["pixel_diff"] = double(difference);
}
BENCHMARK(BM_MapFeatureFrame)->Arg(8)->Arg(15)->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
