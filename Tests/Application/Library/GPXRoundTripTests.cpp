/*
 * Takes a GPX fixture through the whole chain: import, storing in a library, closing, opening
 * again in a new library object, and export. gpsbabel then reads both the fixture and the export,
 * and the two readings are compared as sorted lines, so the result does not rest on the program's
 * own decoder. Without gpsbabel the test skips.
 */
#include "AppTestSupport.h"
#include "CFeature.h"
#include "CLibrary.h"
#include "CLibraryEncoder.h"
#include "CRouteServer.h"
#include "ReferenceProgram.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace
{
// What gpsbabel reads of a GPX file, one line per waypoint, route, route
// point, track and track point: kind, name and position to 1e-6 degree.
std::vector<std::string> ReadWithGPSBabel(const std::string& path, const std::string& output)
{
    // gpsbabel rewrites the file as GPX, so source and export reach the pattern below in the same
    // layout, whatever their own formatting was.
    const ProgramRun run = RunProgram({"gpsbabel", "-i", "gpx", "-f", path, "-o", "gpx", "-F", output});
    EXPECT_TRUE(run.Succeeded()) << run.error;
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> items;
    // Group 1 is the kind, 3 and 4 are the position, 8 is the name. The position is optional
    // because rte and trk have none. Elevation and time are matched only to step over them to the
    // name, so differences in them go unnoticed.
    const std::regex item(
        R"re(<(wpt|rte|rtept|trk|trkpt)( lat="([-0-9.]+)" lon="([-0-9.]+)")?>\s*(<ele>[^<]*</ele>\s*)?(<time>[^<]*</time>\s*)?(<name>([^<]*)</name>)?)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
    {
        std::string line = (*it)[1].str() + " " + (*it)[8].str();
        if ((*it)[2].matched)
        {
            char position[64];
            // Six fixed decimals make different spellings equal: a wpt named A at lat 51.5, lon
            // -1.0 becomes "wpt A 51.500000 -1.000000".
            snprintf(position, sizeof(position), " %.6f %.6f", std::stod((*it)[3].str()),
                     std::stod((*it)[4].str()));
            line += position;
        }
        items.push_back(line);
    }
    return items;
}
} // namespace

TEST(GPXRoundTrip, ImportedIntoTheLibraryAndExportedBackAsGPSBabelReadsIt)
{
    if (!RunProgram({"gpsbabel", "-V"}).started)
        GTEST_SKIP() << "gpsbabel is not installed";
    AppTestFolder test;
    const std::string source = TW_FIXTURES "/Encoders/GPX/round-trip.gpx";
    // Declared before both libraries, which are given its address, so that it is destroyed after
    // them.
    CRouteServer routes;
    {
        // The inner scope ends the first library before the second opens, so the features below
        // can only come from what was stored.
        CLibrary library;
        library.SetRouteServer(&routes);
        ASSERT_EQ(library.OpenAtStartup(), kNoErr);

        LibraryEncoderRequest request;
        request.files = {NFile(source.c_str())};
        CLibraryEncoder importer;
        ASSERT_EQ(importer.Begin(request, true), kNoErr);
        ASSERT_EQ(importer.Import(request), kNoErr);
        std::vector<CFeature*> features;
        for (CLibraryObject* object : request.objects)
            features.push_back(static_cast<CFeature*>(object));
        library.AddFeatures(features);
        ASSERT_EQ(library.Close(), kNoErr);
    }
    // From the library file as the next start opens it.
    CLibrary library;
    library.SetRouteServer(&routes);
    ASSERT_EQ(library.OpenAtStartup(), kNoErr);
    LibraryEncoderRequest request;
    for (CFeature* feature : library.GetFeatures({}))
        request.objects.push_back(feature);
    // Fewer than the lines read by gpsbabel, since route and track points are part of their
    // feature.
    ASSERT_EQ(request.objects.size(), 5u);
    request.files = {test.Folder().File("exported.gpx")};
    CLibraryEncoder exporter;
    ASSERT_EQ(exporter.Begin(request, false), kNoErr);
    ASSERT_EQ(exporter.Export(request), kNoErr);

    std::vector<std::string> expected = ReadWithGPSBabel(source, test.Folder() / "expected.gpx");
    std::vector<std::string> actual =
        ReadWithGPSBabel(test.Folder() / "exported.gpx", test.Folder() / "actual.gpx");
    // Fixed counts keep the comparison from passing on nothing: two empty lists would be equal
    // too. rfind from position 0 tests for a prefix, so "wpt" does not count "trkpt" lines.
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const std::string& s) { return s.rfind("wpt", 0) == 0; }),
              3);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const std::string& s) { return s.rfind("trkpt", 0) == 0; }),
              5);
    // The library keeps its own order of features; each one arrives whole.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    library.Close();
    routes.Stop();
}
