// The library window over the fixture map pack (made by MakeMapPack from the
// GeoJSON sources of Tests/Fixtures/Map) with a GPX file imported, shown in a
// real window under an X server and grabbed. Runs only when started by the
// Xvfb test; the grab is kept in the screenshot folder.
#include "CWindowLibrary.h"

#include "AppTestSupport.h"
#include "CCoordinateRect.h"
#include "CFeatureGroup.h"
#include "CCommandCentre.h"
#include "CFeatureLibrary.h"
#include "CGeoServer.h"
#include "CMapServer.h"
#include "CMapState.h"
#include "CMapView.h"
#include "CSplitter.h"
#include "CToolBarItem.h"
#include "CToolBarLibrary.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
// The fixture pack in the folder; false when the tool failed.
bool MakeFixturePack(const std::string& tool, const std::string& pack)
{
    const std::string source = std::string(TW_FIXTURES) + "/Map/";
    std::vector<std::string> command = {tool,
                                        "pack",
                                        pack,
                                        "--identifier",
                                        "map.road.test.city",
                                        "--name",
                                        "Test City",
                                        "--copyright",
                                        "Test copyright",
                                        "--info-url",
                                        "https://example.invalid/city",
                                        "--region",
                                        "City,city.region"};
    const char* layers[][3] = {{"city.tnet.1,Transport,Roads,", "roads", ",packed"},
                               {"city.geoc.1,Geocoding,Addresses,", "addresses", ""},
                               {"city.land.1,Land,Land,", "land", ""},
                               {"city.landmass.1,Landmass,Landmass,", "landmass", ""},
                               {"city.shore.1,Shoreline,Shoreline,", "shoreline", ""},
                               {"city.water.1,Water,Water,", "water", ""},
                               {"city.borders.1,Borders,Borders,", "borders", ""},
                               {"city.poi.1,PointOfInterest,POI,", "poi", ""},
                               {"city.places.1,Places,Places,", "places", ""}};
    for (const auto& layer : layers)
    {
        command.push_back("--layer");
        command.push_back(std::string(layer[0]) + source + layer[1] + ".geojson" + layer[2]);
    }
    return RunProgram(command, 120.0).Succeeded();
}

// Serves the map's renderers and Qt's painting for a while.
void Serve(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000.0))
    {
        NMainLoop::RunFor(0.05);
        QTest::qWait(50);
    }
}
} // namespace

TEST(LibraryWindowScreenshot, FixturePackWithAnImportedWalk)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder test;
    // The pack goes into the user's maps folder, where the services find it
    // when they start, as at the program's start.
    const char* tool = getenv("TW_MAKEMAPPACK_PROGRAM");
    const bool withPack = tool != nullptr && *tool != 0;
    const NFile pack(NString(
        (GetMapServer()->GetUserMapsFolder().GetPath().GetUTF8() + std::string("/Test City.twmap")).c_str()));
    if (withPack)
    {
        ASSERT_TRUE(MakeFixturePack(tool, pack.GetPath().GetUTF8()));
    }
    GetGeoServer()->Start(NString("Tarnwick"));
    Serve(0.5);
    if (withPack && GetMapServer()->FindMapPack(NString("map.road.test.city")) == nullptr)
    {
        ASSERT_EQ(GetMapServer()->LoadMapPack(pack), kNoErr);
    }

    // The window's commands, as the application's menus make them.
    const std::pair<int32_t, const char*> commands[] = {
        {1400, "ToolbarLibraryMove"},   {1401, "ToolbarLibrarySelect"},   {1402, "ToolbarLibraryZoom"},
        {1403, "ToolbarLibraryRuler"},  {1404, "ToolbarLibraryWaypoint"}, {1405, "ToolbarLibraryRoute"},
        {1201, "ToolbarLibrarySearch"}, {1202, "ToolbarLibraryNavigate"}, {1204, "ToolbarLibraryAerial"},
        {1205, "ToolbarLibraryWeb"},    {1206, "ToolbarLibraryEarth"},
    };
    for (const auto& [id, key] : commands)
        CCommandCentre::Get()->CreateAction(id, NString(key, -1, kNStringEncodingUTF8));

    const std::string gpx = test.Folder() / "City Walk.gpx";
    std::ofstream(gpx) << R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="LibraryWindowScreenshot" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="51.5004" lon="-0.1260"><name>Lakeside Bench</name></wpt>
<wpt lat="51.4960" lon="-0.1300"><name>Corner Cafe</name></wpt>
<wpt lat="51.4985" lon="-0.1240"><name>Bandstand</name></wpt>
<trk><name>Morning Walk</name><trkseg>
<trkpt lat="51.4923" lon="-0.1291"/><trkpt lat="51.4950" lon="-0.1275"/><trkpt lat="51.4980" lon="-0.1262"/>
<trkpt lat="51.5004" lon="-0.1260"/>
</trkseg></trk>
</gpx>
)";

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
    CWindowLibrary::SetLibrary(&library);
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    window->resize(1100, 720);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->ImportFiles({NFile(gpx.c_str())}, nullptr), kNoErr);
    ASSERT_NE(window->GetCurrentPanel(), nullptr);
    Serve(0.5); // laid out at its final size
    if (CMapView* view = window->GetCurrentPanel()->GetMapView())
        view->ShowRect(CCoordinateRect(CCoordinate(51.503, -0.133), CCoordinate(51.490, -0.121)));
    if (CFeatureGroup* group = window->GetCurrentPanel()->GetMapContent())
    {
        EXPECT_EQ(group->GetCount(false), 4);
        group->SetSelection({group->GetFeatures(false).front()});
    }
    Serve(3.0);

    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/LibraryWindow.png");
    EXPECT_FALSE(shot.isNull());

    // At the window's preferred size the tool bar shows every item, the
    // filter field too.
    window->resize(window->sizeHint());
    Serve(1.0);
    EXPECT_EQ(window->width(), 800);
    EXPECT_TRUE(window->GetToolBar()->GetFilterItem()->isVisibleTo(window->GetToolBar()));
    const QImage preferred = window->screen()->grabWindow(window->winId()).toImage();
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        preferred.save(QString::fromUtf8(folder) + "/LibraryWindowPreferredSize.png");
    delete window;
    CWindowLibrary::SetLibrary(nullptr);
    GetGeoServer()->Stop();
}
