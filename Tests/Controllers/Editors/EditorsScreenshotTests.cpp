// The route and track editors below a map of the vector fixture pack in a
// real window, under Xvfb: each editor's summary and graph pages are saved
// to TW_SCREENSHOT_DIR and checked by a few pixel probes.
#include "CEditorRoute.h"
#include "CEditorTrack.h"

#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CGraphWidget.h"
#include "CLabel.h"
#include "CMapPack.h"
#include "CMapWidget.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSegmentedButton.h"
#include "CSymbolServer.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "EditorTestSupport.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "Tiles/TileTestSupport.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Close to the middle route point built below (51.4963, -0.1283), so the route lies across the
// centre of the map.
const CCoordinate kCentre(51.4964, -0.1275, 0.0);

// A window with the map above and the host stack of the editor below.
struct EditorWindow
{
    EditorWindow()
    {
        window.resize(1000, 720);
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        map = new CMapWidget;
        // With stretch 1 the map takes whatever height the fixed pane leaves, that is 720 less
        // kEditorPaneHeight, less any change the layout makes to the window.
        box->addWidget(map, 1);
        stack = new CStackedWidget;
        stack->SetTransitionDuration(0.0);
        stack->setFixedHeight(kEditorPaneHeight);
        box->addWidget(stack);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. A failed read is therefore reported, but construction goes on.
        EXPECT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
        map->GetMapView()->SetMaps({&pack});
        map->GetMapView()->ShowCoordinate(kCentre, 15);
    }

    CEditorContext Context(CFeature* feature)
    {
        CEditorContext context;
        context.mapView = map->GetMapView();
        context.feature = feature;
        context.hostStack = stack;
        return context;
    }

    // Serves the tile pool's hand-overs, the layers' timers and Qt's painting
    // until two grabs 100 ms apart are the same (at most 10 s).
    QImage Shoot(const char* name)
    {
        // Running out of time is not an error in itself: the last grab is saved and returned even
        // if the picture was still changing, and the caller's pixel checks decide.
        QElapsedTimer clock;
        clock.start();
        QImage shot, previous;
        while (clock.elapsed() < 10000)
        {
            // Each pass serves three sources in turn: the pool's jobs, the application's main loop
            // and Qt's event loop. Leaving one out could make two grabs look equal while work is
            // still waiting.
            TileTest::WaitForPool();
            NMainLoop::RunFor(0.05);
            QTest::qWait(50);
            // One fixed format without alpha makes the comparison, and the colours counted in
            // CountInk, depend on colour alone.
            shot =
                window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            // The first grab is compared with a null image and cannot match, so at least two
            // passes are made.
            if (shot == previous)
                break;
            previous = shot;
        }
        if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
            shot.save(QString::fromUtf8(folder) + "/" + name + ".png");
        return shot;
    }

    // Pixels of the widget's area in the shot that differ from its most
    // common colour.
    static int CountInk(const QImage& shot, const QWidget* widget, const QWidget* window)
    {
        // Widget coordinates are used directly as pixel positions in the shot, which holds only at
        // a scale factor of 1 and while the widget lies wholly inside the window.
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        std::map<QRgb, int> counts;
        // QRect's bottom() and right() name the last row and column inside the area, hence the
        // inclusive comparisons.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[shot.pixel(x, y)];
        int most = 0;
        for (const auto& entry : counts)
            most = std::max(most, entry.second);
        // The most common colour is taken as background. An area of 100 by 20 with 1900 background
        // pixels gives 2000 - 1900 = 100, and a blank widget gives 0.
        return area.width() * area.height() - most;
    }

    CWidget window;
    // The layout makes the window the parent of the map and the stack, so these pointers do not
    // own anything.
    CMapWidget* map = nullptr;
    CStackedWidget* stack = nullptr;
    CMapPack pack;
};
} // namespace

