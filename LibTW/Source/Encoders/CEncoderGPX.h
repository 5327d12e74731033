// Writes waypoints, routes and tracks as a GPX 1.1 document and reads GPX
// documents (1.0 and 1.1) back into new features.
//
// Writing: all waypoints first (those given and, once each, those the routes
// refer to), then routes, then tracks, so the document follows the GPX 1.1
// schema. Names and descriptions go into CDATA sections, links are escaped,
// a zero altitude writes no "ele" and a sample without a time no "time".
//
// Reading parses the whole document once (CGPXReader): elements are matched
// by their local names in the GPX namespace, coordinates are read as doubles
// (impossible positions are refused), times keep their zone offsets and a
// point without a time gets none. A route point at exactly the position of a
// waypoint of the same document and of the same name comes to refer to it;
// any other keeps its own data. What CanDecode read is kept for the Decode
// of the same data, so an import parses the document only once.
#pragma once

#include "CFeatureEncoder.h"
#include "NDate.h"

#include <map>
#include <memory>
#include <string>

class CGPXReader;
class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;

class CEncoderGPX : public CFeatureEncoder
{
public:
    CEncoderGPX();
    ~CEncoderGPX() override;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;
    // Reads the file in pieces, so a large track is never held whole.
    NStatus DecodeFile(const NFile& file, std::vector<CFeature*>& features) override;

    // The waypoint type of a symbol name (any case), or the default.
    static int32_t GetSymbolType(const NString& name, int32_t defaultType);
    // The symbol name written for a waypoint type ("waypoint" when none).
    static NString GetSymbolName(int32_t type);

    // The symbol name to type table (lower-case names) and the type to name
    // table the writer uses.
    static const std::map<std::string, int32_t>& GetSymbolReadTable();
    static const std::map<int32_t, std::string>& GetSymbolWriteTable();

    // A GPX time as CGPXReader::ParseTime reads it.
    static NDate ParseTime(const NString& text);
    // The time as "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC, in a fixed layout.
    static NString FormatTime(const NDate& time);

private:
    // The records of the data, or null with the reader's status.
    std::shared_ptr<CGPXReader> ReadDocument(const NData& data, NStatus& status);
    // Features of the records, the second half of the progress; uses up the
    // track points.
    NStatus MakeFeatures(CGPXReader& records, std::vector<CFeature*>& features);
};
