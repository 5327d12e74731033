#include "CEncoderGPX.h"

#include "CGPXReader.h"

#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NDateFormatter.h"
#include "NTextUtilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

namespace
{
// Symbol names read as each waypoint type.
const std::map<std::string, int32_t>& BuildReadTable()
{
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
        for (const auto& [name, type] : BuildReadTable())
            result[type] = name;
        result[102] = "pin, green";
        result[104] = "pin, red";
        result[45] = "white dot";
        return result;
    }();
    return table;
}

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
    if (found == table.end())
        return "waypoint";
    return NString(found->second.data(), NIndex(found->second.size()), kNStringEncodingUTF8);
}

// Times -----------------------------------------------------------------------

namespace
{
// A run of decimal digits with an optional sign, as an int.
bool ReadInteger(const char*& p, const char* end, int32_t& value)
{
    const char* start = p;
    if (p < end && (*p == '+' || *p == '-'))
        p++;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        p++;
    if (p == digits || p - digits > 9)
        return false;
    int32_t result = 0;
    std::from_chars(digits, p, result);
    value = *start == '-' ? -result : result;
    return true;
}

bool ReadChar(const char*& p, const char* end, char c)
{
    if (p >= end || *p != c)
        return false;
    p++;
    return true;
}

// Two digits.
bool ReadTwoDigits(const char*& p, const char* end, int32_t& value)
{
    if (end - p < 2 || p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return false;
    value = (p[0] - '0') * 10 + (p[1] - '0');
    p += 2;
    return true;
}
} // namespace

NDate CEncoderGPX::ParseTime(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes == nullptr)
        return NDate(0.0);
    return ParseTime(bytes, bytes + size);
}

NDate CEncoderGPX::ParseTime(const char* p, const char* end)
{
    NDate invalid(0.0);
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        p++;

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (!ReadInteger(p, end, year) || !ReadChar(p, end, '-') || !ReadInteger(p, end, month) ||
        !ReadChar(p, end, '-') || !ReadInteger(p, end, day) || !ReadChar(p, end, 'T') ||
        !ReadInteger(p, end, hour) || !ReadChar(p, end, ':') || !ReadInteger(p, end, minute) ||
        !ReadChar(p, end, ':'))
        return invalid;
    const char* number = p;
    while (p < end && ((*p >= '0' && *p <= '9') || *p == '.'))
        p++;
    double seconds = 0.0;
    if (!ParseNumber(number, p, seconds))
        return invalid;

    // The zone: "Z", an offset "+hh:mm", "+hhmm" or "+hh", or none (UTC).
    double offset = 0.0;
    if (p < end && (*p == '+' || *p == '-'))
    {
        double sign = *p == '-' ? -1.0 : 1.0;
        p++;
        int32_t hours = 0, minutes = 0;
        if (!ReadTwoDigits(p, end, hours))
            return invalid;
        ReadChar(p, end, ':');
        if (p < end && !ReadTwoDigits(p, end, minutes))
            return invalid;
        if (hours > 23 || minutes > 59)
            return invalid;
        offset = sign * (hours * 3600.0 + minutes * 60.0);
    }

    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || seconds < 0.0 || seconds >= 60.0)
        return invalid;

    // The start of the day in UTC comes from the calendar code (which also
    // refuses days that do not exist); points of one track mostly share
    // their day, so the last one is remembered.
    thread_local int32_t lastYear = 0, lastMonth = 0, lastDay = 0;
    thread_local double lastStart = 0.0;
    if (year != lastYear || month != lastMonth || day != lastDay)
    {
        NGregorianDate fields;
        fields.year = year;
        fields.month = uint8_t(month);
        fields.day = uint8_t(day);
        fields.timeZone = "UTC";
        double start = NDate(fields).GetTimeInterval();
        if (std::fabs(start) < 1e-9 && !(year == 2001 && month == 1 && day == 1))
            return invalid;
        lastYear = year;
        lastMonth = month;
        lastDay = day;
        lastStart = start;
    }
    // Milliseconds truncated as the calendar code does it.
    double whole = std::floor(seconds);
    int64_t milliseconds = int64_t((seconds - whole) / 0.001 + 1e-6);
    if (milliseconds > 999)
        milliseconds = 999;
    double time =
        lastStart + double(hour * 3600 + minute * 60 + int32_t(whole)) + double(milliseconds) * 0.001;
    time -= offset;
    if (std::fabs(time) < 1e-9)
        return invalid;
    return NDate(time);
}

