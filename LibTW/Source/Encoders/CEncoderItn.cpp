#include "CEncoderItn.h"

#include "CFeatureRoute.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace
{
// The fields between the pipes, empty ones kept in place.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t pipe = line.find('|', start);
        if (pipe == std::string_view::npos)
        {
            if (start < line.size())
                fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, pipe - start));
        start = pipe + 1;
    }
}

bool IsInteger(std::string_view text)
{
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); i++)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A line as a route point: at least three fields, the first two numbers
// (numbers that are not finite too, for the caller to refuse).
bool ReadLine(std::string_view line, double& longitude, double& latitude, std::string_view& name)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() < 3)
        return false;
    if (!CFeatureEncoder::ParseAnyNumber(fields[0].data(), fields[0].data() + fields[0].size(), longitude) ||
        !CFeatureEncoder::ParseAnyNumber(fields[1].data(), fields[1].data() + fields[1].size(), latitude))
        return false;
    longitude /= 100000.0;
    latitude /= 100000.0;
    name = fields[2];
    return true;
}
} // namespace

bool CEncoderItn::CanEncode(const NUTI& type) const { return type.ConformsTo(NUTI("public.itn")); }

// Text with at least one line "integer|integer|name|..."; binary data (any
// zero byte, as every OV2 file has) is not an itinerary even when it holds a
// pipe byte.
bool CEncoderItn::CanDecode(const NData& data)
{
    const char* bytes = reinterpret_cast<const char*>(data.GetBytes(0));
    const size_t size = size_t(data.GetSize());
    if (size == 0 || memchr(bytes, 0, size) != nullptr || memchr(bytes, '|', size) == nullptr)
        return false;
    std::string_view text(bytes, size);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
        if (fields.size() >= 3 && IsInteger(fields[0]) && IsInteger(fields[1]))
            return true;
        start = end + 1;
    }
    return false;
}

NString CEncoderItn::FormatRoute(const CFeatureRoute* route)
{
    const std::vector<CRoutePoint*> points = route->GetRoutePoints();
    std::string text;
    const size_t count = points.size();
    for (size_t i = 0; i < count; i++)
    {
        const CCoordinate c = points[i]->GetCoordinate();
        // A pipe or line break in a name would end its field or its line.
        std::string name = points[i]->GetDisplayName(true).GetUTF8();
        for (char& ch : name)
            if (ch == '|' || ch == '\n' || ch == '\r')
                ch = ' ';
        const int32_t flag = i == 0 ? 4 : (i + 1 == count ? 3 : 1);
        text += std::to_string(ToFixedDegrees(c.GetLongitude()));
        text += '|';
        text += std::to_string(ToFixedDegrees(c.GetLatitude()));
        text += '|';
        text += name;
        text += '|';
        text += std::to_string(flag);
        text += "|\n";
    }
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

NStatus CEncoderItn::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    BeginProgress(0.0f);
    NStatus status = 0;
    NString text;
    const int32_t count = int32_t(objects.size());
    for (int32_t i = 0; i < count && status == 0; i++)
    {
        if (objects[size_t(i)]->IsClass(kLibraryClassRoute))
            text = FormatRoute(static_cast<const CFeatureRoute*>(objects[size_t(i)]));
        if (!text.IsEmpty())
            break;
        status = UpdateProgress(i, count);
    }
    EndProgress(1.0f);
    if (status != 0)
        return status;
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return StoreText(output, std::string(bytes, size));
}

CFeatureRoute* CEncoderItn::ParseRoute(const NStringList& lines)
{
    std::vector<CRouteSegment*> segments;
    int64_t lineNumber = 0;
    for (const NString& line : lines)
    {
        lineNumber++;
        size_t size = 0;
        const char* bytes = line.GetUTF8(&size);
        double longitude = 0.0, latitude = 0.0;
        std::string_view name;
        if (!ReadLine(std::string_view(bytes, size), longitude, latitude, name) ||
            !AcceptCoordinate("ITN", lineNumber, latitude, longitude))
            continue;
        CRouteSegment* segment = new CRouteSegment(CCoordinate(latitude, longitude, 0.0));
        segment->GetRoutePoint()->SetName(NString(name.data(), NIndex(name.size()), kNStringEncodingUTF8));
        segments.push_back(segment);
    }
    if (segments.empty())
        return nullptr;

    CFeatureRoute* route = new CFeatureRoute();
    route->SetType(kRouteTypeDirect);
    route->InsertSegments(segments, 2147483647);
    NormaliseImportedRoute(route);
    return route;
}

NStatus CEncoderItn::Decode(const NData& data, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    // Itineraries are UTF-8; those of the devices and of other programs are
    // often Windows Latin-1, which is read when the bytes are not UTF-8.
    const NStringEncoding encoding = data.GetSize() != 0 && NString(data, kNStringEncodingUTF8).IsEmpty()
                                         ? kNStringEncodingWindowsLatin1
                                         : kNStringEncodingUTF8;
    CFeatureRoute* route = ParseRoute(GetLines(data, encoding));
    EndProgress(1.0f);
    // Data with no line that reads as a route point is not an itinerary.
    if (route == nullptr)
        return kNErrMalformed;
    features.push_back(route);
    return 0;
}
