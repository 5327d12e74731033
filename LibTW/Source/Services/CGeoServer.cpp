/*
 * Starts and stops the map services in order and watches SQLite's memory. CGeoServer holds only
 * the order and the timer; each step goes through a virtual CGeoServices method that forwards to
 * the service's global object. Between Start and Stop the timer calls TrimDatabaseMemory, which
 * compares usage with the limit and asks for a release.
 */
#include "CGeoServer.h"

#include "CFeatureEncoder.h"
#include "CLocationServer.h"
#include "CMapServer.h"
#include "CRouteServer.h"
#include "CSearchServer.h"
#include "CSymbolServer.h"
#include "CTileCache.h"
#include "CTileRenderer.h"
#include "CTileServer.h"
#include "CTileStack.h"

#include <sqlite3.h>

// Called for its side effect of registering the types; the returned list is dropped.
void CGeoServices::RegisterFileTypes() { (void)CFeatureEncoder::GetSupportedTypes(true); }

void CGeoServices::EnableSharedCache()
{
    // Shared cache applies only to connections opened after this call, so it has to come before
    // any service opens a database.
    sqlite3_enable_shared_cache(1);
    // Debian's SQLite is built without memory management, so
    // sqlite3_release_memory frees nothing; the soft limit keeps the page
    // caches of every connection in check instead.
    sqlite3_soft_heap_limit64(kGeoServerMemoryLimit);
}

void CGeoServices::StartMaps(const NString& name) { GetMapServer()->Start(name); }
void CGeoServices::RegisterSymbols() { GetSymbolServer()->RegisterSymbols(); }
void CGeoServices::StartSearch() { GetSearchServer()->Start(); }
void CGeoServices::StartRoutes() { GetRouteServer()->Start(); }
void CGeoServices::StartTiles(const NString& name)
{
    // New stack tiles render through the renderer pipeline.
    CTileStack::SetDefaultLoaderFactory(CreateTileRendererLoader);
    // Starts after the factory is set, so stack tiles made during start-up already get the
    // renderer's loader.
    GetTileServer()->Start(name);
}
void CGeoServices::StartLocation() { GetLocationServer()->Start(); }
void CGeoServices::StopLocation() { GetLocationServer()->Stop(); }
void CGeoServices::StopTiles() { GetTileServer()->Stop(); }
void CGeoServices::StopRoutes() { GetRouteServer()->Stop(); }
void CGeoServices::StopSearch() { GetSearchServer()->Stop(); }
void CGeoServices::StopSymbols() { GetSymbolServer()->Stop(); }
void CGeoServices::StopMaps() { GetMapServer()->Stop(); }

int64_t CGeoServices::GetMemoryUsed() { return int64_t(sqlite3_memory_used()); }

void CGeoServices::ReleaseMemory(int64_t bytes)
{
    // SQLite takes an int here; the 78643200 bytes the hub asks for fit, but a count above
    // 2147483647 would not.
    sqlite3_release_memory(int(bytes));
    GetTileServer()->GetCache()->ReleaseDatabaseMemory();
}

CGeoServer::CGeoServer() : CGeoServer(std::make_unique<CGeoServices>()) {}

// Takes ownership of the services, which must not be null: Start, Stop and the timer use them
// unchecked.
CGeoServer::CGeoServer(std::unique_ptr<CGeoServices> services) : mServices(std::move(services)) {}

// Members are destroyed in reverse order, mServices before mTimer, so the timer is removed first;
// its callback would otherwise reach services already gone. The services themselves are not
// stopped here.
CGeoServer::~CGeoServer() { mTimer.RemoveTimer(0); }

void CGeoServer::Start(const NString& name)
{
    mServices->RegisterFileTypes();
    mServices->EnableSharedCache();
    mServices->StartMaps(name);
    mServices->RegisterSymbols();
    mServices->StartSearch();
    mServices->StartRoutes();
    mServices->StartTiles(name);
    mServices->StartLocation();
    // Added last, so the first trim finds every service started. The callback captures this hub,
    // which must outlive the timer.
    mTimer.AddTimer([this](NTimerState) { TrimDatabaseMemory(); }, kGeoServerTrimInterval,
                    kGeoServerTrimInterval);
}

void CGeoServer::Stop()
{
    mServices->StopLocation();
    mServices->StopTiles();
    mServices->StopRoutes();
    mServices->StopSearch();
    mServices->StopSymbols();
    mServices->StopMaps();
    mTimer.RemoveTimer(0);
}

void CGeoServer::TrimDatabaseMemory()
{
    // Exactly 314572800 bytes does not trigger a release; one byte more does.
    if (mServices->GetMemoryUsed() > kGeoServerMemoryLimit)
        mServices->ReleaseMemory(kGeoServerMemoryRelease);
}

CGeoServer* GetGeoServer()
{
    static CGeoServer server;
    return &server;
}
