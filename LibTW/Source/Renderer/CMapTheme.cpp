/*
 * Keeps the drawing values for routes and tracks ready as plain numbers, so that views need not
 * read the store themselves. A load looks up each stored code in a fixed table, copies the
 * matching row into the members and then tells the listeners. The getters answer from those
 * members alone. A change message from the store leads back to a full load when its key concerns
 * the theme.
 */
#include "CMapTheme.h"

#include "NPreferences.h"
#include "NPropertyStore.h"

#include <memory>

namespace
{
struct DashCode
{
    uint32_t code;
    std::vector<float> pattern;
};

// The three widths answer properties 1 to 3, in this order.
struct RouteWidthCode
{
    uint32_t code;
    float widths[3];
};

// The widths answer properties 6 to 8; the marker size goes with the same code, so both change
// together.
struct TrackWidthCode
{
    uint32_t code;
    float widths[3];
    float markerWidth;
    float markerHeight;
};

// Not constexpr like the other tables, because the patterns are vectors.
const DashCode kDashCodes[] = {
    {'sold', {}},
    {'dott', {1.0f, 1.0f}},
    {'barr', {3.0f, 1.0f}},
    {'bdot', {3.0f, 1.0f, 1.0f, 1.0f}},
    {'bbdt', {3.0f, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f}},
};

constexpr RouteWidthCode kRouteWidthCodes[] = {
    {'vhin', {6.0f, 3.0f, 1.0f}},  {'thin', {8.0f, 5.0f, 3.0f}},   {'mean', {10.0f, 7.0f, 5.0f}},
    {'thik', {12.0f, 9.0f, 7.0f}}, {'vhik', {14.0f, 11.0f, 9.0f}},
};

constexpr TrackWidthCode kTrackWidthCodes[] = {
    {'vhin', {1.0f, 2.0f, 7.0f}, 8.0f, 10.0f},   {'thin', {2.0f, 3.0f, 8.0f}, 9.0f, 11.0f},
    {'mean', {3.0f, 4.0f, 9.0f}, 10.0f, 12.0f},  {'thik', {4.0f, 5.0f, 10.0f}, 13.0f, 15.0f},
    {'vhik', {5.0f, 6.0f, 11.0f}, 15.0f, 17.0f},
};

constexpr float kFixedWidth = 50.0f;
constexpr float kHighlightWhite = 0.2f;
constexpr float kHighlightAlpha = 0.3f;

// Must name every key that Load reads; a change to a key left out here would not reload the theme.
const char* const kThemeKeys[] = {kPrefMapThemeRouteDash, kPrefMapThemeRouteWidth, kPrefMapThemeRouteColor,
                                  kPrefMapThemeTrackWidth, kPrefMapThemeTrackColor};
} // namespace

// The message is chosen by the store's actual type, so preferences passed in explicitly are
// followed like the default ones. This reads mStore, which must therefore stay declared before
// mChangeMessage.
CMapTheme::CMapTheme(NPropertyStore* store)
    : mStore(store != nullptr ? store : NPreferences::Get()),
      mChangeMessage(dynamic_cast<NPreferences*>(mStore) != nullptr ? kNMsgPreferenceValueChanged
                                                                    : kNMsgPropertyValueChanged)
{
    Load();
    mStore->AddListener(this);
}

CMapTheme::~CMapTheme() = default;

// Sends its message last, so listeners that read the theme in answer see all five values updated.
// It is sent even when nothing differs.
void CMapTheme::Load()
{
    SetRouteDash(uint32_t(mStore->GetValueInt32(kPrefMapThemeRouteDash)));
    SetRouteWidth(uint32_t(mStore->GetValueInt32(kPrefMapThemeRouteWidth)));
    SetRouteColor(mStore->GetValueColor(kPrefMapThemeRouteColor));
    SetTrackWidth(uint32_t(mStore->GetValueInt32(kPrefMapThemeTrackWidth)));
    mTrackColor = mStore->GetValueColor(kPrefMapThemeTrackColor);
    BroadcastMessage(kMsgMapThemeChanged, this);
}

// A match with 'sold' empties the pattern, whereas an unknown code keeps the previous one, or the
// initial empty one on the first load.
void CMapTheme::SetRouteDash(uint32_t code)
{
    for (const DashCode& entry : kDashCodes)
        if (entry.code == code)
            mRouteDash = entry.pattern;
}

void CMapTheme::SetRouteWidth(uint32_t code)
{
    for (const RouteWidthCode& entry : kRouteWidthCodes)
        if (entry.code == code)
            mRouteWidths = {entry.widths[0], entry.widths[1], entry.widths[2]};
}

void CMapTheme::SetTrackWidth(uint32_t code)
{
    for (const TrackWidthCode& entry : kTrackWidthCodes)
        if (entry.code == code)
        {
            mTrackWidths = {entry.widths[0], entry.widths[1], entry.widths[2]};
            mTrackMarkerSize = NSize(entry.markerWidth, entry.markerHeight);
        }
    // Outside the loop, so it is set even when the code is unknown.
    mFixedWidth = kFixedWidth;
}

void CMapTheme::SetRouteColor(const NColor& color)
{
    mRouteColor = color;
    // A colour of (1, 0, 0) gives a highlight of (1, 0.2, 0.2); the alpha is then replaced,
    // whatever the colour's own was.
    mRouteHighlight = NColor::Interpolate(color, NColor(1.0f, 1.0f, 1.0f, 1.0f), kHighlightWhite);
    mRouteHighlight.SetAlpha(kHighlightAlpha);
}

// The subtraction turns a property number into an index, so each group of three must stay
// consecutive. Property 7 gives index 1, which is 4.0 for the track code 'mean'.
float CMapTheme::GetWidth(int32_t property) const
{
    switch (property)
    {
    case kMapThemeRouteWidth1:
    case kMapThemeRouteWidth2:
    case kMapThemeRouteWidth3:
        return mRouteWidths[size_t(property - kMapThemeRouteWidth1)];
    case kMapThemeTrackWidth1:
    case kMapThemeTrackWidth2:
    case kMapThemeTrackWidth3:
        return mTrackWidths[size_t(property - kMapThemeTrackWidth1)];
    case kMapThemeFixedWidth:
        return mFixedWidth;
    default:
        return 0.0f;
    }
}

NSize CMapTheme::GetSize(int32_t property) const
{
    return property == kMapThemeTrackMarkerSize ? mTrackMarkerSize : NSize();
}

NColor CMapTheme::GetColor(int32_t property) const
{
    switch (property)
    {
    case kMapThemeRouteColor:
        return mRouteColor;
    case kMapThemeRouteHighlight:
        return mRouteHighlight;
    case kMapThemeTrackColor:
        return mTrackColor;
    default:
        return NColor();
    }
}

std::vector<float> CMapTheme::GetDashPattern(bool solidOnly) const
{
    return solidOnly ? std::vector<float>() : mRouteDash;
}

void CMapTheme::OnPreferenceChanged(NBroadcastMsg message, void* param)
{
    // The message is checked before the cast, since only the store's change message is taken to
    // carry an NString key.
    if (message != mChangeMessage || param == nullptr)
        return;
    const NString& key = *static_cast<const NString*>(param);
    bool relevant = key == NString(kNPropertyStoreAllKeys);
    for (const char* themeKey : kThemeKeys)
        relevant = relevant || key == NString(themeKey);
    if (relevant)
        Load();
}

// The static keeps ownership until the program ends, so callers must not delete the result.
CMapTheme* GetMapTheme()
{
    static std::unique_ptr<CMapTheme> sTheme = std::make_unique<CMapTheme>();
    return sTheme.get();
}
