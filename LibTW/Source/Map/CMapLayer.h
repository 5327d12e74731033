// One map layer: one database file of a map region holding one kind of map
// data (land areas, water, roads, places, raster tiles, elevation, ...). The
// region creates its layers from the layer descriptions of its region
// dictionary; renderers, the route network, search and the tools reach the
// data only through the virtual queries below.
//
// Layer description keys:
//
//     TWLayerIdentifier  string  identifier, unique within the region
//     TWLayerCategory    string  kind name (LayerKind, compared ignoring case)
//     TWLayerFolder      string  sub-folder of the region bundle's resources
//     TWLayerFile        string  file name without extension
//     TWLayerBounds      string  "{{%lf, %lf, %lf}, {%lf, %lf, %lf}}", north-west first
//     TWLayerCredits     array   credit dictionaries (CMapCredit)
//
// The folder and file names come from outside: each must be one plain name
// (no "/", no "..", no link leaving the bundle); any other reads as missing
// and is logged.
//
// Queries report nothing: failures and empty answers alike leave the callback
// uncalled; when rows were found it is called once with all of them.
#pragma once

#include "CCoordinateRect.h"
#include "CCache.h"
#include "CDataLog.h"
#include "CMapCredit.h"
#include "CPostalAddress.h"
#include "CTileLocation.h"
#include "NCacheKey.h"
#include "NData.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NString.h"
#include "NStringFormatter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

class CCache;
class CMapLayer;
class CMapRegion;
class CProjection;
class NBundle;
class NDictionary;
struct CacheEntry;

// Layer kinds, from the category name.
using LayerKind = int32_t;
inline constexpr LayerKind kLayerKindNone = 0;
inline constexpr LayerKind kLayerKindLandmass = 1;
inline constexpr LayerKind kLayerKindShoreline = 2;
inline constexpr LayerKind kLayerKindWater = 3;
inline constexpr LayerKind kLayerKindLand = 4;
inline constexpr LayerKind kLayerKindPointOfInterest = 5;
inline constexpr LayerKind kLayerKindBorders = 6;
inline constexpr LayerKind kLayerKindTransport = 7;
inline constexpr LayerKind kLayerKindPlaces = 8;
inline constexpr LayerKind kLayerKindGeocoding = 9;
inline constexpr LayerKind kLayerKindManeuvers = 10;
inline constexpr LayerKind kLayerKindRaster = 11;
inline constexpr LayerKind kLayerKindElevation = 12;
inline constexpr LayerKind kLayerKindBingAerial = 13;
inline constexpr LayerKind kLayerKindCloudMade = 14;
inline constexpr LayerKind kLayerKindOpenCycleMap = 15;
inline constexpr LayerKind kLayerKindOpenPisteMap = 16;
inline constexpr LayerKind kLayerKindOpenStreetMap = 17;

// Geometry types.
inline constexpr int32_t kMapGeometryNone = 0;
inline constexpr int32_t kMapGeometryPoint = 1;
inline constexpr int32_t kMapGeometryLine = 2;
inline constexpr int32_t kMapGeometryArea = 3;

inline constexpr const char* kMapLayerIdentifierKey = "TWLayerIdentifier";
inline constexpr const char* kMapLayerCategoryKey = "TWLayerCategory";
inline constexpr const char* kMapLayerFolderKey = "TWLayerFolder";
inline constexpr const char* kMapLayerFileKey = "TWLayerFile";
inline constexpr const char* kMapLayerBoundsKey = "TWLayerBounds";
inline constexpr const char* kMapLayerCreditsKey = "TWLayerCredits";

// The shared feature-geometry cache.
inline constexpr const char* kMapFeatureCacheName = "CMapServer::Geometry";
inline constexpr int32_t kMapFeatureCacheMaxCost = 200 * 1024 * 1024;
inline constexpr double kMapFeatureCachePurgeInterval = 30.0;

// Result records; each begins with the layer that produced it.
struct LandmassResult
{
    CMapLayer* layer = nullptr;
    int64_t id = 0;
    int32_t classIndex = 0;
};
using ShorelineResult = LandmassResult;
using WaterResult = LandmassResult;
using BorderResult = LandmassResult;

struct LandResult
{
    CMapLayer* layer = nullptr;
    int64_t id = 0;
    int32_t classIndex = 0;
    NData geometry;
};

