#include "CGPXReader.h"

#include "CFeatureEncoder.h"
#include "NDebug.h"
#include "NFile.h"
#include "NXMLParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
using std::string_view_literals::operator""sv;

// Refused points logged one by one before a single count closes the list.
constexpr size_t kMaxRefusalLines = 100;

// What an open element is, which decides how its children are read.
enum class Context : uint8_t
{
    Ignored,    // nothing below it is read
    Gpx,        // the top-level element
    Waypoint,   // wpt
    Route,      // rte
    RoutePoint, // rtept
    Track,      // trk
    Segment,    // trkseg
    TrackPoint, // trkpt
    Capture,    // a child whose text is collected, with everything below it
};

// The first child of each name counts; later ones are ignored.
enum Field : uint32_t
{
    kFieldName = 1,
    kFieldDescription = 2,
    kFieldLink = 4,
    kFieldUrl = 8,
    kFieldSymbol = 16,
    kFieldAltitude = 32,
    kFieldTime = 64,
};

struct Frame
{
    Context context;
    std::string* target; // the text a Capture frame collects
};

// The open elements: room for the deepest nesting the parser lets through
// is made once, so a push is a store.
class FrameStack
{
public:
    bool IsEmpty() const { return mSize == 0; }
    Frame& Top() { return mFrames[mSize - 1]; }
    void Pop() { mSize--; }
    void Push(const Frame& frame)
    {
        if (mSize == mFrames.size())
            mFrames.push_back(frame);
        else
            mFrames[mSize] = frame;
        mSize++;
    }

private:
    std::vector<Frame> mFrames = std::vector<Frame>(size_t(kNXMLParserMaxDepth) + 1);
    size_t mSize = 0;
};

