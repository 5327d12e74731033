// A user's session with the map tools in a real window under an X server:
// a route of four points drawn with the route tool, one of its points
// dragged with the hand tool, two undos and a redo, then a measurement with
// the ruler. The library objects are checked after each step and the window
// is grabbed at the end. Runs only when started by the Xvfb test.
#include "../../LibTW/Renderer/PackRenderingEnvironment.h"
#include "../../LibTW/Tiles/TileRendererTestSupport.h"
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CMapAnnotation.h"
#include "CMapPack.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRLayerContent.h"
#include "CRTool.h"
#include "CRToolRuler.h"
#include "CRToolsLayer.h"
#include "CRoutePoint.h"
#include "CRouteServer.h"
#include "CSceneQt.h"
#include "CSymbolServer.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "NUndoManager.h"
#include "QtTestApplication.h"
#include "SceneWindowSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Stands in for the library window: takes the routes the tools make, shows
// them in the group, selects them and records their addition as a step of
// the user's history.
class LibraryStandIn : public NListener
{
public:
    LibraryStandIn(CMapView& map, CFeatureGroup& group) : mMap(map), mGroup(group) { map.AddListener(this); }
    ~LibraryStandIn() override
    {
        for (const auto& route : routes)
            mRoutes.RemoveRoute(route.get());
        mRoutes.Stop();
        mGroup.RemoveAllFeatures();
    }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message != kMsgMapViewFeaturesCreated)
            return;
        for (CFeature* feature : *static_cast<std::vector<CFeature*>*>(param))
        {
            routes.emplace_back(static_cast<CFeatureRoute*>(feature));
            // The route server keeps it routed, as for the library's routes.
            mRoutes.AddRoute(routes.back().get());
            Show(feature, true);
        }
    }

    void Show(CFeature* feature, bool shown)
    {
        std::vector<CFeature*> members = mGroup.GetFeatures(false);
        if (shown)
            members.push_back(feature);
        else
            members.erase(std::remove(members.begin(), members.end(), feature), members.end());
        mGroup.SetFeatures(members);
        if (shown)
            mGroup.SetSelection({feature});
        mMap.RecordUndo([this, feature, shown] { Show(feature, !shown); }, "Add Route", false);
    }

    bool IsShown(CFeature* feature) const { return mGroup.IsMember(feature); }

    std::vector<std::unique_ptr<CFeatureRoute>> routes;

private:
    CMapView& mMap;
    CFeatureGroup& mGroup;
    CRouteServer mRoutes;
};

class MapToolSession : public PackRenderingEnvironment
{
protected:
    static QImage Settle(QGraphicsView& window) { return SettleUntilStill(window); }

