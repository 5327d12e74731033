/*
 * Checks how positions and zooms are read from map links and KML texts, and how links are made for
 * several map sites. Most tests call the static functions DecodeLocation and MakeURL, which work
 * on a MapSiteLocation; one goes through the encoder interface, where the same link becomes a
 * feature. The grid tests tie the inverse projection to the forward conversions from Geodesy.h.
 * The last test makes sure that the number format of the active locale does not reach the
 * program's own view link.
 */
#include "CEncoderURL.h"

#include "Geodesy.h"
#include "SimpleFormatPeer.h"

#include <gtest/gtest.h>

using namespace SimpleFormatPeer;

namespace
{
// One text to read, with the position and zoom expected from it.
struct LinkCase
{
    const char* text;
    double latitude;
    double longitude;
    // The scale depends on the reader: some links give a level such as 9, others a fraction such
    // as 10/19.
    float zoom;
};
} // namespace

TEST(CEncoderURL, ReadsSiteLinks)
{
    // The same level can mean different zooms. For bing.com lvl=10 becomes 9, for live.com 10/19;
    // Google's z=12 becomes 11, while with spn beside it z=4 leads to 10. Multimap's 14 becomes
    // 13/17 and Yahoo's mag=4 becomes 14/17. In KML a range of 49000000 gives 0, half of that
    // 1/17, a range of 1 the full 1, and a point without a range 8/17. KML coordinates name the
    // longitude first. Upper-case keys and schemes are accepted as well.
    const LinkCase cases[] = {
        {"http://www.bing.com/maps/?v=2&cp=51.5~-0.12&lvl=10", 51.5, -0.12, 9.0f},
        {"http://maps.live.com/?v=2&CP=51.5~-0.12&LVL=10", 51.5, -0.12, 10.0f / 19.0f},
        {"http://maps.google.co.uk/maps?f=q&ll=51.5,-0.12&spn=0.1,0.2&z=4", 51.5, -0.12, 10.0f},
        {"http://maps.google.de/maps?q=x&ll=48.1,11.5&z=12", 48.1, 11.5, 11.0f},
        {"http://maps.google.com/maps?q=x&sll=48.1,11.5&z=12", 48.1, 11.5, 11.0f},
        {"<kml xmlns=\"http://earth.google.com/kml/2.2\"><LookAt><longitude>8.5</longitude>"
         "<latitude>47.25</latitude><range>49000000</range></LookAt></kml>",
         47.25, 8.5, 0.0f},
        {"<kml xmlns=\"http://earth.google.com/kml/2.2\"><latitude>47.25</latitude>"
         "<longitude>8.5</longitude><range>1</range></kml>",
         47.25, 8.5, 1.0f},
        {"<kml xmlns=\"http://earth.google.com/kml/2.2\"><latitude>47.25</latitude>"
         "<longitude>8.5</longitude><range>24500000</range></kml>",
         47.25, 8.5, 1.0f / 17.0f},
        {"<kml xmlns=\"http://earth.google.com/kml/2.2\"><Point><coordinates>\n  8.5,47.25,0\n"
         "</coordinates></Point></kml>",
         47.25, 8.5, 8.0f / 17.0f},
        {"http://www.multimap.com/map/browse.cgi?map=51.5,-0.12|14", 51.5, -0.12, 13.0f / 17.0f},
        {"http://www.multimap.com/map/browse.cgi?lat=51.5&lon=-0.12&scale=10000", 51.5, -0.12, 16.0f / 17.0f},
        {"http://www.multimap.com/map/browse.cgi?lat=51.5&lon=-0.12&scale=9999", 51.5, -0.12, 1.0f},
        {"http://www.multimap.com/map/browse.cgi?lat=51.5&lon=-0.12&scale=40000000", 51.5, -0.12,
         5.0f / 17.0f},
        {"twik://view?&lat=51.123456&lon=-0.654321&zoom=12", 51.123456, -0.654321, 12.0f / 17.0f},
        {"TWIK://View?&lat=1.5&lon=2.5&zoom=17", 1.5, 2.5, 1.0f},
        {"http://maps.yahoo.com/#mvt=m&lat=40.7&lon=-74.0&mag=4", 40.7, -74.0, 14.0f / 17.0f},
    };
    for (const LinkCase& c : cases)
    {
        // A new location for each case, so that nothing from the previous link can make a field
        // look right.
        MapSiteLocation location;
        ASSERT_TRUE(CEncoderURL::DecodeLocation(c.text, location)) << c.text;
        EXPECT_NEAR(location.coordinate.GetLatitude(), c.latitude, 1e-9) << c.text;
        EXPECT_NEAR(location.coordinate.GetLongitude(), c.longitude, 1e-9) << c.text;
        EXPECT_EQ(location.coordinate.GetAltitude(), 0.0);
        // Compared as floats with a small tolerance, because the fractions of 17 and 19 have no
        // exact binary form.
        EXPECT_FLOAT_EQ(location.zoom, c.zoom) << c.text;
        EXPECT_TRUE(location.name.IsEmpty());
    }
}

