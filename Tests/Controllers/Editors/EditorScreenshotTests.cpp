// The waypoint editor under a map of the vector fixture pack, in a real
// window under an X server, grabbed from the screen. Runs only when started
// by the Xvfb test.
#include "../../LibTW/Renderer/PackRenderingEnvironment.h"
#include "../../LibTW/Tiles/TileRendererTestSupport.h"
#include "CEditorWaypoint.h"
#include "CFeatureWaypoint.h"
#include "CLineEdit.h"
#include "CMapPack.h"
#include "CMapView.h"
#include "CSceneQt.h"
#include "CSymbolServer.h"
#include "CTableWaypointTypes.h"
#include "EditorTestSupport.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "Scene/SceneWindowSupport.h"

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
class EditorScreenshot : public PackRenderingEnvironment
{
};

QImage GrabWindow(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// Does nothing when TW_SCREENSHOT_DIR is unset, and the result of the save is dropped, so a folder
// that cannot be written never fails the test.
void Save(const QImage& shot, const char* name)
{
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/" + name);
}
} // namespace

TEST_F(EditorScreenshot, TheWaypointEditorUnderTheFixturePack)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder app;
    // Registration is skipped when symbol 102 is already there, as it can be if an earlier test in
    // the same process registered the set.
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);

    // The same two numbers size the view, the window and the checks on the grab, so a change here
    // carries through to all of them.
    const int width = 900, mapHeight = 360;
    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    CMapView map;
    map.SetScene(&scene);
    // The map gets the address of the pack. The pack is declared before the scene and the map, so
    // it is destroyed after both.
    map.SetMaps({&pack});
    map.SetViewSize(NRectangle(0, 0, float(width), float(mapHeight)));
    const CCoordinate position(51.4964, -0.1275);
    map.SetZoom(15);
    map.SetCentre(position);

    CFeatureWaypoint waypoint;
    waypoint.SetName("St John's Church at the Square");
    waypoint.SetDescription("Rebuilt after 1941; the crypt holds a café.\nOpen daily from nine.");
    waypoint.SetUrl("www.example.org/st-johns");
    waypoint.SetType(104);
    waypoint.SetCoordinate(position);
    CFeatureGroup content;
    content.SetFeatures({&waypoint});
    map.SetFeatureGroup(&content);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* view = new QGraphicsView(&scene, &window);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFixedSize(width, mapHeight);
    // The window is the Qt parent of the editor, the view and the layout and deletes them; none
    // may be deleted here as well.
    auto* editor = new CEditorWaypoint(&window);
    editor->setFixedHeight(kEditorPaneHeight);
    layout->addWidget(view);
    layout->addWidget(editor);
    window.setFixedSize(width, mapHeight + kEditorPaneHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    CEditorContext context;
    context.mapView = &map;
    context.feature = &waypoint;
    editor->AttachEditor(context);
    editor->RefreshEditor();
    SettleUntilStill(window);
    QImage shot = GrabWindow(window);
    Save(shot, "EditorScreenshot-waypoint.png");
    // A grab is measured in device pixels, so this also requires a scale factor of 1. The pixel
    // probe below relies on that, because it uses widget coordinates.
    ASSERT_EQ(shot.size(), QSize(width, mapHeight + kEditorPaneHeight));
    EXPECT_EQ(editor->GetTypeTable()->GetSelectedType(), 104);
    // The fields stand inside the window, over the dark background.
    const QRect name = editor->GetNameField()->geometry().translated(
        editor->GetNameField()->parentWidget()->mapTo(&window, QPoint(0, 0)));
    EXPECT_TRUE(window.rect().contains(name)) << name.x() << "," << name.y();
    // The probe sits 5 pixels in from the bottom left corner, inside the editor pane and well
    // below the map. A grey value under 128 counts as dark.
    const QRgb below = shot.pixel(5, mapHeight + kEditorPaneHeight - 5);
    EXPECT_LT(qGray(below), 128) << std::hex << below;

    // Degrees and minutes and seconds lay the rows out again.
    ScopedCoordinateFormat format(kCoordinateSeconds);
    SettleUntilStill(window);
    Save(GrabWindow(window), "EditorScreenshot-waypoint-seconds.png");
    format.Set(kCoordinateGrid);
    SettleUntilStill(window);
    Save(GrabWindow(window), "EditorScreenshot-waypoint-grid.png");

    // The editor lets go while the map and the waypoint still exist. The group and the waypoint
    // are declared after the map and are destroyed before it, so the map must drop its pointer to
    // the group first.
    editor->DetachEditor(context);
    map.SetFeatureGroup(nullptr);
    map.SetScene(nullptr);
    TileTest::WaitForPool();
}
