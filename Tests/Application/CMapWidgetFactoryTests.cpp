/*
 * Makes widgets through one factory and checks that they follow state kept outside them: the packs
 * in a shared map server and the renderer in the preferences. Both are changed before and after
 * widgets are made, so creation and later updates are each covered.
 */
#include "AppTestSupport.h"
#include "CLocationServer.h"
#include "CMapPack.h"
#include "CMapState.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CMapWidgetFactory.h"
#include "MapTestSupport.h"
#include "NPreferences.h"

#include <gtest/gtest.h>
#include <memory>

TEST(CMapWidgetFactory, WidgetsShareMapsAndRendererAndGoneOnesAreForgotten)
{
    AppTestFolder test;
    NPreferences::Get()->RemoveValue(kMapStatePreference);
    // Stored before the factory exists, so the first widget must take the software renderer at
    // creation, not through a change.
    NPreferences::Get()->StoreValue(kMapRendererPreference, int64_t(kMapRendererSoftware));
    CMapServer maps;
    CLocationServer locations(nullptr, false);
    LoadTestPack(maps, test.Folder(), "map.road.a");
    CMapState state(&maps, &locations);
    CMapWidgetFactory factory(&state);

    std::unique_ptr<CMapWidget> first(factory.CreateMapWidget());
    std::unique_ptr<CMapWidget> second(factory.CreateMapWidget());
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(first->GetRenderer(), kMapRendererSoftware);
    EXPECT_FLOAT_EQ(first->GetBackgroundColor().GetRed(), 0.96f);
    EXPECT_FLOAT_EQ(first->GetBackgroundColor().GetAlpha(), 1.0f);
    EXPECT_EQ(first->GetMapView()->GetMaps(), state.GetMaps());
    ASSERT_EQ(factory.GetWidgets().size(), 2u);

    // A destroyed widget leaves the list and is not touched again.
    second.reset();
    EXPECT_EQ(factory.GetWidgets().size(), 1u);
    // This load must reach the first widget after the second is destroyed; an entry left in the
    // list could be followed to freed memory.
    LoadTestPack(maps, test.Folder(), "map.road.b");
    EXPECT_EQ(first->GetMapView()->GetMaps().size(), 2u);

    // A renderer the machine lacks is refused by every widget alike; the
    // preference change reaches all widgets, old and new.
    const MapRendererCode wanted = kMapRendererOpenGL;
    // The expected code depends on the machine, so the test holds with and without a usable
    // OpenGL.
    const MapRendererCode expected = CMapWidget::CanUseOpenGL(wanted) ? wanted : kMapRendererSoftware;
    NPreferences::Get()->StoreValue(kMapRendererPreference, int64_t(wanted));
    EXPECT_EQ(first->GetRenderer(), expected);
    std::unique_ptr<CMapWidget> third(factory.CreateMapWidget());
    EXPECT_EQ(third->GetRenderer(), expected);
    NPreferences::Get()->RemoveValue(kMapStatePreference);
    NPreferences::Get()->RemoveValue(kMapRendererPreference);
}