TEST(EditorsScreenshot, RouteAndTrackEditorsOverTheFixturePack)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder test;
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    // Gentle hills along the river: 8 to 48 m.
    CEditorElevation::SetSource({[](const CCoordinateRect&) { return true; },
                                 [](const CCoordinate& c)
                                 {
                                     CCoordinate sampled(c);
                                     // One full wave spans 2π / 900, about 0.007 degrees of
                                     // latitude, so the route's 0.008 degrees cover slightly more
                                     // than one. At the first point, 51.4923, the sine of 2.07 is
                                     // about 0.88 and the altitude about 45.6 m.
                                     sampled.SetAltitude(28.0 +
                                                         20.0 * std::sin((c.GetLatitude() - 51.49) * 900.0));
                                     return sampled;
                                 }});

    CFeatureRoute route;
    route.SetName("Lambeth Bridge to the Lake");
    std::vector<CRouteSegment*> segments;
    const char* names[] = {"Lambeth Bridge", "", "The Lake"};
    for (int i = 0; i < 3; ++i)
    {
        // The squared term bends the line: the longitudes are -0.1291, -0.1283 and -0.1259, while
        // the latitude rises evenly by 0.004.
        auto* segment = new CRouteSegment(CCoordinate(51.4923 + 0.004 * i, -0.1291 + 0.0008 * i * i));
        segment->GetRoutePoint()->SetName(names[i]);
        segment->GetRoutePoint()->SetType(i == 0 ? 102 : (i == 2 ? 104 : 45));
        segments.push_back(segment);
    }
    route.InsertSegments(segments, kSegmentIndexEnd);

    {
        // The block ends the life of the window and the editor before the route they show goes out
        // of scope.
        EditorWindow host;
        auto* editor = new CEditorRoute;
        host.stack->addWidget(editor);
        editor->AttachEditor(host.Context(&route));
        host.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        editor->RefreshEditor();
        editor->UpdateFields();
        const QImage summary = host.Shoot("EditorRouteSummary");
        // A label with no text would be a single colour and count 0, so more than 20 shows that
        // something was drawn. The map and the graph must pass a much higher bar.
        EXPECT_GT(EditorWindow::CountInk(summary, editor->GetFigure(0), &host.window), 20);
        EXPECT_GT(EditorWindow::CountInk(summary, host.map, &host.window), 1000);

        editor->GetPageSelector()->SetSelection(kRoutePageElevation);
        const QImage graph = host.Shoot("EditorRouteElevation");
        EXPECT_GT(EditorWindow::CountInk(graph, editor->GetGraph(), &host.window), 1000);
        editor->GetPageSelector()->SetSelection(kRoutePageDetails);
        // This page is only saved for viewing; no pixels are checked.
        host.Shoot("EditorRouteDetails");
        // Detaching comes before the host is destroyed, while the map view and the stack named in
        // the context still exist.
        editor->DetachEditor(editor->GetContext());
    }

    CFeatureTrack track;
    track.SetName("Morning run");
    std::vector<CTrackSample*> samples;
    for (int i = 0; i < 400; ++i)
    {
        auto* sample = new CTrackSample();
        // t runs from 0 to 0.9975, so the latitude climbs by almost 0.008 degrees while the sine
        // swings the longitude by up to 0.003 either way.
        const double t = i / 400.0;
        sample->SetCoordinate(CCoordinate(51.4923 + 0.008 * t, -0.1291 + 0.003 * std::sin(t * 6.0), 0.0));
        // The speed swings between 1.5 and 3.5 over about three waves, which gives the speed graph
        // a curve to draw rather than a flat line.
        sample->SetVelocity(CVelocity(float(2.5 + std::sin(t * 20.0)), 0.0f, 0.0f));
        // Samples are 4 seconds apart, so the last one lies 1596 seconds after the first.
        sample->SetTime(NDate(800000000.0 + 4.0 * i));
        samples.push_back(sample);
    }
    auto* trackSegment = new CTrackSegment();
    trackSegment->SetSamples(samples);
    track.SetSegments({trackSegment});
    {
        EditorWindow host;
        auto* editor = new CEditorTrack;
        host.stack->addWidget(editor);
        editor->AttachEditor(host.Context(&track));
        host.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        editor->RefreshEditor();
        const QImage summary = host.Shoot("EditorTrackSummary");
        EXPECT_GT(EditorWindow::CountInk(summary, editor->GetFigure(kTrackFigureSpeedAvg), &host.window), 20);
        editor->GetPageSelector()->SetSelection(kTrackPageSpeed);
        const QImage speed = host.Shoot("EditorTrackSpeed");
        EXPECT_GT(EditorWindow::CountInk(speed, editor->GetSpeedGraph(), &host.window), 1000);
        editor->GetPageSelector()->SetSelection(kTrackPageElevation);
        host.Shoot("EditorTrackElevation");
        editor->DetachEditor(editor->GetContext());
    }
    TileTest::WaitForPool();
    // The source is set through a static call and would outlast this test, so it is cleared once
    // the pool has finished.
    CEditorElevation::SetSource({});
}
