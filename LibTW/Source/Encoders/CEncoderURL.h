// Links of map web sites and the program's own view link. Reading a link
// yields one waypoint at the linked position; the application also reads
// links into a position and zoom, and asks for a link to a position on one of
// six sites. Writes no files.
//
// The hosts of the written links and the markers that recognise each site
// are preferences ("MapSiteHost..." and "MapSiteMarker..."); the built-in
// values below apply while a preference is not set.
#pragma once

#include "CFeatureEncoder.h"
#include "MapSiteLocation.h"

// The view link the application writes for its current map view.
extern const NString kViewLinkFormat;

class CEncoderURL : public CFeatureEncoder
{
public:
    CEncoderURL() = default;
    ~CEncoderURL() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // Tries the site readers in order; false when none recognises the text.
    static bool DecodeLocation(const NString& text, MapSiteLocation& location);

    // The link of the site ('goog', 'live', 'ocma', 'opma', 'osma', 'yaho')
    // for the location; empty for another code.
    static NString MakeURL(uint32_t site, const MapSiteLocation& location);

    // x raised to a whole power by repeated squaring; a negative power gives
    // the reciprocal.
    static double IntegerPower(double x, int32_t power);

    // British National Grid easting and northing (metres) to latitude and
    // longitude on the OSGB36 datum, by the inverse transverse Mercator.
    static CCoordinate GridToOSGB36(double easting, double northing);
};
