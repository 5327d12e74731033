// Opening the route editor on a 10,000-point route and the track editor on a
// 100,000-sample track, and one keystroke in each editor's name field (the
// key event, the refill it causes and the events it queues). Elevation comes
// from a stand-in plane, so the route's path is sampled as over real data.
// Goals: open under 300 ms, a keystroke under 16 ms. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians.
#include "../VadOdUvaru/BenchApplication.h"
#include "CEditorElevation.h"
#include "CEditorRoute.h"
#include "CEditorTrack.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CLineEdit.h"
#include "CMapView.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Altitude depends on latitude alone: 100 at 50 N and 50 more per degree, so the route's last
// point, at 58.9991 N, gets about 550. The source is set through a static call, so both benchmark
// templates install it before they build an editor.
void UsePlaneElevation()
{
    // The first callback accepts whatever rectangle it is asked about, so the plane answers
    // everywhere.
    CEditorElevation::SetSource({[](const CCoordinateRect&) { return true; },
                                 [](const CCoordinate& c)
                                 {
                                     CCoordinate sampled(c);
                                     sampled.SetAltitude(100.0 + 50.0 * (c.GetLatitude() - 50.0));
                                     return sampled;
                                 }});
}

// 10,000 points on a line 1,000 km long.
std::unique_ptr<CFeatureRoute> MakeRoute()
{
    auto route = std::make_unique<CFeatureRoute>();
    route->SetName("Long way");
    std::vector<CRouteSegment*> segments;
    // Each point lies 0.0009 degrees, about 100 m, north of the one before. The longitude steps
    // through seven values and falls back to -1.0, which makes the line a zigzag.
    for (int i = 0; i < 10000; ++i)
        segments.push_back(new CRouteSegment(CCoordinate(50.0 + 0.0009 * i, -1.0 + 0.0001 * (i % 7))));
    route->InsertSegments(segments, kSegmentIndexEnd);
    return route;
}

// 100,000 samples a second apart, without altitudes.
std::unique_ptr<CFeatureTrack> MakeTrack()
{
    auto track = std::make_unique<CFeatureTrack>();
    track->SetName("Long walk");
    std::vector<CTrackSample*> samples;
    // Latitude grows by about 1.1 m a sample, up to 50.99999, while the speed cycles through five
    // values from 1.1 to 1.5.
    for (int i = 0; i < 100000; ++i)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(50.0 + 0.00001 * i, -1.0));
        sample->SetVelocity(CVelocity(1.1f + 0.1f * float(i % 5), 0.0f, 0.0f));
        sample->SetTime(NDate(800000000.0 + i));
        samples.push_back(sample);
    }
    auto* segment = new CTrackSegment();
    segment->SetSamples(samples);
    track->SetSegments({segment});
    return track;
}

// The queued events are run before returning, so work that attaching and refreshing put off still
// counts towards the opening time.
template <class Editor> std::unique_ptr<Editor> Open(CMapView& view, CFeature* feature)
{
    auto editor = std::make_unique<Editor>();
    editor->resize(1000, 300);
    CEditorContext context;
    context.mapView = &view;
    context.feature = feature;
    editor->AttachEditor(context);
    editor->RefreshEditor();
    QCoreApplication::processEvents();
    return editor;
}

// sendEvent delivers each key before it returns, which lets the events live on the stack;
// processEvents then runs what they queued.
void TypeKey(CFeatureEditor& editor)
{
    CLineEdit* field = editor.GetNameField();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
    QCoreApplication::processEvents();
}

template <class Editor, class Maker> void BenchOpen(benchmark::State& state, const Maker& make)
{
    // Qt needs its application object before the first widget, so this precedes the view and the
    // editor.
    GetApplication();
    UsePlaneElevation();
    auto feature = make();
    CMapView view;
    for (auto _ : state)
    {
        auto editor = Open<Editor>(view, feature.get());
        // Teardown is kept out of the measurement. The reset has to happen inside the pause, or
        // the editor would be destroyed at the end of the scope with the clock running.
        state.PauseTiming();
        editor->DetachEditor(editor->GetContext());
        editor.reset();
        state.ResumeTiming();
    }
}

// One editor serves every iteration and the name field is not reset between them, so opening stays
// untimed and edits carry over.
template <class Editor, class Maker> void BenchKeystroke(benchmark::State& state, const Maker& make)
{
    GetApplication();
    UsePlaneElevation();
    auto feature = make();
    CMapView view;
    auto editor = Open<Editor>(view, feature.get());
    editor->GetNameField()->setFocus();
    for (auto _ : state)
        TypeKey(*editor);
    // Detached while the view and feature still exist; the locals then go in reverse order, editor
    // first.
    editor->DetachEditor(editor->GetContext());
}

void BM_RouteEditorOpen(benchmark::State& state) { BenchOpen<CEditorRoute>(state, MakeRoute); }
void BM_RouteEditorKeystroke(benchmark::State& state) { BenchKeystroke<CEditorRoute>(state, MakeRoute); }
void BM_TrackEditorOpen(benchmark::State& state) { BenchOpen<CEditorTrack>(state, MakeTrack); }
void BM_TrackEditorKeystroke(benchmark::State& state) { BenchKeystroke<CEditorTrack>(state, MakeTrack); }
} // namespace

BENCHMARK(BM_RouteEditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteEditorKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackEditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackEditorKeystroke)->Unit(benchmark::kMillisecond);
