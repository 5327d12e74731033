/*
 * Draws one vector tile: Query collects the features of each layer kind that the zoom calls for,
 * and DrawContent paints them kind by kind, with labels made as separate images along the way.
 * Query must have filled the result lists before anything is drawn, and since it appends to them,
 * Clear has to come between two queries. Each drawing method borrows projected records from the
 * layers, uses them by index beside its feature list and gives them back before it returns. Canvas
 * settings such as width, colour and dash carry over from one feature to the next, so the order of
 * the style calls matters. Timing and tracing are optional and are skipped when their pointers are
 * null.
 */
#include "CVectorTileRenderer.h"

#include "CMapServer.h"
#include "CVectorTileLabel.h"
#include "Geodesy.h"

#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace
{
constexpr float kVectorMargin = 15.0f;
constexpr float kCoverGrowth = 10.0f;
// A squared distance in pixels: points within about 1.41 pixels of the last kept one are dropped.
constexpr float kThinDistanceSquared = 2.0f;
constexpr float kWaterLineWidth = 1.7f;
// Lies outside all the class tables, so the first feature of a loop differs from it and gets its
// style applied.
constexpr int32_t kNoClass = -1000000;
constexpr int32_t kMaxZoom = 18;

const std::vector<float> kRailDash = {1.0f, 4.0f};
const std::vector<float> kClass14Dash = {2.0f, 3.0f, 5.0f, 3.0f};
const std::vector<float> kBorderDash = {5.0f, 0.5f};
const std::vector<float> kNoDash;

// A class asked for from zoom `from` to zoom `to`.
struct ClassZooms
{
    int32_t featureClass;
    int32_t from;
    int32_t to;
};

// The ranges replace coarse classes by finer ones as the zoom grows: zoom 2 asks for classes 3 and
// 4, zoom 5 for 5, 6 and 7, and zoom 6 for 6, 7 and 8.
const ClassZooms kLandmassClasses[] = {{0, 0, 1}, {1, 1, 1},  {3, 2, 4},  {4, 2, 4},
                                       {5, 3, 5}, {6, 5, 18}, {7, 5, 18}, {8, 6, 18}};
const ClassZooms kShorelineClasses[] = {{0, 8, 18}, {1, 8, 18}};
const ClassZooms kWaterClasses[] = {{0, 7, 18}, {1, 9, 18}, {2, 10, 18}};
const ClassZooms kLandClasses[] = {
    {24, 3, 18},  {22, 4, 18},  {25, 4, 18},  {36, 4, 18},  {26, 5, 18},  {0, 9, 18},   {2, 9, 18},
    {10, 9, 18},  {11, 9, 18},  {12, 9, 18},  {23, 9, 18},  {32, 9, 18},  {35, 9, 18},  {37, 9, 18},
    {1, 11, 18},  {8, 11, 18},  {16, 11, 18}, {31, 11, 18}, {33, 12, 18}, {34, 12, 18}, {3, 13, 18},
    {4, 13, 18},  {5, 13, 18},  {6, 13, 18},  {7, 13, 18},  {9, 13, 18},  {13, 13, 18}, {14, 13, 18},
    {15, 13, 18}, {17, 13, 18}, {18, 13, 18}, {19, 13, 18}, {20, 13, 18}, {21, 13, 18}, {27, 13, 18},
    {28, 13, 18}, {29, 13, 18}, {30, 13, 18}};
const ClassZooms kBorderClasses[] = {{0, 0, 18}, {1, 3, 18}, {2, 4, 18}, {3, 5, 18}};
const ClassZooms kTransportClasses[] = {{0, 5, 18},  {1, 6, 18},   {2, 7, 18},  {14, 8, 18},
                                        {3, 9, 18},  {4, 10, 18},  {5, 11, 18}, {6, 11, 18},
                                        {7, 11, 18}, {15, 11, 18}, {8, 13, 18}, {9, 14, 18}};
// Classes 1 to 3 end at zoom 7, while the others run on to 18. Below zoom 2 there are no places at
// all.
const ClassZooms kPlaceClasses[] = {{0, 2, 18}, {1, 4, 7},  {2, 5, 7},   {3, 6, 7},
                                    {4, 4, 18}, {5, 5, 18}, {6, 5, 18},  {7, 6, 18},
                                    {8, 7, 18}, {9, 8, 18}, {10, 9, 18}, {11, 10, 18}};

// The tables are ordered mostly by starting zoom, so the result is sorted by class: transport at
// zoom 9 is collected as 0, 1, 2, 14, 3 and returned as 0, 1, 2, 3, 14. A zoom outside all ranges
// gives an empty list.
template <size_t N> std::vector<int32_t> ClassesAt(const ClassZooms (&table)[N], int32_t zoom)
{
    std::vector<int32_t> classes;
    for (const ClassZooms& entry : table)
        if (zoom >= entry.from && zoom <= entry.to)
            classes.push_back(entry.featureClass);
    std::sort(classes.begin(), classes.end());
    return classes;
}

// The callback that Query hands to the map server; the context must point to an int32_t zoom, as
// &mZoom does.
bool IsLayerDrawn(CMapLayer* layer, void* context)
{
    return CVectorTileRenderer::IsKindDrawnAtZoom(layer->GetKind(), *static_cast<const int32_t*>(context));
}

// Place label size and priority by class 0 to 11.
struct PlaceLook
{
    int32_t size;
    float priority;
};
// Indexed directly by class, so it needs twelve entries; DrawPlaceLabels checks the class before
// it looks here.
const PlaceLook kPlaceLooks[] = {{1, 0.09f}, {1, 0.08f}, {1, 0.07f}, {1, 0.06f}, {2, 0.99f}, {2, 0.98f},
                                 {2, 0.97f}, {1, 0.96f}, {1, 0.95f}, {0, 0.94f}, {0, 0.93f}, {0, 0.92f}};

// Whether a text colour is too light to read on opaque white.
bool IsTooLightOnWhite(const NColor& c)
{
    // Weighted brightness: pure yellow gives 0.2126 + 0.7152 = 0.9278 and is too light, a middle
    // grey of 0.5 gives 0.5 and passes.
    return 0.2126f * c.GetRed() + 0.7152f * c.GetGreen() + 0.0722f * c.GetBlue() >= 0.75f;
}

bool IsRoadClass(int32_t featureClass) { return featureClass >= 0 && featureClass <= 9; }
} // namespace

