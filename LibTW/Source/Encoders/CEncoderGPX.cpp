/*
 * Turns library objects into GPX text and GPX records back into features, with symbol tables and a
 * time formatter serving both ways. On the way out, Encode sorts the objects by kind and hands
 * StreamObjects a callback that picks the Append function for each one. On the way in, a
 * CGPXReader parses the whole document into records first, and MakeFeatures then builds waypoints,
 * routes and tracks in that order, because routes look up waypoints by position and name.
 * CanDecode and Decode share one parse through KeepParsed and TakeParsed. Building tracks empties
 * the records, so a set of records serves one decode only.
 */
#include "CEncoderGPX.h"

#include "CGPXReader.h"

#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NTextUtilities.h"
#include "NTimeUtilities.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>

namespace
{
// Symbol names read as each waypoint type.
const std::map<std::string, int32_t>& BuildReadTable()
{
    // Keys must be lower case, because GetSymbolType lowers the name before an exact lookup; a key
    // with a capital would never be found. Many names may share a type, and the write table then
    // has to choose one of them.
    static const std::map<std::string, int32_t> table = {
        {"flag", 0},
        {"waypoint", 0},
        {"airport", 2},
        {"amusement park", 3},
        {"bank", 6},
        {"beach", 7},
        {"border crossing (port of entry)", 8},
        {"crossing", 8},
        {"building", 9},
        {"residence", 9},
        {"civil", 11},
        {"car", 17},
        {"car rental", 19},
        {"car repair", 20},
        {"wrecker", 20},
        {"gambling/casino", 21},
        {"cemetery", 23},
        {"fitness center", 29},
        {"shopping center", 32},
        {"church", 34},
        {"movie theater", 35},
        {"city (capitol)", 36},
        {"city (large)", 36},
        {"city (medium)", 36},
        {"city (small)", 36},
        {"small city", 36},
        {"deli", 43},
        {"white dot", 45},
        {"fast food", 50},
        {"pizza", 50},
        {"medical facility", 53},
        {"fishing area", 54},
        {"fishing hot spot facility", 54},
        {"forest", 55},
        {"gas station", 57},
        {"event cache", 58},
        {"geocache", 58},
        {"locationless (reverse) cache", 58},
        {"micro-cache", 58},
        {"multi-cache", 58},
        {"unknown cache", 58},
        {"webcam cache", 58},
        {"geocache found", 59},
        {"golf course", 60},
        {"house", 65},
        {"hotel", 67},
        {"lodging", 67},
        {"information", 68},
        {"marina", 73},
        {"u marina", 73},
        {"military", 75},
        {"summit", 80},
        {"museum", 81},
        {"blue number 0", 83},
        {"blue number 1", 84},
        {"blue number 2", 85},
        {"blue number 3", 86},
        {"blue number 4", 87},
        {"blue number 5", 88},
        {"blue number 6", 89},
        {"blue number 7", 90},
        {"blue number 8", 91},
        {"blue number 9", 92},
        {"green number 0", 83},
        {"green number 1", 84},
        {"green number 2", 85},
        {"green number 3", 86},
        {"green number 4", 87},
        {"green number 5", 88},
        {"green number 6", 89},
        {"green number 7", 90},
        {"green number 8", 91},
        {"green number 9", 92},
        {"red number 0", 83},
        {"red number 1", 84},
        {"red number 2", 85},
        {"red number 3", 86},
        {"red number 4", 87},
        {"red number 5", 88},
        {"red number 6", 89},
        {"red number 7", 90},
        {"red number 8", 91},
        {"red number 9", 92},
        {"park", 94},
        {"parking area", 95},
        {"pharmacy", 97},
        {"telephone", 98},
        {"navaid, black", 99},
        {"blue circle", 100},
        {"blue diamond", 100},
        {"blue letter a", 100},
        {"blue letter b", 100},
        {"blue letter c", 100},
        {"blue letter d", 100},
        {"blue oval", 100},
        {"blue rectangle", 100},
        {"blue square", 100},
        {"blue triangle", 100},
        {"diamond, blue", 100},
        {"flag, blue", 100},
        {"navaid, blue", 100},
        {"pin, blue", 100},
        {"navaid, violet", 101},
        {"diamond, green", 102},
        {"flag, green", 102},
        {"green circle", 102},
        {"green diamond", 102},
        {"green letter a", 102},
        {"green letter b", 102},
        {"green letter c", 102},
        {"green letter d", 102},
        {"green oval", 102},
        {"green rectangle", 102},
        {"green square", 102},
        {"green triangle", 102},
        {"navaid, green", 102},
        {"navaid, green/red", 102},
        {"navaid, green/white", 102},
        {"pin, green", 102},
        {"navaid, amber", 103},
        {"navaid, orange", 103},
        {"diamond, red", 104},
        {"flag, red", 104},
        {"navaid, red", 104},
        {"navaid, red/green", 104},
        {"navaid, red/white", 104},
        {"pin, red", 104},
        {"red circle", 104},
        {"red diamond", 104},
        {"red letter a", 104},
        {"red letter b", 104},
        {"red letter c", 104},
        {"red letter d", 104},
        {"red oval", 104},
        {"red rectangle", 104},
        {"red square", 104},
        {"red triangle", 104},
        {"navaid, white", 105},
        {"navaid, white/green", 105},
        {"navaid, white/red", 105},
        {"white buoy", 105},
        {"police station", 107},
        {"post office", 108},
        {"bar", 110},
        {"ball park", 111},
        {"asian food", 116},
        {"italian food", 116},
        {"restaurant", 116},
        {"seafood", 116},
        {"steak", 116},
        {"restroom", 117},
        {"scenic area", 118},
        {"school", 119},
        {"convenience store", 120},
        {"department store", 120},
        {"campground", 121},
        {"rv park", 123},
        {"ice skating", 124},
        {"ghost town", 127},
        {"stadium", 129},
        {"swimming area", 131},
        {"live theater", 134},
        {"toll booth", 136},
        {"truck stop", 142},
        {"drinking water", 148},
        {"zoo", 155},
    };
    return table;
}
} // namespace

