// The catalogue of installed map packs: finds the pack bundles of the built-in
// and the user's "Maps" folders, reads them, settles which regions replace
// which, announces each pack, and answers which packs and layers cover an
// area. It owns the geometry cache "CMapServer::Geometry" every layer shares.
//
// Changes happen on the main thread. Workers call the finders while the
// catalogue stays put; a rescan (UpdateMaps) must not run while they do.
#pragma once

#include "CCache.h"
#include "CCoordinateRect.h"
#include "CDataLog.h"
#include "NBroadcaster.h"
#include "NFile.h"
#include "NListener.h"
#include "NString.h"

#include <memory>
#include <vector>

class CMapLayer;
class CMapPack;
class CMapRegion;

// Messages, each with the argument named.
inline constexpr NBroadcastMsg kMsgMapServerStarted = 'msop'; // the server
inline constexpr NBroadcastMsg kMsgMapPackLoaded = 'mlod';    // the pack
inline constexpr NBroadcastMsg kMsgMapPackTooOld = 'mold';    // the bundle's NFile
inline constexpr NBroadcastMsg kMsgMapPackTooNew = 'mnew';    // the bundle's NFile
inline constexpr NBroadcastMsg kMsgMapPackUnloaded = 'munl';  // the pack, just before it goes

// Accepts a layer for a search; a null filter accepts every layer.
using CMapLayerFilter = bool (*)(CMapLayer* layer, void* context);

class CMapServer : public NBroadcaster, public NListener, public CDataLogger
{
public:
    CMapServer();
    CMapServer(const CMapServer&) = delete;
    CMapServer& operator=(const CMapServer&) = delete;
    ~CMapServer() override;

    // Keeps the product folder name, broadcasts 'msop', registers the block
    // file system and loads the maps.
    void Start(const NString& mapsFolderName);
    // Unloads every pack in order ('munl' each), unregisters the block file
    // system and empties the geometry cache.
    void Stop();

    std::vector<CMapPack*> GetMapPacks() const;
    CMapPack* FindMapPack(const NString& identifier) const;

    // The existing map folders, in scanning order: "GeoServer/Maps" and
    // "Maps" of the resources, then the user's.
    std::vector<NFile> ScanMaps();
    // "Maps" of the product folder of the application data folder when it
    // exists, then that of the documents folder (made when missing; the
    // product folder only while the list is empty).
    std::vector<NFile> GetUserMapFolders();
    NFile GetUserMapsFolder();

    // Rescans the map folders: packs whose bundle vanished are unloaded
    // ('munl', their cached geometry purged), new bundles are loaded and
    // announced; a bundle already loaded is not read again.
    void UpdateMaps();
    // Reads one bundle and installs it: 0, kNErrDuplicate (-5) when its
    // identifier is installed, else the read status ('mold' for -18 and
    // 'mnew' for -19).
    NStatus LoadMapPack(const NFile& bundle);
    // Drops duplicate regions (the earlier pack's stays), regions replaced by
    // an installed region, and regions that an installed region replaces.
    void ResolveRegions();

    std::vector<CMapLayer*> FindRegionLayers(CMapRegion* region, const CCoordinateRect& area,
                                             CMapLayerFilter filter = nullptr, void* context = nullptr) const;
    std::vector<CMapLayer*> FindLayers(const std::vector<CMapPack*>& packs, const CCoordinateRect& area,
                                       CMapLayerFilter filter = nullptr, void* context = nullptr) const;
    std::vector<CMapPack*> FindMapPacks(const std::vector<CMapPack*>& packs, const CCoordinateRect& area,
                                        CMapLayerFilter filter = nullptr, void* context = nullptr) const;
    std::vector<CMapLayer*> FindPackLayers(const std::vector<CMapPack*>& packs, const CCoordinateRect& area,
                                           CMapLayerFilter filter = nullptr, void* context = nullptr) const;

    CCache* GetGeometryCache() { return &mGeometryCache; }

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    std::vector<NFile> ListPackFiles();
    void UnloadMapPack(CMapPack* pack);
    bool IsInstalledRegion(const NString& identifier) const;

    std::vector<std::unique_ptr<CMapPack>> mPacks;
    NString mFolderName;
    CCache mGeometryCache;
};

CMapServer* GetMapServer();
