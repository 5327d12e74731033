#include "CCanvasSupport.h"
#include "CFont.h"
#include "GraphicsTestUtilities.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// The tangent arc from the origin towards (10, 0) and on to (10, 10): a
// line to where the arc starts, then points on the arc up to the second
// tangent point.
TEST(CCanvasSupport, FlattensTheTangentArc)
{
    auto points = CCanvasSupport::FlattenArcToPoint(0, 0, 10, 0, 10, 10, 5);
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points.front().first, 5.0, 1e-9);
    EXPECT_NEAR(points.front().second, 0.0, 1e-9);
    EXPECT_NEAR(points.back().first, 10.0, 1e-9);
    EXPECT_NEAR(points.back().second, 5.0, 1e-9);
    for (const auto& [x, y] : points)
        EXPECT_NEAR(std::hypot(x - 5.0, y - 5.0), 5.0, 0.05);

    // Points in a line draw no arc: the line goes to the first point.
    auto straight = CCanvasSupport::FlattenArcToPoint(0, 0, 10, 0, 20, 0, 5);
    ASSERT_FALSE(straight.empty());
    EXPECT_NEAR(straight.front().first, 10.0, 1e-9);
}

// One premultiplied pixel blurred spreads evenly around it, each byte alike
// whatever channel it is, and a radius of 0 leaves the pixels.
TEST(CCanvasSupport, BlursPremultipliedPixels)
{
    constexpr int kSize = 9;
    auto make = [](const uint8_t(&centre)[4])
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        std::copy(centre, centre + 4, pixels.begin() + (4 * kSize + 4) * 4);
        return pixels;
    };
    auto at = [](const std::vector<uint8_t>& pixels, int x, int y, int channel)
    { return pixels[size_t((y * kSize + x) * 4 + channel)]; };

    std::vector<uint8_t> pixels = make({40, 80, 120, 160});
    std::vector<uint8_t> untouched = pixels;
    CCanvasSupport::BlurPremultiplied(pixels.data(), kSize, kSize, kSize * 4, 0);
    EXPECT_EQ(pixels, untouched);

    CCanvasSupport::BlurPremultiplied(pixels.data(), kSize, kSize, kSize * 4, 2);
    EXPECT_LT(at(pixels, 4, 4, 3), 160);
    EXPECT_GT(at(pixels, 5, 4, 3), 0);
    EXPECT_EQ(at(pixels, 8, 4, 3), 0);
    for (int channel = 0; channel < 4; channel++)
    {
        EXPECT_EQ(at(pixels, 3, 4, channel), at(pixels, 5, 4, channel));
        EXPECT_EQ(at(pixels, 4, 3, channel), at(pixels, 4, 5, channel));
    }

    // The same bytes in another channel order blur to the same bytes.
    std::vector<uint8_t> swapped = make({120, 80, 40, 160});
    CCanvasSupport::BlurPremultiplied(swapped.data(), kSize, kSize, kSize * 4, 2);
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
        {
            EXPECT_EQ(at(swapped, x, y, 0), at(pixels, x, y, 2));
            EXPECT_EQ(at(swapped, x, y, 2), at(pixels, x, y, 0));
        }
}

TEST(CCanvasSupport, FontSubstitutesAreTheRasterCanvasOnes)
{
    PinTestFonts();
    std::map<std::string, std::string> substitutes = CFont::GetFamilySubstitutes();
    ASSERT_EQ(substitutes.count("Segoe UI"), 1u);
    EXPECT_EQ(CFont::GetInstalledFamily("Segoe UI"), substitutes["Segoe UI"]);
    EXPECT_FALSE(CFont::GetInstalledFamily("Tahoma").empty());
}
