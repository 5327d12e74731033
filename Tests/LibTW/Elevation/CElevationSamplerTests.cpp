#include "CElevationSampler.h"

#include "CElevationProfile.h"
#include "CMapServer.h"
#include "CTileServer.h"
#include "Geodesy.h"
#include "Tiles/TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>

using namespace TileRendererTest;

namespace
{
constexpr int32_t kZoom = 12;

// The samples of the main tile: a plane, below sea level in its corner.
double Plane(double x, double y) { return -100.0 + 3.0 * x + 2.0 * y; }

// A format-2 image of signed samples, rows padded by the given bytes.
CImage Gray16(int32_t width, int32_t height, const std::function<int16_t(int32_t, int32_t)>& sample,
              int32_t padding = 0)
{
    const int32_t rowBytes = width * 2 + padding;
    CImage image(width, height, rowBytes, kCImageFormatGray16, NData(NIndex(rowBytes) * height));
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
        {
            const int16_t value = sample(x, y);
            memcpy(image.GetData().GetMutableBytes() + size_t(y) * size_t(rowBytes) + size_t(x) * 2, &value,
                   2);
        }
    return image;
}

// The elevation pack: at zoom 12 the tile holding (51, -1) is the plane, the
// one east of it a 128-pixel tile of 500 m, the next one an RGBA image. The
// layer covers 50 to 52 N, 2 W to 0, and is installed in the map server.
class ElevationPack
{
public:
    static ElevationPack& Get()
    {
        static ElevationPack pack;
        return pack;
    }

    bool IsBuilt() const { return mBuilt; }
    const CTileLocation& Main() const { return mMain; }

    // The coordinate of a pixel point of the tile dx tiles east of the main.
    CCoordinate At(double x, double y, int32_t dx = 0, double altitude = 0.0) const
    {
        const NRectangle rect =
            GetTileServer()->GetTilePixelRect(CTileLocation(mMain.GetX() + dx, mMain.GetY(), kZoom));
        CCoordinate c = GetTileServer()->PointToCoordinate(
            NPoint(rect.origin.x + float(x), rect.origin.y + float(y)), kZoom);
        c.SetAltitude(altitude);
        return c;
    }

private:
    ElevationPack()
    {
        const NPoint point = GetTileServer()->CoordinateToPoint(CCoordinate(51.0, -1.0, 0), kZoom);
        mMain = CTileLocation(int32_t(point.x / 256.0f), int32_t(point.y / 256.0f), kZoom);
        std::vector<int16_t> plane(256 * 256);
        for (int32_t y = 0; y < 256; y++)
            for (int32_t x = 0; x < 256; x++)
                plane[size_t(y) * 256 + size_t(x)] = int16_t(Plane(x, y));
        LayerSpec layer{"height", "Elevation", {}};
        layer.tiles.push_back({mMain, MakeGray16PNG(plane, 256, 256)});
        layer.tiles.push_back({CTileLocation(mMain.GetX() + 1, mMain.GetY(), kZoom),
                               MakeGray16PNG(std::vector<int16_t>(128 * 128, 500), 128, 128)});
        layer.tiles.push_back({CTileLocation(mMain.GetX() + 2, mMain.GetY(), kZoom), SolidPNG(0x808080FF)});
        if (!mPack.Build(mFolder, {layer}))
            return;
        // Bounds of the layer: 50 to 52 N, 2 W to 0 (not the whole world).
        const std::string plist =
            mFolder / "Tiles.twmap/Contents/Resources/Region.twregion/Contents/Info.plist";
        std::string text;
        {
            std::ifstream in(plist);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string world = "{{85.0, -180.0, 0}, {-85.0, 180.0, 0}}";
        const size_t at = text.find(world);
        if (at == std::string::npos)
            return;
        text.replace(at, world.size(), "{{52.0, -2.0, 0}, {50.0, 0.0, 0}}");
        std::ofstream(plist, std::ios::trunc) << text;
        mBuilt = GetMapServer()->LoadMapPack(NFile((mFolder / "Tiles.twmap").c_str())) == kNoErr;
    }

    TempFolder mFolder;
    TilePack mPack;
    CTileLocation mMain;
    bool mBuilt = false;
};

// The lines the map layers' log receives while it lives.
class LayerLog
{
public:
    LayerLog()
    {
        CMapLayer::SetLogObserver(
            [this](const NString& line)
            {
                std::lock_guard<std::mutex> guard(mLock);
                mLines.push_back(line.GetUTF8());
            });
    }
    ~LayerLog() { CMapLayer::SetLogObserver(nullptr); }
    bool Has(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const std::string& line : mLines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex mLock;
    std::vector<std::string> mLines;
};
} // namespace

TEST(CElevationSampler, BilinearInterpolationClampsToTheImage)
{
    // 4 by 4 pixels of the plane, rows padded; one corner at the lowest
    // signed sample.
    const CImage image = Gray16(
        4, 4, [](int32_t x, int32_t y) { return x == 0 && y == 3 ? int16_t(-32768) : int16_t(Plane(x, y)); },
        6);
    struct Case
    {
        const char* name;
        double x, y;
        bool covered;
        double altitude;
    };
    for (const Case& c : {
             Case{"interior", 1.25, 1.5, true, Plane(1.25, 1.5)},
             Case{"pixel corner", 2.0, 1.0, true, Plane(2, 1)},
             Case{"last column uses itself twice", 3.5, 1.0, true, Plane(3, 1)},
             Case{"last row uses itself twice", 1.0, 3.75, true, Plane(1, 3)},
             Case{"past the small image: its last pixel", 200.0, 250.0, true, Plane(3, 3)},
             Case{"signed sample", 0.0, 3.0, true, -32768.0},
             Case{"west of the tile", -0.01, 1.0, false, 0},
             Case{"east of the tile", 256.0, 1.0, false, 0},
             Case{"south of the tile", 1.0, 300.0, false, 0},
         })
    {
        double altitude = 0.0;
        ASSERT_EQ(CElevationSampler::Interpolate(image, c.x, c.y, altitude), c.covered) << c.name;
        if (c.covered)
        {
            EXPECT_NEAR(altitude, c.altitude, 1e-4) << c.name;
        }
    }
    // The single-precision formula: top = fx s10 + (1 - fx) s00, ...
    double altitude = 0.0;
    ASSERT_TRUE(CElevationSampler::Interpolate(image, 0.3, 0.7, altitude));
    const float fx = 0.3f, fy = 0.7f;
    const float top = fx * float(Plane(1, 0)) + (1 - fx) * float(Plane(0, 0));
    const float bottom = fx * float(Plane(1, 1)) + (1 - fx) * float(Plane(0, 1));
    EXPECT_EQ(altitude, double(top * (1 - fy) + fy * bottom));

    const CImage rgba(4, 4, 16, kCImageFormatRGBA32, NData(64));
    EXPECT_FALSE(CElevationSampler::Interpolate(rgba, 1.0, 1.0, altitude)) << "not signed 16-bit samples";
    EXPECT_FALSE(CElevationSampler::Interpolate(CImage(), 1.0, 1.0, altitude));
    EXPECT_EQ(CElevationSampler::GetResolution(CCoordinateRect()), 50.0);
}

TEST(CElevationSampler, SamplesThePackTilesAndKeepsAltitudesElsewhere)
{
    ElevationPack& pack = ElevationPack::Get();
    ASSERT_TRUE(pack.IsBuilt());
    EXPECT_TRUE(
        CElevationSampler::HasElevation(CCoordinateRect(CCoordinate(51.1, -1.1), CCoordinate(50.9, -0.9))));
    EXPECT_FALSE(
        CElevationSampler::HasElevation(CCoordinateRect(CCoordinate(41.1, 9.0), CCoordinate(40.9, 9.2))));

    CElevationSampler sampler;
    // Inside the main tile: the plane (world pixels are floats at zoom 12).
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{10.25, 20.5}, {3.5, 2.25}, {200.75, 100.5}})
        EXPECT_NEAR(sampler.SampleAt(pack.At(x, y)).GetAltitude(), Plane(x, y), 0.5) << x << ", " << y;
    EXPECT_EQ(sampler.GetTileLocation(), pack.Main());
    EXPECT_LT(sampler.SampleAt(pack.At(1.0, 1.0)).GetAltitude(), -90.0) << "signed samples";