NString CEncoderGPX::FormatTime(const NDate& time)
{
    static const NString kPattern = "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'";
    return NDateFormatter().Format(time.GetGregorianDate("UTC"), kPattern);
}

// Writing ---------------------------------------------------------------------

namespace
{
const char kDocumentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarnwick\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
const char kDocumentEnd[] = "</gpx>\n";

void AppendText(std::string& out, const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes != nullptr)
        out.append(bytes, size);
}

// "%.8f", with the altitudes that print as zero left out by the callers.
std::string Fixed8(double value)
{
    std::string text;
    CFeatureEncoder::AppendFixed(text, value, 8);
    return text;
}

bool IsZeroText(const std::string& text) { return text == "0.00000000"; }

// Name, description and link lines at an indent; empty values write nothing.
void AppendNameBlock(std::string& out, const char* indent, const NString& name, const NString& description,
                     const NString& link)
{
    if (!name.IsEmpty())
    {
        out += indent;
        out += "        <name><![CDATA[";
        AppendText(out, CFeatureEncoder::EscapeCData(name));
        out += "]]></name>\n";
    }
    if (!description.IsEmpty())
    {
        out += indent;
        out += "        <desc><![CDATA[";
        AppendText(out, CFeatureEncoder::EscapeCData(description));
        out += "]]></desc>\n";
    }
    NString href = NTextUtilities::EncodeEntities(link);
    if (!href.IsEmpty())
    {
        out += indent;
        out += "        <link href=\"";
        AppendText(out, href);
        out += "\"></link>\n";
    }
}

// A "wpt" or "rtept" element whose name block is already made.
void AppendPoint(std::string& out, const char* indent, const char* tag, const CCoordinate& coordinate,
                 const std::string& nameBlock, const NString& symbol)
{
    out += indent;
    out += "    <";
    out += tag;
    out += " lat=\"";
    CFeatureEncoder::AppendFixed(out, coordinate.GetLatitude(), 8);
    out += "\" lon=\"";
    CFeatureEncoder::AppendFixed(out, coordinate.GetLongitude(), 8);
    out += "\">\n";
    std::string altitude = Fixed8(coordinate.GetAltitude());
    if (!IsZeroText(altitude))
    {
        out += indent;
        out += "        <ele>";
        out += altitude;
        out += "</ele>\n";
    }
    out += nameBlock;
    out += indent;
    out += "        <sym>";
    AppendText(out, symbol);
    out += "</sym>\n";
    out += indent;
    out += "    </";
    out += tag;
    out += ">\n";
}

void AppendWaypoint(std::string& out, const CFeatureWaypoint* waypoint)
{
    std::string nameBlock;
    AppendNameBlock(nameBlock, "", waypoint->GetName(), waypoint->GetDescription(), waypoint->GetUrl());
    AppendPoint(out, "", "wpt", waypoint->GetCoordinate(), nameBlock,
                CEncoderGPX::GetSymbolName(waypoint->GetType()));
}

void AppendRoute(std::string& out, const CFeatureRoute* route)
{
    out += "    <rte>\n";
    AppendNameBlock(out, "", route->GetName(), route->GetDescription(), route->GetUrl());
    for (const CRoutePoint* point : route->GetRoutePoints())
    {
        std::string nameBlock;
        AppendNameBlock(nameBlock, "    ", point->GetDisplayName(true), point->GetDescription(),
                        point->GetUrl());
        AppendPoint(out, "    ", "rtept", point->GetCoordinate(), nameBlock,
                    CEncoderGPX::GetSymbolName(point->GetType()));
    }
    out += "    </rte>\n";
}