// Tables ----------------------------------------------------------------------

const std::map<std::string, int32_t>& CEncoderGPX::GetSymbolReadTable() { return BuildReadTable(); }

const std::map<int32_t, std::string>& CEncoderGPX::GetSymbolWriteTable()
{
    // The read table turned round: of several names of one type, the one
    // that sorts last, except for the three marker types.
    static const std::map<int32_t, std::string> table = []
    {
        std::map<int32_t, std::string> result;
        // The map iterates in name order and each assignment overwrites the one before. Type 36
        // passes through "city (capitol)", "city (large)", "city (medium)" and "city (small)" and
        // ends as "small city". Adding a read name that sorts later therefore also changes the
        // name written for its type.
        for (const auto& [name, type] : BuildReadTable())
            result[type] = name;
        // These come after the loop so that they replace whatever name it left under the same
        // types.
        result[kWaypointTypePinGreen] = "pin, green";
        result[kWaypointTypePinRed] = "pin, red";
        result[kWaypointTypeDotWhite] = "white dot";
        return result;
    }();
    return table;
}

// "Gas Station" is lowered to "gas station" and gives 57. The match is exact after lowering, with
// no trimming, so a name with a stray space counts as unknown. Unknown and empty names both give
// the caller's default.
int32_t CEncoderGPX::GetSymbolType(const NString& name, int32_t defaultType)
{
    NString lower = name.GetLower();
    size_t size = 0;
    const char* bytes = lower.GetUTF8(&size);
    if (bytes == nullptr || size == 0)
        return defaultType;
    const std::map<std::string, int32_t>& table = GetSymbolReadTable();
    auto found = table.find(std::string(bytes, size));
    return found != table.end() ? found->second : defaultType;
}