    // Outside every layer, and inside it where no tile is stored: the
    // altitude stays.
    EXPECT_EQ(sampler.SampleAt(CCoordinate(40.0, 9.0, 123.0)).GetAltitude(), 123.0);
    EXPECT_EQ(sampler.SampleAt(pack.At(10, 10, -3, 77.0)).GetAltitude(), 77.0);
    EXPECT_EQ(sampler.SampleAt(CCoordinate(51.9, -1.9, 55.0)).GetAltitude(), 55.0);
}

TEST(CElevationSampler, SmallOrForeignTilesAreReadSafelyAndLogged)
{
    ElevationPack& pack = ElevationPack::Get();
    ASSERT_TRUE(pack.IsBuilt());
    LayerLog log;
    CElevationSampler sampler;
    // A 128-pixel tile: read within its own size, everywhere 500 m.
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{5.5, 5.5}, {127.5, 60.0}, {250.0, 250.0}})
        EXPECT_NEAR(sampler.SampleAt(pack.At(x, y, 1, -1.0)).GetAltitude(), 500.0, 1e-9) << x << ", " << y;
    EXPECT_TRUE(log.Has("is 128 by 128 pixels"));
    // An RGBA tile is no elevation: the altitude stays.
    EXPECT_EQ(sampler.SampleAt(pack.At(100, 100, 2, 9.0)).GetAltitude(), 9.0);
    EXPECT_TRUE(log.Has("is not a 16-bit greyscale image"));
}

TEST(CElevationSampler, ProfileOfSampledPointsOverThePack)
{
    ElevationPack& pack = ElevationPack::Get();
    ASSERT_TRUE(pack.IsBuilt());
    CElevationSampler sampler;
    // East 50 pixels (3 m each), back again, then along the level line of the
    // plane (2 right for 3 up).
    const std::vector<std::pair<double, double>> pixels = {{5, 40}, {55, 40}, {5, 40}, {25, 10}};
    std::vector<CCoordinate> path;
    for (const auto& [x, y] : pixels)
        path.push_back(sampler.SampleAt(pack.At(x, y)));
    CElevationProfile profile;
    profile.SetCoordinates(path);
    const double east = GetCoordinateDistance(path[0], path[1]);
    const double level = GetCoordinateDistance(path[2], path[3]);
    EXPECT_NEAR(profile.GetAscent(), 150.0, 1.0);
    EXPECT_NEAR(profile.GetDescent(), 150.0, 1.0);
    EXPECT_NEAR(profile.GetClimbDistance(), east, 1e-6);
    EXPECT_NEAR(profile.GetDropDistance(), GetCoordinateDistance(path[1], path[2]), 1e-6);
    EXPECT_NEAR(profile.GetFlatDistance(), level, 1e-6);
    EXPECT_NEAR(profile.GetMinAltitude(), Plane(5, 40), 0.5);
    EXPECT_NEAR(profile.GetMaxAltitude(), Plane(55, 40), 0.5);
    EXPECT_NEAR(profile.GetDistanceAt(3), 2 * east + level, 1e-6);
}
