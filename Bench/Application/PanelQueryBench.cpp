// The places panel over a library of 100,000 waypoints: opening it (map,
// list and their shared group built, shown and laid out) and one keystroke
// in the library window's filter (group filter, list rebuilt, the panel
// repainted), also with the map view let go of the panel's features so that
// the list's and the group's share shows. The keystrokes type "camp 4711" one letter at a time and then
// clear the field, so most keystrokes narrow and one widens. Goal: under
// 50 ms a keystroke. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include "BenchWaypoints.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CModelQueryFeatures.h"
#include "CMapView.h"
#include "CPanelQuery.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "TarnwickAppBench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// An SQLite library in a private temporary folder, filled once per size.
CFeatureLibrary& GetLibrary(int count)
{
    static std::string folder;
    if (folder.empty())
    {
        std::string pattern = "/tmp/PanelQueryBench-XXXXXX";
        folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    }
    return GetBenchLibrary(folder, count);
}

std::unique_ptr<CPanelQuery> OpenPanel(CFeatureLibrary& library)
{
    auto panel = std::make_unique<CPanelQuery>(nullptr, nullptr, &library);
    panel->resize(800, 600);
    panel->show();
    QApplication::processEvents();
    return panel;
}

void PanelOpen(benchmark::State& state)
{
    EnsureApplication();
    CFeatureLibrary& library = GetLibrary(int(state.range(0)));
    int rows = 0;
    for (auto _ : state)
    {
        auto panel = OpenPanel(library);
        rows = panel->GetModel()->rowCount();
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

void FilterKeystroke(benchmark::State& state)
{
    EnsureApplication();
    CFeatureLibrary& library = GetLibrary(int(state.range(0)));
    auto panel = OpenPanel(library);
    if (state.range(1) == 0)
    {
        panel->GetMapView()->SetFeatureGroup(nullptr);
        QApplication::processEvents();
    }
    const std::string typed = "camp 4711";
    size_t length = 0;
    for (auto _ : state)
    {
        length = length == typed.size() ? 0 : length + 1;
        panel->SetFilter(NString(typed.substr(0, length).c_str()));
        panel->repaint();
        benchmark::DoNotOptimize(panel->GetModel()->rowCount());
    }
}
} // namespace

BENCHMARK(PanelOpen)->Arg(100000)->Unit(benchmark::kMillisecond);
// The second argument: 1 with the map, 0 without.
BENCHMARK(FilterKeystroke)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
