// The search panel (shown offscreen, 900 x 700):
//  - BM_SearchBatches: 10,000 results arriving in ten batches of 1,000, each
//    taken into the list, the map group and the map (time per batch, and the
//    last batch, which holds all 10,000, alone);
//  - BM_TypedSearchToFirstResults: an address typed into the shelf and Find
//    pressed, until the first results are in the list, on a synthetic city
//    of 20,000 roads with its addresses and places (goal: under 100 ms).
// The city is made once by MakeMapPack into BenchData/SearchCity beside the
// benchmark. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and compare the medians.
#include "CFeatureWaypoint.h"
#include "CLineEdit.h"
#include "CMapServer.h"
#include "CMapView.h"
#include "CModelSearchResults.h"
#include "CPanelSearch.h"
#include "CPushButton.h"
#include "CComboBox.h"
#include "CSearchResult.h"
#include "CSearchServer.h"
#include "CThreadSearch.h"
#include "CWidgetSearchShelf.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
void StartApplication()
{
    static int argc = 1;
    static char name[] = "SearchPanelBench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Results without a search thread, filled by the benchmark.
class BatchServer : public CSearchServer
{
public:
    std::unique_ptr<CSearchResult> Search(const CSearchQuery&) override
    {
        auto result = std::make_unique<CSearchResult>();
        last = result.get();
        return result;
    }
    CSearchResult* last = nullptr;
};

std::vector<std::unique_ptr<CFeatureWaypoint>> MakeItems(int first, int count)
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> items;
    for (int i = first; i < first + count; ++i)
    {
        auto item = std::make_unique<CFeatureWaypoint>();
        item->SetName(NString(("Shop " + std::to_string((i * 7919) % 10007)).c_str()));
        item->SetType(118);
        item->SetCoordinate(CCoordinate(51.0 + 0.0005 * (i % 100), -1.0 + 0.0005 * (i / 100), 0.0));
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<CPanelSearch> ShowPanel(CSearchServer* server, const CCoordinate& centre, int32_t zoom)
{
    auto panel = std::make_unique<CPanelSearch>(nullptr, server);
    panel->resize(900, 700);
    panel->show();
    QApplication::processEvents();
    panel->GetMapView()->SetZoom(zoom);
    panel->GetMapView()->SetCentre(centre);
    return panel;
}

void BM_SearchBatches(benchmark::State& state)
{
    StartApplication();
    BatchServer server;
    auto panel = ShowPanel(&server, CCoordinate(51.025, -0.975, 0.0), 13);
    CComboBox* kinds = panel->GetShelf()->GetKindList();
    constexpr int kBatches = 10, kBatchSize = 1000;
    double all = 0.0, last = 0.0;
    int rows = 0, kind = 3;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new category search; the old results go.
        kind = kind == 3 ? 4 : 3;
        kinds->setCurrentIndex(kind);
        std::vector<std::vector<std::unique_ptr<CFeatureWaypoint>>> batches;
        for (int b = 0; b < kBatches; ++b)
            batches.push_back(MakeItems(b * kBatchSize, kBatchSize));
        state.ResumeTiming();
        for (int b = 0; b < kBatches; ++b)
        {
            const auto start = std::chrono::steady_clock::now();
            server.last->AddResults(std::move(batches[size_t(b)]), b + 1 == kBatches);
            const double seconds = Seconds(start);
            all += seconds;
            if (b + 1 == kBatches)
                last += seconds;
        }
        rows = panel->GetModel()->rowCount();
    }
    if (rows != kBatches * kBatchSize)
        state.SkipWithError("the list does not hold every result");
    state.counters["ms/batch"] = 1000.0 * all / double(state.iterations() * kBatches);
    state.counters["ms/last batch"] = 1000.0 * last / double(state.iterations());
}
BENCHMARK(BM_SearchBatches)->Unit(benchmark::kMillisecond);

// The synthetic city: a grid of 20,000 roads from (51, -1), 0.001 degrees
// apart, with its addresses (placed along the roads) and its places in one
// pack, installed once.
bool InstallCity()
{
    static const bool installed = []
    {
        const std::string folder = std::string(TW_BENCH_DATA) + "/SearchCity";
        const std::string pack = folder + "/SearchCity.twmap";
        std::filesystem::create_directories(folder);
        if (!std::filesystem::exists(pack))
        {
            if (!RunProgram({TW_MAKEMAPPACK, "synthetic", folder, "20000"}).Succeeded())
                return false;
            const ProgramRun run =
                RunProgram({TW_MAKEMAPPACK, "pack", pack, "--identifier", "map.bench.searchcity", "--name",
                            "Search City", "--copyright", "Benchmark", "--info-url",
                            "https://example.invalid/city", "--region", "City,city.region", "--layer",
                            "city.tnet.1,Transport,Roads," + folder + "/roads.geojson,packed", "--layer",
                            "city.places.1,Places,Places," + folder + "/places.geojson", "--layer",
                            "city.geoc.1,Geocoding,Addresses," + folder + "/addresses.geojson"});
            if (!run.Succeeded())
                return false;
        }
        const NStatus status = GetMapServer()->LoadMapPack(NFile(pack.c_str()));
        return status == kNoErr || status == kNErrDuplicate;
    }();
    return installed;
}

void BM_TypedSearchToFirstResults(benchmark::State& state)
{
    StartApplication();
    if (!InstallCity())
    {
        state.SkipWithError("the synthetic city could not be made");
        return;
    }
    // The middle of the city, the map a few streets across.
    auto panel = ShowPanel(nullptr, CCoordinate(51.035, -0.965, 0.0), 15);
    CWidgetSearchShelf* shelf = panel->GetShelf();
    CModelSearchResults* model = panel->GetModel();
    const char* const texts[] = {"12 Row 35 Street", "7 Column 40 Avenue", "Row 30 Street",
                                 "Column 33 Avenue"};
    size_t next = 0;
    int64_t found = 0;
    for (auto _ : state)
    {
        const char* text = texts[next++ % std::size(texts)];
        shelf->GetAddressField()->SetText(text);
        const auto start = std::chrono::steady_clock::now();
        shelf->GetFindButton()->click();
        NMainLoop::RunUntil([&] { return model->rowCount() > 0 || panel->GetSearch()->IsFinished(); }, 30.0);
        state.SetIterationTime(Seconds(start));
        found += model->rowCount();
        state.PauseTiming();
        NMainLoop::RunUntil([&] { return panel->GetSearch()->IsFinished(); }, 30.0);
        state.ResumeTiming();
    }
    panel.reset();
    NMainLoop::RunUntil([] { return CThreadSearch::GetRunningCount() == 0; }, 30.0);
    if (found == 0)
        state.SkipWithError("no address was found");
    state.counters["first rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypedSearchToFirstResults)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
