/*
 * Draws a route as runs of segments in the same state, with arrows along the line and symbols and
 * labels at its points. BuildDrawData projects the segments for one zoom, takes the symbols and
 * labels from BuildMarks, and packs all of it into draw data that DrawFeature and HitTestFeature
 * read back. Label pictures stay outside that data: BuildMarks records the layouts in mLabels, and
 * drawing makes the images on demand through caches shared by all routes. A hit code holds a
 * segment index, plus a flag when a route point was hit.
 */
#include "CRFeatureRoute.h"

#include "CCanvas.h"
#include "CCanvasSk.h"
#include "CFeatureRoute.h"
#include "CFootprintArea.h"
#include "CMapTheme.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSymbol.h"
#include "CSymbolLabel.h"
#include "CSymbolServer.h"
#include "NArray.h"
#include "RendererGeometry.h"
#include "StCanvasState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The low 24 bits of a hit code are read as the segment index, so indexes up to 16777215 survive
// decoding.
constexpr int32_t kHitIndexMask = 0x00FFFFFF;
constexpr CCanvasInterpolation kImageInterpolation = 3;
const NColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

template <typename T> const T* ReadValue(const DrawData& data, const char* key)
{
    NVariant value = data.GetValue(CRFeatureView::GetDrawDataKey(key));
    return value.GetValue<T>();
}

// The arrow: an arrowhead with a notched tail, inset 0.05 of the width.
CImage MakeArrowImage()
{
    const NRectangle bounds = RectToWholePixels(NRectangle(0.0f, 0.0f, 7.0f, 8.0f));
    const int32_t width = int32_t(bounds.size.width), height = int32_t(bounds.size.height);
    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    // At 7 by 8 the inset is 0.35 and the notch 2.331: the tip lies at (3.5, 0.35), the tail
    // corners at y 7.65 and the notch between them at y 5.669.
    const float inset = 0.05f * bounds.size.width, notch = 0.333f * bounds.size.width;
    canvas.SetFillColor(kWhite);
    canvas.BeginPath();
    canvas.MoveTo(bounds.GetMinX() + inset, bounds.GetMaxY() - inset);
    canvas.LineTo(bounds.GetMidX(), bounds.GetMinY() + inset);
    canvas.LineTo(bounds.GetMaxX() - inset, bounds.GetMaxY() - inset);
    canvas.LineTo(bounds.GetMidX(), bounds.GetMaxY() - notch);
    canvas.LineTo(bounds.GetMinX() + inset, bounds.GetMaxY() - inset);
    canvas.FillPath();
    return image;
}

SpriteInfo SpriteAt(const NRectangle& frame) { return CRFeatureView::MakeSprite(frame.GetCenter(), 0.0); }

NDictionary MakeSection(const PointList& points, const SectionRangeList& ranges, bool complete)
{
    NDictionary section;
    section.SetValue(NString(kDrawDataPoints), NVariant(points));
    section.SetValue(NString(kDrawDataRanges), NVariant(ranges));
    section.SetValue(NString(kDrawDataComplete), NVariant(complete));
    return section;
}

// Route points often share their names, within a route and across routes:
// the laid-out labels and their pictures by text, shared by all routes and
// let go together once they grow past kSharedLabelLimit.
constexpr size_t kSharedLabelLimit = 4096;

// Entries are keyed by text alone, so nothing that depends on one route or symbol may be stored
// here. The first image map holds the plain look, the second the selected one.
struct SharedLabels
{
    std::map<NString, CSymbolLabel> layouts;
    std::map<NString, CImage> images[2];

    // Counts the three maps together and empties them all at once. It runs before an insertion, so
    // a total of 4096 passes, grows to 4097, and is cleared at the next miss. Iterators into the
    // maps do not survive it.
    void Trim()
    {
        if (layouts.size() + images[0].size() + images[1].size() <= kSharedLabelLimit)
            return;
        layouts.clear();
        images[0].clear();
        images[1].clear();
    }
};

SharedLabels& GetSharedLabels()
{
    static SharedLabels shared;
    return shared;
}

