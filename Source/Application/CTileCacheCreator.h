// The tile-cache pre-render mode: renders every tile of the road and world
// map packs at zooms 0 to 8 into a fresh tile-cache file ("Tiles.sq3" on the
// desktop unless another file is named), each image passed through the PNG
// optimiser when one is found. It runs on the main thread with a progress
// sheet whose Cancel works: every wait serves the event loop. While it runs
// the tile server neither reads nor writes its own disk cache (in memory
// only: the preferences are not touched) and its memory cache is purged
// every second; both are put back afterwards. A run that fails or is
// cancelled leaves no file.
//
// Started by the program's command-line switch "--create-tile-cache".
#pragma once

#include "NFile.h"
#include "NString.h"
#include "NTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class CCoordinateRect;
class CMapPack;
class CSheetProgress;
class CTileCacheDisk;
class CTileCacher;
class QWidget;

inline constexpr const char* kTileCacheSwitch = "--create-tile-cache";
inline constexpr const char* kTileCacheNoOptimiserSwitch = "--no-png-optimiser";
inline constexpr const char* kTileCacheOptimiser = "optipng";
inline constexpr int32_t kTileCacheLastZoom = 8;
// More render tasks running or queued than this, and the loop waits.
inline constexpr int64_t kTileCacheRenderLimit = 1999;
inline constexpr double kTileCacheProgressInterval = 0.75;
inline constexpr double kTileCachePurgeInterval = 1.0;
inline constexpr double kTileCacheWaitStep = 0.05;

// What the command line asked for.
struct CTileCacheOptions
{
    bool requested = false;
    NFile target; // invalid: the default target
    bool optimise = true;
    NString error; // set when the arguments are wrong: the message
};

class CTileCacheCreator : public QObject
{
    Q_OBJECT

public:
    // Told at every progress update (the pack, locations done and total).
    using ProgressFunction = std::function<void(CMapPack* pack, int64_t done, int64_t total)>;

    explicit CTileCacheCreator(QObject* parent = nullptr);
    ~CTileCacheCreator() override;

    // Takes the mode's switches out of the arguments. Asked for with no
    // other argument: the file after "=" must lie in an existing folder and
    // be no folder, and an existing file must be a tile cache (it is
    // replaced); anything else is an error with its message.
    static CTileCacheOptions ParseArguments(QStringList& arguments);

    // "Tiles.sq3" on the desktop; in the product's data folder when there is
    // no desktop folder.
    static NFile GetDefaultTarget();
    // The optimiser's path on PATH; empty when it is missing.
    static NString FindOptimiser();
    // Not a sample, not one of the two internal world packs, and an
    // identifier that starts with "map.road" or "map.world".
    static bool IsCachedPack(CMapPack* pack);
    // Tile locations of the bounds at zooms 0 to 8:
    // the sum of (x1 - x0 + 1) * (y1 - y0 + 1).
    static int64_t CountTiles(const CCoordinateRect& bounds);

    // Seams; each has its default when not set.
    void SetTarget(const NFile& file) { mTarget = file; }
    NFile GetTarget() const;
    // The optimiser program; empty: none. Default: FindOptimiser.
    void SetOptimiser(const NString& program);
    const NString& GetOptimiser() const { return mOptimiser; }
    // The packs considered; default: the map server's.
    void SetMapPacks(const std::vector<CMapPack*>& packs);
    // The window of the progress sheet; default: the library window.
    void SetWindow(QWidget* window);
    void SetProgressFunction(const ProgressFunction& function) { mProgress = function; }
    void SetProgressInterval(double seconds) { mProgressInterval = seconds; }

    // The whole operation: 0 with the file written, -2 when cancelled, else
    // the error; no file unless 0.
    NStatus CreateTileCache();
    // Renders and stores one pack: 0, or the status that stopped it.
    NStatus CacheMapPack(CTileCacheDisk& cache, CMapPack* pack);
    // Waits (serving the event loop) until the render pool is idle or the
    // status is not 0.
    void WaitForRenderPool();
    // WaitForRenderPool when more than 1999 render tasks run or wait.
    void ThrottleRenderPool();

    NStatus GetStatus() const { return mStatus; }
    int64_t GetStoredTiles() const { return mStored; }
    int64_t GetOptimisedTiles() const { return mOptimised; }
    CSheetProgress* GetSheet() const;

    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    // The sheet's Cancel: the run stops at the next location or wait.
    void CancelTileCache();

private:
    void ShowSheet(CMapPack* pack);
    void CloseSheet(bool finished);
    void UpdateProgress(CMapPack* pack, int64_t done, int64_t total);
    // Serves the event loop once and, with wait, waits at most one step for
    // the pool to go idle.
    void PumpEvents(bool wait);
    bool IsRenderPoolIdle() const;
    static void DeleteFile(const NFile& file);

    NFile mTarget;
    NString mOptimiser;
    bool mOptimiserSet = false;
    std::vector<CMapPack*> mPacks;
    bool mPacksSet = false;
    QPointer<QWidget> mWindow;
    bool mWindowSet = false;
    QPointer<CSheetProgress> mSheet;
    ProgressFunction mProgress;
    double mProgressInterval = kTileCacheProgressInterval;
    double mLastProgress = -1.0;
    NStatus mStatus = kNoErr;
    CTileCacher* mCacher = nullptr;
    int64_t mStored = 0;
    int64_t mOptimised = 0;
};
