// Writes waypoints, routes and tracks as a GPX 1.1 document and reads GPX
// documents (1.0 and 1.1) back into new features.
//
// Writing: all waypoints first (those given and, once each, those the routes
// refer to), then routes, then tracks, so the document follows the GPX 1.1
// schema. Names and descriptions go into CDATA sections, links are escaped,
// a zero altitude writes no "ele" and a sample without a time no "time".
//
// Reading works on the element tree of the whole document: elements are
// matched by their exact names (no namespace processing), coordinates are
// read as doubles, times keep their zone offsets and a point without a time
// gets none. Route points at the position of a waypoint of the same document
// come to refer to it.
#pragma once

#include "CFeatureEncoder.h"
#include "NDate.h"

#include <map>
#include <string>

class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;

class CEncoderGPX : public CFeatureEncoder
{
public:
    CEncoderGPX() = default;
    ~CEncoderGPX() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // The waypoint type of a symbol name (any case), or the default.
    static int32_t GetSymbolType(const NString& name, int32_t defaultType);
    // The symbol name written for a waypoint type ("waypoint" when none).
    static NString GetSymbolName(int32_t type);

    // The symbol name to type table (lower-case names) and the type to name
    // table the writer uses.
    static const std::map<std::string, int32_t>& GetSymbolReadTable();
    static const std::map<int32_t, std::string>& GetSymbolWriteTable();

    // A GPX time ("2009-06-01T10:20:30.5+02:00", "...Z", or no zone for UTC)
    // as a date; an invalid date (0) when the text is not such a time.
    static NDate ParseTime(const NString& text);
    // The time as "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC.
    static NString FormatTime(const NDate& time);
};