bool IsXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of an attribute of exactly that (unqualified) name, or null.
const char* FindAttribute(const char* const* attributes, std::string_view name)
{
    for (const char* const* pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
        if (strncmp(pair[0], name.data(), name.size()) == 0 && pair[0][name.size()] == 0)
            return pair[1];
    return nullptr;
}

// A coordinate attribute: false when it is a number that is not finite.
// Absent or unreadable text reads as 0, as it always has.
bool ReadCoordinate(const char* text, double& value)
{
    value = 0.0;
    if (text == nullptr)
        return true;
    // Not a number at all reads as 0; an infinity, a NaN or a number too
    // large for a double is refused.
    double parsed = 0.0;
    if (!CFeatureEncoder::ParseAnyNumber(text, text + strlen(text), parsed))
        return true;
    value = parsed;
    return std::isfinite(parsed);
}

class Collector final : public NXMLParser::RawReceiver
{
public:
    explicit Collector(CGPXReader& reader) : mReader(reader) {}

    bool HasRoot() const { return mHasRoot; }
    // True when the top-level element was seen and is not the format's.
    bool WasRefused() const { return !mStack.IsEmpty() && !mHasRoot; }

    bool StartElement(std::string_view qualified, const char* const* attributes) override
    {
        if (mStack.IsEmpty())
        {
            mRootNamespace.assign(NXMLParser::GetNamespace(qualified));
            std::string_view name;
            mHasRoot = IsGPX(qualified, name) && name == "gpx"sv;
            Push(Context::Gpx);
            // Another format: nothing more to read.
            return mHasRoot;
        }

        Context parent = mStack.Top().context;
        if (parent == Context::Ignored)
        {
            Push(Context::Ignored);
            return true;
        }
        if (parent == Context::Capture)
        {
            Push(Context::Capture, mStack.Top().target);
            return true;
        }
        std::string_view name;
        if (!IsGPX(qualified, name))
        {
            Push(Context::Ignored);
            return true;
        }

        switch (parent)
        {
        case Context::Gpx:
            if (name == "wpt"sv)
            {
                CGPXReader::Point point;
                if (StartPoint(point, attributes, "waypoint"))
                {
                    mReader.waypoints.push_back(std::move(point));
                    mPoint = &mReader.waypoints.back();
                    Push(Context::Waypoint);
                }
                else
                    Push(Context::Ignored);
            }
            else if (name == "rte"sv)
            {
                mReader.routes.emplace_back();
                mTexts = &mReader.routes.back().texts;
                mFeatureSeen = 0;
                Push(Context::Route);
            }
            else if (name == "trk"sv)
            {
                mReader.tracks.emplace_back();
                mTexts = &mReader.tracks.back().texts;
                mFeatureSeen = 0;
                Push(Context::Track);
            }
            else
                Push(Context::Ignored);
            break;

        case Context::Route:
            if (name == "rtept"sv)
            {
                CGPXReader::Point point;
                if (StartPoint(point, attributes, "route point"))
                {
                    std::vector<CGPXReader::Point>& points = mReader.routes.back().points;
                    points.push_back(std::move(point));
                    mPoint = &points.back();
                    Push(Context::RoutePoint);
                }
                else
                    Push(Context::Ignored);
            }
            else
                StartText(name, attributes, *mTexts, mFeatureSeen);
            break;

        case Context::Track:
            if (name == "trkseg"sv)
            {
                mReader.tracks.back().segments.emplace_back();
                Push(Context::Segment);
            }
            else
                StartText(name, attributes, *mTexts, mFeatureSeen);
            break;

        case Context::Segment:
            if (name == "trkpt"sv)
            {
                mTrackPoint = CGPXReader::TrackPoint();
                if (ReadPosition(attributes, mTrackPoint.latitude, mTrackPoint.longitude, "track point"))
                {
                    mPointSeen = 0;
                    mAltitude.clear();
                    mTime.clear();
                    Push(Context::TrackPoint);
                }
                else
                    Push(Context::Ignored);
            }
            else
                Push(Context::Ignored);
            break;

        case Context::Waypoint:
        case Context::RoutePoint:
            if (name == "ele"sv && !(mPointSeen & kFieldAltitude))
            {
                mPointSeen |= kFieldAltitude;
                mAltitude.clear();
                Push(Context::Capture, &mAltitude);
            }
            else
                StartText(name, attributes, mPoint->texts, mPointSeen);
            break;

        case Context::TrackPoint:
            if (name == "ele"sv && !(mPointSeen & kFieldAltitude))
            {
                mPointSeen |= kFieldAltitude;
                Push(Context::Capture, &mAltitude);
            }
            else if (name == "time"sv && !(mPointSeen & kFieldTime))
            {
                mPointSeen |= kFieldTime;
                Push(Context::Capture, &mTime);
            }
            else
                Push(Context::Ignored);
            break;

        case Context::Capture:
        case Context::Ignored:
            break;
        }
        return true;
    }

    bool EndElement(std::string_view) override
    {
        if (mStack.IsEmpty())
            return true;
        Context context = mStack.Top().context;
        mStack.Pop();
        switch (context)
        {
        case Context::TrackPoint:
            if (!mAltitude.empty())
                CFeatureEncoder::ParseNumber(mAltitude.data(), mAltitude.data() + mAltitude.size(),
                                             mTrackPoint.altitude);
            if (mPointSeen & kFieldTime)
                mTrackPoint.time =
                    CGPXReader::ParseTime(mTime.data(), mTime.data() + mTime.size()).GetTimeInterval();
            mReader.tracks.back().segments.back().push_back(mTrackPoint);
            break;
        case Context::Waypoint:
        case Context::RoutePoint:
            if (mPointSeen & kFieldAltitude)
                CFeatureEncoder::ParseNumber(mAltitude.data(), mAltitude.data() + mAltitude.size(),
                                             mPoint->altitude);
            break;
        default:
            break;
        }
        return true;
    }

    bool Text(std::string_view text, bool) override
    {
        if (!mStack.IsEmpty() && mStack.Top().context == Context::Capture)
            mStack.Top().target->append(text.data(), text.size());
        return true;
    }

private:
    // The local name of an element of the format: in a GPX namespace, in
    // the top-level element's namespace or in none.
    bool IsGPX(std::string_view qualified, std::string_view& local) const
    {
        // One scan for the separator serves both parts.
        const size_t separator = qualified.rfind(kNXMLParserNamespaceSeparator);
        if (separator == std::string_view::npos)
        {
            local = qualified;
            return true;
        }
        local = qualified.substr(separator + 1);
        const std::string_view space = qualified.substr(0, separator);
        return space.empty() || space == mRootNamespace ||
               space.starts_with("http://www.topografix.com/GPX/"sv);
    }

    void Push(Context context, std::string* target = nullptr) { mStack.Push({context, target}); }

    bool ReadPosition(const char* const* attributes, double& latitude, double& longitude, const char* what)
    {
        const char* latitudeText = FindAttribute(attributes, "lat"sv);
        const char* longitudeText = FindAttribute(attributes, "lon"sv);
        if (ReadCoordinate(latitudeText, latitude) && ReadCoordinate(longitudeText, longitude) &&
            CFeatureEncoder::IsPossiblePosition(latitude, longitude))
            return true;
        if (mReader.refused++ < kMaxRefusalLines)
            NDebug::Get().LogFormat(
                __FILE__, __LINE__, "GPX %s refused: impossible position lat=\"%.40s\" lon=\"%.40s\"", what,
                latitudeText != nullptr ? latitudeText : "", longitudeText != nullptr ? longitudeText : "");
        return false;
    }

    bool StartPoint(CGPXReader::Point& point, const char* const* attributes, const char* what)
    {
        mPointSeen = 0;
        mAltitude.clear();
        return ReadPosition(attributes, point.latitude, point.longitude, what);
    }

    // A child of a point or feature that may carry one of its texts.
    void StartText(std::string_view name, const char* const* attributes, CGPXReader::Texts& texts,
                   uint32_t& seen)
    {
        auto capture = [&](uint32_t field, std::string* target)
        {
            if (seen & field)
                return false;
            seen |= field;
            Push(Context::Capture, target);
            return true;
        };
        if (name == "name"sv && capture(kFieldName, &texts.name))
            return;
        if (name == "desc"sv && capture(kFieldDescription, &texts.description))
            return;
        if (name == "url"sv && capture(kFieldUrl, &texts.url))
            return;
        if (name == "sym"sv && !(seen & kFieldSymbol))
        {
            texts.hasSymbol = true;
            capture(kFieldSymbol, &texts.symbol);
            return;
        }
        if (name == "link"sv && !(seen & kFieldLink))
        {
            seen |= kFieldLink;
            const char* href = FindAttribute(attributes, "href"sv);
            texts.link.assign(href != nullptr ? href : "");
        }
        Push(Context::Ignored);
    }

    CGPXReader& mReader;
    FrameStack mStack;
    bool mHasRoot = false;
    std::string mRootNamespace;
    CGPXReader::Texts* mTexts = nullptr; // of the open route or track
    uint32_t mFeatureSeen = 0;
    CGPXReader::Point* mPoint = nullptr; // the open wpt or rtept
    uint32_t mPointSeen = 0;
    CGPXReader::TrackPoint mTrackPoint;
    std::string mAltitude, mTime;
};

// Times -----------------------------------------------------------------------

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

// "yyyy-MM-ddTHH:mm:" exactly, moving past it; false (nothing moved)
// for any other text.
bool ReadFixedLayout(const char*& p, const char* end, int32_t& year, int32_t& month, int32_t& day,
                     int32_t& hour, int32_t& minute)
{
    static constexpr char kLayout[] = "dddd-dd-ddTdd:dd:";
    constexpr size_t kSize = sizeof(kLayout) - 1;
    if (size_t(end - p) < kSize)
        return false;
    for (size_t n = 0; n < kSize; n++)
        if (kLayout[n] == 'd' ? (p[n] < '0' || p[n] > '9') : p[n] != kLayout[n])
            return false;
    auto digits = [&](size_t at, size_t count)
    {
        int32_t value = 0;
        for (size_t n = at; n < at + count; n++)
            value = value * 10 + (p[n] - '0');
        return value;
    };
    year = digits(0, 4);
    month = digits(5, 2);
    day = digits(8, 2);
    hour = digits(11, 2);
    minute = digits(14, 2);
    p += kSize;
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

NDate CGPXReader::ParseTime(const char* p, const char* end)
{
    NDate invalid(0.0);
    while (p < end && IsXMLSpace(*p))
        p++;
    while (end > p && IsXMLSpace(end[-1]))
        end--;

    // The usual layout "yyyy-MM-ddTHH:mm:" is read digit by digit; any
    // other goes through the general reading.
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (!ReadFixedLayout(p, end, year, month, day, hour, minute) &&
        (!ReadInteger(p, end, year) || !ReadChar(p, end, '-') || !ReadInteger(p, end, month) ||
         !ReadChar(p, end, '-') || !ReadInteger(p, end, day) || !ReadChar(p, end, 'T') ||
         !ReadInteger(p, end, hour) || !ReadChar(p, end, ':') || !ReadInteger(p, end, minute) ||
         !ReadChar(p, end, ':')))
        return invalid;
    const char* number = p;
    while (p < end && ((*p >= '0' && *p <= '9') || *p == '.'))
        p++;
    double seconds = 0.0;
    if (!CFeatureEncoder::ParseNumber(number, p, seconds))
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

template <class Input> NStatus CGPXReader::ReadInput(const Input& input, const NProgressFunction& progress)
{
    // Names in namespaces first; a document whose prefixes are not declared
    // fails that way and is read again by its names as written.
    NStatus status = kNoErr;
    bool hasRoot = false;
    for (bool namespaces : {true, false})
    {
        waypoints.clear();
        routes.clear();
        tracks.clear();
        refused = 0;

        Collector collector(*this);
        NXMLParser parser;
        parser.SetOptions(namespaces ? kNXMLParserNamespaces : 0);
        parser.SetProgressFunction(progress);
        parser.SetRawReceiver(&collector);
        status = parser.Parse(input);
        hasRoot = collector.HasRoot();
        if (status != kNErrMalformed || collector.WasRefused())
            break;
    }
    if (status == kNoErr && !hasRoot)
        status = kNErrMalformed;
    if (status != kNoErr)
    {
        waypoints.clear();
        routes.clear();
        tracks.clear();
    }
    else if (refused > kMaxRefusalLines)
        NDebug::Get().LogFormat(__FILE__, __LINE__, "GPX: %zu points refused for impossible positions in all",
                                refused);
    return status;
}

NStatus CGPXReader::Read(const NData& data, const NProgressFunction& progress)
{
    return ReadInput(data, progress);
}

NStatus CGPXReader::Read(const NFile& file, const NProgressFunction& progress)
{
    return ReadInput(file, progress);
}