void AppendTrack(std::string& out, const CFeatureTrack* track)
{
    out += "    <trk>\n";
    AppendNameBlock(out, "", track->GetName(), track->GetDescription(), track->GetUrl());
    for (const CTrackSegment* segment : track->GetSegments())
    {
        out += "        <trkseg>\n";
        for (const CTrackSample* sample : segment->GetSamples())
        {
            CCoordinate coordinate = sample->GetCoordinate();
            out += "        <trkpt lat=\"";
            CFeatureEncoder::AppendFixed(out, coordinate.GetLatitude(), 8);
            out += "\" lon=\"";
            CFeatureEncoder::AppendFixed(out, coordinate.GetLongitude(), 8);
            out += "\">";
            std::string altitude = Fixed8(coordinate.GetAltitude());
            if (!IsZeroText(altitude))
            {
                out += "<ele>";
                out += altitude;
                out += "</ele>";
            }
            NDate time = sample->GetTime();
            if (time.IsValid())
            {
                out += "<time>";
                AppendText(out, CEncoderGPX::FormatTime(time));
                out += "</time>";
            }
            out += "</trkpt>\n";
        }
        out += "        </trkseg>\n";
    }
    out += "    </trk>\n";
}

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
    std::vector<CLibraryObject*> sorted(objects);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CLibraryObject* a, const CLibraryObject* b)
                     { return KindRank(a) < KindRank(b); });

    // Waypoints that routes refer to join the waypoint section, each once,
    // after the waypoints given.
    std::set<const CFeatureWaypoint*> written;
    std::string waypoints, referenced, routes, tracks;
    auto append = [&](CLibraryObject* object, std::string&)
    {
        switch (object->GetClass())
        {
        case kLibraryClassWaypoint:
        {
            const CFeatureWaypoint* waypoint = static_cast<const CFeatureWaypoint*>(object);
            if (written.insert(waypoint).second)
                AppendWaypoint(waypoints, waypoint);
            break;
        }
        case kLibraryClassRoute:
        {
            const CFeatureRoute* route = static_cast<const CFeatureRoute*>(object);
            for (const CRoutePoint* point : route->GetRoutePoints())
            {
                const CFeatureWaypoint* waypoint = point->GetWaypoint();
                if (waypoint != nullptr && written.insert(waypoint).second)
                    AppendWaypoint(referenced, waypoint);
            }
            AppendRoute(routes, route);
            break;
        }
        case kLibraryClassTrack:
            AppendTrack(tracks, static_cast<const CFeatureTrack*>(object));
            break;
        default:
            break;
        }
    };
    auto wrap = [&](const std::string&)
    {
        std::string document;
        document.reserve(sizeof(kDocumentStart) + waypoints.size() + referenced.size() + routes.size() +
                         tracks.size() + sizeof(kDocumentEnd));
        document += kDocumentStart;
        document += waypoints;
        document += referenced;
        document += routes;
        document += tracks;
        document += kDocumentEnd;
        return document;
    };
    return EncodeObjects(output, sorted, append, wrap);
}

// Reading ---------------------------------------------------------------------