NString CEncoderGPX::GetSymbolName(int32_t type)
{
    const std::map<int32_t, std::string>& table = GetSymbolWriteTable();
    auto found = table.find(type);
    // A type without a name is written as "waypoint", which the read table maps to 0, so such a
    // type does not survive a write followed by a read.
    if (found == table.end())
        return "waypoint";
    return NString(found->second.data(), NIndex(found->second.size()), kNStringEncodingUTF8);
}

// Times -----------------------------------------------------------------------

NDate CEncoderGPX::ParseTime(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes == nullptr)
        return NDate(0.0);
    return CGPXReader::ParseTime(bytes, bytes + size);
}

namespace
{
// Five year digits plus the 20 characters after them make 25. There is no room for a terminator,
// so the text is only usable together with the length WriteTime returns.
constexpr size_t kTimeSize = 25; // "yyyyy-MM-ddTHH:mm:ss.SSSZ" at most

// Seconds from 1601-01-01 to 2001-01-01 (the calendar code's file-time origin
// and the reference date), and days from 1601-01-01 to 1970-01-01.
constexpr double kSecondsFrom1601 = 12622780800.0;
// The two origins agree: 12622780800 seconds are 146097 days, the length of 400 Gregorian years,
// and 146097 - 134774 = 11323 days lie between 1970-01-01 and 2001-01-01.
constexpr int64_t kDays1601To1970 = 134774;

// Fills exactly count characters from the right, padding with zeros: 7 in three places gives
// "007". Digits that do not fit are dropped from the left, and the value must not be negative,
// since the remainder would then fall below '0'.
void PutDigits(char* p, int64_t value, int32_t count)
{
    for (int32_t n = count - 1; n >= 0; n--)
    {
        p[n] = char('0' + value % 10);
        value /= 10;
    }
}

// The time as "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC, counted as the calendar
// code counts it (to the millisecond, years 1601 to 30827; other instants
// write the calendar's empty fields); the length written.
size_t WriteTime(char* out, double seconds)
{
    // Milliseconds since 1601, rounded as the calendar code rounds them.
    double ticks = (seconds + 0.0005 + kSecondsFrom1601) / 1.0e-7;
    // These zeros are also the result for an instant out of range, which prints as
    // "0000-00-00T00:00:00.000Z".
    int64_t year = 0, month = 0, day = 0, secondOfDay = 0, milliseconds = 0;
    // The upper limit lies just under the largest int64_t, about 9.22e18, so the cast below cannot
    // overflow. A NaN fails both comparisons and keeps the zero fields.
    if (ticks >= 0.0 && ticks < 9.2e18)
    {
        // Ticks are 100 ns long, so 10000 of them make a millisecond. The division truncates, but
        // the half millisecond added above turns that into rounding to the nearest. For 0.0
        // seconds the total is 12622780800000 ms, which is day 146097 since 1601 and day 11323
        // since 1970, so the text is "2001-01-01T00:00:00.000Z".
        int64_t total = int64_t(ticks) / 10000;
        milliseconds = total % 1000;
        int64_t whole = total / 1000;
        secondOfDay = whole % 86400;
        NTimeUtilities::CivilFromDays(whole / 86400 - kDays1601To1970, year, month, day);
        if (year < 1601 || year > 30827)
            year = month = day = secondOfDay = milliseconds = 0;
    }
    // Years past 9999 take a fifth digit, as the calendar code writes them.
    size_t width = year > 9999 ? 5 : 4;
    PutDigits(out, year, int32_t(width));
    // All later offsets count from the end of the year, so a five-digit year shifts the rest
    // without changing them.
    char* p = out + width;
    p[0] = '-';
    PutDigits(p + 1, month, 2);
    p[3] = '-';
    PutDigits(p + 4, day, 2);
    p[6] = 'T';
    // Second 45296 of the day splits into 45296 / 3600 = 12 hours, 754 % 60 = 34 minutes and 45296
    // % 60 = 56 seconds.
    PutDigits(p + 7, secondOfDay / 3600, 2);
    p[9] = ':';
    PutDigits(p + 10, secondOfDay / 60 % 60, 2);
    p[12] = ':';
    PutDigits(p + 13, secondOfDay % 60, 2);
    p[15] = '.';
    PutDigits(p + 16, milliseconds, 3);
    p[19] = 'Z';
    return width + 20;
}
} // namespace