struct POIResult
{
    CMapLayer* layer = nullptr;
    NString name;
    int32_t classIndex = 0;
    CCoordinate position;
};
using PlaceResult = POIResult;

struct TransportResult
{
    CMapLayer* layer = nullptr;
    int64_t id = 0;
    NString name;
    NString reference;
    int32_t classIndex = 0;
    NData geometry;
};

struct RasterResult
{
    CMapLayer* layer = nullptr;
    CTileLocation tile;
    int32_t attributes = 0;
    NData tileData;
    NData labelsData;
};

struct ElevationResult
{
    CMapLayer* layer = nullptr;
    CTileLocation tile;
    NData tileData;
};

struct RasterLocationResult
{
    CMapLayer* layer = nullptr;
    CTileLocation tile;
};

struct RasterBoundsResult
{
    CMapLayer* layer = nullptr;
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t minZ = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    int32_t maxZ = 0;
};
using ElevationBoundsResult = RasterBoundsResult;

struct TileRange
{
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t minZ = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    int32_t maxZ = 0;
};

struct TransportIDResult
{
    CMapLayer* layer = nullptr;
    int64_t id = 0;
};

struct TransportNeighbourResult
{
    CMapLayer* layer = nullptr;
    int64_t linkID = 0;
    int64_t startID = 0;
    int64_t endID = 0;
    int32_t direction = 0;
};

struct AddressResult
{
    CMapLayer* layer = nullptr;
    CPostalAddress address;
    CCoordinate position;
};

struct TransportInfoLink
{
    int64_t startID = 0;
    int64_t endID = 0;
    int32_t direction = 0;
};

struct TransportInfoRoute
{
    int32_t charge = 0;
    double distance = 0.0;
    double duration = 0.0;
    float speed = 0.0f;
    int32_t surface = 0;
    int32_t roadClass = 0;
};

struct TransportInfoFull
{
    NString name;
    int32_t type = 0;
};

// A link of the road network with what routing reads of it, as found in an
// area: its nodes (each only when stored), its pricing, whether it touches
// the layer's edge, and the first and last point of its geometry (when it
// decodes to points).
struct TransportLinkRecord
{
    CMapLayer* layer = nullptr;
    int64_t linkID = 0;
    TransportInfoLink link;
    TransportInfoRoute route;
    bool hasStart = false;
    bool hasEnd = false;
    bool edge = false;
    bool hasPoints = false;
    NPoint64 firstPoint;
    NPoint64 lastPoint;
};

// What the feature cache holds: a feature's geometry, geographic or in the
// plane of one projection. Records are handed out by the layer and given back
// with ReleaseFeature.
struct CachedFeature
{
    CachedFeature() = default;
    CachedFeature(const CachedFeature&) = delete;
    CachedFeature& operator=(const CachedFeature&) = delete;
    virtual ~CachedFeature() = default;

    uint8_t geographic = 1;
    NCacheKey key;
    // The cache's entry of the record, set when it is stored: giving the
    // record back needs no look-up.
    CacheEntry* entry = nullptr;
    int32_t geometryType = kMapGeometryNone;
    std::vector<int32_t> parts;
};

struct FeatureRecord : CachedFeature
{
    // x = longitude, y = latitude.
    std::vector<NPoint64> points;
    NRectangle64 bounds;
};

struct ProjectedFeatureRecord : CachedFeature
{
    ProjectedFeatureRecord() { geographic = 0; }
    std::vector<NPoint> points;
    NRectangle bounds;
};

// One feature asked of AcquireProjectedFeatures: its ID and, when the query
// read it, its geometry blob.
struct FeatureRequest
{
    int64_t id = 0;
    const NData* geometry = nullptr;
};

template <typename Record> using MapResultCallback = std::function<void(const std::vector<Record>&)>;
using MapCancelTest = std::function<bool()>;

// Formats the line and appends it to the shared data log.
void LogMessageText(const NString& text);
template <typename... Args> void LogFormatted(const NString& format, const Args&... args)
{
    LogMessageText(NStringFormatter::Format(format, args...));
}

class CMapLayer : public CDataLogger
{
public:
    // A CMapLayer_2_0 when the format is exactly "2.0"; otherwise null.
    static std::unique_ptr<CMapLayer> CreateLayer(CMapRegion* region, const NBundle& bundle,
                                                  const NString& format, const NDictionary& description);