namespace
{
using PositionMap = std::map<std::pair<double, double>, CFeatureWaypoint*>;

NString MakeText(const std::string& text)
{
    if (text.empty())
        return NString();
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

CCoordinate MakeCoordinate(const CGPXReader::Point& point)
{
    double altitude = 0.0;
    if (point.hasAltitude)
        CFeatureEncoder::ParseNumber(point.altitude.data(), point.altitude.data() + point.altitude.size(),
                                     altitude);
    return CCoordinate(point.latitude, point.longitude, altitude);
}

// The "href" of the "link" child, else the text of the "url" child (GPX 1.0).
// The parser has already turned entities into characters.
NString MakeLink(const CGPXReader::Texts& texts)
{
    return MakeText(texts.link.empty() ? texts.url : texts.link);
}

int32_t MakeSymbol(const CGPXReader::Texts& texts, int32_t defaultType)
{
    if (!texts.hasSymbol)
        return defaultType;
    return CEncoderGPX::GetSymbolType(MakeText(texts.symbol), defaultType);
}

CFeatureWaypoint* MakeWaypoint(const CGPXReader::Point& point, PositionMap& positions)
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    CCoordinate coordinate = MakeCoordinate(point);
    waypoint->SetCoordinate(coordinate);
    waypoint->SetType(MakeSymbol(point.texts, waypoint->GetType()));
    positions.emplace(std::make_pair(coordinate.GetLatitude(), coordinate.GetLongitude()), waypoint);
    waypoint->SetName(MakeText(point.texts.name));
    waypoint->SetDescription(MakeText(point.texts.description));
    waypoint->SetUrl(MakeLink(point.texts));
    return waypoint;
}

CFeatureRoute* MakeRoute(const CGPXReader::Route& record, const PositionMap& positions)
{
    if (record.points.empty())
        return nullptr;
    std::vector<CRouteSegment*> segments;
    segments.reserve(record.points.size());
    for (const CGPXReader::Point& source : record.points)
    {
        CRouteSegment* segment = new CRouteSegment();
        CRoutePoint* point = segment->GetRoutePoint();
        point->SetName(MakeText(source.texts.name));
        point->SetDescription(MakeText(source.texts.description));
        point->SetUrl(MakeLink(source.texts));
        point->SetType(MakeSymbol(source.texts, point->GetType()));
        CCoordinate coordinate = MakeCoordinate(source);
        point->SetCoordinate(coordinate);
        auto found = positions.find(std::make_pair(coordinate.GetLatitude(), coordinate.GetLongitude()));
        if (found != positions.end())
            point->SetWaypoint(found->second);
        segments.push_back(segment);
    }

    CFeatureRoute* route = new CFeatureRoute();
    route->InsertSegments(segments, kSegmentIndexEnd);
    NormaliseImportedRoute(route);
    route->SetName(MakeText(record.texts.name));
    route->SetDescription(MakeText(record.texts.description));
    route->SetUrl(MakeLink(record.texts));
    return route;
}

CFeatureTrack* MakeTrack(const CGPXReader::Track& record)
{
    std::vector<CTrackSegment*> segments;
    for (const std::vector<CGPXReader::TrackPoint>& points : record.segments)
    {
        if (points.empty())
            continue;
        std::vector<CTrackSample*> samples;
        samples.reserve(points.size());
        for (const CGPXReader::TrackPoint& point : points)
        {
            CTrackSample* sample = new CTrackSample();
            sample->SetCoordinate(CCoordinate(point.latitude, point.longitude, point.altitude));
            sample->SetTime(NDate(point.time));
            samples.push_back(sample);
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

NStatus CEncoderGPX::ReadDocument(const NData& data)
{
    mRecords = std::make_unique<CGPXReader>();
    mRecordsData.Clear();
    NStatus status = mRecords->Read(data, [this](NProgressState state, float value)
                                    { return RelayProgress(state, value); });
    if (status != kNoErr)
        mRecords.reset();
    // Bytes the data only refers to may change under it; those are read again.
    else if (!data.IsReferring())
        mRecordsData = data;
    return status;
}

bool CEncoderGPX::HasRecordsFor(const NData& data) const
{
    return mRecords != nullptr && !data.IsReferring() && mRecordsData.GetSize() == data.GetSize() &&
           mRecordsData.GetBytes() == data.GetBytes();
}

bool CEncoderGPX::CanDecode(const NData& data)
{
    BeginProgress(0.0f);
    NStatus status = ReadDocument(data);
    EndProgress(1.0f);
    return status == kNoErr;
}

NStatus CEncoderGPX::Decode(const NData& data, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    SetProgressRange(0.0f, 0.5f);
    NStatus status = kNoErr;
    if (!HasRecordsFor(data))
        status = ReadDocument(data);
    // The records are used once: the next decode reads its data afresh.
    std::unique_ptr<CGPXReader> records = std::move(mRecords);
    mRecordsData.Clear();
    if (status != kNoErr || records == nullptr)
    {
        EndProgress(1.0f);
        return status != kNoErr ? status : kNErrMalformed;
    }

    SetProgressRange(0.5f, 0.5f);
    int32_t total = int32_t(records->waypoints.size() + records->routes.size() + records->tracks.size());
    int32_t done = 0;
    PositionMap positions;
    for (const CGPXReader::Point& point : records->waypoints)
    {
        if (status != kNoErr)
            break;
        features.push_back(MakeWaypoint(point, positions));
        status = UpdateProgress(++done, total);
    }
    for (const CGPXReader::Route& route : records->routes)
    {
        if (status != kNoErr)
            break;
        if (CFeatureRoute* made = MakeRoute(route, positions))
            features.push_back(made);
        status = UpdateProgress(++done, total);
    }
    for (const CGPXReader::Track& track : records->tracks)
    {
        if (status != kNoErr)
            break;
        if (CFeatureTrack* made = MakeTrack(track))
            features.push_back(made);
        status = UpdateProgress(++done, total);
    }

    EndProgress(1.0f);
    return status;
}