NString CEncoderGPX::FormatTime(const NDate& time)
{
    char text[kTimeSize];
    size_t size = WriteTime(text, time.GetTimeInterval());
    return NString(text, NIndex(size), kNStringEncodingUTF8);
}

// Writing ---------------------------------------------------------------------

namespace
{
using Stream = CFeatureEncoder::TextStream;

// The default namespace declared here is what lets the Append functions write their element names
// without a prefix.
const char kDocumentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarnwick\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
const char kDocumentEnd[] = "</gpx>\n";

// Bytes of one written track point, for reserving the document.
constexpr size_t kTrackPointSize = 112;

// An "ele" element holding "%.8f" of the altitude; nothing for an altitude
// that prints as zero.
void AppendAltitude(Stream& out, double altitude, std::string_view indent, std::string_view open,
                    std::string_view close)
{
    char text[CFeatureEncoder::kMaxFixedSize];
    std::string_view value(text, CFeatureEncoder::FormatFixed(text, sizeof(text), altitude, 8));
    // The printed text is compared, not the number, so an altitude such as 0.000000001, which
    // rounds to nothing at eight decimals, is left out like an exact zero.
    if (value == "0.00000000")
        return;
    out.Append(indent);
    out.Append(open);
    out.Append(value);
    out.Append(close);
}

// Name, description and link lines at an indent; empty values write nothing.
void AppendNameBlock(Stream& out, std::string_view indent, const NString& name, const NString& description,
                     const NString& link)
{
    // Name, description and link must stay in this order, because the GPX 1.1 schema defines the
    // children of a point, route or track as a sequence.
    if (!name.IsEmpty())
    {
        out.Append(indent);
        out.Append("        <name><![CDATA[");
        // Inside CDATA the only sequence that matters is "]]>", which would end the section early;
        // that is why the text goes through EscapeCData and not through entity encoding.
        out.AppendString(CFeatureEncoder::EscapeCData(name));
        out.Append("]]></name>\n");
    }
    if (!description.IsEmpty())
    {
        out.Append(indent);
        out.Append("        <desc><![CDATA[");
        out.AppendString(CFeatureEncoder::EscapeCData(description));
        out.Append("]]></desc>\n");
    }
    // The link stands in a quoted attribute, where a bare quote or ampersand would break the
    // document, so it needs entities and not CDATA. Emptiness is tested on the encoded text, the
    // one that gets written.
    NString href = NTextUtilities::EncodeEntities(link);
    if (!href.IsEmpty())
    {
        out.Append(indent);
        out.Append("        <link href=\"");
        out.AppendString(href);
        out.Append("\"></link>\n");
    }
}

// A "wpt" or "rtept" element.
void AppendPoint(Stream& out, std::string_view indent, std::string_view tag, const CCoordinate& coordinate,
                 const NString& name, const NString& description, const NString& link, int32_t type)
{
    // The children follow the schema's sequence: ele, name, desc, link, sym. A new child has to go
    // in at its place in that sequence, not simply at the end.
    out.Append(indent);
    out.Append("    <");
    out.Append(tag);
    out.Append(" lat=\"");
    // Eight decimals of a degree are about a millimetre on the ground. Waypoints and route points
    // both print through here, so equal coordinates give equal text and read back as equal
    // doubles; FindWaypoint relies on this to join them again.
    out.AppendFixed(coordinate.GetLatitude(), 8);
    out.Append("\" lon=\"");
    out.AppendFixed(coordinate.GetLongitude(), 8);
    out.Append("\">\n");
    AppendAltitude(out, coordinate.GetAltitude(), indent, "        <ele>", "</ele>\n");
    AppendNameBlock(out, indent, name, description, link);
    out.Append(indent);
    out.Append("        <sym>");
    // The symbol is written for every point, including one whose type has no name of its own, so a
    // reader of this output always finds a "sym".
    out.AppendString(CEncoderGPX::GetSymbolName(type));
    out.Append("</sym>\n");
    out.Append(indent);
    out.Append("    </");
    out.Append(tag);
    out.Append(">\n");
}

void AppendWaypoint(Stream& out, const CFeatureWaypoint* waypoint)
{
    AppendPoint(out, "", "wpt", waypoint->GetCoordinate(), waypoint->GetName(), waypoint->GetDescription(),
                waypoint->GetUrl(), waypoint->GetType());
}

void AppendRoute(Stream& out, const CFeatureRoute* route)
{
    out.Append("    <rte>\n");
    // The schema wants the route's own texts before its points, so this call cannot move below the
    // loop.
    AppendNameBlock(out, "", route->GetName(), route->GetDescription(), route->GetUrl());
    for (const CRoutePoint* point : route->GetRoutePoints())
        AppendPoint(out, "    ", "rtept", point->GetCoordinate(), point->GetDisplayName(true),
                    point->GetDescription(), point->GetUrl(), point->GetType());
    out.Append("    </rte>\n");
}

void AppendTrack(Stream& out, const CFeatureTrack* track)
{
    out.Append("    <trk>\n");
    AppendNameBlock(out, "", track->GetName(), track->GetDescription(), track->GetUrl());
    for (const CTrackSegment* segment : track->GetSegments())
    {
        // A segment without samples still writes an empty "trkseg"; MakeTrack drops such a segment
        // when the document is read back.
        out.Append("        <trkseg>\n");
        for (const CTrackSample* sample : segment->GetSamples())
        {
            CCoordinate coordinate = sample->GetCoordinate();
            out.Append("        <trkpt lat=\"");
            out.AppendFixed(coordinate.GetLatitude(), 8);
            out.Append("\" lon=\"");
            out.AppendFixed(coordinate.GetLongitude(), 8);
            out.Append("\">");
            AppendAltitude(out, coordinate.GetAltitude(), "", "<ele>", "</ele>");
            NDate time = sample->GetTime();
            if (time.IsValid())
            {
                // The buffer is not terminated, so the view takes its length from WriteTime.
                // Formatting into the stack buffer also spares building an NString for each
                // sample, as FormatTime would.
                char text[kTimeSize];
                out.Append("<time>");
                out.Append(std::string_view(text, WriteTime(text, time.GetTimeInterval())));
                out.Append("</time>");
            }
            out.Append("</trkpt>\n");
        }
        out.Append("        </trkseg>\n");
    }
    out.Append("    </trk>\n");
}

// The rank is the order of the sections in the document. Classes that cannot be written rank last,
// and Encode's callback writes nothing for them.
int32_t KindRank(const CLibraryObject* object)
{
    switch (object->GetClass())
    {
    case kLibraryClassWaypoint:
        return 0;
    case kLibraryClassRoute:
        return 1;
    case kLibraryClassTrack:
        return 2;
    default:
        return 3;
    }
}
} // namespace

