// Typing in the library window's filter field over a library of 100,000
// waypoints with the places panel current: the keystrokes type "camp 4711"
// one letter at a time and then clear the field. The filter waits for a pause
// in the typing: the keystroke runs measure what typing costs (the field's
// text, the window repainted), the pass runs the filtering itself (the
// panel's map content and list, the counts of the filter label, the status
// bar). The content runs put a panel with the same content and no views in
// the places panel's stead, to show the window's own share. Goal: under 50 ms
// a keystroke. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include "CApplication.h"
#include "CDeviceManager.h"
#include "CFeatureGroup.h"
#include "BenchWaypoints.h"
#include "CFeatureLibrary.h"
#include "CItemLibraryPanel.h"
#include "CFeatureWaypoint.h"
#include "CLocationServer.h"
#include "CSearchField.h"
#include "CToolBarLibrary.h"
#include "CWindowLibrary.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string& Folder()
{
    static std::string folder;
    if (folder.empty())
    {
        std::string pattern = "/tmp/LibraryWindowBench-XXXXXX";
        folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    }
    return folder;
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "TarnwickAppBench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window's preferences and data stay in the private folder.
    setenv("XDG_CONFIG_HOME", Folder().c_str(), 1);
    setenv("XDG_DATA_HOME", Folder().c_str(), 1);
    static CApplication* application = new CApplication(argc, argv);
    (void)application;
}

// An SQLite library in the private folder, filled once.
CFeatureLibrary& GetLibrary(int count) { return GetBenchLibrary(Folder(), count); }

// A panel with the library's features as its content and nothing that
// shows them: the window's own share of a keystroke (group filter, the
// counts of the label, the status bar).
class ContentPanel : public CLibraryPanel
{
public:
    explicit ContentPanel(CFeatureLibrary& library) { mGroup.SetFeatures(library.GetFeatures({})); }
    CFeatureGroup* GetMapContent() override { return &mGroup; }

private:
    CFeatureGroup mGroup;
};

void TypeInWindow(benchmark::State& state, bool contentOnly, bool atOnce)
{
    EnsureApplication();
    CWindowLibrary::SetFilterDelay(atOnce ? 0.0 : kLibraryFilterDelay);
    CFeatureLibrary& library = GetLibrary(int(state.range(0)));
    CLocationServer server(nullptr, false);
    CDeviceManager manager(&server);
    if (contentOnly)
        CWindowLibrary::SetPanelFactory(
            [&library](CWindowLibrary* window, CItemLibraryPanel* item) -> CLibraryPanel*
            {
                if (item->GetKey() == NString("content.locations"))
                    return new ContentPanel(library);
                return CWindowLibrary::CreateDefaultPanel(window, item);
            });
    CWindowLibrary::SetLibrary(&library);
    CWindowLibrary::SetDeviceServices(&manager, &server);
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    window->resize(1000, 700);
    window->show();
    window->SelectPanel(NString("content.locations"));
    QApplication::processEvents();

    CSearchField* field = window->GetToolBar()->GetSearchField();
    const std::string typed = "camp 4711";
    size_t length = 0;
    for (auto _ : state)
    {
        length = length == typed.size() ? 0 : length + 1;
        field->SetSearchText(NString(typed.substr(0, length).c_str()));
        window->repaint();
        benchmark::DoNotOptimize(window->GetFilterLabel());
    }
    delete window;
    CWindowLibrary::SetLibrary(nullptr);
    CWindowLibrary::SetDeviceServices(nullptr, nullptr);
    CWindowLibrary::SetPanelFactory({});
    CWindowLibrary::SetFilterDelay(kLibraryFilterDelay);
}

// A keystroke while typing (the filter waits for a pause), and the filter
// pass itself (run at once).
void WindowFilterKeystroke(benchmark::State& state) { TypeInWindow(state, false, false); }
void WindowFilterKeystrokeContentOnly(benchmark::State& state) { TypeInWindow(state, true, false); }
void WindowFilterPass(benchmark::State& state) { TypeInWindow(state, false, true); }
void WindowFilterPassContentOnly(benchmark::State& state) { TypeInWindow(state, true, true); }
} // namespace

BENCHMARK(WindowFilterKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFilterKeystrokeContentOnly)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFilterPass)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFilterPassContentOnly)->Arg(100000)->Unit(benchmark::kMillisecond);
