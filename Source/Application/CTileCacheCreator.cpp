/*
 * Turns the command line's tile-cache switches into options, then renders the tiles of the chosen
 * map packs, zoom level by zoom level, into one cache file on disk. CreateTileCache clears and
 * suspends the tile server's own caching, runs CacheMapPack for one pack after another and puts
 * the server's settings back. Rendering and storing go on in the background while the calling
 * thread pumps events, so cancelling works by setting mStatus, which the loops test. The first
 * non-zero mStatus stops the work and the unfinished file is deleted.
 */
#include "CTileCacheCreator.h"

#include "CAppShell.h"
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapServer.h"
#include "CPushButton.h"
#include "CSheetProgress.h"
// The tile cache's headers name a member "slots", which Qt defines away.
#pragma push_macro("slots")
#undef slots
#include "CTileCache.h"
#pragma pop_macro("slots")
#include "CTileCacheDisk.h"
#include "CTileCacher.h"
#include "CTileServer.h"
#include "CTileStack.h"
#include "CWindowLibrary.h"
#include "NFileUtilities.h"
#include "NMainLoopDriver.h"
#include "NStringFormatter.h"
#include "NThread.h"
#include "NTimeUtilities.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{
const NString kProductFolder("Tarnwick");
const char* const kInternalPacks[] = {"map.internal.underlay.world", "map.internal.overlay.world"};
const char* const kCachedPrefixes[] = {"map.road", "map.world"};

NString Message(const char* key, const NString& argument)
{
    return NStringFormatter::Format(CAppShell::GetString(key), argument);
}

// The tile columns (or rows) that a pixel span covers, inside the world's
// count of them (a side on the world's edge adds no column past it).
void TileSpan(float low, float high, float size, int64_t count, int32_t& first, int32_t& last)
{
    // With size 256 and count 4, a span from 300 to 1024 gives first 1 and last 4, which is
    // clamped to 3. Both ends are inclusive.
    first = int32_t(std::clamp<int64_t>(int64_t(std::floor(low / size)), 0, count - 1));
    last = int32_t(std::clamp<int64_t>(int64_t(std::floor(high / size)), 0, count - 1));
}
} // namespace

CTileCacheCreator::CTileCacheCreator(QObject* parent) : QObject(parent) {}

CTileCacheCreator::~CTileCacheCreator() { CloseSheet(false); }

// The argument list is rewritten only when the mode is requested; otherwise it is returned
// untouched. At most one error is reported: an empty target comes first, then a repeated switch,
// then a foreign argument, then a target that cannot be used.
CTileCacheOptions CTileCacheCreator::ParseArguments(QStringList& arguments)
{
    CTileCacheOptions options;
    const QString name = QString::fromLatin1(kTileCacheSwitch);
    const QString prefix = name + QLatin1Char('=');
    const QString noOptimiser = QString::fromLatin1(kTileCacheNoOptimiserSwitch);
    QStringList others;
    bool twice = false, optimiserSwitch = false;
    QString target;
    for (const QString& argument : arguments)
    {
        if (argument == name || argument.startsWith(prefix))
        {
            twice = twice || options.requested;
            options.requested = true;
            // The bare switch leaves the target empty, which later means the default file, while
            // the switch with "=" and nothing after it is an error.
            target = argument == name ? QString() : argument.mid(prefix.size());
            if (argument != name && target.isEmpty())
                options.error = CAppShell::GetString("TileCacheArgumentEmpty");
        }
        else if (argument == noOptimiser)
            optimiserSwitch = true;
        else
            others.push_back(argument);
    }
    if (!options.requested)
    {
        if (optimiserSwitch)
        {
            // The optimiser switch means nothing by itself, so the mode counts as requested and
            // carries an error, which lets the caller report it instead of starting normally.
            options.requested = true;
            options.error = CAppShell::GetString("TileCacheArgumentOptimiserAlone");
        }
        return options;
    }
    arguments = others;
    options.optimise = !optimiserSwitch;
    if (!options.error.IsEmpty())
        return options;
    if (twice)
        options.error = CAppShell::GetString("TileCacheArgumentTwice");
    else if (!others.isEmpty())
        options.error = Message("TileCacheArgumentOther", ToNString(others.front()));
    else if (!target.isEmpty())
    {
        // An existing file is accepted only when it is already a tile cache, because the run
        // deletes its target first. A file that does not exist yet needs an existing parent
        // folder.
        const NFile file(ToNString(target));
        if (file.IsDirectory())
            options.error = Message("TileCacheArgumentFolder", file.GetPath());
        else if (!file.GetParent().IsDirectory())
            options.error = Message("TileCacheArgumentNoFolder", file.GetPath());
        else if (file.Exists() && CTileCacheDisk::CheckFormat(file) <= 0)
            options.error = Message("TileCacheArgumentNotCache", file.GetPath());
        else
            options.target = file;
    }
    return options;
}

