// The vector tile renderer (kind 0): draws one tile from the vector layers of
// its region. It asks each layer for the classes that matter at the tile's
// zoom, sorts the results into drawing order (a stable sort by draw rank, so
// equal ranks always draw alike), paints landmass, shoreline, land use,
// water, transport and borders with the shared style sheet, and makes the
// labels of roads and places that the tile carries.
#pragma once

#include "CMapLayer.h"
#include "CProjection.h"
#include "CTileRenderer.h"
#include "CVectorTileStyleSheet.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The transport classes 0 to 9 drawn as roads at the zoom, ascending.
std::vector<int32_t> RoadClassesAtZoom(int32_t zoom);

// Drawing passes, in the order they run.
inline constexpr int32_t kVectorPassLandmass = 1;
inline constexpr int32_t kVectorPassShoreline = 2;
inline constexpr int32_t kVectorPassLand = 3;
inline constexpr int32_t kVectorPassWater = 4;
inline constexpr int32_t kVectorPassClass14 = 5;
inline constexpr int32_t kVectorPassRailEdges = 6;
inline constexpr int32_t kVectorPassRailInner = 7;
inline constexpr int32_t kVectorPassRailSleepers = 8;
inline constexpr int32_t kVectorPassCasing = 9;
inline constexpr int32_t kVectorPassRoadFill = 10;
inline constexpr int32_t kVectorPassRoadLabel = 11;
inline constexpr int32_t kVectorPassBorderHalo = 12;
inline constexpr int32_t kVectorPassBorder = 13;
inline constexpr int32_t kVectorPassPlaceLabel = 14;

// How a step drew its feature.
inline constexpr int32_t kVectorDrawnPath = 0;
inline constexpr int32_t kVectorDrawnCover = 1;   // an area covering the tile, as one plain rectangle
inline constexpr int32_t kVectorDrawnNothing = 2; // no usable geometry

// One drawing step, recorded when a trace is set (tests, diagnostics).
struct VectorDrawStep
{
    int32_t pass = 0;
    int32_t featureClass = 0;
    int64_t id = 0;
    int32_t drawn = kVectorDrawnPath;
};

// Wall time spent in each phase of drawing, in nanoseconds, added up over
// the tiles drawn while set (benchmarks). Decoding and projecting is the time
// in the feature cache; drawing and labels exclude it.
struct VectorPhaseTimes
{
    int64_t query = 0;
    int64_t decode = 0;
    int64_t draw = 0;
    int64_t labels = 0;
};

class CVectorTileRenderer : public CTileRenderer
{
public:
    CVectorTileRenderer(CMapRegion* region, CTile* tile, bool background);

    // Whether layers of the kind are drawn at the zoom (PointOfInterest and
    // the non-vector kinds never are).
    static bool IsKindDrawnAtZoom(LayerKind kind, int32_t zoom);
    // The classes asked of a layer of the kind at the zoom, ascending.
    static std::vector<int32_t> GetClassesAtZoom(LayerKind kind, int32_t zoom);
    // Lower ranks draw first; a class without a rank has 100.
    static int32_t GetDrawRank(LayerKind kind, int32_t featureClass);
    template <typename Record> static void SortByDrawRank(LayerKind kind, std::vector<Record>& records)
    {
        std::stable_sort(records.begin(), records.end(),
                         [kind](const Record& a, const Record& b)
                         { return GetDrawRank(kind, a.classIndex) < GetDrawRank(kind, b.classIndex); });
    }
    // Keeps, in order, at most 10 places of each class 0 to 3 and at most 30
    // of every other class.
    static void ThinPlaces(std::vector<PlaceResult>& places);
    // The points kept of a line: the first, each further point more than
    // the square root of 2 pixels from the last kept one, and the last.
    static void ThinLine(const NPoint* points, size_t count, std::vector<NPoint>& kept);
    // The anchor of a road label and its two neighbours (left one first),
    // from a line of at least 2 points and the tile's pixel rectangle.
    static void ChooseLabelPoints(const std::vector<NPoint>& points, const NRectangle& tile, NPoint& anchor,
                                  NPoint& first, NPoint& second);

    // Records every drawing step into the list while set (null stops).
    void SetTrace(std::vector<VectorDrawStep>* trace) { mTrace = trace; }
    // Adds the time of each phase into the times while set (null stops).
    void SetPhaseTimes(VectorPhaseTimes* times) { mTimes = times; }

protected:
    void Query() override;
    void Clear() override;
    void DrawBackground() override;
    void DrawContent() override;

private:
    void ApplyStyle(const VectorStyle& style);
    // The clock and the decode and label times when a phase starts, while
    // phase times are kept.
    struct PhaseMark
    {
        int64_t clock = 0;
        int64_t decode = 0;
        int64_t labels = 0;
    };
    PhaseMark MarkPhase() const;
    // Adds the time since the mark, less the decoding and labels within it.
    void EndPhase(int64_t VectorPhaseTimes::*slot, const PhaseMark& mark);
    using FeatureRecords = std::vector<const ProjectedFeatureRecord*>;
    // The projected records of the features, in order (null where one has no
    // usable geometry), taken in one batch from each run of features of the
    // same layer: a feature drawn in several passes is acquired once.
    template <typename Result>
    void AcquireFeatures(const std::vector<const Result*>& features, FeatureRecords& records);
    template <typename Result>
    void ReleaseFeatures(const std::vector<const Result*>& features, const FeatureRecords& records);
    int32_t DrawFeature(const ProjectedFeatureRecord* record, int32_t mode);
    void Note(int32_t pass, int32_t featureClass, int64_t id, int32_t drawn);
    void DrawAreas(int32_t pass, const std::vector<LandmassResult>& results,
                   const VectorStyle& (CVectorTileStyleSheet::*style)(int32_t) const);
    void DrawLand();
    void DrawWater();
    void DrawTransport();
    void StrokeRoads(int32_t pass, const std::vector<const TransportResult*>& roads,
                     const FeatureRecords& records);
    void DrawRoadLabels(const std::vector<const TransportResult*>& roads, const FeatureRecords& records);
    void DrawBorders();
    void DrawPlaceLabels();
    class CVectorTileLabel* AddLabel(int32_t size, float priority, const VectorStyle& style);

    CProjection mProjection;
    CVectorTileStyleSheet mStyleSheet;
    std::vector<LandmassResult> mLandmass;
    std::vector<ShorelineResult> mShoreline;
    std::vector<WaterResult> mWater;
    std::vector<LandResult> mLand;
    std::vector<BorderResult> mBorders;
    std::vector<TransportResult> mTransport;
    std::vector<PlaceResult> mPlaces;
    std::vector<NPoint> mThinned;
    std::vector<FeatureRequest> mRequests;
    FeatureRecords mBatch;
    std::vector<VectorDrawStep>* mTrace = nullptr;
    VectorPhaseTimes* mTimes = nullptr;
};
