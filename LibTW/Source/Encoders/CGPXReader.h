// One pass of the framework's XML parser over a GPX document, collecting the
// waypoints, routes and tracks as plain records without building an element
// tree (a large track would otherwise cost millions of tree nodes).
//
// It reads exactly what the GPX encoder uses: the direct "wpt", "rte" and
// "trk" children of a top-level "gpx" element (names compared exactly, no
// namespace processing), "rtept" children of a route, "trkseg" children of a
// track and their "trkpt" children; of each point or feature, the "lat" and
// "lon" attributes and the text (all text below it) of its first "ele",
// "name", "desc", "url", "sym" and "time" child, and the "href" of its first
// "link" child. The whole document must be well-formed.
#pragma once

#include "NData.h"
#include "NProgressable.h"
#include "NTypes.h"

#include <string>
#include <vector>

class CGPXReader
{
public:
    // The texts of a feature or a waypoint-like point.
    struct Texts
    {
        std::string name, description, link, url, symbol;
        bool hasSymbol = false;
    };

    struct Point
    {
        double latitude = 0.0;
        double longitude = 0.0;
        std::string altitude; // the "ele" text
        bool hasAltitude = false;
        Texts texts;
    };

    struct TrackPoint
    {
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
        double time = 0.0; // seconds since 2001, 0 for none
    };

    struct Route
    {
        Texts texts;
        std::vector<Point> points;
    };

    struct Track
    {
        Texts texts;
        std::vector<std::vector<TrackPoint>> segments;
    };

    // Parses the data: kNoErr; the parser's status for data that is not
    // well-formed (or a progress function's non-zero result); kNErrMalformed when the
    // top-level element is not "gpx".
    NStatus Read(const NData& data, const NProgressFunction& progress = {});

    std::vector<Point> waypoints;
    std::vector<Route> routes;
    std::vector<Track> tracks;
};