NFile CTileCacheCreator::GetDefaultTarget()
{
    // Without a desktop folder the file goes to the product's folder in the application data.
    const NFile desktop = NFileUtilities::GetDirectory(kNLocationDesktop);
    const NFile folder = desktop.IsDirectory() ? desktop
                                               : NFileUtilities::GetDirectory(kNLocationApplicationData,
                                                                              kProductFolder, false, true);
    return folder.GetChild(kTileCacheFileName);
}

NString CTileCacheCreator::FindOptimiser()
{
    // An empty result means that no such program was found, and tiles are then stored as encoded.
    return ToNString(QStandardPaths::findExecutable(QString::fromLatin1(kTileCacheOptimiser)));
}

// Sample packs and null are refused, and the identifier must begin with one of the cached
// prefixes.
bool CTileCacheCreator::IsCachedPack(CMapPack* pack)
{
    if (pack == nullptr || pack->HasFlags(kMapPackFlagSample))
        return false;
    const NString identifier = pack->GetIdentifier();
    for (const char* internal : kInternalPacks)
        if (identifier == NString(internal))
            return false;
    for (const char* prefix : kCachedPrefixes)
        if (identifier.StartsWith(prefix))
            return true;
    return false;
}

// Uses the same spans as the loops in CacheMapPack, so the total equals the number of tile
// positions visited there; change both together or the progress goes wrong.
int64_t CTileCacheCreator::CountTiles(const CCoordinateRect& bounds)
{
    CTileServer* server = GetTileServer();
    const float size = float(server->GetTileSize());
    int64_t count = 0;
    for (int32_t zoom = 0; zoom <= kTileCacheLastZoom; zoom++)
    {
        const NRectangle rect = server->GetTileRect(bounds, zoom);
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        TileSpan(rect.GetMinX(), rect.GetMaxX(), size, server->GetScale(zoom), x0, x1);
        TileSpan(rect.GetMinY(), rect.GetMaxY(), size, server->GetScale(zoom), y0, y1);
        // Columns 2 to 3 and rows 5 to 7 give 2 * 3 = 6 tiles. The factors are widened first so
        // that the product is computed in 64 bits.
        count += int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1);
    }
    return count;
}

NFile CTileCacheCreator::GetTarget() const { return mTarget.IsValid() ? mTarget : GetDefaultTarget(); }

void CTileCacheCreator::SetOptimiser(const NString& program)
{
    mOptimiser = program;
    // The flag tells an empty program, set to run without an optimiser, from one never set, which
    // is searched for at each run.
    mOptimiserSet = true;
}

void CTileCacheCreator::SetMapPacks(const std::vector<CMapPack*>& packs)
{
    mPacks = packs;
    // With the flag set, an empty list means no packs instead of all the map server's packs.
    mPacksSet = true;
}

void CTileCacheCreator::SetWindow(QWidget* window)
{
    mWindow = window;
    // With the flag set, a null window means a run without a progress sheet.
    mWindowSet = true;
}

void CTileCacheCreator::DeleteFile(const NFile& file)
{
    // These are the side files SQLite keeps next to a database. One left behind could be taken for
    // part of a new file of the same name.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        NFile(file.GetPath() + suffix).Delete();
    NFile(file).Delete();
}

