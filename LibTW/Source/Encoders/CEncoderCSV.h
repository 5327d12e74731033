// Waypoints as comma-separated text, one waypoint a line: longitude,
// latitude, name, description (latitude first with the option below). Names
// and descriptions are written between double quotes, inner quotes doubled.
#pragma once

#include "CFeatureEncoder.h"

#include <string>
#include <vector>

class CFeatureWaypoint;

// Option bit: the first two columns are latitude, longitude.
inline constexpr NBitfield kEncoderCSVLatitudeFirst = 1;

class CEncoderCSV : public CFeatureEncoder
{
public:
    using Row = std::vector<std::string>;

    CEncoderCSV() = default;
    ~CEncoderCSV() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // Splits the text into rows of fields. Quoted fields may hold commas,
    // line breaks and doubled quotes; empty fields keep their column; blank
    // lines give no row. False when the text ends inside a quoted field.
    static bool SplitRows(const uint8_t* bytes, size_t size, std::vector<Row>& rows);

    // The row as a new waypoint, or null when it is not one (fewer than two
    // fields, a comment, a web address, or columns that are not numbers).
    CFeatureWaypoint* ParseRow(const Row& row) const;
};
