#include "CPanelMaps.h"

#include "../../Views/AssetTestSupport.h"
#include "CAppConstants.h"
#include "CCheckBox.h"
#include "CItemLibraryPanel.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CWidgetAsset.h"
#include "CWidgetAssetGroup.h"
#include "CWidgetHeaderBar.h"
#include "CWidgetMapShelf.h"
#include "CWindowLibrary.h"

#include <QLayout>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// The built-in packs the panel never lists, and an internal one.
const TestPackDescription kBuiltIns[] = {{kMapAerialIdentifier, "Built-in Aerial"},
                                         {"map.elevation.osgb.europe.uk", "Built-in Elevation"},
                                         {kMapUnderlayIdentifier, "Underlay"}};

// One pack of each shown kind, two of them roads.
const TestPackDescription kShown[] = {
    {"map.road.city", "City Streets", "3.0", "(c) City", 51.50, -0.13, QColor(60, 120, 200)},
    {"map.road.county", "County Roads", "1.2", "(c) County", 51.60, -0.30, QColor(200, 140, 40)},
    {"map.topo.hills", "Hills", "1.0", "(c) Hills", 51.20, -0.80, QColor(90, 160, 80)},
    {"map.aerial.photos", "Photos", "1.0", "(c) Photos", 51.40, -0.20, QColor(110, 110, 110)},
    {"map.elevation.relief", "Relief", "1.0", "(c) Relief", 51.30, -0.50, QColor(150, 100, 60)},
    {"map.misc.trails", "Trails", "1.0", "(c) Trails", 51.70, -0.10, QColor(180, 60, 160)},
};

std::vector<std::string> Names(const std::vector<CMapPack*>& packs)
{
    std::vector<std::string> names;
    for (CMapPack* pack : packs)
        names.push_back(pack != nullptr ? Text(pack->GetName()) : "(none)");
    return names;
}

class PanelMapsTest : public ::testing::Test
{
protected:
    void Install(const std::vector<TestPackDescription>& descriptions)
    {
        for (const TestPackDescription& description : descriptions)
            ASSERT_TRUE(world.Install(description));
    }

    std::unique_ptr<CPanelMaps> Open()
    {
        auto panel = std::make_unique<CPanelMaps>(nullptr, world.state.get(), &world.server);
        panel->SetAreaHandler([this](const CCoordinateRect& area) { shownAreas.push_back(area); });
        panel->resize(800, 700);
        return panel;
    }

    // The group titles and each group's pack names.
    static std::vector<std::string> Layout(const CPanelMaps& panel)
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < panel.GetGroups().size(); ++i)
        {
            std::string row = Text(panel.GetHeaderBars()[i]->GetTitle()) + ":";
            for (const std::string& name : Names(panel.GetGroups()[i]->GetMapPacks()))
                row += " " + name;
            rows.push_back(row);
        }
        return rows;
    }

    // Every pack a tile of the panel shows is installed.
    bool TilesShowOnlyInstalledPacks(const CPanelMaps& panel)
    {
        const std::vector<CMapPack*> installed = world.server.GetMapPacks();
        auto live = [&](CMapPack* pack)
        { return pack == nullptr || std::find(installed.begin(), installed.end(), pack) != installed.end(); };
        for (CWidgetAssetGroup* group : panel.GetGroups())
            for (CMapPack* pack : group->GetMapPacks())
                if (!live(pack))
                    return false;
        return live(panel.GetShelf()->GetMapPack()) && live(panel.GetShelf()->GetTile()->GetMapPack());
    }

    MapPackWorld world;
    std::vector<CCoordinateRect> shownAreas;
};
} // namespace

