// The map widget: its scene and map view, the renderer choice and its log
// lines offscreen (software only), and under Xvfb with Mesa's software
// OpenGL two widgets sharing one context, then closing.
#include "CMapWidget.h"
#include "CCanvas.h"
#include "CSceneView.h"
#include "NListener.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The map widgets' log, in a file of its own for the life of the object.
class MapLog
{
public:
    MapLog()
    {
        mFolder.Write("Tarnwick.log", "");
        mLog = std::make_unique<CDataLog>(mFolder.File("Tarnwick.log"), false);
        CMapWidget::SetLog(mLog.get());
    }
    ~MapLog() { CMapWidget::SetLog(nullptr); }
    std::string Text() const { return mFolder.Read("Tarnwick.log"); }
    bool Has(const std::string& line) const { return Text().find("] " + line + "\n") != std::string::npos; }

private:
    TempFolder mFolder;
    std::unique_ptr<CDataLog> mLog;
};

class Recorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message != kMsgMapWidgetDestroyed)
            return;
        auto* widget = static_cast<CMapWidget*>(param);
        destroyed = widget;
        sceneStillThere = widget->GetScene() != nullptr && widget->GetMapView()->GetRenderer() != nullptr;
    }
    CMapWidget* destroyed = nullptr;
    bool sceneStillThere = false;
};
} // namespace

