// One attribution line that a map source requires, with the areas and zoom
// ranges where it applies. Read from credit dictionaries:
//
//     TWCreditText    string  the credit line
//     TWCreditAreas   array   of area dictionaries:
//       TWCreditMinZ  integer lowest zoom (missing or 0: 0)
//       TWCreditMaxZ  integer highest zoom (missing or 0: 18)
//       TWCreditArea  string  bounds text "{{lat, lon, alt}, {lat, lon, alt}}"
#pragma once

#include "CMapCreditArea.h"
#include "NString.h"

#include <vector>

class NDictionary;

inline constexpr const char* kMapCreditTextKey = "TWCreditText";
inline constexpr const char* kMapCreditAreasKey = "TWCreditAreas";
inline constexpr const char* kMapCreditMinZKey = "TWCreditMinZ";
inline constexpr const char* kMapCreditMaxZKey = "TWCreditMaxZ";
inline constexpr const char* kMapCreditAreaKey = "TWCreditArea";

class CMapCredit
{
public:
    CMapCredit() = default;
    CMapCredit(const CMapCredit& other) = default;
    CMapCredit& operator=(const CMapCredit& other) = default;
    virtual ~CMapCredit() = default;

    NString GetText() const { return mText; }
    void SetText(const NString& text) { mText = text; }
    std::vector<CMapCreditArea> GetAreas() const { return mAreas; }
    void SetAreas(const std::vector<CMapCreditArea>& areas) { mAreas = areas; }

    // A credit counts when its text is not empty.
    bool IsPresent() const { return !mText.IsEmpty(); }

    // Replaces text and areas by the dictionary's. Zooms are clamped to 0..18
    // (a missing or 0 maximum is 18); a minimum above the maximum is kept, and
    // such an area never applies. Malformed bounds give the empty rectangle,
    // which never applies either.
    void Decode(const NDictionary& dictionary);

    // True when some area has minimum <= zoom <= maximum and a rectangle that
    // is not empty and intersects the given area.
    bool AppliesTo(const CCoordinateRect& area, int32_t zoom) const;

private:
    NString mText;
    std::vector<CMapCreditArea> mAreas;
};
