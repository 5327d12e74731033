// The process-wide service hub: starts every map service in a fixed order,
// stops them in the reverse order, and in between keeps a repeating timer
// that holds SQLite's memory in check. It owns no service itself.
#pragma once

#include "NString.h"
#include "NTimer.h"

#include <cstdint>
#include <memory>

inline constexpr int64_t kGeoServerMemoryLimit = 314572800;  // 300 MiB
inline constexpr int64_t kGeoServerMemoryRelease = 78643200; // 75 MiB
inline constexpr double kGeoServerTrimInterval = 5.0;

// The services the hub drives; tests replace them.
class CGeoServices
{
public:
    virtual ~CGeoServices() = default;

    // The exchange-format encoders register their own file types.
    virtual void RegisterFileTypes();
    virtual void EnableSharedCache();
    virtual void StartMaps(const NString& name);
    virtual void RegisterSymbols();
    virtual void StartSearch();
    virtual void StartRoutes();
    virtual void StartTiles(const NString& name);
    virtual void StartLocation();
    virtual void StopLocation();
    virtual void StopTiles();
    virtual void StopRoutes();
    virtual void StopSearch();
    virtual void StopSymbols();
    virtual void StopMaps();

    // SQLite's memory in use, and the release of some of it: SQLite's own
    // release and that of the tile caches' pooled connections.
    virtual int64_t GetMemoryUsed();
    virtual void ReleaseMemory(int64_t bytes);
};

class CGeoServer
{
public:
    CGeoServer();
    explicit CGeoServer(std::unique_ptr<CGeoServices> services);
    CGeoServer(const CGeoServer&) = delete;
    CGeoServer& operator=(const CGeoServer&) = delete;
    virtual ~CGeoServer();

    // Map, symbol, search, route, tile and location services, then the
    // memory timer (first after 5 s, then every 5 s).
    void Start(const NString& name);
    // Location, tile, route, search, symbol and map services, then the timer.
    void Stop();
    // True while the timer exists.
    bool IsRunning() const { return mTimer.IsActive(0); }

    // Releases 75 MiB when more than 300 MiB are in use.
    void TrimDatabaseMemory();

private:
    NTimer mTimer;
    std::unique_ptr<CGeoServices> mServices;
};

CGeoServer* GetGeoServer();
