/*
 * Supplies what map layers have in common: set-up from a description, opening on first need, and
 * feature geometry from a cache that layers share. A request for projected geometry tries the
 * cache first, then builds from the geographic record, which comes from the cache or from the
 * derived class's LoadFeatureGeometry. Acquired records are held in the cache until they are
 * released through the layer. The layer lock guards kind, bounds and opening, while the cache has
 * a reader and writer lock of its own that the code here takes around look-ups and inserts.
 */
#include "CMapLayer.h"

#include "CCache.h"
#include "CMapLayer_2_0.h"
#include "CProjection.h"
#include "NArray.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "StLock.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace
{
// One row of the table that GetKindFromCategory walks. Kind 0 ends the walk, so rows added after
// that record would never be reached.
struct KindName
{
    LayerKind kind;
    const char* name;
};

// Ended by the record {0, ""}.
const KindName kKindNames[] = {
    {kLayerKindLandmass, "Landmass"},
    {kLayerKindShoreline, "Shoreline"},
    {kLayerKindWater, "Water"},
    {kLayerKindLand, "Land"},
    {kLayerKindPointOfInterest, "PointOfInterest"},
    {kLayerKindBorders, "Borders"},
    {kLayerKindTransport, "Transport"},
    {kLayerKindPlaces, "Places"},
    {kLayerKindGeocoding, "Geocoding"},
    {kLayerKindManeuvers, "Maneuvers"},
    {kLayerKindRaster, "Raster"},
    {kLayerKindElevation, "Elevation"},
    {kLayerKindBingAerial, "BingAerial"},
    {kLayerKindCloudMade, "CloudMade"},
    {kLayerKindOpenCycleMap, "OpenCycleMap"},
    {kLayerKindOpenPisteMap, "OpenPisteMap"},
    {kLayerKindOpenStreetMap, "OpenStreetMap"},
    {kLayerKindNone, ""},
};

// Only counts up, so a layer made at the address of a deleted one still gets cache keys of its
// own.
std::atomic<uint64_t> sNextSerial{1};
std::atomic<CCache*> sSharedCache{nullptr};

// Built on first use, so logging during another file's static initialisation finds a constructed
// lock; the observer below works the same way.
NSpinLock& GetObserverLock()
{
    static NSpinLock lock;
    return lock;
}

std::function<void(const NString&)>& GetObserver()
{
    static std::function<void(const NString&)> observer;
    return observer;
}

// Split a 64-bit number into the two words a cache key takes: 0x0000000500000007 gives 5 and 7.
int32_t High(uint64_t value) { return int32_t(uint32_t(value >> 32)); }
int32_t Low(uint64_t value) { return int32_t(uint32_t(value)); }

// The real path, or empty when there is none.
std::string RealPath(const NFile& file)
{
    // With a null buffer realpath allocates the result, which must go back through free. It
    // follows links, and fails when the target does not exist.
    char* resolved = realpath(file.GetPath().GetUTF8(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string path(resolved);
    free(resolved);
    return path;
}
} // namespace

void LogMessageText(const NString& text)
{
    {
        // The observer runs with the lock held, so SetLogObserver cannot return while the old
        // observer is still being called. An observer that logs would ask for this same lock
        // again.
        StLock lock(GetObserverLock());
        if (GetObserver())
            GetObserver()(text);
    }
    // The text is passed as an argument and not as the format, so a "%" in a file name is not read
    // as a placeholder.
    CDataLog::Get().LogMessage("%@", text);
}

void CMapLayer::SetLogObserver(const std::function<void(const NString&)>& observer)
{
    StLock lock(GetObserverLock());
    GetObserver() = observer;
}

std::unique_ptr<CMapLayer> CMapLayer::CreateLayer(CMapRegion* region, const NBundle& bundle,
                                                  const NString& format, const NDictionary& description)
{
    if (format == NString(kMapLayerFormat))
        return std::make_unique<CMapLayer_2_0>(region, bundle, description);
    return nullptr;
}

// Checks the name first and then, for something that is already there, the place it really leads
// to. A plain name with nothing behind it passes, and opening it fails later.
NFile CMapLayer::GetConfinedChild(const NFile& folder, const NString& name)
{
    NFile child = folder.GetSafeChild(name);
    if (!child.IsValid())
    {
        // An empty name means the description gave none, so it is refused without a log line.
        if (!name.IsEmpty())
            LogFormatted("Refused the name '%@' in '%@'", name, folder.GetPath());
        return NFile();
    }
    // A link whose target is missing has no real path, so it ends up refused below.
    if (child.Exists() || child.IsLink())
    {
        const std::string base = RealPath(folder);
        const std::string resolved = RealPath(child);
        // The size test comes before the index, which it keeps in range. The "/" test stops
        // neighbours with a longer name: for the base "/maps/a", "/maps/a/x" passes but
        // "/maps/ab/x" does not.
        if (base.empty() || resolved.size() <= base.size() || resolved.compare(0, base.size(), base) != 0 ||
            resolved[base.size()] != '/')
        {
            LogFormatted("Refused the name '%@' in '%@'", name, folder.GetPath());
            return NFile();
        }
    }
    return child;
}

// The cache is taken once and kept, so records are released to and removed from the cache that
// received them, also when another is set later. It must outlive the layer.
CMapLayer::CMapLayer(CMapRegion* region, const NBundle& bundle, const NDictionary& description)
    : mIdentifier(description.GetString(kMapLayerIdentifierKey)),
      mCategory(description.GetString(kMapLayerCategoryKey)), mRegion(region),
      mFeatureCache(GetSharedFeatureCache()), mFileName(description.GetString(kMapLayerFileKey)),
      mSerial(sNextSerial.fetch_add(1))
{
    NArray credits = description.GetArray(kMapLayerCreditsKey);
    for (NIndex i = 0; i < credits.GetSize(); i++)
    {
        CMapCredit credit;
        credit.Decode(credits.GetDictionary(i));
        if (credit.IsPresent())
            mCredits.push_back(credit);
    }
    // Bounds from the description count as known even when their text is malformed and gives the
    // empty rectangle; ComputeBounds is then never asked.
    if (description.HasKey(kMapLayerBoundsKey))
    {
        mBounds = ParseBoundsText(description.GetString(kMapLayerBoundsKey));
        mBoundsKnown = true;
    }
    NFile resources = bundle.GetResourcesFolder();
    if (resources.IsValid())
        mFolder = GetConfinedChild(resources, description.GetString(kMapLayerFolderKey));
}

CMapLayer::~CMapLayer()
{
    // A layer that stored nothing skips the search through the whole shared cache.
    if (mFeatureCache == nullptr || !mCachedAny.load(std::memory_order_acquire))
        return;
    // This layer's entries are those whose keys carry its serial number.
    const int32_t high = High(mSerial), low = Low(mSerial);
    mFeatureCache->Lock();
    const std::vector<void*> objects = mFeatureCache->RemoveMatching(
        [&](const NCacheKey& key) { return key.GetWord(2) == high && key.GetWord(3) == low; });
    mFeatureCache->Unlock();
    // Deleted after the unlock, so other layers do not wait while memory is freed. Both record
    // types can be here, which is why the base has a virtual destructor.
    for (void* object : objects)
        delete static_cast<CachedFeature*>(object);
}

// Worked out on demand because GetKindFromCategory is virtual, and a call from the constructor
// would not reach an override. Kind 0 also stands for "not yet known", so a layer with an
// unmatched category repeats the look-up at each call.
LayerKind CMapLayer::GetKind()
{
    LayerKind kind = mKind.load(std::memory_order_acquire);
    if (kind != kLayerKindNone)
        return kind;
    StLock lock(mLock);
    kind = mKind.load(std::memory_order_relaxed);
    if (kind == kLayerKindNone)
    {
        kind = GetKindFromCategory(mCategory);
        mKind.store(kind, std::memory_order_release);
    }
    return kind;
}

CCoordinateRect CMapLayer::GetBounds()
{
    if (!mBoundsKnown.load(std::memory_order_acquire))
    {
        // Computed outside the layer lock: ComputeBounds opens the layer,
        // which takes the lock itself.
        CCoordinateRect bounds = ComputeBounds();
        StLock lock(mLock);
        // Two threads may both have computed the bounds. The first to get here stores its result
        // and the other's is dropped, so known bounds do not change.
        if (!mBoundsKnown.load(std::memory_order_relaxed))
        {
            mBounds = bounds;
            mBoundsKnown.store(true, std::memory_order_release);
        }
    }
    StLock lock(mLock);
    return mBounds;
}

// The flag means "tried", not "succeeded": a file that fails is logged once and not tried again.
// Threads arriving during the attempt wait on the lock.
bool CMapLayer::EnsureOpen()
{
    if (mOpened.load(std::memory_order_acquire))
        return true;
    StLock lock(mLock);
    if (!mOpened.load(std::memory_order_relaxed))
    {
        bool opened = false;
        if (mFolder.IsValid() && mFolder.IsDirectory())
            opened = Open(mFolder, mFileName);
        if (!opened)
            LogFormatted("Map layer [%@] could not open '%@' in '%@'", mIdentifier, mFileName,
                         mFolder.GetPath());
        // Set after Open, so a thread that sees the flag without taking the lock also sees what
        // Open has set up.
        mOpened.store(true, std::memory_order_release);
    }
    return true;
}

CMapLayer* CMapLayer::FindSiblingLayer(const NString& identifier) const
{
    return mSiblingFinder ? mSiblingFinder(identifier) : nullptr;
}

CCoordinateRect CMapLayer::ParseBoundsText(const NString& text)
{
    // sscanf takes the decimal mark from the locale: where that is a comma, "47.5" would stop at
    // 47 and the whole text would be rejected. uselocale switches the calling thread only, and the
    // previous locale is put back before returning.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    double v[6] = {0, 0, 0, 0, 0, 0};
    locale_t previous = uselocale(cLocale);
    // A space in the pattern matches any amount of white space, also none, so "{{47,8,0},
    // {46,10,0}}" is read as well.
    int count = sscanf(text.GetUTF8(), "{{%lf, %lf, %lf}, {%lf, %lf, %lf}}", &v[0], &v[1], &v[2], &v[3],
                       &v[4], &v[5]);
    uselocale(previous);
    if (count != 6)
        return CCoordinateRect();
    return CCoordinateRect(CCoordinate(v[0], v[1], v[2]), CCoordinate(v[3], v[4], v[5]));
}

int32_t CMapLayer::GetGeometryTypeForKind(LayerKind kind)
{
    switch (kind)
    {
    case kLayerKindLandmass:
    case kLayerKindShoreline:
    case kLayerKindWater:
    case kLayerKindLand:
        return kMapGeometryArea;
    case kLayerKindBorders:
    case kLayerKindTransport:
        return kMapGeometryLine;
    case kLayerKindPointOfInterest:
    case kLayerKindPlaces:
        return kMapGeometryPoint;
    default:
        return kMapGeometryNone;
    }
}

// The ID plays no part here: all features have the type of the layer's kind unless a derived class
// overrides this.
int32_t CMapLayer::GetGeometryType(int64_t /*featureID*/) { return GetGeometryTypeForKind(GetKind()); }

LayerKind CMapLayer::GetKindFromCategory(const NString& category)
{
    for (const KindName* entry = kKindNames; entry->kind != kLayerKindNone; entry++)
    {
        // Case is ignored, so "water" and "Water" both give kind 3.
        if (category.IsEqual(NString(entry->name), kNStringNoCase))
            return entry->kind;
    }
    return kLayerKindNone;
}

// Feature cache ---------------------------------------------------------------

CCache* CMapLayer::GetSharedFeatureCache()
{
    CCache* cache = sSharedCache.load(std::memory_order_acquire);
    if (cache != nullptr)
        return cache;
    // Made on the first call that finds no cache set, and by one thread only, as the language
    // guarantees for local statics. It is never deleted, so layers destroyed at process exit can
    // still use it.
    static CCache* fallback = []
    {
        CCache* made = new CCache();
        ConfigureFeatureCache(*made);
        return made;
    }();
    return fallback;
}

// Does not take ownership, and layers that already exist keep the cache they were made with.
void CMapLayer::SetSharedFeatureCache(CCache* cache) { sSharedCache.store(cache, std::memory_order_release); }

void CMapLayer::ConfigureFeatureCache(CCache& cache)
{
    cache.SetName(kMapFeatureCacheName);
    cache.SetMaxCost(kMapFeatureCacheMaxCost);
    cache.SetPurgeInterval(kMapFeatureCachePurgeInterval);
    // The cache knows its objects only as untyped pointers, so evicted records are freed through
    // this callback.
    cache.SetEvictCallback(EvictFeatureRecord, nullptr);
}

bool CMapLayer::EvictFeatureRecord(int32_t op, void* /*context*/, CacheEntry* entry)
{
    if (op == kCCacheEvicted && entry != nullptr)
    {
        delete static_cast<CachedFeature*>(entry->object);
        // Cleared so that the entry does not keep a pointer to the deleted record.
        entry->object = nullptr;
    }
    return true;
}

// Feature 7 of layer 3 in a plane of 1024 by 512 with projection kind 1 gives 0, 7, 0, 3, 1024,
// 512, 1, -1. Geographic records have 0, 0, 0 in place of the plane's values. A projected key must
// differ from that, because the key alone decides to which type a cached object is cast.
NCacheKey CMapLayer::MakeFeatureKey(int64_t featureID, int32_t width, int32_t height, int32_t kind) const
{
    const uint64_t id = uint64_t(featureID);
    return NCacheKey(High(id), Low(id), High(mSerial), Low(mSerial), width, height, kind, -1);
}

const FeatureRecord* CMapLayer::AcquireCached(const NCacheKey& key)
{
    mFeatureCache->LockRead();
    CacheEntry* entry = mFeatureCache->AcquireEntry(key);
    mFeatureCache->UnlockRead();
    return entry != nullptr ? static_cast<const FeatureRecord*>(static_cast<CachedFeature*>(entry->object))
                            : nullptr;
}

// Looks under the reader lock first and again under the writer lock, since another thread may have
// loaded the feature in between. A failed load gives null and is not remembered, so the next
// request tries again. The geometry passed in is used only when the record has to be loaded.
const FeatureRecord* CMapLayer::AcquireFeature(int64_t featureID, const NData* geometry)
{
    if (mFeatureCache == nullptr)
        return nullptr;
    const NCacheKey key = MakeFeatureKey(featureID, 0, 0, 0);
    if (const FeatureRecord* found = AcquireCached(key))
        return found;

    // The type is known before the writer lock is taken: GetKind may take the
    // layer lock, and loading runs statements.
    const int32_t type = GetGeometryType(featureID);
    mFeatureCache->Lock();
    const FeatureRecord* record =
        static_cast<const FeatureRecord*>(static_cast<CachedFeature*>(mFeatureCache->Acquire(key)));
    if (record == nullptr)
    {
        auto made = std::make_unique<FeatureRecord>();
        made->key = key;
        made->geometryType = type;
        if (LoadFeatureGeometry(featureID, geometry, *made))
        {
            // One part with 10 points costs 128 + 4 + 160 = 292 of the cache's budget.
            const int32_t cost = int32_t(128 + 4 * made->parts.size() + 16 * made->points.size());
            // From here the cache owns the record; it goes by eviction or with the layer.
            FeatureRecord* stored = made.release();
            mFeatureCache->Insert(key, stored, cost);
            // Noted before the writer lock is dropped, so no other thread obtains the record
            // through the cache without its entry.
            stored->entry = mFeatureCache->AcquireEntry(key);
            record = stored;
            if (!mCachedAny.load(std::memory_order_relaxed))
                mCachedAny.store(true, std::memory_order_release);
        }
    }
    mFeatureCache->Unlock();
    return record;
}

const ProjectedFeatureRecord*
CMapLayer::AcquireProjectedFeature(int64_t featureID, const CProjection& projection, const NData* geometry)
{
    if (mFeatureCache == nullptr)
        return nullptr;
    const NSize& size = projection.GetSize();
    const NCacheKey key =
        MakeFeatureKey(featureID, int32_t(size.width), int32_t(size.height), projection.GetKind());
    mFeatureCache->LockRead();
    CacheEntry* entry = mFeatureCache->AcquireEntry(key);
    mFeatureCache->UnlockRead();
    if (entry != nullptr)
        return static_cast<const ProjectedFeatureRecord*>(static_cast<CachedFeature*>(entry->object));

    // The geographic record first, outside the writer lock (the lock is not
    // re-entrant and loading the record takes it).
    const FeatureRecord* source = AcquireFeature(featureID, geometry);
    if (source == nullptr)
        return nullptr;

    mFeatureCache->Lock();
    // Looked up again, as another thread may have projected the feature while the geographic
    // record was being fetched.
    const ProjectedFeatureRecord* record =
        static_cast<const ProjectedFeatureRecord*>(static_cast<CachedFeature*>(mFeatureCache->Acquire(key)));
    if (record == nullptr)
    {
        auto made = std::make_unique<ProjectedFeatureRecord>();
        made->key = key;
        made->geometryType = source->geometryType;
        made->parts = source->parts;
        // The geographic bounds start at the south-west corner, while CCoordinateRect takes
        // north-west first. Origin x 8, y 46 with size 2 by 1 becomes latitude 47, longitude 8 to
        // latitude 46, longitude 10.
        const NRectangle64& b = source->bounds;
        made->bounds =
            projection.ProjectRect(CCoordinateRect(CCoordinate(b.origin.y + b.size.height, b.origin.x, 0.0),
                                                   CCoordinate(b.origin.y, b.origin.x + b.size.width, 0.0)));
        made->points.reserve(source->points.size());
        for (const NPoint64& p : source->points)
            made->points.push_back(projection.Project(CCoordinate(p.y, p.x, 0.0)));
        if (made->points.size() == source->points.size())
        {
            const int32_t cost = int32_t(108 + 4 * made->parts.size() + 8 * made->points.size());
            ProjectedFeatureRecord* stored = made.release();
            mFeatureCache->Insert(key, stored, cost);
            stored->entry = mFeatureCache->AcquireEntry(key);
            record = stored;
            if (!mCachedAny.load(std::memory_order_relaxed))
                mCachedAny.store(true, std::memory_order_release);
        }
    }
    mFeatureCache->Unlock();
    // Needed also when the second look-up found the record. It follows the unlock because
    // ReleaseFeature may take the reader lock itself. The projected record has copies of all it
    // needs, so the geographic one may leave the cache independently.
    ReleaseFeature(source);
    return record;
}

// The caller must not touch the record afterwards, since nothing of its own keeps it in the cache
// any longer. A record without an entry is given back by its key.
void CMapLayer::ReleaseFeature(const CachedFeature* record)
{
    if (record == nullptr || mFeatureCache == nullptr)
        return;
    if (record->entry != nullptr)
    {
        mFeatureCache->ReleaseEntry(record->entry);
        return;
    }
    mFeatureCache->LockRead();
    mFeatureCache->Release(record->key);
    mFeatureCache->UnlockRead();
}

namespace
{
// Keys looked up per round of the batch look-up: enough for the look-ahead
// to pay, few enough to stay in the first-level cache.
constexpr size_t kFeatureBatch = 256;
// How far ahead the release fetches a record.
constexpr size_t kReleaseAhead = 16;
} // namespace

void CMapLayer::AcquireProjectedFeatures(std::span<const FeatureRequest> requests,
                                         const CProjection& projection,
                                         std::vector<const ProjectedFeatureRecord*>& records)
{
    // One null slot per request; those still null after the batch look-up are what the second pass
    // loads.
    records.assign(requests.size(), nullptr);
    if (mFeatureCache == nullptr || requests.empty())
        return;
    const NSize& size = projection.GetSize();
    const int32_t width = int32_t(size.width);
    const int32_t height = int32_t(size.height);
    const int32_t kind = projection.GetKind();
    NCacheKey keys[kFeatureBatch];
    CacheEntry* entries[kFeatureBatch];
    size_t missing = 0;
    mFeatureCache->LockRead();
    // Works in rounds that fit the fixed arrays: 600 requests take rounds of 256, 256 and 88.
    for (size_t first = 0; first < requests.size(); first += kFeatureBatch)
    {
        const size_t count = std::min(kFeatureBatch, requests.size() - first);
        for (size_t k = 0; k < count; k++)
            keys[k] = MakeFeatureKey(requests[first + k].id, width, height, kind);
        missing += count - mFeatureCache->AcquireEntries(keys, count, entries);
        for (size_t k = 0; k < count; k++)
        {
            if (entries[k] == nullptr)
                continue;
            const auto* record =
                static_cast<const ProjectedFeatureRecord*>(static_cast<CachedFeature*>(entries[k]->object));
            // The caller reads the points and gives the record back by its
            // entry: fetch both while the rest are looked up.
            __builtin_prefetch(&record->entry);
            __builtin_prefetch(&record->points);
            records[first + k] = record;
        }
    }
    // Must be released before the second pass, where AcquireProjectedFeature takes the reader and
    // writer locks itself.
    mFeatureCache->UnlockRead();
    for (size_t i = 0; missing > 0 && i < requests.size(); i++)
    {
        if (records[i] != nullptr)
            continue;
        records[i] = AcquireProjectedFeature(requests[i].id, projection, requests[i].geometry);
        // Counts attempts, so a feature that fails to load stays null and the loop still ends once
        // the last gap has been tried.
        missing--;
    }
}

void CMapLayer::ReleaseFeatures(std::span<const ProjectedFeatureRecord* const> records)
{
    if (mFeatureCache == nullptr)
        return;
    CacheEntry* entries[kFeatureBatch];
    size_t count = 0;
    for (size_t i = 0; i < records.size(); i++)
    {
        // Records read long ago may have left the cache: fetch ahead.
        if (i + kReleaseAhead < records.size() && records[i + kReleaseAhead] != nullptr)
            __builtin_prefetch(&records[i + kReleaseAhead]->entry);
        const ProjectedFeatureRecord* record = records[i];
        if (record == nullptr)
            continue;
        if (record->entry == nullptr)
        {
            ReleaseFeature(record);
            continue;
        }
        entries[count++] = record->entry;
        if (count == kFeatureBatch)
        {
            mFeatureCache->ReleaseEntries(entries, count);
            count = 0;
        }
    }
    // Gives back the last, partly filled batch; after exactly 256 records with entries the count
    // is 0 here.
    mFeatureCache->ReleaseEntries(entries, count);
}

NRectangle64 CMapLayer::GetFeatureBounds(int64_t featureID)
{
    const FeatureRecord* record = AcquireFeature(featureID);
    if (record == nullptr)
        return NRectangle64();
    // Copied before the release, after which the record may be evicted.
    NRectangle64 bounds = record->bounds;
    ReleaseFeature(record);
    return bounds;
}
