/*
 * Writes a square street grid as four GeoJSON files and, when a path is given, as OSM XML too.
 * WriteSyntheticCity picks the grid size from the wanted number of links, opens the outputs, then
 * writes the links with their addresses, the land blocks and the places in separate passes. Each
 * GeoJSON file has its own Output: Open() starts the feature array, Begin() goes before each
 * feature and Close() ends the array. The lambdas lat and lon put everything on one grid, and node
 * numbers the crossings alike for both formats.
 */
#include "SyntheticCity.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
struct Output
{
    FILE* file = nullptr;
    bool first = true;
    // Runs on an early return too, and then closes the file without ending its JSON.
    ~Output()
    {
        if (file != nullptr)
            fclose(file);
    }
    bool Open(const std::string& path)
    {
        file = fopen(path.c_str(), "w");
        if (file != nullptr)
            fputs("{\"type\":\"FeatureCollection\",\"features\":[\n", file);
        return file != nullptr;
    }
    void Begin()
    {
        // The comma goes before each feature but the first, since JSON allows none after the last.
        fputs(first ? "" : ",\n", file);
        first = false;
    }
    bool Close()
    {
        fputs("\n]}\n", file);
        // fclose() writes out what is still buffered, so its result counts. The null then keeps
        // the destructor from closing the file again.
        const bool ok = fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

// Road classes: every tenth street is a main road, every fiftieth a primary.
int32_t RoadClass(int64_t line)
{
    if (line % 50 == 0)
        return 10;
    if (line % 10 == 0)
        return 25;
    return 40 + int32_t(line % 3) * 5;
}

const char* HighwayOf(int32_t roadClass)
{
    switch (roadClass)
    {
    case 10:
        return "primary";
    case 25:
        return "secondary";
    case 40:
        return "tertiary";
    case 45:
        return "unclassified";
    // Class 50 from RoadClass() ends here.
    default:
        return "residential";
    }
}
} // namespace

bool WriteSyntheticCity(const std::string& folder, const SyntheticCityOptions& options, std::string& error)
{
    // n x n crossings give 2 n (n - 1) links.
    int64_t n = 2;
    // The smallest grid with enough links: 1000 roads give n = 23, as 22 has 924 links and 23 has
    // 1012. Starting at 2 leaves one block even for no roads.
    while (2 * n * (n - 1) < options.roads)
        n++;
    Output roads, land, places, addresses;
    if (!roads.Open(folder + "/roads.geojson") || !land.Open(folder + "/land.geojson") ||
        !places.Open(folder + "/places.geojson") || !addresses.Open(folder + "/addresses.geojson"))
    {
        error = "cannot write into " + folder;
        return false;
    }
    const double s = options.spacing;
    auto lat = [&](int64_t row) { return options.originLatitude + double(row) * s; };
    auto lon = [&](int64_t column) { return options.originLongitude + double(column) * s; };
    // Counts row by row from 1: with n = 23, row 1, column 0 is node 24.
    auto node = [&](int64_t row, int64_t column) { return row * n + column + 1; };

    FILE* osm = nullptr;
    if (!options.osmPath.empty())
    {
        osm = fopen(options.osmPath.c_str(), "w");
        if (osm == nullptr)
        {
            error = "cannot write " + options.osmPath;
            return false;
        }
        fputs("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"MakeMapPack\">\n",
              osm);
        // All n x n crossings are written ahead of the ways that refer to them, whatever links the
        // limit leaves out.
        for (int64_t row = 0; row < n; row++)
            for (int64_t column = 0; column < n; column++)
                fprintf(osm, "<node id=\"%lld\" lat=\"%.7f\" lon=\"%.7f\" version=\"1\"/>\n",
                        static_cast<long long>(node(row, column)), lat(row), lon(column));
    }

    int64_t id = 1;
    // Columns come first, then rows, and id runs on through both until options.roads. With 1000
    // roads and n = 23, the last 12 links of row 22 are left out.
    for (int64_t horizontal = 0; horizontal < 2 && id <= options.roads; horizontal++)
    {
        for (int64_t line = 0; line < n && id <= options.roads; line++)
        {
            for (int64_t step = 0; step + 1 < n && id <= options.roads; step++, id++)
            {
                // A link runs towards the higher row or column: column 3, step 5 goes from row 5
                // to row 6.
                const int64_t r0 = horizontal ? line : step, c0 = horizontal ? step : line;
                const int64_t r1 = horizontal ? line : step + 1, c1 = horizontal ? step + 1 : line;
                const int32_t code = RoadClass(line);
                char name[64];
                snprintf(name, sizeof(name), horizontal ? "Row %lld Street" : "Column %lld Avenue",
                         static_cast<long long>(line));
                roads.Begin();
                // Every seventh link gets DIRECTION 2, and the same links get the oneway tag
                // below. At a spacing of 0.001 each link has DISTANCE 111.0 and DURATION 8.5. The
                // middle point is the mean of the ends, so the line is straight.
                fprintf(
                    roads.file,
                    "{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":%d,\"NAME\":\"%s\","
                    "\"REF:STD\":\"R%lld\",\"START:ID\":%lld,\"END:ID\":%lld,\"DIRECTION\":%d,"
                    "\"DISTANCE\":%.1f,\"DURATION\":%.1f,\"SPEED\":%d,\"ROUTE:LINK\":%d},"
                    "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f]]}}",
                    static_cast<long long>(id), code, name, static_cast<long long>(line),
                    static_cast<long long>(node(r0, c0)), static_cast<long long>(node(r1, c1)),
                    int(id % 7 == 0 ? 2 : 0), s * 111000.0, s * 111000.0 / 13.0, 48, int(code / 10), lon(c0),
                    lat(r0), (lon(c0) + lon(c1)) / 2, (lat(r0) + lat(r1)) / 2, lon(c1), lat(r1));
                // The nodes keep the link's order, because oneway=yes in OSM means along the way's
                // node order.
                if (osm != nullptr)
                    fprintf(osm,
                            "<way id=\"%lld\" version=\"1\"><nd ref=\"%lld\"/><nd ref=\"%lld\"/>"
                            "<tag k=\"highway\" v=\"%s\"/><tag k=\"name\" v=\"%s\"/>%s</way>\n",
                            static_cast<long long>(id), static_cast<long long>(node(r0, c0)),
                            static_cast<long long>(node(r1, c1)), HighwayOf(code), name,
                            id % 7 == 0 ? "<tag k=\"oneway\" v=\"yes\"/>" : "");
                // Each link has odd numbers on the left and even ones on the right: step 0 has 1
                // to 3 and 2 to 4, step 1 has 5 to 7 and 6 to 8. Links along one street thus share
                // no number.
                const long long first = (step * 2 + 1) * 2;
                addresses.Begin();
                fprintf(
                    addresses.file,
                    "{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":0,"
                    "\"LEFT:NAME\":\"%s\",\"LEFT:POSTAL\":\"SY%lld 1AA\",\"LEFT:WITHIN\":\"Gridton\","
                    "\"LEFT:NUMFORMAT\":0,\"LEFT:NUMSTART\":%lld,\"LEFT:NUMEND\":%lld,\"LEFT:NUMRANGE\":3,"
                    "\"RIGHT:NAME\":\"%s\",\"RIGHT:POSTAL\":\"SY%lld 1AA\",\"RIGHT:WITHIN\":\"Gridton\","
                    "\"RIGHT:NUMFORMAT\":0,\"RIGHT:NUMSTART\":%lld,\"RIGHT:NUMEND\":%lld,\"RIGHT:NUMRANGE\":2},"
                    "\"geometry\":null}",
                    static_cast<long long>(id), name, static_cast<long long>(line % 20), first - 1, first + 1,
                    name, static_cast<long long>(line % 20), first, first + 2);
            }
        }
    }

    // Every fourth block is land use; every twentieth crossing a place.
    int64_t landID = 1;
    for (int64_t row = 0; row + 1 < n; row++)
    {
        for (int64_t column = 0; column + 1 < n; column++)
        {
            // The chosen blocks lie on diagonals: row 0 takes columns 0, 4, 8 and row 1 takes
            // columns 3, 7, 11.
            if ((row + column) % 4 != 0)
                continue;
            // A tenth of the spacing stays free on each side, which keeps the blocks off the
            // streets.
            const double inset = s * 0.1;
            const double w = lon(column) + inset, e = lon(column + 1) - inset;
            const double so = lat(row) + inset, no = lat(row + 1) - inset;
            land.Begin();
            // The ring starts south-west, runs counter-clockwise and repeats its first corner, as
            // GeoJSON needs it closed. CLASS lies from 20 to 57: row 1, column 3 gives 30.
            fprintf(
                land.file,
                "{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":%d},\"geometry\":{\"type\":"
                "\"Polygon\",\"coordinates\":[[[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f]]]}}",
                static_cast<long long>(landID++), int(20 + (row * 7 + column) % 38), w, so, e, so, e, no, w,
                no, w, so);
        }
    }
    int64_t placeID = 1;
    // The step is 20 both ways: n = 23 gives rows and columns 0 and 20, so four places.
    for (int64_t row = 0; row < n; row += 20)
    {
        for (int64_t column = 0; column < n; column += 20)
        {
            places.Begin();
            // CLASS goes in fives from 5 to 60: place 1 gets 10, place 12 gets 5. The
            // quarter-spacing offset moves the point north-east off the streets.
            fprintf(
                places.file,
                "{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":%d,\"NAME\":\"Place %lld\","
                "\"WITHIN\":\"Place %lld,Gridton\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.6f,%.6f]}}",
                static_cast<long long>(placeID), int(5 * (1 + placeID % 12)), static_cast<long long>(placeID),
                static_cast<long long>(placeID), lon(column) + s * 0.25, lat(row) + s * 0.25);
            placeID++;
        }
    }
    if (osm != nullptr)
    {
        fputs("</osm>\n", osm);
        if (fclose(osm) != 0)
        {
            error = "cannot finish " + options.osmPath;
            return false;
        }
    }
    // A file is complete JSON only after its Close(). When one fails, the destructors close those
    // not reached.
    if (!roads.Close() || !land.Close() || !places.Close() || !addresses.Close())
    {
        error = "cannot finish the files in " + folder;
        return false;
    }
    return true;
}