std::vector<int32_t> RoadClassesAtZoom(int32_t zoom)
{
    std::vector<int32_t> roads;
    for (int32_t featureClass : ClassesAt(kTransportClasses, zoom))
        if (IsRoadClass(featureClass))
            roads.push_back(featureClass);
    return roads;
}

CVectorTileRenderer::CVectorTileRenderer(CMapRegion* region, CTile* tile, bool background)
    : CTileRenderer(region, tile, background, kVectorMargin)
{
    // The world is as wide as the whole tile grid at this zoom: 256-pixel tiles at zoom 3 give 256
    // * 8 = 2048 pixels. Projected points are therefore world pixels, not pixels within the tile.
    const float world = float(mTileSize) * std::ldexp(1.0f, std::clamp(mZoom, 0, kMaxZoom));
    mProjection = CProjection(kProjectionMercator, NSize(world, world));
}

// The lower bounds repeat the smallest starting zoom of each class table. If a table gains a class
// at an earlier zoom, the bound here must follow, or Query will not ask for that layer.
bool CVectorTileRenderer::IsKindDrawnAtZoom(LayerKind kind, int32_t zoom)
{
    switch (kind)
    {
    case kLayerKindLandmass:
    case kLayerKindBorders:
        return zoom >= 0 && zoom <= kMaxZoom;
    case kLayerKindShoreline:
        return zoom >= 8 && zoom <= kMaxZoom;
    case kLayerKindWater:
        return zoom >= 7 && zoom <= kMaxZoom;
    case kLayerKindLand:
        return zoom >= 3 && zoom <= kMaxZoom;
    case kLayerKindTransport:
        return zoom >= 5 && zoom <= kMaxZoom;
    case kLayerKindPlaces:
        return zoom >= 2 && zoom <= kMaxZoom;
    default:
        return false;
    }
}

std::vector<int32_t> CVectorTileRenderer::GetClassesAtZoom(LayerKind kind, int32_t zoom)
{
    switch (kind)
    {
    case kLayerKindLandmass:
        return ClassesAt(kLandmassClasses, zoom);
    case kLayerKindShoreline:
        return ClassesAt(kShorelineClasses, zoom);
    case kLayerKindWater:
        return ClassesAt(kWaterClasses, zoom);
    case kLayerKindLand:
        return ClassesAt(kLandClasses, zoom);
    case kLayerKindBorders:
        return ClassesAt(kBorderClasses, zoom);
    case kLayerKindTransport:
        return ClassesAt(kTransportClasses, zoom);
    case kLayerKindPlaces:
        return ClassesAt(kPlaceClasses, zoom);
    default:
        return {};
    }
}