    CMapLayer(CMapRegion* region, const NBundle& bundle, const NDictionary& description);
    CMapLayer(const CMapLayer&) = delete;
    CMapLayer& operator=(const CMapLayer&) = delete;
    // Takes this layer's entries out of the feature cache.
    ~CMapLayer() override;

    CMapRegion* GetRegion() const { return mRegion; }
    NString GetIdentifier() const { return mIdentifier; }
    NString GetCategory() const { return mCategory; }
    std::vector<CMapCredit> GetCredits() const { return mCredits; }
    NFile GetFolder() const { return mFolder; }
    NString GetFileName() const { return mFileName; }
    // A number no other layer of this process had; part of the cache keys.
    uint64_t GetSerial() const { return mSerial; }

    LayerKind GetKind();
    CCoordinateRect GetBounds();
    // Opens the layer file once; true after the first attempt, whatever its
    // outcome (a failure is logged).
    bool EnsureOpen();
    bool IsOpened() const { return mOpened.load(std::memory_order_acquire); }

    // The first layer of the same region with exactly that identifier; the
    // region provides the look-up (SetSiblingFinder).
    CMapLayer* FindSiblingLayer(const NString& identifier) const;
    void SetSiblingFinder(const std::function<CMapLayer*(const NString&)>& finder)
    {
        mSiblingFinder = finder;
    }

    // Six numbers in the pattern "{{%lf, %lf, %lf}, {%lf, %lf, %lf}}" (C
    // locale): north-west latitude, longitude, altitude, then south-east;
    // anything else gives the empty rectangle.
    static CCoordinateRect ParseBoundsText(const NString& text);
    // The child of the folder named by a name from outside: empty (and logged)
    // unless it is one plain name whose real path stays inside the folder.
    static NFile GetConfinedChild(const NFile& folder, const NString& name);
    // Kind 1 to 4 give areas, 6 and 7 lines, 5 and 8 points, others none.
    static int32_t GetGeometryTypeForKind(LayerKind kind);

    // Feature geometry through the shared cache. Every record handed out is
    // given back with ReleaseFeature.
    const FeatureRecord* AcquireFeature(int64_t featureID, const NData* geometry = nullptr);
    const ProjectedFeatureRecord* AcquireProjectedFeature(int64_t featureID, const CProjection& projection,
                                                          const NData* geometry = nullptr);
    void ReleaseFeature(const CachedFeature* record);
    // AcquireProjectedFeature of each request, in order: records[i] answers
    // requests[i] (null where that gives null). The cached ones are looked up
    // together under one reader lock; the rest load one by one, as
    // AcquireProjectedFeature loads them. Every record is given back, by
    // ReleaseFeature or ReleaseFeatures.
    void AcquireProjectedFeatures(std::span<const FeatureRequest> requests, const CProjection& projection,
                                  std::vector<const ProjectedFeatureRecord*>& records);
    // ReleaseFeature of each record (nulls skipped).
    void ReleaseFeatures(std::span<const ProjectedFeatureRecord* const> records);