// A label laid out for the text, with no symbol.
CSymbolLabel GetSharedLayout(const NString& text)
{
    SharedLabels& shared = GetSharedLabels();
    auto found = shared.layouts.find(text);
    if (found != shared.layouts.end())
        return found->second;
    // Trimming before the insertion keeps the new entry from being cleared as soon as it arrives.
    shared.Trim();
    CSymbolLabel label;
    label.SetText(text);
    shared.layouts.emplace(text, label);
    return label;
}

// The label's picture in one look; the text alone decides it.
CImage GetSharedImage(const CSymbolLabel& label, bool selected)
{
    std::map<NString, CImage>& images = GetSharedLabels().images[selected ? 1 : 0];
    auto found = images.find(label.GetText());
    if (found != images.end())
        return found->second;
    GetSharedLabels().Trim();
    CImage image = label.MakeLabelImage(selected);
    GetSharedLabels().images[selected ? 1 : 0].emplace(label.GetText(), image);
    return image;
}

void StrokePoints(CCanvas& canvas, const PointList& points)
{
    canvas.BeginPath();
    canvas.AddLines(points);
    canvas.StrokePath();
}
} // namespace

// Counts placed sprites, not distinct symbols: one symbol shown at three points counts as 3.
// Labels are left out. BuildDrawData relies on this to tell a single mark from several.
size_t SymbolTable::GetSymbolCount() const
{
    size_t count = 0;
    for (const auto& [symbol, sprites] : symbols)
        count += sprites.size();
    return count;
}

CRFeatureRoute::CRFeatureRoute(CMapRenderer* renderer) : CRFeatureView(renderer)
{
    SetAttributes(kCSViewDrawsShadow, 0);
}

void CRFeatureRoute::Update()
{
    // All three maps must be emptied together. BuildMarks does not replace a label already held
    // under a name, and GetLabelImages compares only sizes to see whether pictures are missing.
    mLabels.clear();
    mLabelImages.clear();
    mSelectedLabelImages.clear();
    Invalidate();
    CRFeatureView::Update();
}

// A miss stays -1. For segment 5, a hit on its route point gives 5 from both decoders, while a hit
// on its line gives 5 here and -1 from DecodeHitPoint.
int32_t CRFeatureRoute::DecodeHitIndex(int32_t code) { return code < 0 ? -1 : code & kHitIndexMask; }

int32_t CRFeatureRoute::DecodeHitPoint(int32_t code)
{
    return code >= 0 && (code & kCRFeatureHitPointFlag) != 0 ? code & kHitIndexMask : -1;
}

const CImage& CRFeatureRoute::GetArrowImage()
{
    static const CImage arrow = MakeArrowImage(); // made once, thread-safe
    return arrow;
}

const SymbolTable* CRFeatureRoute::GetSymbolTable(const DrawData& data)
{
    return ReadValue<SymbolTable>(data, kDrawDataSymbols);
}

const SectionRangeList* CRFeatureRoute::GetRanges(const DrawData& data)
{
    return ReadValue<SectionRangeList>(data, kDrawDataRanges);
}

// Copies the section dictionaries out in route order. Missing draw data gives an empty list, and
// array elements that are not dictionaries are passed over.
std::vector<NDictionary> CRFeatureRoute::GetSections(const DrawData& data)
{
    std::vector<NDictionary> sections;
    const NArray* array = ReadValue<NArray>(data, kDrawDataSections);
    if (array == nullptr)
        return sections;
    for (NIndex i = 0; i < array->GetSize(); i++)
        if (const NDictionary* section = array->GetValue(i).GetValue<NDictionary>())
            sections.push_back(*section);
    return sections;
}

