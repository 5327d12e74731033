// The view of a planned route: its segments grouped into sections of equal
// routing state (finished ones in the theme's route look, unfinished ones
// in its highlight look), white direction arrows along the whole route, and
// the route points that are not library waypoints marked with their symbol
// and name, marks never overlapping. Its hit test tells a route point from
// a leg.
#pragma once

#include "CImage.h"
#include "CRFeatureView.h"
#include "CSymbolLabel.h"
#include "NString.h"

#include <map>
#include <vector>

class CSymbol;

// One segment's share of a section's points.
struct SectionRange
{
    int32_t segment = 0; // index of the segment in the route
    int32_t first = 0;   // index of its first point in the section's points
    int32_t count = 0;   // number of its points
};

using SectionRangeList = std::vector<SectionRange>;

// The marks of a route's points: sprites per symbol image and per label
// text, and the union of their frames.
struct SymbolTable
{
    std::map<const CSymbol*, SpriteList> symbols;
    std::map<NString, SpriteList> labels;
    NRectangle frame;

    size_t GetSymbolCount() const;
};

// Draw-data keys of the route and of its sections.
inline constexpr const char* kDrawDataSections = "sections"; // NArray of section dictionaries
inline constexpr const char* kDrawDataSymbols = "symbols";   // SymbolTable
inline constexpr const char* kDrawDataRanges = "ranges";     // SectionRangeList
inline constexpr const char* kDrawDataComplete = "complete"; // bool

// Arrows stand this far apart along the route.
inline constexpr float kCRRouteArrowSpacing = 50.0f;
// A click this close to a route point hits the point.
inline constexpr float kCRRoutePointHitRadius = 10.0f;
// A route smaller than this on screen shows no marks once it has two.
inline constexpr float kCRRouteMarkMinimumSize = 100.0f;

class CRFeatureRoute : public CRFeatureView
{
public:
    // Opacity 0; also draws a shadow (attribute 2).
    explicit CRFeatureRoute(CMapRenderer* renderer);
    ~CRFeatureRoute() override = default;

    // Empties the label image caches, repaints, then rebuilds.
    void Update() override;

    void DrawFeature(CCanvas& canvas, const DrawData& data) override;
    DrawData BuildDrawData(int32_t zoom) override;
    // A route point within 10 px: its segment's index | 0x40000000; else a
    // leg within the theme's casing width: the segment's index; else -1.
    int32_t HitTestFeature(const DrawData& data, const NPoint& point) override;

    // -1 for a negative code, else its low 24 bits.
    static int32_t DecodeHitIndex(int32_t code);
    // The low 24 bits of a route-point code; -1 for any other code.
    static int32_t DecodeHitPoint(int32_t code);

    // The white arrow drawn along every route, 7 by 8, pointing up.
    static const CImage& GetArrowImage();

    // Typed reads of the route's keys; null when absent or of another type.
    static const SymbolTable* GetSymbolTable(const DrawData& data);
    static const SectionRangeList* GetRanges(const DrawData& data);
    // The section dictionaries, in route order.
    static std::vector<NDictionary> GetSections(const DrawData& data);

    // The label images of the marks, by text, for the plain or selected
    // look, made on first use (most routes are never selected, and many are
    // never in view) and shared with other routes of the same names.
    const std::map<NString, CImage>& GetLabelImages(bool selected);

private:
    SymbolTable BuildMarks(int32_t zoom);

    std::map<NString, CSymbolLabel> mLabels;
    std::map<NString, CImage> mLabelImages;
    std::map<NString, CImage> mSelectedLabelImages;
};
