// A scene of three layers shown in a real window under an X server and
// grabbed from the screen. Runs only when started by the Xvfb test.
#include "CCanvas.h"
#include "CSceneQt.h"
#include "CSceneView.h"
#include "QtTestApplication.h"
#include "SceneWindowSupport.h"

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace
{
class FillView : public CSceneView
{
public:
    FillView(CScene* scene, NColor color) : CSceneView(scene), mColor(color) {}
    void Draw(CCanvas& canvas) override
    {
        canvas.SetFillColor(mColor);
        canvas.FillRect(GetBounds());
    }

private:
    NColor mColor;
};

bool Near(QRgb pixel, int r, int g, int b)
{
    return std::abs(qRed(pixel) - r) <= 8 && std::abs(qGreen(pixel) - g) <= 8 &&
           std::abs(qBlue(pixel) - b) <= 8;
}
} // namespace

TEST(CSceneQt, ThreeLayersInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    CSceneQt scene;
    scene.SetFrame(NRectangle(0, 0, 120, 120));
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    NColor colors[] = {NColor(1, 0, 0, 1), NColor(0, 1, 0, 1), NColor(0, 0, 1, 0.5f)};
    NRectangle frames[] = {NRectangle(0, 0, 80, 80), NRectangle(20, 20, 80, 80), NRectangle(40, 40, 80, 80)};
    for (int i = 0; i < 3; i++)
    {
        FillView* view = new FillView(&scene, colors[i]);
        view->SetFrame(frames[i]);
        scene.GetRootView()->AddSubview(view);
    }

    QGraphicsView window(&scene);
    ASSERT_TRUE(ShowSceneWindow(window, 120, 120));
    QTest::qWait(200);

    QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shot.size(), QSize(120, 120));
    EXPECT_TRUE(Near(shot.pixel(10, 10), 255, 0, 0));       // red alone
    EXPECT_TRUE(Near(shot.pixel(30, 30), 0, 255, 0));       // green over red
    EXPECT_TRUE(Near(shot.pixel(60, 60), 0, 127, 128));     // half blue over green
    EXPECT_TRUE(Near(shot.pixel(110, 110), 127, 127, 255)); // half blue over white
    EXPECT_TRUE(Near(shot.pixel(110, 5), 255, 255, 255));   // background
}