NStatus CTileCacheCreator::CreateTileCache()
{
    mStatus = kNoErr;
    mStored = 0;
    mOptimised = 0;
    const NFile target = GetTarget();
    if (!mOptimiserSet)
        mOptimiser = FindOptimiser();
    if (mOptimiser.IsEmpty())
        LogFormatted("No PNG optimiser \"%@\" found: tiles are stored as encoded",
                     NString(kTileCacheOptimiser));
    const std::vector<CMapPack*> packs = mPacksSet ? mPacks : GetMapServer()->GetMapPacks();
    if (!mWindowSet)
        mWindow = CWindowLibrary::Instance(true, true);

    // A file that is not a tile cache is never replaced.
    if (target.Exists() && CTileCacheDisk::CheckFormat(target) <= 0)
    {
        LogFormatted("Tile cache target %@ is not a tile cache; left alone", target.GetPath());
        // Returns before any server setting is changed, so there is nothing to restore.
        return mStatus = kNErrParam;
    }

    CTileServer* server = GetTileServer();
    CTileCache* cache = server->GetCache();
    // Both settings are saved here and restored at the end. No path returns between the two, and a
    // new early return would have to restore them too.
    const bool suspended = server->IsDiskCacheSuspended();
    const double purgeInterval = cache->GetMemoryInterval();
    server->SetDiskCacheSuspended(true);
    cache->SetMemoryInterval(kTileCachePurgeInterval);
    cache->Clear();

    // Quitting the program cancels.
    QCoreApplication::instance()->installEventFilter(this);

    DeleteFile(target);
    {
        CTileCacheDisk disk;
        // The file keeps every tile: it is never trimmed.
        disk.SetSizeLimit(0);
        // Written in one go and deleted unless finished: synced once, at
        // the end.
        disk.SetSyncOnClose(true);
        mStatus = disk.Open(target, false);
        if (mStatus != kNoErr)
            LogFormatted("Tile cache %@ cannot be created (%d)", target.GetPath(), mStatus);
        for (size_t index = 0; mStatus == kNoErr && index < packs.size(); index++)
            if (IsCachedPack(packs[index]))
                mStatus = CacheMapPack(disk, packs[index]);
        // Closed explicitly because the final sync can still fail; its status counts only when
        // nothing failed earlier. The file is deleted after this block, when the disk object is
        // gone.
        disk.Close();
        if (mStatus == kNoErr && disk.GetCloseStatus() != kNoErr)
            mStatus = disk.GetCloseStatus();
    }
    if (mStatus != kNoErr)
        DeleteFile(target);

    QCoreApplication::instance()->removeEventFilter(this);
    cache->SetMemoryInterval(purgeInterval);
    server->SetDiskCacheSuspended(suspended);
    LogFormatted("Tile cache %@: %ld tiles stored (%ld optimised), status %d", target.GetPath(), mStored,
                 mOptimised, mStatus);
    return mStatus;
}

NStatus CTileCacheCreator::CacheMapPack(CTileCacheDisk& cache, CMapPack* pack)
{
    CTileServer* server = GetTileServer();
    CTileCacher cacher;
    cacher.SetDiskCache(&cache);
    cacher.SetOptimiser(mOptimiser);
    // Points at a local object, so it must be cleared before this method returns; IsRenderPoolIdle
    // reads it to count pending stores.
    mCacher = &cacher;
    CTileStack stack(server);
    stack.SetMaps({pack});
    const float size = float(server->GetTileSize());

    const CCoordinateRect bounds = pack->GetBounds();
    // The pack is made visible for the run, and these saved flags are put back at the end.
    const uint32_t flags = pack->GetFlags();
    const int64_t total = CountTiles(bounds);
    int64_t done = 0;
    // A negative time lets the first progress report through whatever the interval.
    mLastProgress = -1.0;
    ShowSheet(pack);
    pack->SetFlags(0, kMapPackFlagHidden);

    for (int32_t zoom = 0; zoom <= kTileCacheLastZoom && mStatus == kNoErr; zoom++)
    {
        const NRectangle rect = server->GetTileRect(bounds, zoom);
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        TileSpan(rect.GetMinX(), rect.GetMaxX(), size, server->GetScale(zoom), x0, x1);
        TileSpan(rect.GetMinY(), rect.GetMaxY(), size, server->GetScale(zoom), y0, y1);
        for (int32_t y = y0; y <= y1 && mStatus == kNoErr; y++)
            for (int32_t x = x0; x <= x1 && mStatus == kNoErr; x++)
            {
                UpdateProgress(pack, done, total);
                // UpdateProgress pumps events, so a cancellation may have arrived since the loop's
                // own test.
                if (mStatus != kNoErr)
                    break;
                std::vector<TileGroup> groups = stack.GetTiles(CTileLocation(x, y, zoom));
                for (const TileGroup& group : groups)
                    for (CTile* tile : group.tiles)
                        cacher.AddTile(tile);
                CTileStack::ReleaseTiles(groups);
                done++;
                ThrottleRenderPool();
            }
    }
    // One wait for the whole pack: the levels render side by side (the
    // throttle bounds what is outstanding), so a small pack's few tiles per
    // level use every core.
    WaitForRenderPool();
    // The stores of this pack end before its cacher goes; after a
    // cancellation the tiles still rendering are no longer stored.
    if (mStatus != kNoErr)
        cacher.SetDiskCache(nullptr);
    // Must come before the counts are read and before the cacher is destroyed. A failed store is
    // only logged and leaves mStatus as it is.
    cacher.WaitForStores();
    mCacher = nullptr;
    mStored += cacher.GetStoredTiles();
    mOptimised += cacher.GetOptimisedTiles();
    if (mStatus == kNoErr && cacher.GetFailedStores() > 0)
        LogFormatted("%ld tiles of %@ could not be stored", cacher.GetFailedStores(), pack->GetName());
    if (mStatus == kNoErr)
        UpdateProgress(pack, total, total);
    // mStatus is tested again because the last progress report pumps events and may itself bring a
    // cancellation.
    CloseSheet(mStatus == kNoErr);

    pack->SetFlags(0, 0);
    // Sets every saved bit and clears all the others, so a pack that was hidden is hidden again.
    pack->SetFlags(flags, ~flags);
    return mStatus;
}

