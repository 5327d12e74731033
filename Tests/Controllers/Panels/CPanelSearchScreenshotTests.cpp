// The search panel over the fixture city in a real window under an X
// server: a search for all places within 1 km of the map centre, its
// results in the list and on the map, and the shaded circle. Runs only when
// started by the Xvfb test; the grab is kept in the screenshot folder.
#include "../../LibTW/Renderer/PackRenderingEnvironment.h"
#include "../../LibTW/Search/SearchTestSupport.h"
#include "AppTestSupport.h"
#include "CComboBox.h"
#include "CMapPack.h"
#include "CMapView.h"
#include "CModelSearchResults.h"
#include "CPanelSearch.h"
#include "CSearchResult.h"
#include "CSymbolServer.h"
#include "CViewSearchBounds.h"
#include "CWidgetSearchShelf.h"
#include "NMainLoop.h"
#include "Scene/SceneWindowSupport.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class CPanelSearchScreenshot : public PackRenderingEnvironment
{
};
} // namespace

TEST_F(CPanelSearchScreenshot, AllPlacesAroundTheCityCentre)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder app;
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    ASSERT_TRUE(SearchTest::InstallCityPack());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
    {
        CPanelSearch panel;
        panel.GetMapView()->SetMaps({&pack});
        panel.resize(1000, 700);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.GetMapView()->SetZoom(15);
        panel.GetMapView()->SetCentre(CCoordinate(51.4985, -0.1165, 0.0));
        CComboBox* kinds = panel.GetShelf()->GetKindList();
        kinds->setCurrentIndex(1); // all places
        ASSERT_TRUE(QTest::qWaitFor(
            [&]
            {
                NMainLoop::Dispatch();
                return panel.GetSearch() != nullptr && panel.GetSearch()->IsFinished();
            },
            60000));
        EXPECT_GT(panel.GetModel()->rowCount(), 3);
        EXPECT_TRUE(panel.GetBoundsView()->IsVisible());
        SettleUntilStill(panel);
        const QImage shot = panel.screen()->grabWindow(panel.winId()).toImage();
        if (const char* shots = getenv("TW_SCREENSHOT_DIR"))
        {
            EXPECT_TRUE(shot.save(QString::fromUtf8(shots) + "/SearchPanelXvfb.png"));
        }
        panel.GetMapView()->SetMaps({});
    }
    TileTest::WaitForPool();
    EXPECT_TRUE(SearchTest::WaitForSearchThreads());
}