    // Virtual operations, in slot order.
    virtual NRectangle64 GetFeatureBounds(int64_t featureID);
    virtual int32_t GetGeometryType(int64_t featureID);
    virtual void FindLandmass(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                              const MapResultCallback<LandmassResult>& callback) = 0;
    virtual void FindShoreline(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                               const MapResultCallback<ShorelineResult>& callback) = 0;
    virtual void FindWater(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                           const MapResultCallback<WaterResult>& callback) = 0;
    virtual void FindLand(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                          const MapResultCallback<LandResult>& callback) = 0;
    virtual void FindPOI(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                         const MapResultCallback<POIResult>& callback) = 0;
    virtual void FindBorders(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                             const MapResultCallback<BorderResult>& callback) = 0;
    virtual void FindPlaces(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                            const MapResultCallback<PlaceResult>& callback) = 0;
    virtual void FindTransport(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                               const MapResultCallback<TransportResult>& callback) = 0;
    virtual void GetTile(const std::vector<CTileLocation>& candidates, bool single,
                         const MapResultCallback<RasterResult>& callback) = 0;
    virtual void GetTileImage(const std::vector<CTileLocation>& candidates, bool single,
                              const MapResultCallback<ElevationResult>& callback) = 0;
    virtual void SearchPlaces(const NString& query, const MapCancelTest& cancel,
                              const MapResultCallback<AddressResult>& callback) = 0;
    virtual void SearchAddresses(const NString& query, const MapCancelTest& cancel,
                                 const MapResultCallback<AddressResult>& callback) = 0;
    virtual void FindFeatureIDs(const CCoordinateRect& area,
                                const MapResultCallback<TransportIDResult>& callback) = 0;
    // True when the node touches a link at the layer's edge (then nothing is
    // delivered).
    virtual bool GetLinksAtNode(int64_t nodeID,
                                const MapResultCallback<TransportNeighbourResult>& callback) = 0;
    virtual void GetLink(int64_t linkID, TransportInfoLink* link, TransportInfoRoute* route,
                         TransportInfoFull* full) = 0;
    // Every link whose box overlaps the area, in one query; false (nothing
    // delivered) when the layer has no such query or some of its links have
    // no box (an area query would miss them).
    virtual bool FindLinksInArea(const CCoordinateRect& /*area*/,
                                 const MapResultCallback<TransportLinkRecord>& /*callback*/)
    {
        return false;
    }
    // The links FindLinksInArea delivers, by ascending link id, in one list
    // that may be shared with the layer's own cache; null when that query
    // answers false. Safe to call from several threads when
    // FindLinksInArea is.
    virtual std::shared_ptr<const std::vector<TransportLinkRecord>>
    GetLinksInArea(const CCoordinateRect& area)
    {
        auto records = std::make_shared<std::vector<TransportLinkRecord>>();
        if (!FindLinksInArea(area, [&](const std::vector<TransportLinkRecord>& found)
                             { records->insert(records->end(), found.begin(), found.end()); }))
            return nullptr;
        return records;
    }
    // True when the area queries may run on several threads at once.
    virtual bool HasConcurrentLinkAreas() const { return false; }
    virtual void ListTiles(const TileRange& range,
                           const MapResultCallback<RasterLocationResult>& callback) = 0;
    virtual void GetTileBounds(RasterBoundsResult& bounds) = 0;
    virtual void GetElevationBounds(ElevationBoundsResult& bounds) = 0;
    virtual bool HasRoutingNetwork() { return false; }
    virtual LayerKind GetKindFromCategory(const NString& category);
    virtual CCoordinateRect ComputeBounds() = 0;
    // Fills the record's parts, points and bounds by its geometry type (which
    // it may set to 0); true when the type is not 0 afterwards.
    virtual bool LoadFeatureGeometry(int64_t featureID, const NData* geometry, FeatureRecord& record) = 0;
    // Opens the file "<file name>.twdb" of the folder; true when it opened.
    virtual bool Open(const NFile& folder, const NString& fileName) = 0;

    // The shared feature cache: the one set (by the map server), else a
    // process-wide one configured as the server's. Layers take it when made.
    static CCache* GetSharedFeatureCache();
    static void SetSharedFeatureCache(CCache* cache);
    // Names the cache and gives it the budget, interval and evict callback of
    // the feature cache.
    static void ConfigureFeatureCache(CCache& cache);
    // The feature cache's evict callback: deletes the record.
    static bool EvictFeatureRecord(int32_t op, void* context, CacheEntry* entry);
    // Observes every line LogFormatted writes (tests); null to stop.
    static void SetLogObserver(const std::function<void(const NString&)>& observer);

protected:
    // Cache key: the feature ID's halves, the layer serial's halves, the
    // plane's width and height, the projection kind and -1.
    NCacheKey MakeFeatureKey(int64_t featureID, int32_t width, int32_t height, int32_t kind) const;

private:
    const FeatureRecord* AcquireCached(const NCacheKey& key);

    mutable NMutexLock mLock;
    NString mIdentifier;
    std::vector<CMapCredit> mCredits;
    std::atomic<LayerKind> mKind{kLayerKindNone};
    NString mCategory;
    CCoordinateRect mBounds;
    std::atomic<bool> mBoundsKnown{false};
    CMapRegion* mRegion = nullptr;
    CCache* mFeatureCache = nullptr;
    std::atomic<bool> mOpened{false};
    NFile mFolder;
    NString mFileName;
    uint64_t mSerial = 0;
    std::function<CMapLayer*(const NString&)> mSiblingFinder;
    // Whether this layer ever put a record in the feature cache (its entries
    // are taken out when it goes).
    std::atomic<bool> mCachedAny{false};
};