// Without packs, or with only built-in and internal ones, the panel shows
// nothing and the shelf stays empty with its controls off.
TEST(CPanelMaps, NoShownPacksShowNothing)
{
    for (bool builtIns : {false, true})
    {
        SCOPED_TRACE(builtIns);
        MapPackWorld fresh;
        for (const TestPackDescription& description : kBuiltIns)
            ASSERT_TRUE(!builtIns || fresh.Install(description));
        fresh.Start();
        EXPECT_EQ(fresh.server.GetMapPacks().size(), builtIns ? 3u : 0u);
        CPanelMaps panel(nullptr, fresh.state.get(), &fresh.server);
        EXPECT_TRUE(panel.GetGroups().empty());
        EXPECT_EQ(panel.GetSelectedMapPack(), nullptr);
        EXPECT_EQ(panel.GetShelf()->GetMapPack(), nullptr);
        EXPECT_FALSE(panel.GetShelf()->GetEnableBox()->isEnabled());
        // No stretch either: the column is empty.
        EXPECT_EQ(panel.GetScrollArea()->widget()->layout()->count(), 0);
    }
}

// Groups by kind in their order, tiles by name, built-ins left out, and the
// first tile on the shelf.
TEST_F(PanelMapsTest, GroupsByKindWithTheFirstTileSelected)
{
    Install({std::begin(kBuiltIns), std::end(kBuiltIns)});
    Install({std::begin(kShown), std::end(kShown)});
    world.Start();
    auto panel = Open();
    EXPECT_EQ(Layout(*panel), (std::vector<std::string>{"Road Maps: City Streets County Roads",
                                                        "Topographic Maps: Hills", "Aerial Maps: Photos",
                                                        "Elevation Maps: Relief", "Other Maps: Trails"}));
    CMapPack* city = world.Find("map.road.city");
    EXPECT_EQ(panel->GetSelectedMapPack(), city);
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), city);
    EXPECT_EQ(Text(panel->GetShelf()->GetHeaderBar()->GetTitle()), "City Streets");
}

// Selecting a tile in one group takes the selection (with a fade) from the
// tile of another, puts its pack on the shelf and scrolls it into view.
TEST_F(PanelMapsTest, SelectionSpansTheGroups)
{
    Install({std::begin(kShown), std::end(kShown)});
    world.Start();
    auto panel = Open();
    panel->resize(400, 300);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    CWidgetAssetGroup* roads = panel->GetGroups()[0];
    CWidgetAsset* city = roads->GetTiles()[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return city->GetSelectionAlpha() == 1.0f; }, 2000));

    CWidgetAssetGroup* other = panel->GetGroups().back();
    CWidgetAsset* trails = other->GetTiles()[0];
    trails->NotifySelected();
    EXPECT_EQ(roads->GetSelectedTile(), nullptr);
    EXPECT_EQ(other->GetSelectedTile(), trails);
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), world.Find("map.misc.trails"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return city->GetSelectionAlpha() == 0.0f; }, 2000));
    EXPECT_EQ(trails->GetSelectionAlpha(), 1.0f);
    // The last group's tile is in view of the short panel.
    const QRect visible = panel->GetScrollArea()->viewport()->rect();
    const QRect tile(trails->mapTo(panel->GetScrollArea()->viewport(), QPoint(0, 0)), trails->size());
    EXPECT_TRUE(visible.intersects(tile));
    EXPECT_GT(panel->GetScrollArea()->verticalScrollBar()->value(), 0);

    panel->SelectMapPack(world.Find("map.topo.hills"));
    EXPECT_EQ(other->GetSelectedTile(), nullptr);
    EXPECT_EQ(panel->GetSelectedMapPack(), world.Find("map.topo.hills"));
}

