// Installed map packs for the tests of the maps panel and its widgets: packs
// made by the map-pack builder (one square of land each, an icon of a
// colour), copied into the user's maps folder of a data folder of the test's
// own, and a map server and map state over them.
#pragma once

#include "AppTestSupport.h"
#include "CLocationServer.h"
#include "CMapPack.h"
#include "CMapServer.h"
#include "CMapState.h"
#include "FeatureTestSupport.h"
#include "NListener.h"
#include "NPreferences.h"
#include "ReferenceProgram.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TestPackDescription
{
    std::string identifier;
    std::string name;
    std::string version = "1.0";
    std::string copyright = "(c) Test Maps";
    // The south-west corner of the pack's square of land, 0.01 degrees wide.
    double latitude = 51.50;
    double longitude = -0.13;
    QColor icon = QColor(70, 130, 90);
};

// The pack's bundle, built once per process into a folder that no test
// writes to afterwards; empty when the builder failed.
inline std::string BuildTestPack(const TestPackDescription& description)
{
    static TempFolder templates;
    static std::map<std::string, std::string> built;
    const std::string key = description.identifier + "|" + description.name + "|" + description.version +
                            "|" + description.copyright + "|" + std::to_string(description.latitude) + "|" +
                            std::to_string(description.longitude) + "|" +
                            description.icon.name().toStdString();
    if (auto found = built.find(key); found != built.end())
        return found->second;
    const std::string folder = templates / std::to_string(built.size());
    std::filesystem::create_directories(folder);

    const double s = description.latitude, w = description.longitude, n = s + 0.01, e = w + 0.01;
    auto point = [](double lon, double lat)
    { return "[" + std::to_string(lon) + "," + std::to_string(lat) + "]"; };
    std::ofstream(folder + "/land.geojson")
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","id":1,"properties":{"CLASS":42},)"
        << R"("geometry":{"type":"Polygon","coordinates":[[)" << point(w, s) << "," << point(e, s) << ","
        << point(e, n) << "," << point(w, n) << "," << point(w, s) << "]]}}]}";

    QImage icon(128, 122, QImage::Format_ARGB32);
    icon.fill(description.icon);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(description.icon.lighter(170), 9));
        painter.drawLine(0, 100, 128, 30);
        painter.setPen(QPen(description.icon.darker(160), 5));
        painter.drawLine(30, 0, 70, 122);
    }
    icon.save(QString::fromStdString(folder + "/Icon.png"));

    const std::string bundle = folder + "/" + description.identifier + ".twmap";
    const ProgramRun run =
        RunProgram({TW_MAKEMAPPACK, "pack", bundle, "--identifier", description.identifier, "--name",
                    description.name, "--version", description.version, "--copyright", description.copyright,
                    "--info-url", "https://example.invalid/" + description.identifier, "--icon",
                    folder + "/Icon.png", "--region", "Land," + description.identifier + ".region", "--layer",
                    description.identifier + ".land,Land,Land," + folder + "/land.geojson"},
                   60.0);
    built[key] = run.Succeeded() ? bundle : std::string();
    return built[key];
}

// A data folder with a maps folder, a map server started over it and a map
// state of the test's own (first start: no stored state).
class MapPackWorld
{
public:
    MapPackWorld() : mHome("HOME", mHomeFolder.Path())
    {
        NPreferences::Get()->RemoveValue(kMapStatePreference);
        std::filesystem::create_directories(MapsFolder());
    }
    ~MapPackWorld()
    {
        state.reset();
        if (mStarted)
            server.Stop();
        NPreferences::Get()->RemoveValue(kMapStatePreference);
    }
    MapPackWorld(const MapPackWorld&) = delete;
    MapPackWorld& operator=(const MapPackWorld&) = delete;

    std::string MapsFolder() const { return test.Folder() / "Tarnwick/Maps"; }

    // Copies the built pack into the maps folder as "<file name>.twmap".
    bool Install(const TestPackDescription& description, const std::string& fileName = "")
    {
        const std::string bundle = BuildTestPack(description);
        if (bundle.empty())
            return false;
        std::filesystem::copy(
            bundle, MapsFolder() + "/" + (fileName.empty() ? description.name : fileName) + ".twmap",
            std::filesystem::copy_options::recursive);
        return true;
    }
    void Uninstall(const std::string& fileName)
    {
        std::filesystem::remove_all(MapsFolder() + "/" + fileName + ".twmap");
    }

    // Starts the server over the installed packs and makes the map state.
    void Start()
    {
        server.Start(NString("Tarnwick"));
        mStarted = true;
        state = std::make_unique<CMapState>(&server, &locations);
    }

    CMapPack* Find(const std::string& identifier) const
    {
        return server.FindMapPack(NString(identifier.c_str()));
    }

    AppTestFolder test;
    CMapServer server;
    CLocationServer locations{nullptr, false};
    std::unique_ptr<CMapState> state;

private:
    TempFolder mHomeFolder;
    ScopedEnv mHome;
    bool mStarted = false;
};
