// Waypoints as a TomTom points-of-interest file: little-endian binary
// records of a type byte and a 32-bit length counting the whole record. Point
// records (type 2, type 3 read alike) hold longitude and latitude in units
// of 1e-5 degrees and a zero-terminated name; block records (type 1) nest
// further records after a 21-byte header; other types are skipped.
#pragma once

#include "CFeatureEncoder.h"

class CFeatureWaypoint;

class CEncoderOv2 : public CFeatureEncoder
{
public:
    CEncoderOv2() = default;
    ~CEncoderOv2() override = default;

    bool CanEncode(const NUTI& type) const override;
    bool CanDecode(const NData& data) override;
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override;
    NStatus Decode(const NData& data, std::vector<CFeature*>& features) override;

    // Appends the waypoint's point record: kNoErr, or kNErrMemory when it could not be.
    static NStatus WriteRecord(NData& output, const CFeatureWaypoint* waypoint);

private:
    // Reads the records of [bytes, bytes + length); kNErrMalformed for a record whose
    // length does not fit its header or the enclosing range.
    NStatus ReadRecords(const uint8_t* bytes, size_t length, std::vector<CFeature*>& features, int32_t depth);

    // The point record (its whole length checked by the caller) as a
    // waypoint; a point at an impossible position is refused with a log line
    // and reads as nothing.
    NStatus ReadPoint(const uint8_t* record, size_t length, std::vector<CFeature*>& features);

    // The data being decoded, for progress; set during Decode only.
    const uint8_t* mStart = nullptr;
    size_t mSize = 0;
    int64_t mPoints = 0; // point records seen by this Decode
};