int32_t CVectorTileRenderer::GetDrawRank(LayerKind kind, int32_t c)
{
    constexpr int32_t kUnranked = 100;
    switch (kind)
    {
    case kLayerKindLandmass:
        // Groups the nine classes by remainder: 0, 3 and 6 get rank 10, 1, 4 and 7 get 20, and 2,
        // 5 and 8 get 30.
        return c >= 0 && c <= 8 ? 10 * (c % 3 + 1) : kUnranked;
    case kLayerKindShoreline:
        return c == 1 ? 10 : (c == 0 ? 11 : kUnranked);
    case kLayerKindLand:
    {
        // Rank by land class 0 to 37.
        static const int32_t kLandRanks[] = {40, 70, 41, 30, 11, 31, 71, 42, 43, 44, 45, 32, 46,
                                             47, 48, 49, 50, 51, 52, 10, 53, 54, 55, 33, 34, 35,
                                             56, 72, 57, 58, 59, 60, 20, 61, 62, 36, 37, 38};
        // The table has one entry for each class from 0 to 37, and the bounds check keeps any
        // other class from reading outside it. For example, class 19 has rank 10 and class 27 has
        // rank 72.
        return c >= 0 && c < int32_t(std::size(kLandRanks)) ? kLandRanks[c] : kUnranked;
    }
    case kLayerKindBorders:
        return c >= 0 && c <= 3 ? 10 + c : kUnranked;
    case kLayerKindTransport:
        if (c == 15)
            return 10;
        if (c == 14)
            return 11;
        // Roads rank against their class number, from 39 for class 0 down to 30 for class 9, clear
        // of the 10 and 11 used for classes 15 and 14.
        return IsRoadClass(c) ? 39 - c : kUnranked;
    case kLayerKindPlaces:
        if (c >= 0 && c <= 3)
            return 10 + c;
        // Places fall into three separate bands: 10 to 13 for classes 0 to 3, 20 to 22 for 4 to 6,
        // and 30 to 34 for 7 to 11.
        if (c >= 4 && c <= 6)
            return 16 + c;
        return c >= 7 && c <= 11 ? 23 + c : kUnranked;
    default:
        return kUnranked;
    }
}

// Keeps the first places of each class in list order, up to 10 for classes 0 to 3 and 30 for any
// other, and drops the rest. Of 45 places of class 11, the first 30 stay. Each class is counted on
// its own, so a crowded class does not push out another.
void CVectorTileRenderer::ThinPlaces(std::vector<PlaceResult>& places)
{
    std::map<int32_t, int32_t> counts;
    std::vector<PlaceResult> kept;
    kept.reserve(places.size());
    for (PlaceResult& place : places)
    {
        const int32_t c = place.classIndex;
        const int32_t limit = c >= 0 && c <= 3 ? 10 : 30;
        if (++counts[c] <= limit)
            kept.push_back(std::move(place));
    }
    places = std::move(kept);
}

// Distance is measured from the last kept point, not from the previous one, so a curve made of
// tiny steps still keeps points. Points at x = 0, 1, 2 and 3 on a level line become 0, 2 and 3:
// the step to 1 is too short, and 3 stays because it is the last. Both ends survive, so lines that
// meet there still meet.
void CVectorTileRenderer::ThinLine(const NPoint* points, size_t count, std::vector<NPoint>& kept)
{
    kept.clear();
    if (count == 0)
        return;
    kept.push_back(points[0]);
    for (size_t i = 1; i < count; i++)
        if (DistanceSquared(points[i], kept.back()) > kThinDistanceSquared || i + 1 == count)
            kept.push_back(points[i]);
}

// Needs at least two points, which DrawRoadLabels checks first. Finds where a label sits on a
// line, and the two points that give its direction.
void CVectorTileRenderer::ChooseLabelPoints(const std::vector<NPoint>& points, const NRectangle& tile,
                                            NPoint& anchor, NPoint& first, NPoint& second)
{
    const size_t count = points.size();
    if (count < 3)
    {
        first = points[0];
        second = points[1];
        anchor = NPoint((first.x + second.x) * 0.5f, (first.y + second.y) * 0.5f);
    }
    else
    {
        // The middle point is preferred. If it lies outside the tile, the first inner point inside
        // the tile is taken, and failing that the last but one. The index stays between 1 and
        // count - 2, so both neighbours exist: with 5 points it starts at 2, the search tries 1
        // and 2, and the fallback is 3.
        size_t i = count / 2;
        if (!tile.Contains(points[i]))
        {
            i = count - 2;
            for (size_t j = 1; j + 3 <= count; j++)
                if (tile.Contains(points[j]))
                {
                    i = j;
                    break;
                }
        }
        anchor = points[i];
        first = points[i - 1];
        second = points[i + 1];
    }
    // Ordered from left to right, so that a label turned along the line does not stand on its
    // head.
    if (second.x < first.x)
        std::swap(first, second);
}

