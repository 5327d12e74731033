// Frame time of a pan in the map widget over the vector fixture pack (built
// by MakeMapPack from Tests/Fixtures/Map), on the software renderer and on
// OpenGL, in a real 1024 x 768 window. Each iteration moves the centre by 8
// pixels and repaints the viewport at once (OpenGL waits for the frame with
// glFinish); "frame_ms" is the median of 60 frames and "goal" its ratio to
// 16 ms. Run under Xvfb with both renderers interleaved: xvfb-run -a env
// QT_QPA_PLATFORM=xcb VadOdUvaruBench --benchmark_filter=BM_MapWidgetPan
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "CMapPack.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CTileRenderer.h"
#include "CTileServer.h"
#include "CTileStack.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "NThreadPool.h"
#include "TempFolder.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 60;
constexpr float kStep = 8.0f;

// Serves the render pool's hand-overs, the layers' timers and Qt's events.
void Settle(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000.0)
    {
        GetTileServer()->GetRenderPool()->WaitForTasks(-1.0);
        NMainLoop::RunFor(0.02);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Serves Qt's events until the widget's window is on the screen (at most 5 s).
bool WaitUntilExposed(QWidget& widget)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (widget.windowHandle() != nullptr && widget.windowHandle()->isExposed())
            return true;
    }
    return false;
}

void Finish(CMapWidget& widget)
{
    if (auto* gl = qobject_cast<QOpenGLWidget*>(widget.viewport()))
    {
        gl->makeCurrent();
        gl->context()->functions()->glFinish();
        gl->doneCurrent();
    }
}

void BM_MapWidgetPan(benchmark::State& state)
{
    const MapRendererCode code = state.range(0) == 0 ? kMapRendererSoftware : kMapRendererOpenGL;
    CMapWidget::PrepareApplication();
    GetApplication();
    if (QGuiApplication::platformName() == "offscreen")
    {
        state.SkipWithError("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
        return;
    }
    if (code == kMapRendererOpenGL && !CMapWidget::CanUseOpenGL(code))
    {
        state.SkipWithError("no multisampled OpenGL here");
        return;
    }
    if (!MapPackFixture::Get().IsBuilt())
    {
        state.SkipWithError("MakeMapPack could not build the fixture pack");
        return;
    }
    // Tiles rendered from the pack's layers as the application renders them,
    // cached in a folder of the run's own.
    TempFolder folder;
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    CTileStack::SetDefaultLoaderFactory(CreateTileRendererLoader);
    CMapPack pack;
    if (pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())) != kNoErr)
    {
        state.SkipWithError("the fixture pack does not read");
        return;
    }

    auto widget = std::make_unique<CMapWidget>();
    widget->SetBackgroundColor(NColor(1, 1, 1, 1));
    widget->SetRenderer(code);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setFixedSize(kWidth, kHeight);
    CMapView* map = widget->GetMapView();
    map->SetMaps({&pack});
    map->SetZoom(15);
    const CCoordinate start(51.4964, -0.1275, 0.0);
    map->SetCentre(start);
    widget->show();
    if (!WaitUntilExposed(*widget))
    {
        state.SkipWithError("the window was not shown");
        return;
    }
    Settle(3.0);

    std::vector<double> frames;
    NPoint centre = map->CoordinateToPoint(start);
    int direction = 1;
    for (auto _ : state)
    {
        frames.clear();
        for (int i = 0; i < kFrames; i++)
        {
            if (i % 30 == 0)
                direction = -direction;
            centre.x += kStep * float(direction);
            centre.y += kStep * 0.5f * float(direction);
            const auto began = std::chrono::steady_clock::now();
            map->SetCentre(map->PointToCoordinate(centre));
            widget->viewport()->repaint();
            Finish(*widget);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
            // Tiles that arrived are handed over between frames, as the event
            // loop does.
            state.PauseTiming();
            NMainLoop::RunFor(0.0);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["frame_ms"] = median;
    state.counters["goal"] = median / 16.0;
    state.SetLabel(code == kMapRendererSoftware ? "soft" : "opgl");
    if (const char* shots = getenv("TW_SCREENSHOT_DIR"))
        widget->screen()
            ->grabWindow(widget->winId())
            .save(QString::fromUtf8(shots) +
                  (code == kMapRendererSoftware ? "/pan-soft.png" : "/pan-opgl.png"));

    map->SetMaps({});
    GetTileServer()->GetRenderPool()->WaitForTasks(-1.0);
    widget.reset();
}
} // namespace

BENCHMARK(BM_MapWidgetPan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
