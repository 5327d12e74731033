// The maps panel over three installed packs in a real window under an X
// server, grabbed once the selection has faded in. Runs only when started by
// the Xvfb test; the grab is kept in the screenshot folder.
#include "CPanelMaps.h"

#include "../../Views/AssetTestSupport.h"
#include "CWidgetAsset.h"
#include "CWidgetAssetGroup.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CPanelMapsScreenshot, ThreePacks)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "runs under the Xvfb test";
    MapPackWorld world;
    for (const TestPackDescription& description :
         {TestPackDescription{"map.road.city", "City Streets", "3.0 (2026)",
                              "(c) 2026 City Mapping Office. Road data "
                              "from the city's own survey.",
                              51.50, -0.13, QColor(60, 120, 200)},
          TestPackDescription{"map.road.county", "County Roads and Lanes of the Western Districts", "1.2",
                              "(c) County Council", 51.60, -0.30, QColor(200, 140, 40)},
          TestPackDescription{"map.topo.hills", "Hills", "1.0", "(c) Hill Survey", 51.20, -0.80,
                              QColor(90, 160, 80)}})
        ASSERT_TRUE(world.Install(description));
    world.Start();

    CPanelMaps panel(nullptr, world.state.get(), &world.server);
    panel.SetAreaHandler([](const CCoordinateRect&) {});
    panel.resize(820, 700);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_EQ(panel.GetGroups().size(), 2u);
    CWidgetAsset* first = panel.GetGroups()[0]->GetTiles()[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->GetSelectionAlpha() == 1.0f; }, 3000));
    QTest::qWait(300);

    const QImage shot = panel.screen()->grabWindow(panel.winId()).toImage();
    const char* folder = getenv("TW_SCREENSHOT_DIR");
    shot.save(QString::fromUtf8(folder != nullptr ? folder : ".") + "/MapsPanel.png");
    EXPECT_FALSE(shot.isNull());
}
