/*
 * Keeps the list of loaded packs in step with the bundles on disk and searches it by area.
 * UpdateMaps unloads packs whose bundle has gone and passes new bundles to LoadMapPack, which
 * installs a pack, settles its regions against the others and only then announces it. The finders
 * build on one another: FindRegionLayers makes the tests, FindLayers runs it over packs,
 * FindMapPacks reduces the hits to packs and FindPackLayers widens those to their layers. The
 * server owns the packs, so a pack pointer lasts until that pack is unloaded.
 */
#include "CMapServer.h"

#include "CBundleLocator.h"
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CSQLiteBlockFS.h"
#include "NFileUtilities.h"
#include "RendererGeometry.h"

#include <algorithm>
#include <set>

namespace
{
const char* const kSampleIdentifiers[] = {"map.road.multinet.north_america.usa.new_mexico.santa_fe.demo",
                                          "map.topo.usgs.north_america.usa.california.yosemite_valley",
                                          "map.topo.osgb.europe.uk.afan_valley", "map.aerial.bing.world",
                                          "map.elevation.osgb.europe.uk"};

bool IsSampleIdentifier(const NString& identifier)
{
    return std::any_of(std::begin(kSampleIdentifiers), std::end(kSampleIdentifiers),
                       [&](const char* sample) { return identifier == NString(sample); });
}

bool Accepts(CMapLayerFilter filter, CMapLayer* layer, void* context)
{
    return filter == nullptr || filter(layer, context);
}

// The list keeps the order in which items are first met, and the set only tells whether one was
// met before: A, B, A gives A, B.
template <typename T> void AppendOnce(std::vector<T*>& list, std::set<T*>& seen, T* item)
{
    if (seen.insert(item).second)
        list.push_back(item);
}
} // namespace

CMapServer::CMapServer()
{
    CMapLayer::ConfigureFeatureCache(mGeometryCache);
    CMapLayer::SetSharedFeatureCache(&mGeometryCache);
}

// Packs go while the cache is still shared, because deleting their layers takes entries out of it.
// Unlike Stop, this broadcasts no 'munl'.
CMapServer::~CMapServer()
{
    for (const std::unique_ptr<CMapPack>& pack : mPacks)
        pack->RemoveListener(this);
    mPacks.clear();
    // Leaves the shared pointer alone when it has since been set to another cache.
    if (CMapLayer::GetSharedFeatureCache() == &mGeometryCache)
        CMapLayer::SetSharedFeatureCache(nullptr);
    mGeometryCache.RemoveAll();
}

// The folder name must be kept before UpdateMaps, which reads it through GetUserMapFolders; with
// an empty name only the resource folders are scanned.
void CMapServer::Start(const NString& mapsFolderName)
{
    mFolderName = mapsFolderName;
    BroadcastMessage(kMsgMapServerStarted, this);
    CSQLiteBlockFS::Get().Register();
    UpdateMaps();
}

void CMapServer::Stop()
{
    while (!mPacks.empty())
        UnloadMapPack(mPacks.front().get());
    CSQLiteBlockFS::Get().Unregister();
    mGeometryCache.RemoveAll();
}

// The pack must be in mPacks, since the search result is used without a test. It leaves the list
// before 'munl' goes out, so a listener that asks for the packs no longer sees it, while the
// pointer it receives is still valid.
void CMapServer::UnloadMapPack(CMapPack* pack)
{
    pack->RemoveListener(this);
    auto found = std::find_if(mPacks.begin(), mPacks.end(),
                              [pack](const std::unique_ptr<CMapPack>& p) { return p.get() == pack; });
    std::unique_ptr<CMapPack> owned = std::move(*found);
    mPacks.erase(found);
    BroadcastMessage(kMsgMapPackUnloaded, pack);
    // Deleting the layers takes their entries out of the geometry cache.
    owned.reset();
}

std::vector<CMapPack*> CMapServer::GetMapPacks() const
{
    std::vector<CMapPack*> packs;
    packs.reserve(mPacks.size());
    for (const std::unique_ptr<CMapPack>& pack : mPacks)
        packs.push_back(pack.get());
    return packs;
}

CMapPack* CMapServer::FindMapPack(const NString& identifier) const
{
    for (const std::unique_ptr<CMapPack>& pack : mPacks)
        if (pack->GetIdentifier() == identifier)
            return pack.get();
    return nullptr;
}