// Walks the segments in route order and lets each point claim room for its symbol and then its
// label, so earlier points have first call on the space. Besides filling the table, it adds the
// labels that found room to mLabels, where GetLabelImages looks for them.
SymbolTable CRFeatureRoute::BuildMarks(int32_t zoom)
{
    SymbolTable table;
    const auto* route = dynamic_cast<const CFeatureRoute*>(GetFeature());
    if (route == nullptr)
        return table;
    CFootprintArea footprint;
    for (CRouteSegment* segment : route->GetSegments())
    {
        const CRoutePoint* point = segment != nullptr ? segment->GetRoutePoint() : nullptr;
        if (point == nullptr || point->GetWaypoint() != nullptr)
            continue; // the waypoint layer shows library waypoints
        const NString name = point->GetDisplayName(true);
        const CSymbol* symbol = GetSymbolServer()->GetSymbol(point->GetType());
        const int32_t style = point->GetStyle();
        const NPoint position = CoordinateToParentPoint(point->GetCoordinate(), zoom);

        // Style 0 shows the label alone, style 1 the symbol alone and any other style both. A
        // missing symbol or an empty name takes away its own part only.
        const bool showSymbol = style != 0 && symbol != nullptr;
        bool showLabel = style != 1 && !name.IsEmpty();
        // The shared layout comes back by value, so the symbol set on it belongs to this point and
        // does not enter the cache.
        CSymbolLabel label = GetSharedLayout(name);
        label.SetSymbol(symbol);
        const NRectangle symbolFrame = label.GetSymbolFrame(position);
        const NRectangle labelFrame = label.GetLabelFrame(position);
        // The frame grows before room is claimed, so it also covers marks that are dropped below.
        if (showSymbol)
            UnionFrameInPlace(table.frame, symbolFrame);
        if (showLabel)
            UnionFrameInPlace(table.frame, labelFrame);

        // A symbol that finds no room takes its label with it, whereas a refused label leaves the
        // symbol in place. A point that shows no symbol goes straight on to the label's claim.
        if (showSymbol && !footprint.Claim(symbolFrame))
            continue;
        if (showLabel && !footprint.Claim(labelFrame))
            showLabel = false;

        // The pictures are made when first drawn.
        if (showLabel)
            mLabels.emplace(name, label);
        if (showSymbol)
            table.symbols[symbol].push_back(SpriteAt(symbolFrame));
        // Grouping by name lets a name shown at three points be drawn from one picture with three
        // sprites.
        if (showLabel)
            table.labels[name].push_back(SpriteAt(labelFrame));
    }
    return table;
}

// Makes only the pictures this look still lacks. Images are added only under names in mLabels and
// both are cleared together, so equal sizes mean none is missing; with five labels and three
// images, two are made. Names gather over every zoom built since the last Update.
const std::map<NString, CImage>& CRFeatureRoute::GetLabelImages(bool selected)
{
    std::map<NString, CImage>& images = selected ? mSelectedLabelImages : mLabelImages;
    if (images.size() != mLabels.size())
        for (const auto& [name, label] : mLabels)
            if (images.count(name) == 0)
                images[name] = GetSharedImage(label, selected);
    return images;
}

