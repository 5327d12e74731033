#include "CGPXReader.h"

#include "CEncoderGPX.h"
#include "CFeatureEncoder.h"
#include "NDictionary.h"
#include "NXMLParser.h"

#include <cstdint>
#include <string_view>

namespace
{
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

const NString& LatitudeKey()
{
    static const NString key = "lat";
    return key;
}

const NString& LongitudeKey()
{
    static const NString key = "lon";
    return key;
}

const NString& LinkKey()
{
    static const NString key = "href";
    return key;
}

std::string_view View(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return bytes != nullptr ? std::string_view(bytes, size) : std::string_view();
}

double ReadCoordinate(const NDictionary& attributes, const NString& key)
{
    double value = 0.0;
    CFeatureEncoder::ParseNumber(attributes.GetString(key), value);
    return value;
}

class Collector
{
public:
    explicit Collector(CGPXReader& reader) : mReader(reader) {}

    bool HasRoot() const { return mHasRoot; }

    void Start(const NString& nameText, const NDictionary& attributes)
    {
        std::string_view name = View(nameText);
        Context parent = mStack.empty() ? Context::Ignored : mStack.back().context;
        if (mStack.empty())
        {
            mHasRoot = name == "gpx";
            Push(mHasRoot ? Context::Gpx : Context::Ignored);
            return;
        }
        switch (parent)
        {
        case Context::Gpx:
            if (name == "wpt")
            {
                mReader.waypoints.emplace_back();
                StartPoint(mReader.waypoints.back(), attributes);
                Push(Context::Waypoint);
            }
            else if (name == "rte")
            {
                mReader.routes.emplace_back();
                mTexts = &mReader.routes.back().texts;
                mFeatureSeen = 0;
                Push(Context::Route);
            }
            else if (name == "trk")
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
            if (name == "rtept")
            {
                std::vector<CGPXReader::Point>& points = mReader.routes.back().points;
                points.emplace_back();
                StartPoint(points.back(), attributes);
                Push(Context::RoutePoint);
            }
            else
                StartText(name, attributes, *mTexts, mFeatureSeen);
            break;

        case Context::Track:
            if (name == "trkseg")
            {
                mReader.tracks.back().segments.emplace_back();
                Push(Context::Segment);
            }
            else
                StartText(name, attributes, *mTexts, mFeatureSeen);
            break;

        case Context::Segment:
            if (name == "trkpt")
            {
                mTrackPoint = CGPXReader::TrackPoint();
                mTrackPoint.latitude = ReadCoordinate(attributes, LatitudeKey());
                mTrackPoint.longitude = ReadCoordinate(attributes, LongitudeKey());
                mPointSeen = 0;
                mAltitude.clear();
                mTime.clear();
                Push(Context::TrackPoint);
            }
            else
                Push(Context::Ignored);
            break;

        case Context::Waypoint:
        case Context::RoutePoint:
            if (name == "ele" && !(mPointSeen & kFieldAltitude))
            {
                mPointSeen |= kFieldAltitude;
                mPoint->hasAltitude = true;
                Push(Context::Capture, &mPoint->altitude);
            }
            else
                StartText(name, attributes, mPoint->texts, mPointSeen);
            break;

        case Context::TrackPoint:
            if (name == "ele" && !(mPointSeen & kFieldAltitude))
            {
                mPointSeen |= kFieldAltitude;
                Push(Context::Capture, &mAltitude);
            }
            else if (name == "time" && !(mPointSeen & kFieldTime))
            {
                mPointSeen |= kFieldTime;
                Push(Context::Capture, &mTime);
            }
            else
                Push(Context::Ignored);
            break;

        case Context::Capture:
            Push(Context::Capture, mStack.back().target);
            break;
        case Context::Ignored:
            Push(Context::Ignored);
            break;
        }
    }

    void End()
    {
        if (mStack.empty())
            return;
        Context context = mStack.back().context;
        mStack.pop_back();
        if (context == Context::TrackPoint)
        {
            if (!mAltitude.empty())
                CFeatureEncoder::ParseNumber(mAltitude.data(), mAltitude.data() + mAltitude.size(),
                                             mTrackPoint.altitude);
            if (mPointSeen & kFieldTime)
                mTrackPoint.time =
                    CEncoderGPX::ParseTime(mTime.data(), mTime.data() + mTime.size()).GetTimeInterval();
            mReader.tracks.back().segments.back().push_back(mTrackPoint);
        }
    }

    void Text(const NString& text)
    {
        if (!mStack.empty() && mStack.back().context == Context::Capture)
        {
            std::string_view bytes = View(text);
            mStack.back().target->append(bytes.data(), bytes.size());
        }
    }

private:
    void Push(Context context, std::string* target = nullptr) { mStack.push_back({context, target}); }

    void StartPoint(CGPXReader::Point& point, const NDictionary& attributes)
    {
        point.latitude = ReadCoordinate(attributes, LatitudeKey());
        point.longitude = ReadCoordinate(attributes, LongitudeKey());
        mPoint = &point;
        mPointSeen = 0;
    }

    // A child of a point or feature that may carry one of its texts.
    void StartText(std::string_view name, const NDictionary& attributes, CGPXReader::Texts& texts,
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
        if (name == "name" && capture(kFieldName, &texts.name))
            return;
        if (name == "desc" && capture(kFieldDescription, &texts.description))
            return;
        if (name == "url" && capture(kFieldUrl, &texts.url))
            return;
        if (name == "sym" && !(seen & kFieldSymbol))
        {
            texts.hasSymbol = true;
            capture(kFieldSymbol, &texts.symbol);
            return;
        }
        if (name == "link" && !(seen & kFieldLink))
        {
            seen |= kFieldLink;
            std::string_view href = View(attributes.GetString(LinkKey()));
            texts.link.assign(href.data(), href.size());
        }
        Push(Context::Ignored);
    }

    CGPXReader& mReader;
    std::vector<Frame> mStack;
    bool mHasRoot = false;
    CGPXReader::Texts* mTexts = nullptr; // of the open route or track
    uint32_t mFeatureSeen = 0;
    CGPXReader::Point* mPoint = nullptr; // the open wpt or rtept
    uint32_t mPointSeen = 0;
    CGPXReader::TrackPoint mTrackPoint;
    std::string mAltitude, mTime;
};
} // namespace

NStatus CGPXReader::Read(const NData& data, const NProgressFunction& progress)
{
    waypoints.clear();
    routes.clear();
    tracks.clear();

    Collector collector(*this);
    NXMLParser parser;
    parser.SetProgressFunction(progress);
    parser.SetStartElementHandler(
        [&](const NString& name, const NDictionary& attributes)
        {
            collector.Start(name, attributes);
            return true;
        });
    parser.SetEndElementHandler(
        [&](const NString&)
        {
            collector.End();
            return true;
        });
    parser.SetTextHandler(
        [&](const NString& text, bool)
        {
            collector.Text(text);
            return true;
        });
    NStatus status = parser.Parse(data);
    if (status == kNoErr && !collector.HasRoot())
        status = kNErrMalformed;
    if (status != kNoErr)
    {
        waypoints.clear();
        routes.clear();
        tracks.clear();
    }
    return status;
}