bool CEncoderGPX::CanEncode(const NUTI& type) const { return type.ConformsTo(NUTI("public.gpx")); }

NStatus CEncoderGPX::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    // Sorts a copy, since the caller's list is const; only pointers are copied. The sort is
    // stable, so objects of one kind keep the order in which they were given.
    std::vector<CLibraryObject*> sorted(objects);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CLibraryObject* a, const CLibraryObject* b)
                     { return KindRank(a) < KindRank(b); });

    // Waypoints that routes refer to join the waypoint section, each once,
    // after the waypoints given: they are written when the first object
    // that is not a waypoint comes.
    std::set<const CFeatureWaypoint*> written;
    // A flag of its own is needed because the routes may refer to no waypoint at all; the set
    // alone could not show that the scan has been done.
    bool referencesWritten = false;
    auto writeReferences = [&](Stream& out)
    {
        referencesWritten = true;
        // Scans all the routes, not just the one about to be written, because no "wpt" may follow
        // the first "rte". Given waypoint A and routes R1 over A and B and R2 over B and C, the
        // document holds A, B, C, R1, R2.
        for (const CLibraryObject* object : sorted)
            if (object->GetClass() == kLibraryClassRoute)
                for (const CRoutePoint* point : static_cast<const CFeatureRoute*>(object)->GetRoutePoints())
                {
                    const CFeatureWaypoint* waypoint = point->GetWaypoint();
                    if (waypoint != nullptr && written.insert(waypoint).second)
                        AppendWaypoint(out, waypoint);
                }
    };
    bool reserved = false;
    auto append = [&](CLibraryObject* object, Stream& out)
    {
        // The stream is first available inside the callback, so the space is reserved on the first
        // object. With 10000 samples that is 10000 * 112 + 4096 = 1124096 bytes; the constant part
        // allows for everything that is not a track point.
        if (!reserved)
        {
            size_t samples = 0;
            for (const CLibraryObject* item : sorted)
                if (item->GetClass() == kLibraryClassTrack)
                    samples += static_cast<const CFeatureTrack*>(item)->GetSamples().size();
            out.Reserve(samples * kTrackPointSize + 4096);
            reserved = true;
        }
        // Depends on the sort above: once an object that is not a waypoint arrives, all the given
        // waypoints have been written and are in the set, so the references add only new ones.
        if (object->GetClass() != kLibraryClassWaypoint && !referencesWritten)
            writeReferences(out);
        switch (object->GetClass())
        {
        case kLibraryClassWaypoint:
        {
            const CFeatureWaypoint* waypoint = static_cast<const CFeatureWaypoint*>(object);
            // A waypoint given twice is written once. Routes and tracks have no such check and are
            // written as often as they are listed.
            if (written.insert(waypoint).second)
                AppendWaypoint(out, waypoint);
            break;
        }
        case kLibraryClassRoute:
            AppendRoute(out, static_cast<const CFeatureRoute*>(object));
            break;
        case kLibraryClassTrack:
            AppendTrack(out, static_cast<const CFeatureTrack*>(object));
            break;
        default:
            break;
        }
    };
    // The callback holds references to the local set and flags, so it must not be used after this
    // function returns. It must also receive the sorted list, not the caller's, or the sections
    // would mix.
    return StreamObjects(output, sorted, append, kDocumentStart, kDocumentEnd);
}