DrawData CRFeatureRoute::BuildDrawData(int32_t zoom)
{
    NArray sections;
    PointList all;
    SymbolTable table;
    NRectangle frame;
    const auto* route = dynamic_cast<const CFeatureRoute*>(GetFeature());
    if (route != nullptr)
    {
        table = BuildMarks(zoom);
        const std::vector<CRouteSegment*> segments = route->GetSegments();
        PointList points;
        SectionRangeList ranges;
        int32_t previous = segments.empty() ? 0 : segments.front()->GetState();
        for (size_t i = 0; i < segments.size(); i++)
        {
            const CRouteSegment* segment = segments[i];
            const int32_t state = segment->GetState();
            PointList path = CoordinatesToPoints(segment->GetPath(), zoom, 2.0f);
            // The next segment's route point is added after the reduction, so it is kept exactly
            // and the leg reaches the place where the next one begins, even across a change of
            // section. The last segment has no such point to add.
            if (i + 1 < segments.size())
                if (const CRoutePoint* next = segments[i + 1]->GetRoutePoint())
                    path.push_back(CoordinateToParentPoint(next->GetCoordinate(), zoom));
            // A change of state closes the section gathered so far. With states A, A, B, segments
            // 0 and 1 form one section and segment 2 the next. The finished section is described
            // by the previous state, as the current one already belongs to its successor.
            if (state != previous && !points.empty())
            {
                sections.AppendValue(NVariant(MakeSection(points, ranges, previous == kRouteSegmentRouted)));
                points.clear();
                ranges.clear();
            }
            // The range must be recorded before the path is appended, while the size of the list
            // is still the path's start. Paths of 4 and 3 points in one section start at 0 and 4.
            // The start counts within the section, but the segment index counts over the whole
            // route.
            ranges.push_back(SectionRange{int32_t(i), int32_t(points.size()), int32_t(path.size())});
            points.insert(points.end(), path.begin(), path.end());
            // This list runs on across sections, so the bounds cover the whole route and the
            // arrows are placed without regard to changes of state.
            all.insert(all.end(), path.begin(), path.end());
            previous = state;
        }
        // No later change of state closes the last section, so it is added here.
        if (!points.empty())
            sections.AppendValue(NVariant(MakeSection(points, ranges, previous == kRouteSegmentRouted)));

        frame = GetPointsBounds(all);
        // When the larger side of the line's bounds is below the minimum and more than one symbol
        // was placed, all marks go, labels included, and the frame stays that of the line. A lone
        // symbol is kept however small the route is.
        if (std::max(frame.size.width, frame.size.height) < kCRRouteMarkMinimumSize &&
            table.GetSymbolCount() > 1)
            table = SymbolTable();
        else
            UnionFrameInPlace(frame, table.frame);
    }
    else
        frame = CoordinateRectToParentRect(CCoordinateRect(), zoom);
    // A negative inset enlarges the frame. A casing 8 wide, for instance, adds 11 on each side,
    // while a stroke along the edge reaches only 4 beyond it.
    const float grow = GetMapTheme()->GetWidth(kMapThemeRouteWidth1) + 3.0f;
    frame = frame.GetInset(-grow, -grow);

    DrawData data;
    data.SetValue(NString(kDrawDataFrame), NVariant(frame));
    data.SetValue(NString(kDrawDataSections), NVariant(sections));
    data.SetValue(NString(kDrawDataChevrons), NVariant(PlaceChevrons(all, kCRRouteArrowSpacing)));
    data.SetValue(NString(kDrawDataSymbols), NVariant(table));
    return data;
}

void CRFeatureRoute::DrawFeature(CCanvas& canvas, const DrawData& data)
{
    const CMapTheme* theme = GetMapTheme();
    const NRectangle frame = GetRect(data, kDrawDataFrame);
    const std::vector<NDictionary> sections = GetSections(data);
    const std::vector<float> dash = theme->GetDashPattern();
    const bool solid = dash.empty();

    StCanvasState state(canvas);
    canvas.Translate(-frame.origin.x, -frame.origin.y);
    canvas.SetInterpolation(kImageInterpolation);

    if (IsSelected())
    {
        canvas.SetLineCap(kCCanvasLineCapRound);
        canvas.SetLineJoin(kCCanvasLineJoinRound);
        for (const NDictionary& section : sections)
        {
            const PointList* points = GetPoints(section);
            if (points == nullptr || points->size() < 2)
                continue;
            canvas.SetLineWidth(theme->GetWidth(kMapThemeRouteWidth1));
            canvas.SetStrokeColor(kCRSelectedCasing);
            DrawPathShadow(canvas, *points, kSelectionShadow);
            StrokePoints(canvas, *points);
            // A dashed line is left to the pass below, which strokes its dashes over this casing.
            if (!solid)
                continue;
            const bool complete = section.GetBoolean(NString(kDrawDataComplete));
            canvas.SetLineWidth(theme->GetWidth(complete ? kMapThemeRouteWidth2 : kMapThemeRouteWidth3));
            canvas.SetStrokeColor(complete ? kCRSelectedColour : theme->GetColor(kMapThemeRouteHighlight));
            StrokePoints(canvas, *points);
        }
    }

    // A selected solid route has its line drawn in the selected look above;
    // the plain line over it would hide the selection.
    if (!IsSelected() || !solid)
    {
        canvas.SetLineDash(dash, 0.0f);
        // Round caps would lengthen every dash by half the line width at both ends and eat into
        // the gaps, so dashed lines take butt caps.
        canvas.SetLineCap(solid ? kCCanvasLineCapRound : kCCanvasLineCapButt);
        canvas.SetLineJoin(solid ? kCCanvasLineJoinRound : kCCanvasLineJoinBevel);
        for (const NDictionary& section : sections)
        {
            const PointList* points = GetPoints(section);
            if (points == nullptr || points->size() < 2)
                continue;
            const bool complete = section.GetBoolean(NString(kDrawDataComplete));
            canvas.SetLineWidth(theme->GetWidth(complete ? kMapThemeRouteWidth2 : kMapThemeRouteWidth3));
            canvas.SetStrokeColor(theme->GetColor(complete ? kMapThemeRouteColor : kMapThemeRouteHighlight));
            StrokePoints(canvas, *points);
        }
        canvas.SetLineDash(std::vector<float>(), 0.0f);
    }

    // Arrows, symbols and labels follow the strokes, so the line does not cover them.
    if (const SpriteList* arrows = GetSprites(data, kDrawDataChevrons); arrows != nullptr && !arrows->empty())
        canvas.DrawImageInstances(GetArrowImage(), *arrows);

    if (const SymbolTable* table = GetSymbolTable(data))
    {
        // The symbol is not null here, as BuildMarks adds a key only for a point that has one.
        for (const auto& [symbol, sprites] : table->symbols)
            canvas.DrawImageInstances(symbol->GetImage(), sprites);
        const std::map<NString, CImage>& images = GetLabelImages(IsSelected());
        for (const auto& [text, sprites] : table->labels)
        {
            // Update empties the label maps, so draw data built before it can name a text that has
            // no picture; that label is skipped.
            auto found = images.find(text);
            if (found != images.end())
                canvas.DrawImageInstances(found->second, sprites);
        }
    }
}

