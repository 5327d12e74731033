#include "CTileCacher.h"

#include "CImageEncoder.h"
#include "CTile.h"
#include "CTileCacheDisk.h"
#include "CTileCacheKey.h"
#include "CTileServer.h"
#include "NFile.h"
#include "NFileUtilities.h"
#include "NTask.h"
#include "NThread.h"
#include "NThreadTaskFunctor.h"
#include "NUTI.h"
#include "StLock.h"

#include <cstdio>

namespace
{
// Longest run of the optimiser on one tile before it is stopped.
constexpr double kOptimiserTimeLimit = 60.0;

// Gives the reference back on the main thread (the last one deletes the tile,
// whose listeners live there).
void ReleaseOnMain(CTile* tile)
{
    if (NThread::InvokeMain([tile]() { tile->Release(); }) != kNoErr)
        tile->Release();
}
} // namespace

CTileCacher::~CTileCacher()
{
    WaitForStores();
    std::set<CTile*> waiting;
    {
        StLock lock(mLock);
        waiting.swap(mWaiting);
    }
    for (CTile* tile : waiting)
    {
        tile->RemoveListener(this);
        tile->Release();
    }
}

void CTileCacher::AddTile(CTile* tile)
{
    if (tile == nullptr)
        return;
    tile->Retain();
    {
        StLock lock(mLock);
        mWaiting.insert(tile);
    }
    // Listening first: a completion after this line reaches DoMessage, one
    // before it is seen by the test below; Complete stores the tile once.
    tile->AddListener(this);
    if (tile->IsComplete())
        Complete(tile);
    else
        (void)tile->GetImage();
}

void CTileCacher::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgTileComplete && param != nullptr)
        Complete(static_cast<CTile*>(param));
}

void CTileCacher::Complete(CTile* tile)
{
    {
        StLock lock(mLock);
        if (mWaiting.erase(tile) == 0)
            return;
    }
    tile->RemoveListener(this);
    StoreTile(tile);
    tile->Release();
}

void CTileCacher::StoreTile(CTile* tile)
{
    if (GetDiskCache() == nullptr || tile->HasAttribute(kTileFailed))
        return;
    tile->Retain();
    mPendingStores.fetch_add(1);
    GetTileServer()->QueueRender(new NThreadTaskFunctor(
        [this, tile]()
        {
            if (WriteTile(tile) == kNoErr)
                mStored.fetch_add(1);
            else
                mFailedStores.fetch_add(1);
            ReleaseOnMain(tile);
            mPendingStores.fetch_sub(1);
            NThread::NotifyWaiters();
        }));
}

NStatus CTileCacher::WriteTile(CTile* tile)
{
    CTileCacheDisk* cache = GetDiskCache();
    if (cache == nullptr)
        return kNErrNotSupported;
    NData data = CTileCacheDisk::EncodeTile(tile);
    if (!tile->HasAttribute(kTilePlainColor) && !mOptimiser.IsEmpty())
    {
        char name[64];
        snprintf(name, sizeof(name), "tile_%p.png", static_cast<void*>(tile));
        const NData optimised = OptimisePNG(mOptimiser, data, NString(name));
        if (!optimised.IsEmpty())
        {
            data = optimised;
            mOptimised.fetch_add(1);
        }
    }
    return cache->WriteRow(CTileCacheKey(*tile), tile->GetAttributeWord(), data,
                           CTileCacheDisk::EncodeLabels(tile->GetLabels()));
}

NData CTileCacher::OptimisePNG(const NString& program, const NData& png, const NString& name)
{
    const CImageEncoder decoder;
    const CImage original = decoder.Decode(png);
    // A file of its own, made exclusively in the program's private folder.
    const NFile file = NFileUtilities::GetTemporaryFile(name);
    if (!original.IsValid() || !file.IsValid())
        return NData();
    NData result;
    if (NFileUtilities::SetFileData(file, png) == kNoErr)
    {
        NTask task;
        task.SetCommand(program);
        task.SetArguments({NString("-quiet"), NString("-o2"), file.GetPath()});
        if (task.Launch() == kNoErr)
        {
            task.Wait(kOptimiserTimeLimit);
            if (task.IsRunning())
                task.Terminate();
            if (task.GetResult() == 0)
            {
                const NData data = NFileUtilities::GetFileData(file);
                const CImage image = decoder.Decode(data);
                if (image.IsValid() && image.GetWidth() == original.GetWidth() &&
                    image.GetHeight() == original.GetHeight())
                    result = data;
            }
        }
    }
    NFile(file).Delete();
    return result;
}

int32_t CTileCacher::GetWaitingTiles() const
{
    StLock lock(mLock);
    return int32_t(mWaiting.size());
}

void CTileCacher::WaitForStores()
{
    NThread::WaitFor([this]() { return mPendingStores.load() == 0; }, -1.0, 0.01);
}