// Reading ---------------------------------------------------------------------

namespace
{
// The waypoints read, by position, with the name each was read with.
using PositionMap = std::multimap<std::pair<double, double>, std::pair<std::string, CFeatureWaypoint*>>;

NString MakeText(const std::string& text)
{
    if (text.empty())
        return NString();
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

CCoordinate MakeCoordinate(const CGPXReader::Point& point)
{
    return CCoordinate(point.latitude, point.longitude, point.altitude);
}

// The "href" of the "link" child, else the text of the "url" child (GPX 1.0).
// The parser has already turned entities into characters.
NString MakeLink(const CGPXReader::Texts& texts)
{
    return MakeText(texts.link.empty() ? texts.url : texts.link);
}

// A missing symbol and an unknown one end alike: the caller's default stays. Callers pass the type
// the new object was constructed with.
int32_t MakeSymbol(const CGPXReader::Texts& texts, int32_t defaultType)
{
    if (!texts.hasSymbol)
        return defaultType;
    return CEncoderGPX::GetSymbolType(MakeText(texts.symbol), defaultType);
}

// Returns a raw new object that MakeFeatures places in the caller's list.
CFeatureWaypoint* MakeWaypoint(const CGPXReader::Point& point, PositionMap& positions)
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    CCoordinate coordinate = MakeCoordinate(point);
    waypoint->SetCoordinate(coordinate);
    waypoint->SetType(MakeSymbol(point.texts, waypoint->GetType()));
    // The index stores the reader's raw doubles and raw name, not values read back from the
    // waypoint, so that FindWaypoint compares parsed values with parsed values.
    positions.emplace(std::make_pair(point.latitude, point.longitude),
                      std::make_pair(point.texts.name, waypoint));
    waypoint->SetName(MakeText(point.texts.name));
    waypoint->SetDescription(MakeText(point.texts.description));
    waypoint->SetUrl(MakeLink(point.texts));
    return waypoint;
}

// The first waypoint read at exactly the point's position under the same
// name, or null: a point that differs in either keeps its own data.
CFeatureWaypoint* FindWaypoint(const CGPXReader::Point& point, const PositionMap& positions)
{
    // Entries with equal keys keep their insertion order in a multimap, so the first match is the
    // earliest in the document. With "A" and "B" at one position, a route point named "B" gets the
    // second, and one named "C" gets null.
    auto [first, last] = positions.equal_range(std::make_pair(point.latitude, point.longitude));
    for (auto found = first; found != last; ++found)
        if (found->second.first == point.texts.name)
            return found->second.second;
    return nullptr;
}

CFeatureRoute* MakeRoute(const CGPXReader::Route& record, const PositionMap& positions)
{
    // A route without points makes no feature. Null tells MakeFeatures to add nothing, and it
    // still counts the record as done.
    if (record.points.empty())
        return nullptr;
    std::vector<CRouteSegment*> segments;
    segments.reserve(record.points.size());
    for (const CGPXReader::Point& source : record.points)
    {
        // Each route point comes with its own segment, so a route of five points is built from
        // five segments.
        CRouteSegment* segment = new CRouteSegment();
        CRoutePoint* point = segment->GetRoutePoint();
        point->SetName(MakeText(source.texts.name));
        point->SetDescription(MakeText(source.texts.description));
        point->SetUrl(MakeLink(source.texts));
        point->SetType(MakeSymbol(source.texts, point->GetType()));
        point->SetCoordinate(MakeCoordinate(source));
        // The point has received its own name, texts, type and position by now, whether or not a
        // waypoint is found.
        if (CFeatureWaypoint* waypoint = FindWaypoint(source, positions))
            point->SetWaypoint(waypoint);
        segments.push_back(segment);
    }

    CFeatureRoute* route = new CFeatureRoute();
    route->InsertSegments(segments, kSegmentIndexEnd);
    NormaliseImportedRoute(route);
    // The texts are set last, after normalising, so the record's values are the ones the finished
    // route carries.
    route->SetName(MakeText(record.texts.name));
    route->SetDescription(MakeText(record.texts.description));
    route->SetUrl(MakeLink(record.texts));
    return route;
}

// Uses up the record's points: each is freed once it is a sample.
CFeatureTrack* MakeTrack(CGPXReader::Track& record)
{
    std::vector<CTrackSegment*> segments;
    for (std::deque<CGPXReader::TrackPoint>& points : record.segments)
    {
        // Empty segments are skipped, so lists of 3, 0 and 2 points become two segments. If
        // nothing remains, the track itself is not made.
        if (points.empty())
            continue;
        std::vector<CTrackSample*> samples;
        samples.reserve(points.size());
        while (!points.empty())
        {
            const CGPXReader::TrackPoint& point = points.front();
            CTrackSample* sample = new CTrackSample();
            sample->SetCoordinate(CCoordinate(point.latitude, point.longitude, point.altitude));
            sample->SetTime(NDate(point.time));
            samples.push_back(sample);
            // The reference to the front point dies with this call, so it has to come after the
            // last use of the point. Removing points as samples are made lets the deque release
            // memory along the way, so a long track is not held twice in full. Afterwards the
            // record is empty, and a second pass over it would give null.
            points.pop_front();
        }
        CTrackSegment* segment = new CTrackSegment();
        segment->SetSamples(samples);
        segments.push_back(segment);
    }
    if (segments.empty())
        return nullptr;

    CFeatureTrack* track = new CFeatureTrack();
    track->InsertSegments(segments, kSegmentIndexEnd);
    track->SetName(MakeText(record.texts.name));
    track->SetDescription(MakeText(record.texts.description));
    track->SetUrl(MakeLink(record.texts));
    return track;
}
} // namespace