// Double-clicking a switched-off pack switches it on and on top, turns the
// built-in aerial map off and shows the pack's area.
TEST_F(PanelMapsTest, DoubleClickOpensThePack)
{
    Install({std::begin(kBuiltIns), std::end(kBuiltIns)});
    Install({std::begin(kShown), std::begin(kShown) + 3});
    world.Start();
    CMapPack* county = world.Find("map.road.county");
    CMapPack* aerial = world.Find(kMapAerialIdentifier);
    world.state->SetAerialEnabled(true);
    world.state->SetMapEnabled(county, false);
    auto panel = Open();
    CWidgetAsset* tile = panel->GetGroups()[0]->GetTiles()[1];
    ASSERT_EQ(tile->GetMapPack(), county);

    // A double click: the first click selects, the second opens.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(75, 75));
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(75, 75));
    EXPECT_FALSE(county->HasFlags(kMapPackFlagHidden));
    EXPECT_TRUE(aerial->HasFlags(kMapPackFlagHidden));
    // On top of every map but the built-in aerial one and the overlay.
    const std::vector<CMapPack*> order = world.state->GetMaps();
    const auto at = std::find(order.begin(), order.end(), county);
    ASSERT_NE(at, order.end());
    for (auto after = at + 1; after != order.end(); ++after)
        EXPECT_NE(CMapState::GetMapKind((*after)->GetIdentifier()), 1);
    ASSERT_EQ(shownAreas.size(), 1u);
    EXPECT_EQ(shownAreas[0], county->GetBounds());
    EXPECT_FALSE(shownAreas[0].IsEmpty());
    // The panel still shows the same tiles and the shelf the opened pack.
    EXPECT_EQ(panel->GetGroups()[0]->GetTiles()[1], tile);
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), county);
    EXPECT_TRUE(panel->GetShelf()->GetEnableBox()->isChecked());

    // The shelf's reveal button opens the same way.
    panel->GetShelf()->GetRevealButton()->click();
    EXPECT_EQ(shownAreas.size(), 2u);
}

// A pack installed while the panel lives appears at once; one removed goes
// with no tile or shelf left holding it.
TEST_F(PanelMapsTest, RefillsWhenPacksComeAndGo)
{
    Install({kShown[0]});
    world.Start();
    auto panel = Open();
    EXPECT_EQ(Layout(*panel), std::vector<std::string>{"Road Maps: City Streets"});

    Install({kShown[1], kShown[2]});
    world.server.UpdateMaps();
    EXPECT_EQ(Layout(*panel),
              (std::vector<std::string>{"Road Maps: City Streets County Roads", "Topographic Maps: Hills"}));
    EXPECT_TRUE(TilesShowOnlyInstalledPacks(*panel));
    panel->SelectMapPack(world.Find("map.topo.hills"));

    // The selected pack goes: the first tile takes the selection.
    world.Uninstall("Hills");
    world.server.UpdateMaps();
    EXPECT_EQ(Layout(*panel), std::vector<std::string>{"Road Maps: City Streets County Roads"});
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), world.Find("map.road.city"));
    EXPECT_TRUE(TilesShowOnlyInstalledPacks(*panel));

    // A pack that is not selected goes: the selection stays.
    panel->SelectMapPack(world.Find("map.road.county"));
    world.Uninstall("City Streets");
    world.server.UpdateMaps();
    EXPECT_EQ(Layout(*panel), std::vector<std::string>{"Road Maps: County Roads"});
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), world.Find("map.road.county"));

    world.Uninstall("County Roads");
    world.server.UpdateMaps();
    EXPECT_TRUE(panel->GetGroups().empty());
    EXPECT_EQ(panel->GetShelf()->GetMapPack(), nullptr);
    EXPECT_FALSE(panel->GetShelf()->GetRevealButton()->isEnabled());
    // The replaced widgets go with the next turn of the event loop.
    QTest::qWait(1);
}

// The library window's maps entry gets this panel.
TEST_F(PanelMapsTest, IsTheLibraryWindowsMapsPanel)
{
    CItemLibraryPanel item(nullptr, NString(kSourceMaps));
    std::unique_ptr<CLibraryPanel> panel(CWindowLibrary::CreateDefaultPanel(nullptr, &item));
    EXPECT_NE(dynamic_cast<CPanelMaps*>(panel.get()), nullptr);
}