std::vector<NFile> CMapServer::GetUserMapFolders()
{
    std::vector<NFile> folders;
    if (mFolderName.IsEmpty())
        return folders;
    const NFile data = NFileUtilities::GetDirectory(kNLocationApplicationData, mFolderName);
    if (data.IsDirectory() && data.GetChild("Maps").IsDirectory())
        folders.push_back(data.GetChild("Maps"));
    const NFile documents =
        NFileUtilities::GetDirectory(kNLocationDocuments, mFolderName, false, folders.empty());
    if (documents.IsDirectory())
    {
        NFile maps = documents.GetChild("Maps");
        if (!maps.Exists())
            maps.CreateDirectory();
        if (maps.IsDirectory())
            folders.push_back(maps);
    }
    return folders;
}

NFile CMapServer::GetUserMapsFolder()
{
    const std::vector<NFile> folders = GetUserMapFolders();
    return folders.empty() ? NFile() : folders.front();
}

std::vector<NFile> CMapServer::ScanMaps()
{
    std::vector<NFile> folders;
    for (const NFile& folder : {GetResourceFile("Maps", NString(), "GeoServer"), GetResourceFile("Maps")})
        if (folder.IsDirectory())
            folders.push_back(folder);
    for (const NFile& folder : GetUserMapFolders())
        folders.push_back(folder);
    for (const NFile& folder : folders)
        LogFormatted("Scanning '%@'", folder.GetPath());
    return folders;
}

std::vector<NFile> CMapServer::ListPackFiles() { return CBundleLocator().FindFiles(ScanMaps(), "twmap"); }

void CMapServer::UpdateMaps()
{
    const std::vector<NFile> files = ListPackFiles();
    std::set<NString> paths;
    for (const NFile& file : files)
        paths.insert(file.GetPath());

    // Packs whose bundle is gone leave first, in catalogue order.
    std::vector<CMapPack*> vanished;
    std::set<NString> loaded;
    for (const std::unique_ptr<CMapPack>& pack : mPacks)
    {
        if (paths.count(pack->GetFile().GetPath()) == 0 || !pack->GetFile().IsDirectory())
            vanished.push_back(pack.get());
        else
            loaded.insert(pack->GetFile().GetPath());
    }
    // Unloading has its own loop because it erases from mPacks. It comes before loading so that a
    // bundle moved to another folder can be read there: its identifier is free by then, where
    // LoadMapPack would otherwise return kNErrDuplicate.
    for (CMapPack* pack : vanished)
    {
        LogFormatted(" unloaded '%@'", pack->GetFile().GetPath());
        UnloadMapPack(pack);
    }

    LogFormatted("Updating maps:");
    for (const NFile& file : files)
    {
        // A bundle that failed or was a duplicate is not in this set, so each rescan tries it
        // again.
        if (loaded.count(file.GetPath()) != 0)
            continue;
        const NStatus status = LoadMapPack(file);
        LogFormatted(" processed '%@' (%ld)", file.GetPath(), status);
    }
}

NStatus CMapServer::LoadMapPack(const NFile& bundle)
{
    auto pack = std::make_unique<CMapPack>();
    NStatus status = pack->Read(bundle);
    if (status == kNoErr && FindMapPack(pack->GetIdentifier()) == nullptr)
    {
        CMapPack* added = pack.get();
        // Listening starts before the flag is set, so the 'mpmd' of a sample pack is sent while
        // the pack is not yet in mPacks, ahead of its 'mlod'.
        added->AddListener(this);
        if (IsSampleIdentifier(added->GetIdentifier()))
            added->SetFlags(kMapPackFlagSample, 0);
        mPacks.push_back(std::move(pack));
        // Regions are settled before the announcement, so listeners see the final set. The new
        // pack stays installed even if it loses all its regions.
        ResolveRegions();
        BroadcastMessage(kMsgMapPackLoaded, added);
        return kNoErr;
    }
    if (status == kNoErr)
        status = kNErrDuplicate;
    pack.reset();
    // Listeners get a pointer to this local, so they must copy the file to keep it.
    NFile path(bundle);
    if (status == kNErrVersionUnknown)
        BroadcastMessage(kMsgMapPackTooNew, &path);
    else if (status == kNErrVersionOld)
        BroadcastMessage(kMsgMapPackTooOld, &path);
    return status;
}

// Hidden packs count too, so a region of a pack that is switched off still replaces others.
bool CMapServer::IsInstalledRegion(const NString& identifier) const
{
    for (const std::unique_ptr<CMapPack>& pack : mPacks)
        for (CMapRegion* region : pack->GetRegions())
            if (region->GetIdentifier() == identifier)
                return true;
    return false;
}