CEncoderGPX::CEncoderGPX() = default;

CEncoderGPX::~CEncoderGPX() = default;

// Shared ownership lets CanDecode hand the records to KeepParsed for a later Decode. After a
// failed read the pointer is reset, so partly filled records never reach a caller.
std::shared_ptr<CGPXReader> CEncoderGPX::ReadDocument(const NData& data, NStatus& status)
{
    auto records = std::make_shared<CGPXReader>();
    status = records->Read(data,
                           [this](NProgressState state, float value) { return RelayProgress(state, value); });
    if (status != kNoErr)
        records.reset();
    return records;
}

// Works like Decode, but neither looks for kept records nor keeps its own. If reading fails, the
// feature list is left untouched.
NStatus CEncoderGPX::DecodeFile(const NFile& file, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    // Reading reports into the first half of the progress; MakeFeatures sets the second half
    // itself.
    SetProgressRange(0.0f, 0.5f);
    auto records = std::make_shared<CGPXReader>();
    NStatus status = records->Read(file, [this](NProgressState state, float value)
                                   { return RelayProgress(state, value); });
    if (status == kNoErr)
        status = MakeFeatures(*records, features);
    EndProgress(1.0f);
    return status;
}

// The test is a full parse, so it costs as much as reading the document, and an error anywhere in
// it gives false. Keeping the records saves the following Decode that work.
bool CEncoderGPX::CanDecode(const NData& data)
{
    BeginProgress(0.0f);
    NStatus status = kNoErr;
    std::shared_ptr<CGPXReader> records = ReadDocument(data, status);
    EndProgress(1.0f);
    // After a failed read the pointer passed here is null, so no records are kept from it.
    KeepParsed(data, records);
    return status == kNoErr;
}