TEST(CMapWidget, HostsItsSceneAndMapView)
{
    GetTestApplication();
    CMapWidget widget;
    EXPECT_EQ(widget.GetRenderer(), kMapRendererSoftware);
    EXPECT_EQ(widget.sizeHint(), QSize(200, 200));
    EXPECT_EQ(widget.GetMapView()->GetScene(), widget.GetScene());
    EXPECT_EQ(widget.frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(widget.viewportUpdateMode(), QGraphicsView::MinimalViewportUpdate);
    EXPECT_EQ(widget.scene()->itemIndexMethod(), QGraphicsScene::NoIndex);

    widget.SetBackgroundColor(NColor(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(widget.GetBackgroundColor(), NColor(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(widget.backgroundBrush().color(), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f));

    widget.resize(640, 480);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_EQ(widget.GetMapView()->GetViewBounds(), NRectangle(0, 0, 640, 480));
    widget.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.GetMapView()->GetViewBounds(), NRectangle(0, 0, 300, 200));
}

TEST(CMapWidget, ViewsDrawAtTheirPlaceInAWidgetInsideAWindow)
{
    // A filled square, kept as an image between draws (as the map's
    // waypoints are) or drawn afresh each time (as its tiles are).
    class Square : public CSceneView
    {
    public:
        Square(CScene* scene, CSceneCacheMode mode, NColor colour) : CSceneView(scene), mColour(colour)
        {
            SetCacheMode(mode);
        }
        void Draw(CCanvas& canvas) override
        {
            canvas.SetFillColor(mColour);
            canvas.FillRect(GetBounds());
        }

    private:
        NColor mColour;
    };
    GetTestApplication();
    QWidget window;
    window.setFixedSize(400, 300);
    // Placed as the library window places its map: right of the source list,
    // below the tool bar.
    auto* widget = new CMapWidget(&window);
    widget->setGeometry(150, 40, 240, 240);
    widget->SetBackgroundColor(NColor(1, 1, 1, 1));
    const struct
    {
        CSceneCacheMode mode;
        NRectangle frame;
        QColor colour;
    } squares[] = {
        {kCSCacheItem, NRectangle(20, 30, 12, 12), Qt::red},
        {kCSCacheItem, NRectangle(60.5f, 30.25f, 12, 12), Qt::green},
        {kCSCacheNone, NRectangle(100, 30, 12, 12), Qt::blue},
    };
    for (const auto& square : squares)
    {
        auto* view = new Square(widget->GetScene(), square.mode,
                                NColor(float(square.colour.redF()), float(square.colour.greenF()),
                                       float(square.colour.blueF()), 1.0f));
        view->SetFrame(square.frame);
        view->SetAttributes(kCSViewHasContent);
        widget->GetScene()->GetRootView()->AddSubview(view);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Twice, so the cached squares are drawn once from their kept images.
    for (int pass = 0; pass < 2; pass++)
    {
        widget->viewport()->repaint();
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        for (const auto& square : squares)
        {
            const QPoint centre(150 + int(square.frame.origin.x) + 6, 40 + int(square.frame.origin.y) + 6);
            EXPECT_EQ(shot.pixelColor(centre), square.colour) << pass << " " << square.frame.origin.x;
            // Where a window offset counted twice would put it.
            EXPECT_NE(shot.pixelColor(centre + QPoint(150, 40)), square.colour) << pass;
        }
    }
}

TEST(CMapWidget, TellsListenersWhileItsMembersStillStand)
{
    GetTestApplication();
    Recorder recorder;
    auto widget = std::make_unique<CMapWidget>();
    CMapWidget* address = widget.get();
    widget->AddListener(&recorder);
    widget.reset();
    EXPECT_EQ(recorder.destroyed, address);
    EXPECT_TRUE(recorder.sceneStillThere);
}

TEST(CMapWidget, OffscreenStaysOnSoftwareAndSaysSo)
{
    GetTestApplication();
    if (CMapWidget::CanUseOpenGL(kMapRendererOpenGL))
        GTEST_SKIP() << "this offscreen platform has OpenGL";
    MapLog log;
    EXPECT_TRUE(CMapWidget::CanUseOpenGL(kMapRendererSoftware));
    for (MapRendererCode code : {MapRendererCode(0), MapRendererCode('abcd'), MapRendererCode('OPGL')})
        EXPECT_FALSE(CMapWidget::CanUseOpenGL(code)) << code;

    CMapWidget widget;
    widget.SetRenderer(kMapRendererOpenGL);
    EXPECT_EQ(widget.GetRenderer(), kMapRendererSoftware);
    EXPECT_TRUE(log.Has("Unable to select OpenGL, using 1936680564")) << log.Text();
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 0);
    // An unknown code changes nothing more; 'soft' goes back to minimal updates.
    widget.SetRenderer('abcd');
    EXPECT_EQ(widget.viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    widget.SetRenderer(kMapRendererSoftware);
    EXPECT_EQ(widget.viewportUpdateMode(), QGraphicsView::MinimalViewportUpdate);

    EXPECT_EQ(CMapWidget::GetBestRenderer(), kMapRendererSoftware);
    const uint32_t flags = CMapWidget::GetOpenGLVersionFlags();
    char line[80];
    if (flags == 0)
        snprintf(line, sizeof(line), "Best map renderer: Software (no OpenGL)");
    else
        snprintf(line, sizeof(line), "Best map renderer: Software (but has OpenGL, 0x%08X)", flags);
    EXPECT_TRUE(log.Has(line)) << log.Text();
}

TEST(CMapWidget, VersionFlagsHoldEveryVersionUpToTheContexts)
{
    struct Case
    {
        int major, minor;
        bool es;
        uint32_t flags;
    };
    const Case cases[] = {
        {1, 1, false, 0x1},    {1, 5, false, 0x1F},    {2, 1, false, 0x7F}, {3, 0, false, 0x107F},
        {3, 3, false, 0xF07F}, {4, 5, false, 0xFF07F}, {2, 0, true, 0x800}, {3, 2, true, 0x800},
        {1, 0, false, 0},      {1, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMapWidget::ToVersionFlags(c.major, c.minor, c.es), c.flags) << c.major << "." << c.minor;
}

// Run by the Xvfb test only, in a process of its own: the shared contexts
// are set before the application is made.
TEST(CMapWidgetXvfb, TwoWidgetsShareOneContextThenClose)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    CMapWidget::PrepareApplication();
    GetTestApplication();
    ASSERT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    MapLog log;
    ASSERT_EQ(CMapWidget::GetBestRenderer(), kMapRendererOpenGL) << log.Text();
    char line[64];
    snprintf(line, sizeof(line), "Best map renderer: OpenGL (0x%08X)", CMapWidget::GetOpenGLVersionFlags());
    EXPECT_TRUE(log.Has(line)) << log.Text();
    EXPECT_NE(CMapWidget::GetOpenGLVersionFlags() & 0x20, 0u); // at least OpenGL 2.0
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 0);

    auto first = std::make_unique<CMapWidget>();
    auto second = std::make_unique<CMapWidget>();
    first->SetBackgroundColor(NColor(0.8f, 0.1f, 0.1f, 1.0f));
    second->SetBackgroundColor(NColor(0.1f, 0.1f, 0.8f, 1.0f));
    for (CMapWidget* widget : {first.get(), second.get()})
    {
        widget->SetRenderer(kMapRendererOpenGL);
        EXPECT_EQ(widget->GetRenderer(), kMapRendererOpenGL);
        EXPECT_EQ(widget->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
        widget->resize(240, 160);
        widget->move(widget == first.get() ? 0 : 300, 0);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 2);
    auto* firstGL = qobject_cast<QOpenGLWidget*>(first->viewport());
    auto* secondGL = qobject_cast<QOpenGLWidget*>(second->viewport());
    ASSERT_NE(firstGL, nullptr);
    ASSERT_NE(secondGL, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return firstGL->context() != nullptr && secondGL->context() != nullptr; }));
    EXPECT_TRUE(QOpenGLContext::areSharing(firstGL->context(), secondGL->context()));

    // Each shows its own scene through OpenGL, as the screen shows it: the
    // map's world in the middle, the background beside it.
    // Software OpenGL on a loaded machine may take a while to show the
    // first frame, and a frame finished before the window was mapped is
    // lost to the screen: ask for a frame again while waiting for the
    // background colour to dominate.
    auto shotOf = [](CMapWidget& widget, bool red)
    {
        QImage shot;
        // The probes below tell what the wait did not find.
        (void)QTest::qWaitFor(
            [&]
            {
                widget.viewport()->update();
                shot = widget.screen()->grabWindow(widget.winId()).toImage();
                const QRgb pixel = shot.pixel(2, 40);
                return red ? qRed(pixel) > 180 && qBlue(pixel) < 80 : qBlue(pixel) > 180 && qRed(pixel) < 80;
            },
            60000);
        return shot;
    };
    const QImage firstShot = shotOf(*first, true);
    const QImage secondShot = shotOf(*second, false);
    const QRgb red = firstShot.pixel(2, 40), blue = secondShot.pixel(2, 40);
    EXPECT_TRUE(qRed(red) > 180 && qBlue(red) < 80) << std::hex << red;
    EXPECT_TRUE(qBlue(blue) > 180 && qRed(blue) < 80) << std::hex << blue;
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        firstShot.save(QString::fromUtf8(folder) + "/MapWidget-opengl.png");

    // Closing one keeps the other's context; closing both releases all.
    first.reset();
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 1);
    EXPECT_TRUE(secondGL->isValid());
    second->SetRenderer(kMapRendererSoftware);
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 0);
    EXPECT_EQ(qobject_cast<QOpenGLWidget*>(second->viewport()), nullptr);
    second->SetRenderer(kMapRendererOpenGL);
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 1);
    second.reset();
    EXPECT_EQ(CMapWidget::GetGLUserCount(), 0);
}