void CMapServer::ResolveRegions()
{
    // The steps below walk a snapshot of the regions, because remove changes the packs' own lists
    // and deletes the region.
    auto allRegions = [this]
    {
        std::vector<CMapRegion*> regions;
        for (const std::unique_ptr<CMapPack>& pack : mPacks)
            for (CMapRegion* region : pack->GetRegions())
                regions.push_back(region);
        return regions;
    };
    auto remove = [](CMapRegion* region) { region->GetPack()->RemoveRegion(region); };

    // Duplicates: the first met stays.
    std::set<NString> seen;
    for (CMapRegion* region : allRegions())
        if (!seen.insert(region->GetIdentifier()).second)
            remove(region);

    // Regions replaced by an installed region.
    for (CMapRegion* region : allRegions())
    {
        // Installed regions are looked up afresh each time: if A and B each name the other as
        // replacement, A goes first and B then stays, as A is no longer there.
        const std::vector<NString> replacedBy = region->GetReplacedBy();
        if (std::any_of(replacedBy.begin(), replacedBy.end(),
                        [this](const NString& id) { return IsInstalledRegion(id); }))
            remove(region);
    }

    // Regions that an installed region replaces, until a pass removes none.
    bool removed = true;
    while (removed)
    {
        // The victim may lie anywhere in the snapshot, so after one removal the pass ends and a
        // new snapshot is taken. The result depends on order: when A replaces B and B replaces C,
        // the order A, B, C removes B and keeps C, while B, A, C removes C and then B.
        removed = false;
        const std::vector<CMapRegion*> regions = allRegions();
        for (CMapRegion* region : regions)
        {
            for (const NString& id : region->GetReplaces())
            {
                auto victim = std::find_if(regions.begin(), regions.end(),
                                           [&](CMapRegion* other)
                                           { return other != region && other->GetIdentifier() == id; });
                if (victim != regions.end())
                {
                    remove(*victim);
                    removed = true;
                    break;
                }
            }
            if (removed)
                break;
        }
    }
}

std::vector<CMapLayer*> CMapServer::FindRegionLayers(CMapRegion* region, const CCoordinateRect& area,
                                                     CMapLayerFilter filter, void* context) const
{
    std::vector<CMapLayer*> layers;
    // The region's bounds are the union of its layers' bounds, so a miss here rules out all its
    // layers at once.
    if (!region->GetPack()->IsDrawable() || !region->GetBounds().Intersects(area))
        return layers;
    for (CMapLayer* layer : region->GetLayers())
        if (Accepts(filter, layer, context) && layer->GetBounds().Intersects(area))
            layers.push_back(layer);
    return layers;
}

std::vector<CMapLayer*> CMapServer::FindLayers(const std::vector<CMapPack*>& packs,
                                               const CCoordinateRect& area, CMapLayerFilter filter,
                                               void* context) const
{
    std::vector<CMapLayer*> layers;
    for (CMapPack* pack : packs)
        for (CMapRegion* region : pack->GetRegions())
        {
            const std::vector<CMapLayer*> found = FindRegionLayers(region, area, filter, context);
            layers.insert(layers.end(), found.begin(), found.end());
        }
    return layers;
}

std::vector<CMapPack*> CMapServer::FindMapPacks(const std::vector<CMapPack*>& packs,
                                                const CCoordinateRect& area, CMapLayerFilter filter,
                                                void* context) const
{
    std::vector<CMapPack*> found;
    std::set<CMapPack*> seen;
    // A pack counts only through a layer that passes the filter and meets the area, and is listed
    // once however many do.
    for (CMapLayer* layer : FindLayers(packs, area, filter, context))
        AppendOnce(found, seen, layer->GetRegion()->GetPack());
    return found;
}

// One hit brings in the whole pack: if one of three accepted layers meets the area, all three are
// returned, even those outside it.
std::vector<CMapLayer*> CMapServer::FindPackLayers(const std::vector<CMapPack*>& packs,
                                                   const CCoordinateRect& area, CMapLayerFilter filter,
                                                   void* context) const
{
    std::vector<CMapLayer*> layers;
    std::set<CMapLayer*> seen;
    for (CMapPack* pack : FindMapPacks(packs, area, filter, context))
        for (CMapRegion* region : pack->GetRegions())
            for (CMapLayer* layer : region->GetLayers())
                if (Accepts(filter, layer, context))
                    AppendOnce(layers, seen, layer);
    return layers;
}

void CMapServer::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgMapPackModified)
        BroadcastMessage(kMsgMapPackModified, param);
}

CMapServer* GetMapServer()
{
    // Built on the first call and kept until the program ends.
    static CMapServer server;
    return &server;
}
