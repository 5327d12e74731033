// Waypoints as a geocaching LOC document: a "loc" root of "waypoint"
// elements, each with the name as the id of its "name" element, the
// description as that element's text, a "coord" element and a "link".
#pragma once

#include "CCoordinate.h"
#include "CFeatureEncoder.h"

class CFeatureWaypoint;
class NXMLNode;

class CEncoderLoc : public CFeatureEncoder
{
public:
    CEncoderLoc() = default;
    ~CEncoderLoc() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // The text of one waypoint element.
    static NString FormatWaypoint(const CFeatureWaypoint* waypoint);

    // The waypoint element (the item-th of the file); null, after a log line,
    // when its position is impossible.
    static CFeatureWaypoint* ReadWaypoint(const NXMLNode* element, int64_t item);

    // The "lat" and "lon" attributes of a coord element: 0 when absent or not
    // a number; numbers that are not finite are kept, for
    // ReadWaypoint to refuse.
    static CCoordinate ReadCoordinate(const NXMLNode* element);
};