namespace
{
// A steady clock does not jump when the system time is changed, so differences are not negative.
int64_t PhaseNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Remembers the clock together with the decode and label totals so far, which EndPhase needs to
// take out the time of nested phases.
CVectorTileRenderer::PhaseMark CVectorTileRenderer::MarkPhase() const
{
    if (mTimes == nullptr)
        return {};
    return {PhaseNow(), mTimes->decode, mTimes->labels};
}

// Adds the time since the mark, less whatever decoding and labelling were added in between, so
// that no time is counted twice. If drawing took 100 units in all, 30 of them decoding and 20
// labels, the draw slot grows by 50.
void CVectorTileRenderer::EndPhase(int64_t VectorPhaseTimes::*slot, const PhaseMark& mark)
{
    if (mTimes != nullptr)
        mTimes->*slot +=
            PhaseNow() - mark.clock - (mTimes->decode - mark.decode) - (mTimes->labels - mark.labels);
}

namespace
{
// The pointers refer to the elements of the given vector, which must not grow or be reordered
// while they are in use.
template <typename Result> std::vector<const Result*> PointersTo(const std::vector<Result>& results)
{
    std::vector<const Result*> pointers;
    pointers.reserve(results.size());
    for (const Result& result : results)
        pointers.push_back(&result);
    return pointers;
}

// Calls each(layer, first, end) for each run [first, end) of features of one
// layer.
template <typename Result, typename Each>
void ForEachLayerRun(const std::vector<const Result*>& features, const Each& each)
{
    // Only neighbours are joined: features of layers A, A, B, A give the runs [0, 2), [2, 3) and
    // [3, 4). The order of the features stays as it was.
    for (size_t first = 0; first < features.size();)
    {
        CMapLayer* layer = features[first]->layer;
        size_t end = first + 1;
        while (end < features.size() && features[end]->layer == layer)
            end++;
        each(layer, first, end);
        first = end;
    }
}
} // namespace

template <typename Result>
void CVectorTileRenderer::AcquireFeatures(const std::vector<const Result*>& features, FeatureRecords& records)
{
    // Callers read records[i] as the record of features[i], so each layer's batch has to hold one
    // entry for each request, in the same order. An entry may be null, which DrawFeature and
    // DrawRoadLabels check for.
    const int64_t start = mTimes != nullptr ? PhaseNow() : 0;
    records.clear();
    ForEachLayerRun(features,
                    [&](CMapLayer* layer, size_t first, size_t end)
                    {
                        mRequests.clear();
                        for (size_t i = first; i < end; i++)
                        {
                            const NData* geometry = nullptr;
                            // Result types that carry their own geometry pass a pointer to it, the
                            // others pass null. The choice is made at compile time, so a type
                            // without that field still compiles.
                            if constexpr (requires { features[i]->geometry; })
                                geometry = &features[i]->geometry;
                            mRequests.push_back({features[i]->id, geometry});
                        }
                        layer->AcquireProjectedFeatures(mRequests, mProjection, mBatch);
                        records.insert(records.end(), mBatch.begin(), mBatch.end());
                    });
    if (mTimes != nullptr)
        mTimes->decode += PhaseNow() - start;
}

template <typename Result>
void CVectorTileRenderer::ReleaseFeatures(const std::vector<const Result*>& features,
                                          const FeatureRecords& records)
{
    // Works out the same runs again, so each layer gets back exactly the records it gave. The
    // feature list must be the one used for acquiring, in the same order.
    ForEachLayerRun(features, [&](CMapLayer* layer, size_t first, size_t end)
                    { layer->ReleaseFeatures(std::span(records).subspan(first, end - first)); });
}

void CVectorTileRenderer::Query()
{
    const PhaseMark mark = MarkPhase();
    if (mRegion != nullptr)
        mLayers = mMapServer->FindRegionLayers(mRegion, mQueryArea, IsLayerDrawn, &mZoom);
    for (CMapLayer* layer : mLayers)
    {
        const LayerKind kind = layer->GetKind();
        const std::vector<int32_t> classes = GetClassesAtZoom(kind, mZoom);
        if (classes.empty())
            continue;
        // Makes a callback that appends the found rows to one list, so several layers of one kind
        // end up in the same list.
        auto into = [](auto& list)
        { return [&list](const auto& rows) { list.insert(list.end(), rows.begin(), rows.end()); }; };
        switch (kind)
        {
        case kLayerKindLandmass:
            layer->FindLandmass(mQueryArea, classes, into(mLandmass));
            break;
        case kLayerKindShoreline:
            layer->FindShoreline(mQueryArea, classes, into(mShoreline));
            break;
        case kLayerKindWater:
            layer->FindWater(mQueryArea, classes, into(mWater));
            break;
        case kLayerKindLand:
            layer->FindLand(mQueryArea, classes, into(mLand));
            break;
        case kLayerKindBorders:
            layer->FindBorders(mQueryArea, classes, into(mBorders));
            break;
        case kLayerKindTransport:
            layer->FindTransport(mQueryArea, classes, into(mTransport));
            break;
        case kLayerKindPlaces:
            layer->FindPlaces(mQueryArea, classes, into(mPlaces));
            break;
        default:
            break;
        }
    }
    // Each feature list except the water list is put in rank order here; water keeps the order in
    // which it was found.
    SortByDrawRank(kLayerKindLandmass, mLandmass);
    SortByDrawRank(kLayerKindShoreline, mShoreline);
    SortByDrawRank(kLayerKindLand, mLand);
    SortByDrawRank(kLayerKindBorders, mBorders);
    SortByDrawRank(kLayerKindTransport, mTransport);
    SortByDrawRank(kLayerKindPlaces, mPlaces);
    // Has to follow the sort, because it keeps the first places of each class.
    ThinPlaces(mPlaces);
    EndPhase(&VectorPhaseTimes::query, mark);
}

void CVectorTileRenderer::Clear()
{
    mLayers.clear();
    mLandmass.clear();
    mShoreline.clear();
    mWater.clear();
    mLand.clear();
    mBorders.clear();
    mTransport.clear();
    mPlaces.clear();
}

void CVectorTileRenderer::DrawBackground()
{
    if (!mBackground)
        return;
    const PhaseMark mark = MarkPhase();
    // Only a background slice gets this fill, in the water colour, before the landmass goes on
    // top.
    ApplyStyle(mStyleSheet.GetKindStyle(kLayerKindWater));
    // Without anti-aliasing the rectangle's border pixels are not blended with what lay beneath.
    // It is switched on again for the shapes that follow.
    mCanvas->SetAntiAlias(false);
    mCanvas->FillRect(mPixelRect);
    mCanvas->SetAntiAlias(true);
    EndPhase(&VectorPhaseTimes::draw, mark);
}

void CVectorTileRenderer::ApplyStyle(const VectorStyle& style)
{
    // A style without a positive width leaves the canvas at the last width set. Callers that want
    // a width or colour of their own set it after ApplyStyle, which would otherwise overwrite it.
    const float width = style.GetWidth(mZoom);
    if (width > 0.0f)
        mCanvas->SetLineWidth(width);
    mCanvas->SetLineCap(style.lineCap);
    mCanvas->SetLineJoin(style.lineJoin);
    mCanvas->SetFillColor(style.GetFillColour());
    mCanvas->SetStrokeColor(style.GetStrokeColour());
}

// Many callers place the DrawFeature call in the last argument, so the drawing happens whether or
// not a trace is kept. Such calls cannot be skipped when mTrace is null.
void CVectorTileRenderer::Note(int32_t pass, int32_t featureClass, int64_t id, int32_t drawn)
{
    if (mTrace != nullptr)
        mTrace->push_back({pass, featureClass, id, drawn});
}

// Draws one record with the canvas settings in force and returns how it was drawn: not at all, as
// a plain rectangle, or as a path.
int32_t CVectorTileRenderer::DrawFeature(const ProjectedFeatureRecord* record, int32_t mode)
{
    if (record == nullptr)
        return kVectorDrawnNothing;
    const std::vector<NPoint>& points = record->points;
    if (record->geometryType == kMapGeometryArea && mode != kCCanvasPathStroke)
    {
        // An area that covers the tile and 10 pixels around it has its outline outside the tile,
        // so a plain rectangle looks the same and saves building the whole path. Stroking alone
        // cannot take this way, since it has no interior to fill.
        const NRectangle grown = mPixelRect.GetInset(-kCoverGrowth, -kCoverGrowth);
        if (!points.empty() && PolygonCoversRect(grown, record->bounds, record->parts, points) == 1)
        {
            mCanvas->SetAntiAlias(false);
            mCanvas->FillRect(grown);
            mCanvas->SetAntiAlias(true);
            return kVectorDrawnCover;
        }
    }
    mCanvas->BeginPath();
    const std::vector<int32_t>& parts = record->parts;
    // A record without part offsets counts as one part that holds all the points.
    const size_t partCount = std::max<size_t>(parts.size(), 1);
    for (size_t part = 0; part < partCount; part++)
    {
        // Each part runs to the start of the next, the last one to the end: offsets 0, 4 and 9
        // with 12 points give [0, 4), [4, 9) and [9, 12). Offsets are clamped to the points
        // present, so a wrong one shortens or empties a part and does not read outside the array.
        const size_t start = parts.empty() ? 0 : std::min(size_t(std::max(parts[part], 0)), points.size());
        const size_t end = part + 1 < parts.size()
                               ? std::min(size_t(std::max(parts[part + 1], 0)), points.size())
                               : points.size();
        if (end <= start)
            continue;
        // Lines are thinned before stroking, while filled shapes keep all their points.
        if (mode == kCCanvasPathStroke)
        {
            ThinLine(points.data() + start, end - start, mThinned);
            mCanvas->AddLines(mThinned);
        }
        else
            mCanvas->AddPolygon(NIndex(end - start), points.data() + start);
        if (parts.size() > 1)
            mCanvas->ClosePath();
    }
    mCanvas->DrawPath(mode);
    return kVectorDrawnPath;
}

// Serves landmass and shoreline alike; the member pointer selects which style lookup is used.
void CVectorTileRenderer::DrawAreas(int32_t pass, const std::vector<LandmassResult>& results,
                                    const VectorStyle& (CVectorTileStyleSheet::*style)(int32_t) const)
{
    const std::vector<const LandmassResult*> features = PointersTo(results);
    FeatureRecords records;
    AcquireFeatures(features, records);
    int32_t previous = kNoClass;
    for (size_t i = 0; i < features.size(); i++)
    {
        const LandmassResult& result = *features[i];
        // Equal classes that follow one another share one ApplyStyle call, which works because
        // DrawFeature changes no width or colour.
        if (result.classIndex != previous)
            ApplyStyle((mStyleSheet.*style)(result.classIndex));
        previous = result.classIndex;
        Note(pass, result.classIndex, result.id, DrawFeature(records[i], kCCanvasPathFillStroke));
    }
    ReleaseFeatures(features, records);
}

void CVectorTileRenderer::DrawLand()
{
    const std::vector<const LandResult*> features = PointersTo(mLand);
    FeatureRecords records;
    AcquireFeatures(features, records);
    int32_t previous = kNoClass;
    for (size_t i = 0; i < features.size(); i++)
    {
        const LandResult& result = *features[i];
        // As in DrawAreas, the style is set again only when the class changes.
        if (result.classIndex != previous)
            ApplyStyle(mStyleSheet.GetLandStyle(result.classIndex));
        previous = result.classIndex;
        Note(kVectorPassLand, result.classIndex, result.id, DrawFeature(records[i], kCCanvasPathFillStroke));
    }
    ReleaseFeatures(features, records);
}

void CVectorTileRenderer::DrawWater()
{
    if (mWater.empty())
        return;
    ApplyStyle(mStyleSheet.GetKindStyle(kLayerKindWater));
    // Replaces the width that ApplyStyle has just set, so it has to come after it.
    mCanvas->SetLineWidth(kWaterLineWidth);
    std::vector<const WaterResult*> features;
    // Classes outside 0 to 2 are left out before acquiring, so no record is fetched for something
    // that is not drawn.
    for (const WaterResult& result : mWater)
        if (result.classIndex >= 0 && result.classIndex <= 2)
            features.push_back(&result);
    FeatureRecords records;
    AcquireFeatures(features, records);
    for (size_t i = 0; i < features.size(); i++)
    {
        const WaterResult& result = *features[i];
        // Class 0 gets an outline as well as a fill, classes 1 and 2 a fill alone.
        const int32_t mode = result.classIndex == 0 ? kCCanvasPathFillStroke : kCCanvasPathFill;
        Note(kVectorPassWater, result.classIndex, result.id, DrawFeature(records[i], mode));
    }
    ReleaseFeatures(features, records);
}

// Sets no style itself: colour, width and dash must be in place before the call. Railways and
// class 14 go through here too.
void CVectorTileRenderer::StrokeRoads(int32_t pass, const std::vector<const TransportResult*>& roads,
                                      const FeatureRecords& records)
{
    for (size_t i = 0; i < roads.size(); i++)
        Note(pass, roads[i]->classIndex, roads[i]->id, DrawFeature(records[i], kCCanvasPathStroke));
}

void CVectorTileRenderer::DrawTransport()
{
    // The groups are painted one after the other, class 14 first, then the railways and the roads
    // last, so roads lie on top where they cross.
    std::vector<const TransportResult*> class14;
    std::vector<const TransportResult*> railways;
    std::vector<const TransportResult*> roads;
    for (const TransportResult& result : mTransport)
    {
        if (result.classIndex == 14)
            class14.push_back(&result);
        else if (result.classIndex == 15)
            railways.push_back(&result);
        else if (IsRoadClass(result.classIndex))
            roads.push_back(&result);
    }
    // Shared by all three groups. AcquireFeatures empties it, so each group must release its
    // records before the next one acquires.
    FeatureRecords records;
    if (!class14.empty())
    {
        AcquireFeatures(class14, records);
        ApplyStyle(mStyleSheet.GetTransportStyle(14));
        mCanvas->SetLineDash(kClass14Dash, 0.0f);
        StrokeRoads(kVectorPassClass14, class14, records);
        // The dash would otherwise stay on the canvas and break up the lines drawn next.
        mCanvas->SetLineDash(kNoDash, 0.0f);
        ReleaseFeatures(class14, records);
    }
    if (!railways.empty())
    {
        AcquireFeatures(railways, records);
        const VectorStyle& style = mStyleSheet.GetTransportStyle(15);
        const float w = style.GetWidth(mZoom);
        const float x = style.GetExtraWidth(mZoom);
        ApplyStyle(style);
        mCanvas->SetStrokeColor(mStyleSheet.GetColour(kVectorColourRailway));
        // A railway is built from three strokes over the same records: a full-width line, a
        // narrower one in the land colour that leaves the edges showing, and a dashed one for the
        // sleepers.
        mCanvas->SetLineWidth(w);
        StrokeRoads(kVectorPassRailEdges, railways, records);
        mCanvas->SetStrokeColor(mStyleSheet.GetColour(kVectorColourLand));
        // One pixel less in all leaves half a pixel on each side: a width of 4 gives an inner line
        // of 3.
        mCanvas->SetLineWidth(w - 1.0f);
        StrokeRoads(kVectorPassRailInner, railways, records);
        mCanvas->SetStrokeColor(mStyleSheet.GetColour(kVectorColourRailway));
        mCanvas->SetLineWidth(x);
        mCanvas->SetLineDash(kRailDash, 0.0f);
        StrokeRoads(kVectorPassRailSleepers, railways, records);
        mCanvas->SetLineDash(kNoDash, 0.0f);
        ReleaseFeatures(railways, records);
    }
    if (roads.empty())
        return;
    // Each road's record serves its casing, its fill and its label.
    AcquireFeatures(roads, records);
    // Casings of the whole group first, then the fills over them.
    int32_t previous = kNoClass;
    float w = 0.0f;
    float x = 0.0f;
    for (size_t i = 0; i < roads.size(); i++)
    {
        const TransportResult* road = roads[i];
        if (road->classIndex != previous)
        {
            const VectorStyle& style = mStyleSheet.GetTransportStyle(road->classIndex);
            ApplyStyle(style);
            w = style.GetWidth(mZoom);
            x = style.GetExtraWidth(mZoom);
            mCanvas->SetStrokeColor(mStyleSheet.GetColour(kVectorColourCasing));
            // The fill drawn later hides the middle, so half of the extra width shows on each
            // side: a road 4 wide with 2 extra gets a casing of 6, of which 1 pixel shows per
            // side.
            mCanvas->SetLineWidth(w + x);
        }
        previous = road->classIndex;
        // Without extra width the casing would vanish under the fill, so it is not drawn.
        if (std::fabs(x) >= 1e-9f)
            Note(kVectorPassCasing, road->classIndex, road->id, DrawFeature(records[i], kCCanvasPathStroke));
    }
    // Starting afresh makes the first road apply its style again; otherwise it would be filled
    // with the casing's colour and width.
    previous = kNoClass;
    for (size_t i = 0; i < roads.size(); i++)
    {
        const TransportResult* road = roads[i];
        if (road->classIndex != previous)
        {
            const VectorStyle& style = mStyleSheet.GetTransportStyle(road->classIndex);
            ApplyStyle(style);
            // Roads of one pixel or less take the style's fill colour for their line in place of
            // its stroke colour.
            if (style.GetWidth(mZoom) <= 1.0f)
                mCanvas->SetStrokeColor(style.GetFillColour());
        }
        previous = road->classIndex;
        Note(kVectorPassRoadFill, road->classIndex, road->id, DrawFeature(records[i], kCCanvasPathStroke));
    }
    // The labels read the same records, so this comes before the release.
    DrawRoadLabels(roads, records);
    ReleaseFeatures(roads, records);
}

// Gives each distinct text at most one label per tile, on the first road in the list that has the
// text and usable geometry.
void CVectorTileRenderer::DrawRoadLabels(const std::vector<const TransportResult*>& roads,
                                         const FeatureRecords& records)
{
    const PhaseMark mark = MarkPhase();
    std::set<NString> used;
    int32_t previous = kNoClass;
    const VectorStyle* style = nullptr;
    for (size_t i = 0; i < roads.size(); i++)
    {
        const TransportResult* road = roads[i];
        if (road->classIndex != previous || style == nullptr)
        {
            style = &mStyleSheet.GetTransportStyle(road->classIndex);
            ApplyStyle(*style);
        }
        previous = road->classIndex;
        bool isName = false;
        NString text;
        // The name wins if the zoom allows it. If the name is empty or the zoom too low, the
        // reference is tried under its own zoom limit, and a road with neither gets no label.
        if (mZoom >= style->minZoomName && !road->name.IsEmpty())
        {
            text = road->name;
            isName = true;
        }
        else if (mZoom >= style->minZoomSecondary && !road->reference.IsEmpty())
            text = road->reference;
        else
            continue;
        if (used.count(text) != 0)
            continue;
        // A road without usable geometry is skipped; its text stays free
        // for the roads after it.
        const ProjectedFeatureRecord* record = records[i];
        if (record == nullptr || record->points.size() < 2)
        {
            Note(kVectorPassRoadLabel, road->classIndex, road->id, kVectorDrawnNothing);
            continue;
        }
        NPoint anchor;
        NPoint first;
        NPoint second;
        ChooseLabelPoints(record->points, mPixelRect, anchor, first, second);

        // Starts as a haloed label with the values for names; the branch for references below
        // replaces the mode, priority and colours.
        CVectorTileLabel* label = AddLabel(0, 0.88f, *style);
        label->SetText(text);
        label->SetAnchor(anchor);
        if (!isName)
        {
            label->SetMode(kVectorLabelBoxed);
            label->SetPriority(0.89f);
            label->SetHaloColour(NColor(1.0f, 1.0f, 1.0f, 1.0f));
            // The style's stroke colour of minor roads (white, off-white,
            // yellow) would vanish on the white box: such numbers are grey.
            if (IsTooLightOnWhite(style->GetStrokeColour()))
                label->SetTextColour(mStyleSheet.GetColour(kVectorColourText));
        }
        else
        {
            label->SetHaloColour(mStyleSheet.GetColour(kVectorColourHalo));
            label->SetTextColour(mStyleSheet.GetColour(kVectorColourText));
        }
        if (label->GetMode() != kVectorLabelBoxed)
        {
            double dx = double(second.x) - double(first.x);
            double dy = double(second.y) - double(first.y);
            // Two equal points have no direction, and 0 / 0 would give no usable angle, so such a
            // label is laid level.
            if (dx == 0.0 && dy == 0.0)
                dx = 1.0;
            // The arc cosine gives the size of the angle and dy its sign: dx = 3 and dy = -4 give
            // acos(0.6), about 0.927, turned to -0.927. Since the first point is the left one, the
            // angle stays within a quarter turn either way. The clamp catches a quotient that
            // rounding pushes just past 1.
            double angle = std::acos(std::clamp(dx / std::hypot(dx, dy), -1.0, 1.0));
            if (dy < 0.0)
                angle = -angle;
            label->SetRotation(angle);
        }
        // Draws the image from the values set so far, so all setters must come before it.
        label->Render();
        used.insert(text);
        Note(kVectorPassRoadLabel, road->classIndex, road->id, kVectorDrawnPath);
    }
    EndPhase(&VectorPhaseTimes::labels, mark);
}

void CVectorTileRenderer::DrawBorders()
{
    int32_t previous = kNoClass;
    float w = 0.0f;
    float x = 0.0f;
    NColor outer;
    NColor inner;
    // A class-0 border is stroked twice from one record.
    const std::vector<const BorderResult*> features = PointersTo(mBorders);
    FeatureRecords records;
    AcquireFeatures(features, records);
    for (size_t i = 0; i < features.size(); i++)
    {
        const BorderResult& border = *features[i];
        const int32_t c = border.classIndex;
        if (c != previous)
        {
            const VectorStyle& style = mStyleSheet.GetBorderStyle(c);
            ApplyStyle(style);
            w = style.GetWidth(mZoom);
            x = style.GetExtraWidth(mZoom);
            outer = style.GetFillColour();
            // Below the style's secondary zoom the line takes the fill colour, from that zoom on
            // the stroke colour.
            inner = mZoom < style.minZoomSecondary ? style.GetFillColour() : style.GetStrokeColour();
        }
        previous = c;
        if (c == 0)
        {
            if (std::fabs(x) >= 1e-9f)
            {
                // For borders the extra width is the full width of the wide stroke, not an
                // addition to w as it is for road casings. The narrower line must follow, or this
                // one would cover it.
                mCanvas->SetLineWidth(x);
                mCanvas->SetStrokeColor(outer);
                Note(kVectorPassBorderHalo, c, border.id, DrawFeature(records[i], kCCanvasPathStroke));
            }
            mCanvas->SetLineWidth(w);
            mCanvas->SetStrokeColor(inner);
            Note(kVectorPassBorder, c, border.id, DrawFeature(records[i], kCCanvasPathStroke));
        }
        else if (c >= 1 && c <= 3)
        {
            // Classes 1 to 3 are dashed with 5 on and 0.5 off. The dash is cleared after each
            // border, so a class 0 border that follows is solid.
            mCanvas->SetLineDash(kBorderDash, 0.0f);
            mCanvas->SetLineWidth(w);
            mCanvas->SetStrokeColor(inner);
            Note(kVectorPassBorder, c, border.id, DrawFeature(records[i], kCCanvasPathStroke));
            mCanvas->SetLineDash(kNoDash, 0.0f);
        }
    }
    ReleaseFeatures(features, records);
}

void CVectorTileRenderer::DrawPlaceLabels()
{
    const PhaseMark mark = MarkPhase();
    const VectorStyle& style = mStyleSheet.GetKindStyle(kLayerKindPlaces);
    for (const PlaceResult& place : mPlaces)
    {
        const int32_t c = place.classIndex;
        // Ends the whole loop, not just this place. Classes outside 0 to 11 have rank 100, beyond
        // the highest place rank of 34, and kPlaceLooks has no entry for them.
        if (c < 0 || c > 11)
            break;
        CVectorTileLabel* label = AddLabel(kPlaceLooks[c].size, kPlaceLooks[c].priority, style);
        label->SetText(place.name);
        label->SetAnchor(mProjection.Project(place.position));
        // Below zoom 9, classes 4 to 11 are marked with a dot under the name; the rest keep the
        // haloed look that a new label starts with.
        if (c >= 4 && mZoom < 9)
            label->SetMode(kVectorLabelDot);
        label->Render();
        // Places are traced with 0 in place of an id.
        Note(kVectorPassPlaceLabel, c, 0, kVectorDrawnPath);
    }
    EndPhase(&VectorPhaseTimes::labels, mark);
}

// The label is in mLabels before it has a text or an image, so the caller must fill it in and call
// Render. The halo starts with the style's fill colour and the text with its stroke colour.
CVectorTileLabel* CVectorTileRenderer::AddLabel(int32_t size, float priority, const VectorStyle& style)
{
    CVectorTileLabel* label = new CVectorTileLabel;
    label->SetSize(size);
    label->SetPriority(priority);
    label->SetHaloColour(style.GetFillColour());
    label->SetTextColour(style.GetStrokeColour());
    mLabels.push_back(label);
    return label;
}

void CVectorTileRenderer::DrawContent()
{
    // Later calls paint over earlier ones: land covers landmass, water covers land, and borders
    // lie over roads. The mark spans everything, and EndPhase takes the decoding and label time
    // out of the draw total.
    const PhaseMark mark = MarkPhase();
    DrawAreas(kVectorPassLandmass, mLandmass, &CVectorTileStyleSheet::GetLandmassStyle);
    DrawAreas(kVectorPassShoreline, mShoreline, &CVectorTileStyleSheet::GetShorelineStyle);
    DrawLand();
    DrawWater();
    DrawTransport();
    DrawBorders();
    DrawPlaceLabels();
    EndPhase(&VectorPhaseTimes::draw, mark);
}
