// The user's drawing choices for routes and tracks, read from the preferences
// and turned from four-character codes into numbers. One theme serves the
// whole program (GetMapTheme); every load sends 'them'.
#pragma once

#include "NBroadcaster.h"
#include "NColor.h"
#include "NListener.h"
#include "NSize.h"

#include <array>
#include <cstdint>
#include <vector>

class NPropertyStore;

inline constexpr NBroadcastMsg kMsgMapThemeChanged = 'them'; // the theme

inline constexpr const char* kPrefMapThemeRouteDash = "MapThemeRouteDash";
inline constexpr const char* kPrefMapThemeRouteWidth = "MapThemeRouteWidth";
inline constexpr const char* kPrefMapThemeRouteColor = "MapThemeRouteColor";
inline constexpr const char* kPrefMapThemeTrackWidth = "MapThemeTrackWidth";
inline constexpr const char* kPrefMapThemeTrackColor = "MapThemeTrackColor";

// Property numbers through which the views ask for values.
inline constexpr int32_t kMapThemeRouteWidth1 = 1;
inline constexpr int32_t kMapThemeRouteWidth2 = 2;
inline constexpr int32_t kMapThemeRouteWidth3 = 3;
inline constexpr int32_t kMapThemeRouteColor = 4;
inline constexpr int32_t kMapThemeRouteHighlight = 5;
inline constexpr int32_t kMapThemeTrackWidth1 = 6;
inline constexpr int32_t kMapThemeTrackWidth2 = 7;
inline constexpr int32_t kMapThemeTrackWidth3 = 8;
inline constexpr int32_t kMapThemeTrackMarkerSize = 9;
inline constexpr int32_t kMapThemeFixedWidth = 10;
inline constexpr int32_t kMapThemeTrackColor = 11;

class CMapTheme : public NBroadcaster, public NListener
{
public:
    // Reads from the store (the preferences when none) and follows its
    // changes: 'pval' of the preferences, 'pvch' of any other store.
    explicit CMapTheme(NPropertyStore* store = nullptr);
    CMapTheme(const CMapTheme&) = delete;
    CMapTheme& operator=(const CMapTheme&) = delete;
    ~CMapTheme() override;

    // Applies the five keys in order (dash, route width, route colour, track
    // width, track colour), then sends 'them'.
    void Load();

    // Codes outside the tables leave the values unchanged.
    void SetRouteDash(uint32_t code);
    void SetRouteWidth(uint32_t code);
    void SetTrackWidth(uint32_t code);
    // Also the highlight: 0.8 of the colour and 0.2 of white, alpha 0.3.
    void SetRouteColor(const NColor& color);

    // Widths 1-3, 6-8 and 10; 0 for other numbers.
    float GetWidth(int32_t property) const;
    // The marker size for 9; zero otherwise.
    NSize GetSize(int32_t property) const;
    // Colours 4, 5 and 11; opaque red for other numbers.
    NColor GetColor(int32_t property) const;
    // The route dash pattern; empty when solidOnly is set or for a solid line.
    std::vector<float> GetDashPattern(bool solidOnly = false) const;

    // 'pval' (or 'pvch') whose key is "*" or one of the five keys reloads.
    void OnPreferenceChanged(NBroadcastMsg message, void* param);
    void DoMessage(NBroadcastMsg message, void* param) override { OnPreferenceChanged(message, param); }

private:
    NPropertyStore* mStore;
    NBroadcastMsg mChangeMessage;
    std::vector<float> mRouteDash;
    std::array<float, 3> mRouteWidths{};
    NColor mRouteColor;
    NColor mRouteHighlight;
    std::array<float, 3> mTrackWidths{};
    NSize mTrackMarkerSize;
    float mFixedWidth = 0.0f;
    NColor mTrackColor;
};

// The program's theme, built on first use.
CMapTheme* GetMapTheme();
