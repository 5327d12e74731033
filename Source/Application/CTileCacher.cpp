#include "CTileCacher.h"

#include "CImageEncoder.h"
#include "CTile.h"
#include "CTileCacheDisk.h"
#include "CTileCacheKey.h"
#include "CTileLabel.h"
#include "CTileServer.h"
#include "NDataDigest.h"
#include "NFile.h"
#include "NFileUtilities.h"
#include "NTask.h"
#include "NThread.h"
#include "NThreadTaskFunctor.h"
#include "NUTI.h"
#include "StLock.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// Longest run of the optimiser on one tile before it is stopped.
constexpr double kOptimiserTimeLimit = 60.0;
// Label images one store task encodes.
constexpr size_t kLabelsPerTask = 4;
// Bytes of label pixels and PNGs kept for reuse.
constexpr int64_t kEncodedLabelBytes = 32 * 1024 * 1024;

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

    // The encodes of one tile share out over the pool: its image in one
    // task, its labels' images in tasks of a few each, the last of which
    // archives the labels while the image may still encode; the last task
    // to end writes the row. No task waits for another.
    auto store = std::make_shared<PendingStore>();
    store->tile = tile;
    store->labels = tile->GetLabels();
    store->images.resize(store->labels.size());
    const size_t labelTasks = (store->labels.size() + kLabelsPerTask - 1) / kLabelsPerTask;
    store->labelTasks.store(int32_t(labelTasks));
    store->tasks.store(int32_t(labelTasks) + 1);
    // A tile without labels has its (empty) archive at once.
    if (labelTasks == 0)
        store->archive = CTileCacheDisk::EncodeLabels(store->labels, store->images);
    for (size_t task = 0; task < labelTasks; task++)
        GetTileServer()->QueueRender(new NThreadTaskFunctor(
            [this, store, task]()
            {
                const size_t end = std::min(store->labels.size(), (task + 1) * kLabelsPerTask);
                for (size_t index = task * kLabelsPerTask; index < end; index++)
                    store->images[index] = EncodeLabelImage(*store->labels[index]);
                EndLabelTask(*store);
                EndStoreTask(*store);
            }));
    // Queued last, so the pool (last in, first out) starts the longest task
    // first.
    GetTileServer()->QueueRender(new NThreadTaskFunctor(
        [this, store]()
        {
            store->image = EncodeImage(store->tile);
            EndStoreTask(*store);
        }));
}

void CTileCacher::EndLabelTask(PendingStore& store)
{
    if (store.labelTasks.fetch_sub(1) == 1)
        store.archive = CTileCacheDisk::EncodeLabels(store.labels, store.images);
}

void CTileCacher::EndStoreTask(PendingStore& store)
{
    if (store.tasks.fetch_sub(1) != 1)
        return;
    if (WriteRow(store.tile, store.image, store.archive) == kNoErr)
        mStored.fetch_add(1);
    else
        mFailedStores.fetch_add(1);
    ReleaseOnMain(store.tile);
    mPendingStores.fetch_sub(1);
    NThread::NotifyWaiters();
}

NData CTileCacher::EncodeLabelImage(const CTileLabel& label)
{
    const CImage& image = label.GetImage();
    const NData& pixels = image.GetData();
    const uint32_t hash = NDataDigest().GetAdler32(pixels);
    auto same = [&image, &pixels](const CImage& other)
    {
        return other.GetWidth() == image.GetWidth() && other.GetHeight() == image.GetHeight() &&
               other.GetRowBytes() == image.GetRowBytes() && other.GetFormat() == image.GetFormat() &&
               other.GetData() == pixels;
    };
    {
        StLock lock(mLabelLock);
        const auto range = mEncodedLabels.equal_range(hash);
        for (auto entry = range.first; entry != range.second; ++entry)
            if (same(entry->second.image))
                return entry->second.png;
    }
    const NData png = label.EncodeImage();
    StLock lock(mLabelLock);
    const int64_t bytes = int64_t(pixels.GetSize()) + int64_t(png.GetSize());
    if (mEncodedBytes + bytes > kEncodedLabelBytes)
    {
        mEncodedLabels.clear();
        mEncodedBytes = 0;
    }
    mEncodedLabels.emplace(hash, EncodedLabel{image, png});
    mEncodedBytes += bytes;
    return png;
}

NStatus CTileCacher::WriteTile(CTile* tile)
{
    if (GetDiskCache() == nullptr)
        return kNErrNotSupported;
    const NData image = EncodeImage(tile);
    return WriteRow(tile, image, CTileCacheDisk::EncodeLabels(tile->GetLabels()));
}

NData CTileCacher::EncodeImage(CTile* tile)
{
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
    return data;
}

NStatus CTileCacher::WriteRow(CTile* tile, const NData& image, const NData& labels)
{
    CTileCacheDisk* cache = GetDiskCache();
    if (cache == nullptr)
        return kNErrNotSupported;
    return cache->WriteRow(CTileCacheKey(*tile), tile->GetAttributeWord(), image, labels);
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