TEST(CEncoderURL, StreetmapZoomsAndDatum)
{
    // A higher z means a lower zoom here, and the steps are uneven: 0.9 at 1, 0.8 at 4, 0.6 at 6
    // and 0.5 at 7.
    for (const auto& [z, zoom] :
         std::vector<std::pair<int, float>>{{1, 0.9f}, {4, 0.8f}, {6, 0.6f}, {7, 0.5f}})
    {
        MapSiteLocation location;
        const std::string link =
            "http://www.streetmap.co.uk/map.srf?x=530000&y=180000&z=" + std::to_string(z);
        ASSERT_TRUE(CEncoderURL::DecodeLocation(link.c_str(), location));
        EXPECT_FLOAT_EQ(location.zoom, zoom);
    }

    // A WGS84 position through OSGB36 onto the grid, then back from the link.
    const CCoordinate wgs84(51.50722, -0.12750);
    double easting = 0.0, northing = 0.0;
    ConvertOSGB36ToNationalGrid(ConvertWGS84ToOSGB36(wgs84), easting, northing);
    // Rounding to whole metres moves the point by up to half a metre on each axis, about 0.7 m in
    // all. The bounds below leave the rest for the two datum conversions.
    const std::string link =
        "http://www.streetmap.co.uk/map.srf?x=" + std::to_string(int(std::lround(easting))) +
        "&y=" + std::to_string(int(std::lround(northing))) + "&z=3";
    MapSiteLocation location;
    ASSERT_TRUE(CEncoderURL::DecodeLocation(link.c_str(), location));
    // Whole metres in the link: within about a metre.
    EXPECT_NEAR(location.coordinate.GetLatitude(), wgs84.GetLatitude(), 1.5e-5);
    // The bound is wider than for latitude because a degree of longitude is shorter here: at 51.5
    // degrees north both bounds come to about 1.7 m.
    EXPECT_NEAR(location.coordinate.GetLongitude(), wgs84.GetLongitude(), 2.5e-5);
    EXPECT_LT(GetCoordinateDistance(location.coordinate, wgs84), 1.5);
}

TEST(CEncoderURL, InverseGridProjectionMatchesForward)
{
    // Three points far apart on the grid are projected forward and back. The allowed 1e-8 degrees
    // is about a millimetre, so this checks the two projections closely against each other.
    for (const CCoordinate& osgb :
         {CCoordinate(52.65757, 1.71792), CCoordinate(50.1, -5.5), CCoordinate(58.6, -3.1)})
    {
        double easting = 0.0, northing = 0.0;
        ConvertOSGB36ToNationalGrid(osgb, easting, northing);
        const CCoordinate back = CEncoderURL::GridToOSGB36(easting, northing);
        EXPECT_NEAR(back.GetLatitude(), osgb.GetLatitude(), 1e-8);
        EXPECT_NEAR(back.GetLongitude(), osgb.GetLongitude(), 1e-8);
    }
    // A negative exponent gives the reciprocal, 2 to the power of -2 being 0.25, and an exponent
    // of 0 gives 1.
    EXPECT_DOUBLE_EQ(CEncoderURL::IntegerPower(2.0, 10), 1024.0);
    EXPECT_DOUBLE_EQ(CEncoderURL::IntegerPower(2.0, -2), 0.25);
    EXPECT_DOUBLE_EQ(CEncoderURL::IntegerPower(3.0, 0), 1.0);
}

TEST(CEncoderURL, MultimapMercatorMetres)
{
    // x and y of 51.5 N, 0.12 W in spherical Mercator metres, as the site
    // scales them.
    const double x = -0.12 / 180.0 * 20036154.0;
    const double y = std::asinh(std::tan(51.5 * 3.141592653589793 / 180.0)) / 3.141592653589793 * 19917206.0;
    const std::string link = "http://www.multimap.com/map/browse.cgi?x=" + std::to_string(x) +
                             "&y=" + std::to_string(y) + "&scale=25000";
    MapSiteLocation location;
    ASSERT_TRUE(CEncoderURL::DecodeLocation(link.c_str(), location));
    EXPECT_NEAR(location.coordinate.GetLatitude(), 51.5, 1e-4);
    EXPECT_NEAR(location.coordinate.GetLongitude(), -0.12, 1e-4);
    EXPECT_FLOAT_EQ(location.zoom, 15.0f / 17.0f);
}

// A site's marker without the keys it needs is not that site's link; the
// next readers are tried, and text that none takes is not a location.
TEST(CEncoderURL, UnrecognisedTexts)
{
    // Most of these lack one needed key, such as v for Bing, z for Google, zoom for the view link
    // or scale for Multimap. The last two have their keys but hold a level too large for an
    // integer and a coordinate that is not a number.
    for (const char* text :
         {"", "hello", "http://www.bing.com/maps/?cp=51.5~-0.12", "http://maps.google.com/?ll=1,2",
          "http://maps.google.com/?q=x&ll=1,2", "twik://view?&lat=1&lon=2",
          "http://www.multimap.com/?lat=1&lon=2", "http://maps.yahoo.com/?lat=1&lon=2",
          "http://www.streetmap.co.uk/map.srf?x=530000&y=180000",
          "http://www.bing.com/maps/?cp=51.5~-0.12&lvl=99999999999999999999",
          "http://www.bing.com/maps/?cp=nan~1&lvl=3"})
    {
        MapSiteLocation location;
        // Set beforehand to show that a failed read resets the location instead of leaving old
        // values in it.
        location.zoom = 3.0f;
        EXPECT_FALSE(CEncoderURL::DecodeLocation(text, location)) << text;
        EXPECT_EQ(location.zoom, 0.0f);
        EXPECT_FALSE(location.coordinate.IsSet());
    }
}

