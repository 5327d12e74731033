#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CImageEncoder.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "FeatureTestSupport.h"
#include "MapPackTestSupport.h"
#include "NBundle.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// A one-colour PNG of that size.
void WritePNG(const TempFolder& folder, const std::string& name, int32_t size, uint8_t red)
{
    CImage image(size, size, 0, kCImageFormatRGBA32);
    uint8_t* pixels = image.GetData().GetMutableBytes();
    for (int32_t i = 0; i < size * size; ++i)
    {
        pixels[4 * i] = red;
        pixels[4 * i + 3] = 255;
    }
    std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
    ASSERT_EQ(CImageEncoder().WriteToFile(image, folder.File(name)), kNoErr) << name;
}

uint8_t RedOf(const CSymbol* symbol) { return symbol->GetImage().GetData().GetBytes()[0]; }
} // namespace

// The application's own catalogue: every number has its named, drawn symbol.
TEST(CSymbolServer, CatalogueFromTheApplicationResources)
{
    CSymbolServer server;
    EXPECT_EQ(server.GetSymbol(1), nullptr);
    MessageRecorder recorder(&server);
    server.RegisterSymbols();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgSymbolServerStarted});

    struct Case
    {
        int32_t number;
        const char* name;
        float anchorY;
    };
    for (const Case& c :
         {Case{0, "Waypoint", 0.9f}, Case{1, "Abbey", 0.5f}, Case{15, "Bus Stop", 0.9f},
          Case{45, "White Dot", 0.5f}, Case{58, "Geocache", 0.5f}, Case{83, "Number 0", 0.9f},
          Case{92, "Number 9", 0.9f}, Case{93, "Opera", 0.5f}, Case{99, "Black Pin", 0.9f},
          Case{102, "Green Pin", 0.9f}, Case{104, "Red Pin", 0.9f}, Case{153, "Windmill", 0.9f},
          Case{155, "Zoo", 0.5f}, Case{156, "Unknown", 0.5f}, Case{-1, "Unknown", 0.5f}})
    {
        const CSymbol* symbol = server.GetSymbol(c.number);
        ASSERT_NE(symbol, nullptr) << c.number;
        EXPECT_EQ(Text(symbol->GetName()), c.name) << c.number;
        EXPECT_EQ(symbol->GetAnchor().x, 0.5f) << c.number;
        EXPECT_EQ(symbol->GetAnchor().y, c.anchorY) << c.number;
    }

    // 156 distinct named images of 32 pixels, none of them the unknown one.
    std::set<std::string> names;
    for (int32_t number = 0; number < kWaypointSymbolCount; ++number)
    {
        const CSymbol* symbol = server.GetSymbol(number);
        names.insert(Text(symbol->GetName()));
        EXPECT_EQ(symbol->GetImage().GetWidth(), 32) << number;
        EXPECT_EQ(symbol->GetImage().GetHeight(), 32) << number;
        EXPECT_NE(symbol->GetImage().GetData(), server.GetSymbol(-1)->GetImage().GetData()) << number;
    }
    EXPECT_EQ(names.size(), size_t(kWaypointSymbolCount));

    // A route shows the route symbol whatever number it might carry; a
    // waypoint shows the symbol of its type.
    CFeatureRoute route;
    CFeatureLine line;
    CFeatureWaypoint waypoint;
    waypoint.SetType(58);
    EXPECT_EQ(Text(server.GetFeatureSymbol(&waypoint)->GetName()), "Geocache");
    waypoint.SetType(104);
    EXPECT_EQ(Text(server.GetFeatureSymbol(&route)->GetName()), "Route");
    EXPECT_EQ(Text(server.GetFeatureSymbol(&line)->GetName()), "Line");
    EXPECT_EQ(server.GetFeatureSymbol(&waypoint), server.GetSymbol(104));

    // Registering again rebuilds without a second catalogue; Stop empties it.
    server.RegisterSymbols();
    EXPECT_EQ(recorder.Count(kMsgSymbolServerStarted), 2u);
    EXPECT_EQ(Text(server.GetSymbol(58)->GetName()), "Geocache");
    server.Stop();
    EXPECT_EQ(server.GetSymbol(58), nullptr);
    EXPECT_EQ(server.GetFeatureSymbol(&route), nullptr);
}

// The names behind the keys "Waypoint" + name and the images name + ".png".
TEST(CSymbolServer, WaypointSymbolNames)
{
    struct Case
    {
        int32_t number;
        const char* name;
    };
    for (const Case& c : {Case{1, "Abbey"}, Case{45, "DotWhite"}, Case{58, "Geocache"}, Case{83, "Number0"},
                          Case{99, "PinBlack"}, Case{102, "PinGreen"}, Case{104, "PinRed"}, Case{155, "Zoo"}})
        EXPECT_STREQ(GetWaypointSymbolName(c.number), c.name) << c.number;
    for (int32_t number : {0, 156, -1})
        EXPECT_EQ(GetWaypointSymbolName(number), nullptr) << number;
}

// A missing image takes "Unknown.png" and keeps its name; missing folders
// leave their part of the catalogue to the default symbol.
TEST(CSymbolServer, MissingImagesAndFolders)
{
    TempFolder bundle;
    const std::string geo = "Contents/Resources/GeoServer/";
    bundle.Write("Contents/Resources/en.lproj/GeoServer.strings",
                 "SymbolUnknown = \"Nothing\";\nWaypointZoo = \"Animals\";\nWaypointAbbey = \"Monks\";\n"
                 "FeatureRoute = \"Way\";\n");
    WritePNG(bundle, geo + "Unknown.png", 4, 7);
    WritePNG(bundle, geo + "Features/Route.png", 4, 20);
    WritePNG(bundle, geo + "Waypoints/Abbey.png", 6, 30);
    MapPackTest::ScopedMainBundle main(bundle.File());

    CSymbolServer server;
    server.RegisterSymbols();
    const CSymbol* zoo = server.GetSymbol(155);
    EXPECT_EQ(Text(zoo->GetName()), "Animals");
    EXPECT_EQ(RedOf(zoo), 7);
    EXPECT_EQ(RedOf(server.GetSymbol(1)), 30);
    EXPECT_EQ(server.GetSymbol(1)->GetImage().GetWidth(), 6);
    EXPECT_EQ(Text(server.GetSymbol(2)->GetName()), ""); // no text in the table
    CFeatureRoute route;
    EXPECT_EQ(RedOf(server.GetFeatureSymbol(&route)), 20);
    EXPECT_EQ(Text(server.GetFeatureSymbol(&route)->GetName()), "Way");

    // Without "Waypoints" only the default answers for numbers.
    std::filesystem::remove_all(bundle / (geo + "Waypoints"));
    server.RegisterSymbols();
    EXPECT_EQ(server.GetSymbol(1), server.GetSymbol(-1));
    EXPECT_EQ(Text(server.GetSymbol(1)->GetName()), "Nothing");
    EXPECT_EQ(Text(server.GetFeatureSymbol(&route)->GetName()), "Way");

    // Without "GeoServer" there is nothing at all.
    std::filesystem::remove_all(bundle / geo);
    MessageRecorder recorder(&server);
    server.RegisterSymbols();
    EXPECT_EQ(server.GetSymbol(-1), nullptr);
    EXPECT_TRUE(recorder.Messages().empty());
}