// Tests the route points of every section before any line, so a point within reach wins even where
// a line runs closer. The answer is the segment's index in the route, with the point flag added in
// the first case.
int32_t CRFeatureRoute::HitTestFeature(const DrawData& data, const NPoint& point)
{
    const std::vector<NDictionary> sections = GetSections(data);
    const float limit = kCRRoutePointHitRadius * kCRRoutePointHitRadius;
    for (const NDictionary& section : sections)
    {
        const PointList* points = GetPoints(section);
        const SectionRangeList* ranges = GetRanges(section);
        if (points == nullptr || ranges == nullptr)
            continue;
        for (const SectionRange& range : *ranges)
        {
            // A segment without points has no start to test, and its recorded start may equal the
            // size of the list.
            if (range.count <= 0 || size_t(range.first) >= points->size())
                continue;
            const NPoint start = (*points)[size_t(range.first)];
            const float dx = point.x - start.x, dy = point.y - start.y;
            if (dx * dx + dy * dy <= limit)
                return range.segment | kCRFeatureHitPointFlag;
        }
    }
    // The tolerance is the width of the selected casing, so the reach follows the theme whether or
    // not the route is selected.
    const float tolerance = GetMapTheme()->GetWidth(kMapThemeRouteWidth1);
    for (const NDictionary& section : sections)
    {
        const PointList* points = GetPoints(section);
        const SectionRangeList* ranges = GetRanges(section);
        if (points == nullptr || ranges == nullptr)
            continue;
        for (const SectionRange& range : *ranges)
        {
            // The range is cut to the points at hand: a start of 4 and a count of 5 in a list of 7
            // leave points 4 to 6.
            const size_t first = size_t(std::max(range.first, 0));
            const size_t last = std::min(points->size(), first + size_t(std::max(range.count, 0)));
            if (first >= last)
                continue;
            // Each leg is tested by itself so that a hit names its segment; the index
            // HitTestPoints returns within the leg is not passed on. The stretch up to the next
            // route point belongs to the earlier segment.
            const PointList leg(points->begin() + NIndex(first), points->begin() + NIndex(last));
            if (HitTestPoints(point, leg, tolerance) >= 0)
                return range.segment;
        }
    }
    return kCSHitNone;
}
