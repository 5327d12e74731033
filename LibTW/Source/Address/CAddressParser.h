// Reads a free-text postal address into a CPostalAddress, decides whether a
// street of the map data matches such an address, and places a house number
// along the street's polyline. The parser keeps no state of its own beyond two
// shared word tables, prepared once per process.
#pragma once

#include "CPostalAddress.h"
#include "NPoint.h"

#include <functional>
#include <vector>

// One side of a street as the map data's address search describes it.
struct StreetRecord
{
    bool present = false;
    NString postcode;
    NStringList words;
    // 0 no house numbers, 1 a range from first to last, other values an
    // explicit list given by numbers.
    int32_t numberKind = 0;
    // 1 even numbers only, 2 odd numbers only, other values any number.
    int32_t parity = 0;
    int32_t first = 0;
    int32_t last = 0;
    std::function<std::vector<int32_t>()> numbers;
};

struct StreetCandidate
{
    NString name;
    StreetRecord firstSide;
    StreetRecord secondSide;
};

class CAddressParser
{
public:
    CAddressParser();
    virtual ~CAddressParser() = default;

    CPostalAddress Parse(const NString& text) const;

    // "SW1A 2" for "SW1A 2AA"; otherwise the first six characters.
    NString GetPostcodeSector(const NString& postcode) const;

    bool MatchAddress(const CPostalAddress& address, const StreetCandidate& candidate,
                      CPostalAddress& matched, StreetRecord& matchedSide) const;

    // A point on the polyline, in its own coordinates.
    NPoint64 InterpolatePosition(const CPostalAddress& address, const StreetRecord& side,
                                 const std::vector<NPoint64>& polyline) const;

    // The steps of parsing and matching.
    int32_t FindHouseNumber(NString& text) const;
    NString FindPostcode(NString& text) const;
    NString NormaliseText(const NString& text) const;
    bool MatchWords(const NString& text, const NString& word) const;
    bool MatchStreetRecord(const CPostalAddress& address, const StreetRecord& record,
                           StreetRecord& matched) const;
    NString GetPostcodeDistrict(const StreetRecord& record) const;
    // -1 when the number does not lie on this side.
    float GetHouseNumberFraction(const CPostalAddress& address, const StreetRecord& record) const;
    NString NormaliseWords(const NString& text) const;

    static void PrepareTables();
};

// The length of the polyline; with fast set each segment's length is a
// single-precision square root.
double PolylineLength(const std::vector<NPoint64>& points, bool fast);

// The point at the fraction (0 to 1) of the polyline's length; (0, 0) for
// fewer than two points.
NPoint64 PointAlongPolyline(const std::vector<NPoint64>& points, double fraction);