TEST(CEncoderURL, DecoderSlots)
{
    CEncoderURL encoder;
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.csv")));
    NData output;
    // Links cannot be written through the encoder interface: Encode answers -14 and leaves the
    // output empty.
    EXPECT_EQ(encoder.Encode(output, {}), -14);
    EXPECT_EQ(output.GetSize(), 0);

    const NData link = MakeData("http://www.bing.com/maps/?v=2&cp=51.5~-0.12&lvl=10");
    EXPECT_TRUE(encoder.CanDecode(link));
    Decoded decoded;
    EXPECT_EQ(encoder.Decode(link, decoded.features), 0);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_NE(decoded.At(0), nullptr);
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.5, -0.12));

    EXPECT_FALSE(encoder.CanDecode(MakeData("no link")));
    Decoded none;
    // Text without a link is no error here. The status is 0 and the list stays empty, so a caller
    // must look at the features or ask CanDecode first.
    EXPECT_EQ(encoder.Decode(MakeData("no link"), none.features), 0);
    EXPECT_TRUE(none.features.empty());
}

TEST(CEncoderURL, MakesSiteLinks)
{
    MapSiteLocation location;
    location.coordinate = CCoordinate(51.5, -0.12);
    // The fraction is cut off in the first three links, giving level 10, while the Yahoo link gets
    // 11.
    location.zoom = 10.7f;
    EXPECT_EQ(CEncoderURL::MakeURL('live', location),
              NString("http://www.bing.com/maps/?v=2&cp=51.500000~-0.120000&lvl=10"));
    EXPECT_EQ(CEncoderURL::MakeURL('goog', location),
              NString("http://maps.google.com/?z=10&ll=51.500000,-0.120000"));
    EXPECT_EQ(CEncoderURL::MakeURL('osma', location),
              NString("http://www.openstreetmap.org/?zoom=10&lat=51.500000&lon=-0.120000"));
    EXPECT_EQ(CEncoderURL::MakeURL('yaho', location),
              NString("http://maps.yahoo.com/#zoom=11&lat=51.500000&lon=-0.120000"));
    EXPECT_TRUE(CEncoderURL::MakeURL('none', location).IsEmpty());

    // A site code and a zoom, with the piece of link that must appear.
    struct LevelCase
    {
        uint32_t site;
        float zoom;
        const char* level;
    };
    // Each site has its own limits: a zoom of 25 is held at 19 for goog and live and at 18 for the
    // others, and 0.5 becomes 1, 0 or, for yaho, 2. The closing & keeps a level such as z=1 from
    // matching z=19.
    const LevelCase levels[] = {
        {'goog', 25.0f, "z=19&"},    {'live', 25.0f, "lvl=19"},   {'ocma', 25.0f, "zoom=18&"},
        {'opma', 25.0f, "zoom=18&"}, {'osma', 25.0f, "zoom=18&"}, {'yaho', 25.0f, "zoom=18&"},
        {'goog', 0.5f, "z=1&"},      {'live', 0.5f, "lvl=1"},     {'ocma', 0.5f, "zoom=0&"},
        {'opma', 0.5f, "zoom=0&"},   {'osma', 0.5f, "zoom=0&"},   {'yaho', 0.5f, "zoom=2&"},
    };
    for (const LevelCase& c : levels)
    {
        location.zoom = c.zoom;
        EXPECT_TRUE(CEncoderURL::MakeURL(c.site, location).Contains(c.level))
            << CEncoderURL::MakeURL(c.site, location).GetUTF8() << " " << c.level;
    }
}

TEST(CEncoderURL, ViewLinkRoundTripUnderCommaLocale)
{
    // Stays active until the test ends, so that making the link and reading it both run while the
    // decimal mark is a comma. The assertion keeps the test from passing without that locale.
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.IsActive());
    NString link;
    // A comma in these numbers would produce a link that other programs, or this one under another
    // locale, could not read.
    link.Format(kViewLinkFormat, 51.123456, -0.654321, 12);
    EXPECT_EQ(link, NString("twik://view?&lat=51.123456&lon=-0.654321&zoom=12"));
    MapSiteLocation location;
    ASSERT_TRUE(CEncoderURL::DecodeLocation(link, location));
    EXPECT_EQ(location.coordinate, CCoordinate(51.123456, -0.654321));
    EXPECT_FLOAT_EQ(location.zoom, 12.0f / 17.0f);
}
