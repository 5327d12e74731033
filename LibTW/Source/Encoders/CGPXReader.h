// One pass of the framework's XML parser over a GPX document, collecting the
// waypoints, routes and tracks as plain records without building an element
// tree (a large track would otherwise cost millions of tree nodes). It takes
// the parser's raw UTF-8 events: names are compared as bytes, and numbers and
// times are read straight from the bytes in the C locale, so no NString,
// NVariant or NDictionary is made per element.
//
// It reads exactly what the GPX encoder uses: the direct "wpt", "rte" and
// "trk" children of a top-level "gpx" element, "rtept" children of a route,
// "trkseg" children of a track and their "trkpt" children; of each point or
// feature, the "lat" and "lon" attributes and the text (all text below it)
// of its first "ele", "name", "desc", "url", "sym" and "time" child, and the
// "href" of its first "link" child. The whole document must be well-formed.
//
// Names are matched by their local names when they are in a GPX namespace
// ("http://www.topografix.com/GPX/..."), in the namespace of the top-level
// element or in none, so "<gpx:wpt>" with the prefix bound to GPX reads as
// "<wpt>"; elements of other namespaces (extensions) are not read. A
// document whose prefixes are not declared is read by its names as written.
//
// A point whose latitude lies beyond +-90 or longitude beyond +-180, or whose
// coordinate is not a finite number, is refused with a log line: it is left
// out of the records (a route or track keeps its other points).
#pragma once

#include "NData.h"
#include "NDate.h"
#include "NProgressable.h"
#include "NTypes.h"

#include <deque>
#include <string>
#include <vector>

class NFile;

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
        double altitude = 0.0; // the "ele" value, 0 when absent or not a number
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
        // In blocks, so a long segment never moves and its points can be
        // freed from the front as they are used.
        std::vector<std::deque<TrackPoint>> segments;
    };

    // Parses the data, or the file read in pieces: kNoErr; the parser's status
    // for data that is not well-formed (or a progress function's non-zero
    // result); kNErrMalformed when the top-level element is not "gpx" (the parse stops
    // there).
    NStatus Read(const NData& data, const NProgressFunction& progress = {});
    NStatus Read(const NFile& file, const NProgressFunction& progress = {});

    // A GPX time ("2009-06-01T10:20:30.5+02:00", "...Z", or no zone for UTC)
    // as a date; an invalid date (0) when the text is not such a time.
    // Surrounding white space is allowed.
    static NDate ParseTime(const char* begin, const char* end);

    // The points refused for their coordinates by the last Read.
    size_t refused = 0;

    std::vector<Point> waypoints;
    std::vector<Route> routes;
    std::vector<Track> tracks;

private:
    template <class Input> NStatus ReadInput(const Input& input, const NProgressFunction& progress);
};
