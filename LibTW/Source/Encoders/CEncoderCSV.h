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

    // Where a row's fields are: by position (longitude, latitude, name,
    // description, or latitude first with the option), or, when the first
    // row names latitude and longitude columns ("lat"/"latitude",
    // "lon"/"long"/"lng"/"longitude", and "name"/"title",
    // "desc"/"description"/"comment"/"notes"; any case), by that header.
    static constexpr size_t kNoColumn = size_t(-1);
    struct Columns
    {
        size_t latitude = 1, longitude = 0, name = 2, description = 3;
        bool header = false; // the first row is the header
    };
    Columns GetColumns(const std::vector<Row>& rows) const;

    // The row's position; false when the row is not a waypoint (fewer than
    // two fields, a comment, a web address, or columns that are not
    // numbers). Numbers that are not finite are read, to be refused.
    static bool ReadPosition(const Row& row, const Columns& columns, double& latitude, double& longitude);

    // The row (the item-th line of the file) as a new waypoint, or null when
    // it is not one or its position is impossible (refused with a log line).
    CFeatureWaypoint* ParseRow(const Row& row, const Columns& columns, int64_t item) const;
};