CSheetProgress* CTileCacheCreator::GetSheet() const { return mSheet.data(); }

void CTileCacheCreator::ShowSheet(CMapPack* pack)
{
    // Only one sheet exists at a time. Without a window the run simply goes on with no sheet.
    CloseSheet(false);
    if (mWindow.isNull())
        return;
    mSheet = new CSheetProgress(mWindow.data());
    mSheet->SetMessage(Message("SpecialCreatingTileCache", pack->GetName()));
    connect(mSheet->GetCancelButton(), &CPushButton::clicked, this, &CTileCacheCreator::CancelTileCache);
    mSheet->ShowAfterDelay(0.0);
    mSheet->SetProgress(0.0f);
}

void CTileCacheCreator::CloseSheet(bool finished)
{
    CSheetProgress* sheet = mSheet.data();
    // Cleared before the sheet is closed, so a nested or repeated call finds nothing to close. The
    // object itself is deleted later, from the event loop.
    mSheet = nullptr;
    if (sheet == nullptr)
        return;
    if (finished)
        sheet->SetProgress(1.0f, true);
    sheet->Close();
    sheet->deleteLater();
}

void CTileCacheCreator::UpdateProgress(CMapPack* pack, int64_t done, int64_t total)
{
    const double now = NTimeUtilities::GetUpTime();
    // Reports that come too soon are dropped, event pumping included, but the one with done equal
    // to total always passes.
    if (mLastProgress >= 0.0 && now - mLastProgress < mProgressInterval && done < total)
        return;
    mLastProgress = now;
    // 50 of 200 gives 0.25; a total of zero gives 0 instead of a division by zero.
    const float fraction = total > 0 ? float(std::min(1.0, double(done) / double(total))) : 0.0f;
    if (!mSheet.isNull())
        mSheet->SetProgress(fraction);
    if (mProgress)
        mProgress(pack, done, total);
    // The interface keeps running between the waits too.
    PumpEvents(false);
}

void CTileCacheCreator::ThrottleRenderPool()
{
    NThreadPoolLIFO* pool = GetTileServer()->GetRenderPool();
    // Running and queued tasks count together. Once over the limit, the wait lasts until
    // everything is idle, pending stores included, not just until the count falls below it.
    if (int64_t(pool->GetThreadCount()) + int64_t(pool->GetTaskCount()) > kTileCacheRenderLimit)
        WaitForRenderPool();
}

bool CTileCacheCreator::IsRenderPoolIdle() const
{
    NThreadPoolLIFO* pool = GetTileServer()->GetRenderPool();
    return pool->GetThreadCount() == 0 && pool->GetTaskCount() == 0 &&
           (mCacher == nullptr || mCacher->GetPendingStores() == 0);
}

void CTileCacheCreator::WaitForRenderPool()
{
    // A cancellation ends the wait at once, even with tiles still rendering.
    while (mStatus == kNoErr && !IsRenderPoolIdle())
        PumpEvents(true);
}

void CTileCacheCreator::PumpEvents(bool wait)
{
    // The interface's events, then the workers' hand-overs (also where no
    // Qt loop serves them).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    NMainLoopDriver::Dispatch();
    // The result is ignored because WaitForRenderPool tests the condition again, and short steps
    // keep events flowing so that Cancel can be noticed.
    if (wait)
        (void)NThread::WaitFor([this]() { return mStatus != kNoErr || IsRenderPoolIdle(); },
                               kTileCacheWaitStep, kTileCacheWaitStep / 10.0);
}

void CTileCacheCreator::CancelTileCache()
{
    // An earlier error is kept. Only the status changes here, since this runs inside PumpEvents,
    // and the loops unwind once they see it.
    if (mStatus == kNoErr)
        mStatus = kNErrCancelled;
}

bool CTileCacheCreator::eventFilter(QObject* object, QEvent* event)
{
    // Quitting the program (the library window closed, a signal) ends the
    // run as a cancellation.
    if (event->type() == QEvent::Quit)
        CancelTileCache();
    // The quit event is passed on, not swallowed, so the program still ends after the run is
    // cancelled.
    return QObject::eventFilter(object, event);
}