    // The pointer moves there, as the user's hand would move it.
    static void MoveTo(QGraphicsView& window, QPoint at)
    {
        QCursor::setPos(window.viewport()->mapToGlobal(at));
        QTest::mouseMove(window.viewport(), at);
        QTest::qWait(10);
    }
    // A click, then the second press as Qt delivers it (a double click
    // event) and its release.
    static void DoubleClick(QGraphicsView& window, QPoint at)
    {
        Click(window, at);
        QTest::mouseDClick(window.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(window.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(10);
    }
    // Kept in the build folder for a look.
    static void Save(const QImage& shot, const char* name)
    {
        if (const char* screenshots = getenv("TW_SCREENSHOT_DIR"))
            shot.save(QString::fromUtf8(screenshots) + "/" + name);
    }
    static void Click(QGraphicsView& window, QPoint at)
    {
        MoveTo(window, at);
        QTest::mouseClick(window.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(10);
    }
};

bool IsRulerGreen(QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) < 90 && qBlue(pixel) < 90; }

// Whether a pixel within three of the point satisfies the test.
template <class Test> bool Around(const QImage& shot, QPoint at, Test test)
{
    for (int dx = -3; dx <= 3; dx++)
        for (int dy = -3; dy <= 3; dy++)
            if (shot.rect().contains(at + QPoint(dx, dy)) && test(shot.pixel(at + QPoint(dx, dy))))
                return true;
    return false;
}

double MetresBetween(const CCoordinate& a, const CCoordinate& b) { return GetCoordinateDistance(a, b); }

CRTool* ActiveTool(CMapView& map)
{
    for (CSceneView* view : map.GetRenderer()->GetContentLayer()->GetSubviews())
        if (auto* host = dynamic_cast<CRLayerContent*>(view))
            if (auto* tools = dynamic_cast<CRToolsLayer*>(host->GetLayer(kCRToolsLayerType)))
                return tools->GetActiveTool();
    return nullptr;
}
} // namespace

TEST_F(MapToolSession, DrawDragUndoRedoAndMeasureInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
    // The symbols of the route's pins, as the service hub starts them.
    if (GetSymbolServer()->GetSymbol(kWaypointTypePinGreen) == nullptr)
        GetSymbolServer()->RegisterSymbols();

    const int32_t size = 768;
    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    NUndoManager undo;
    CFeatureGroup group;
    CMapView map;
    map.SetUndoManager(&undo);
    map.SetFeatureGroup(&group);
    LibraryStandIn library(map, group);
    map.SetScene(&scene);
    map.SetMaps({&pack});
    map.SetViewSize(NRectangle(0, 0, float(size), float(size)));
    map.SetZoom(15);
    map.SetCentre(CCoordinate(51.5013, -0.1161, 0.0));

    QGraphicsView window(&scene);
    ASSERT_TRUE(ShowSceneWindow(window, size, size));
    const QImage empty = Settle(window);
    // The window's pixels are the scene's points; their coordinates.
    auto coordinateAt = [&](QPoint at)
    {
        const NPoint scenePoint(float(at.x()), float(at.y()));
        return map.GetRenderer()->PointToCoordinate(
            CSceneView::ConvertPoint(scenePoint, nullptr, map.GetRenderer()->GetMapLayerView()), nullptr, -2);
    };
    auto near = [](const CCoordinate& a, const CCoordinate& b) { return MetresBetween(a, b) < 10.0; };

    // Four points with the route tool, the last one by a double click.
    map.SetTool(kMapToolRoute);
    const std::vector<QPoint> points = {QPoint(180, 200), QPoint(420, 240), QPoint(560, 430),
                                        QPoint(300, 560)};
    for (size_t i = 0; i + 1 < points.size(); i++)
        Click(window, points[i]);
    MoveTo(window, points.back());
    QTest::qWait(800); // the preview's fade
    Save(Settle(window), "MapToolSession-drawing.png");
    DoubleClick(window, points.back());
    Settle(window);
    ASSERT_EQ(library.routes.size(), 1u);
    CFeatureRoute* route = library.routes.front().get();
    ASSERT_EQ(route->GetCount(), 4);
    std::vector<CCoordinate> placed;
    for (size_t i = 0; i < points.size(); i++)
    {
        placed.push_back(route->GetRoutePoint(NIndex(i))->GetCoordinate());
        EXPECT_TRUE(near(placed[i], coordinateAt(points[i]))) << "point " << i;
    }
    EXPECT_EQ(route->GetRoutePoint(0)->GetType(), kWaypointTypePinGreen);
    EXPECT_EQ(route->GetRoutePoint(1)->GetType(), kWaypointTypeDotWhite);
    EXPECT_EQ(route->GetRoutePoint(3)->GetType(), kWaypointTypePinRed);
    EXPECT_FALSE(route->IsSet(kLibraryObjectEditing));
    EXPECT_TRUE(group.IsSelected(route));
    const QImage drawn = Settle(window);
    Save(drawn, "MapToolSession-route.png");
    auto changed = [&](const QImage& shot, QPoint at)
    { return Around(shot, at, [&](QRgb pixel) { return pixel != empty.pixel(at); }); };
    for (size_t i = 0; i + 1 < points.size(); i++)
        EXPECT_TRUE(changed(drawn, (points[i] + points[i + 1]) / 2)) << "leg " << i;

    // The hand tool drags the selected route's second point.
    map.SetTool(kMapToolMove);
    const QPoint from = points[1], to(470, 150);
    MoveTo(window, from);
    QTest::mousePress(window.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Moves of the pressed mouse (the X pointer stays: a real pointer motion
    // without the button would end the press).
    for (int step = 1; step <= 8; step++)
    {
        QTest::mouseMove(window.viewport(), from + (to - from) * step / 8);
        QTest::qWait(10);
    }
    QTest::mouseRelease(window.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    Save(Settle(window), "MapToolSession-dragged.png");
    EXPECT_TRUE(near(route->GetRoutePoint(1)->GetCoordinate(), coordinateAt(to)));
    for (NIndex i : {0, 2, 3})
        EXPECT_TRUE(near(route->GetRoutePoint(i)->GetCoordinate(), placed[size_t(i)])) << "point " << i;

    // Undo twice: the drag, then the route's addition; redo brings the
    // route back with the point where it was drawn.
    undo.Undo();
    EXPECT_TRUE(near(route->GetRoutePoint(1)->GetCoordinate(), placed[1]));
    undo.Undo();
    EXPECT_FALSE(library.IsShown(route));
    undo.Redo();
    EXPECT_TRUE(library.IsShown(route));
    ASSERT_EQ(route->GetCount(), 4);
    for (size_t i = 0; i < points.size(); i++)
        EXPECT_TRUE(near(route->GetRoutePoint(NIndex(i))->GetCoordinate(), placed[i])) << "point " << i;

    // The ruler: two legs, the total at the pointer in the user's units.
    map.SetTool(kMapToolRuler);
    const QPoint r1(120, 660), r2(420, 660), r3(520, 560);
    Click(window, r1);
    MoveTo(window, r2);
    Click(window, r2);
    MoveTo(window, r3);
    auto* ruler = dynamic_cast<CRToolRuler*>(ActiveTool(map));
    ASSERT_NE(ruler, nullptr);
    ASSERT_EQ(ruler->GetPoints().size(), 3u);
    const double total =
        MetresBetween(coordinateAt(r1), coordinateAt(r2)) + MetresBetween(coordinateAt(r2), coordinateAt(r3));
    // The X server's own motion event for an earlier pointer move can arrive
    // after the last one on a loaded machine: move again until the last wins.
    (void)QTest::qWaitFor(
        [&]
        {
            if (std::abs(ruler->GetTotalDistance() - total) <= 5.0)
                return true;
            MoveTo(window, r3);
            return false;
        },
        3000);
    EXPECT_NEAR(ruler->GetTotalDistance(), total, 5.0);
    ASSERT_NE(ruler->GetStatusAnnotation(), nullptr);
    EXPECT_EQ(ruler->GetStatusAnnotation()->GetText(),
              CUnitConverter::GetShared()->FormatDistance(ruler->GetTotalDistance()));

    QTest::qWait(800); // the balloon's fade
    QImage shot = Settle(window);
    Save(shot, "MapToolSession.png");
    ASSERT_EQ(shot.size(), QSize(size, size));
    // The ruler's line along its first leg, the total in a dark balloon over
    // the pointer, and the route's legs where they were drawn.
    EXPECT_TRUE(Around(shot, QPoint(200, r1.y()), IsRulerGreen)) << std::hex << shot.pixel(200, r1.y());
    EXPECT_TRUE(Around(shot, r3 + QPoint(15, -30), [](QRgb pixel) { return qGray(pixel) < 90; }));
    for (size_t i = 0; i + 1 < points.size(); i++)
        EXPECT_TRUE(changed(shot, (points[i] + points[i + 1]) / 2)) << "leg " << i;

    map.SetScene(nullptr);
}
