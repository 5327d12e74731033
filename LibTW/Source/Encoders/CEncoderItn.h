// One route as a TomTom itinerary: a text line per route point,
// "longitude|latitude|name|flag|" with the coordinates in units of 1e-5
// degrees and the flag 4 for the first point, 3 for the last, 1 between.
#pragma once

#include "CFeatureEncoder.h"

class CFeatureRoute;

class CEncoderItn : public CFeatureEncoder
{
public:
    CEncoderItn() = default;
    ~CEncoderItn() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // The lines of the route's points, joined.
    static NString FormatRoute(const CFeatureRoute* route);

    // A new route of the lines that read as route points (null when none
    // does), normalised as imported routes are.
    static CFeatureRoute* ParseRoute(const NStringList& lines);
};
