// Stores the tiles of a pre-render into a tile-cache file: each tile handed
// to it is stored once, as soon as it is complete (at once, or when its
// 'tcom' arrives). Storing runs on the tile server's render pool: the tile's
// PNG is encoded there, passed through the PNG optimiser when one is set (a
// program run directly with the file as its one argument, never through a
// shell) and written into the file as the optimiser left it; its labels'
// images are encoded beside it, a few to a task. Failed tiles are skipped;
// plain colour tiles are stored as their colour without the optimiser.
//
// AddTile, DoMessage and the destructor run on the main thread.
#pragma once

#include "CImage.h"
#include "NData.h"
#include "NListener.h"
#include "NMutexLock.h"
#include "NString.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

class CTile;
class CTileCacheDisk;
class CTileLabel;

class CTileCacher : public NListener
{
public:
    CTileCacher() = default;
    CTileCacher(const CTileCacher&) = delete;
    CTileCacher& operator=(const CTileCacher&) = delete;
    // Waits for the stores still running, then lets go of the tiles that
    // never completed.
    ~CTileCacher() override;

    // The file the tiles go to (not owned); none: nothing is stored.
    void SetDiskCache(CTileCacheDisk* cache) { mCache.store(cache); }
    CTileCacheDisk* GetDiskCache() const { return mCache.load(); }

    // The optimiser program (a path or a name found on PATH); empty: none.
    void SetOptimiser(const NString& program) { mOptimiser = program; }
    const NString& GetOptimiser() const { return mOptimiser; }

    // Listens to the tile before it tests its completion, so no completion
    // is missed; a tile not complete yet is kept (one reference) and its
    // loading started.
    void AddTile(CTile* tile);

    // 'tcom': the tile is stored and let go.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // Queues the store of a complete tile (nothing for a failed one).
    void StoreTile(CTile* tile);

    // The work of one store, also callable directly: PNG, optimiser, row.
    // The optimiser's output is used only when it decodes to an image of the
    // same size; else the PNG as encoded.
    NStatus WriteTile(CTile* tile);
    // The tile's blob: its colour, or its PNG as the optimiser left it.
    NData EncodeImage(CTile* tile);
    static NData OptimisePNG(const NString& program, const NData& png, const NString& name);

    // Tiles handed over and not complete yet; stores queued or running.
    int32_t GetWaitingTiles() const;
    int32_t GetPendingStores() const { return mPendingStores.load(); }
    // Rows written, and stores that failed.
    int64_t GetStoredTiles() const { return mStored.load(); }
    int64_t GetFailedStores() const { return mFailedStores.load(); }

    // Waits until no store is queued or running (the main loop served
    // meanwhile).
    void WaitForStores();

    // Whether the stores ran the optimiser at least once successfully.
    int64_t GetOptimisedTiles() const { return mOptimised.load(); }

private:
    // One store in progress: the encodes still to end, and their results.
    struct PendingStore
    {
        CTile* tile = nullptr; // one reference, given back when written
        std::vector<CTileLabel*> labels;
        std::vector<NData> images; // the labels' PNGs
        NData archive;             // the labels' blob
        NData image;               // the tile's blob
        std::atomic<int32_t> labelTasks{0};
        std::atomic<int32_t> tasks{0};
    };

    // Stores the tile once: the first caller takes it out of the waiting set.
    void Complete(CTile* tile);
    // One label encode of the store ended; the last archives the labels.
    void EndLabelTask(PendingStore& store);
    // One encode of the store ended; the last writes the row.
    void EndStoreTask(PendingStore& store);
    // The label's PNG, from the labels encoded before when one had the same
    // pixels (neighbouring tiles and zooms carry many of the same labels).
    NData EncodeLabelImage(const CTileLabel& label);
    NStatus WriteRow(CTile* tile, const NData& image, const NData& labels);

    std::atomic<CTileCacheDisk*> mCache{nullptr};
    NString mOptimiser;
    mutable NMutexLock mLock;
    std::set<CTile*> mWaiting;
    std::atomic<int32_t> mPendingStores{0};
    std::atomic<int64_t> mStored{0};
    std::atomic<int64_t> mFailedStores{0};
    std::atomic<int64_t> mOptimised{0};

    // Label images encoded so far, by the Adler-32 of their pixels; emptied
    // when they hold more than a bound of bytes.
    struct EncodedLabel
    {
        CImage image;
        NData png;
    };
    NMutexLock mLabelLock;
    std::unordered_multimap<uint32_t, EncodedLabel> mEncodedLabels;
    int64_t mEncodedBytes = 0;
};