NStatus CEncoderGPX::Decode(const NData& data, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    SetProgressRange(0.0f, 0.5f);
    NStatus status = kNoErr;
    // The records are used once: the next decode reads its data afresh.
    std::shared_ptr<CGPXReader> records = TakeParsed<CGPXReader>(data);
    // When kept records are found, nothing is read and the status stays kNoErr. They may be taken
    // only once because MakeTrack empties their track points.
    if (records == nullptr)
        records = ReadDocument(data, status);
    // Both conditions are checked because MakeFeatures takes a reference and needs real records;
    // null with no error reported comes back as kNErrMalformed.
    if (status != kNoErr || records == nullptr)
    {
        EndProgress(1.0f);
        return status != kNoErr ? status : kNErrMalformed;
    }

    status = MakeFeatures(*records, features);
    EndProgress(1.0f);
    return status;
}

// If UpdateProgress returns an error, the loops stop, but the features made so far stay in the
// list and the caller receives them along with that status.
NStatus CEncoderGPX::MakeFeatures(CGPXReader& records, std::vector<CFeature*>& features)
{
    NStatus status = kNoErr;
    SetProgressRange(0.5f, 0.5f);
    // Counts records, not features. Routes and tracks that come out null still advance the count,
    // so the progress reaches the total.
    int32_t total = int32_t(records.waypoints.size() + records.routes.size() + records.tracks.size());
    int32_t done = 0;
    // Must be filled by the whole waypoint loop before the first route is made; a route built
    // earlier would find no waypoint to refer to.
    PositionMap positions;
    for (const CGPXReader::Point& point : records.waypoints)
    {
        // Testing the status at the top of each loop also makes the later loops leave at once
        // after an earlier one has failed.
        if (status != kNoErr)
            break;
        features.push_back(MakeWaypoint(point, positions));
        status = UpdateProgress(++done, total);
    }
    for (const CGPXReader::Route& route : records.routes)
    {
        if (status != kNoErr)
            break;
        if (CFeatureRoute* made = MakeRoute(route, positions))
            features.push_back(made);
        status = UpdateProgress(++done, total);
    }
    // Not const, unlike the loops above, because MakeTrack uses up the points of the record.
    for (CGPXReader::Track& track : records.tracks)
    {
        if (status != kNoErr)
            break;
        if (CFeatureTrack* made = MakeTrack(track))
            features.push_back(made);
        status = UpdateProgress(++done, total);
    }

    return status;
}
