/*
 * Finds the links that meet a road node from square blocks of the map, each read with one area
 * query and indexed by node. FindLinksAtNode turns a position into a block key, takes the block
 * from mBlocks or has Load fetch it, and searches its node index. Load first asks Claim for a
 * block that a background thread has prepared, queries the layer itself otherwise, then queues the
 * surrounding blocks and evicts old ones. The block map, use order and link count belong to the
 * calling thread; the threads exchange blocks with it only through mReadAhead, under its lock.
 */
#include "CRouteLinkBlocks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The area asked is grown by this much (degrees), so a link ending on a
// block's side is found from both blocks whatever the rounding.
constexpr double kBlockMargin = 1.0e-7;
} // namespace

CRouteLinkBlocks::CRouteLinkBlocks(double blockSize, size_t linkLimit, int32_t readAheadThreads)
    : mBlockSize(blockSize), mLinkLimit(linkLimit), mReadAheadThreads(std::max(readAheadThreads, 0))
{
}

// The threads run on this object and read its members, so they must be joined before any member is
// destroyed.
CRouteLinkBlocks::~CRouteLinkBlocks() { StopReadAhead(); }

CRouteLinkBlocks::CRouteLinkBlocks(CRouteLinkBlocks&& other) noexcept { *this = std::move(other); }

CRouteLinkBlocks& CRouteLinkBlocks::operator=(CRouteLinkBlocks&& other) noexcept
{
    if (this == &other)
        return *this;
    StopReadAhead();
    // The other cache's threads hold its address and cannot move along, so they end here. Blocks
    // they had ready are discarded and will be read again when needed.
    other.StopReadAhead();
    mBlockSize = other.mBlockSize;
    mLinkLimit = other.mLinkLimit;
    mBlocks = std::move(other.mBlocks);
    // Moving a list keeps its iterators valid, so the use member of each moved block still points
    // at its own key.
    mUses = std::move(other.mUses);
    // Record pointers handed out by the other cache stay alive through this list; the records this
    // cache kept before are let go.
    mKept = std::move(other.mKept);
    mLast = nullptr;
    mLinkCount = other.mLinkCount;
    mLoadCount = other.mLoadCount;
    mReadAheadThreads = other.mReadAheadThreads;
    mReadAheadCount = other.mReadAheadCount;
    other.Clear();
    return *this;
}

int64_t CRouteLinkBlocks::GetReadAheadCount() const
{
    // Without a read-ahead state no thread runs, so the total of the ended threads is complete and
    // needs no lock.
    if (mReadAhead == nullptr)
        return mReadAheadCount;
    std::lock_guard<std::mutex> lock(mReadAhead->lock);
    return mReadAheadCount + mReadAhead->count;
}

CCoordinateRect CRouteLinkBlocks::GetArea(const Key& key) const
{
    const double south = double(key.row) * mBlockSize, west = double(key.column) * mBlockSize;
    return CCoordinateRect(CCoordinate(south + mBlockSize + kBlockMargin, west - kBlockMargin, 0.0),
                           CCoordinate(south - kBlockMargin, west + mBlockSize + kBlockMargin, 0.0));
}

void CRouteLinkBlocks::QueueAround(const Key& key)
{
    if (mReadAheadThreads == 0 || !key.layer->HasConcurrentLinkAreas())
        return;
    if (mReadAhead == nullptr)
        mReadAhead = std::make_unique<ReadAhead>();
    ReadAhead& ahead = *mReadAhead;
    {
        // The threads started below block on this lock until the queue is filled.
        std::lock_guard<std::mutex> lock(ahead.lock);
        for (int64_t dr = -kRouteLinkBlockReadAheadRing; dr <= kRouteLinkBlockReadAheadRing; dr++)
            for (int64_t dc = -kRouteLinkBlockReadAheadRing; dc <= kRouteLinkBlockReadAheadRing; dc++)
            {
                const Key around{key.layer, key.row + dr, key.column + dc};
                // The insert comes last, so a block already held is not marked as queued. A marked
                // key stays marked even if it is dropped from the queue, and the search then loads
                // it itself.
                if ((dr == 0 && dc == 0) || mBlocks.count(around) != 0 || !ahead.queued.insert(around).second)
                    continue;
                ahead.queue.push_back(around);
                if (ahead.queue.size() > kRouteLinkBlockReadAheadQueue)
                    ahead.queue.pop_front();
            }
        if (ahead.threads.empty())
            for (int32_t i = 0; i < mReadAheadThreads; i++)
                ahead.threads.emplace_back([this] { RunReadAhead(); });
    }
    ahead.changed.notify_all();
}

bool CRouteLinkBlocks::Claim(const Key& key, Block& block)
{
    if (mReadAhead == nullptr)
        return false;
    ReadAhead& ahead = *mReadAhead;
    std::unique_lock<std::mutex> lock(ahead.lock);
    // Taking the key off the queue first keeps a thread from starting on it while this call waits
    // or after it gives up.
    auto queued = std::find(ahead.queue.begin(), ahead.queue.end(), key);
    if (queued != ahead.queue.end())
        ahead.queue.erase(queued);
    ahead.changed.wait(
        lock,
        [&] { return std::find(ahead.reading.begin(), ahead.reading.end(), key) == ahead.reading.end(); });
    auto ready = ahead.ready.find(key);
    // Nothing is ready if the block was never read, its query gave no records, or the ready table
    // was full; Load then runs the query itself.
    if (ready == ahead.ready.end())
        return false;
    block = std::move(ready->second);
    ahead.ready.erase(ready);
    return true;
}

void CRouteLinkBlocks::RunReadAhead()
{
    ReadAhead& ahead = *mReadAhead;
    std::unique_lock<std::mutex> lock(ahead.lock);
    for (;;)
    {
        ahead.changed.wait(lock, [&] { return ahead.stopping || !ahead.queue.empty(); });
        if (ahead.stopping)
            return;
        // The newest key lies closest to where the search is now, so it is the likeliest to be
        // needed soon.
        const Key key = ahead.queue.back();
        ahead.queue.pop_back();
        // The key enters the reading list before the lock is released. Claim would otherwise find
        // it neither queued nor being read, and query the same area a second time.
        ahead.reading.push_back(key);
        lock.unlock();
        // Read into the layer's link cache, and indexed for the search.
        Block block;
        block.records = key.layer->GetLinksInArea(GetArea(key));
        if (block.records != nullptr)
            Index(block);
        lock.lock();
        if (block.records != nullptr && ahead.ready.size() < kRouteLinkBlockReadAheadQueue)
            ahead.ready.emplace(key, std::move(block));
        // The block is stored and its key leaves the reading list under one hold of the lock, so a
        // waiting Claim wakes to find the result in place.
        ahead.reading.erase(std::find(ahead.reading.begin(), ahead.reading.end(), key));
        ahead.count++;
        ahead.changed.notify_all();
    }
}

// Joins the threads and drops all read-ahead state. A query already running is finished first, so
// this can take as long as one area read.
void CRouteLinkBlocks::StopReadAhead()
{
    if (mReadAhead == nullptr)
        return;
    {
        // Setting the flag under the lock ensures that a thread about to sleep cannot miss it.
        std::lock_guard<std::mutex> lock(mReadAhead->lock);
        mReadAhead->stopping = true;
        mReadAhead->queue.clear();
    }
    mReadAhead->changed.notify_all();
    for (std::thread& thread : mReadAhead->threads)
        thread.join();
    mReadAheadCount += mReadAhead->count;
    mReadAhead.reset();
}

size_t CRouteLinkBlocks::KeyHash::operator()(const Key& key) const
{
    size_t hash = std::hash<const void*>()(key.layer);
    hash = hash * 1000003u ^ std::hash<int64_t>()(key.row);
    return hash * 1000003u ^ std::hash<int64_t>()(key.column);
}

bool CRouteLinkBlocks::FindLinksAtNode(CMapLayer* layer, int64_t node, const CCoordinate& position,
                                       std::vector<const TransportLinkRecord*>& links)
{
    links.clear();
    // Written as a negated comparison so that a NaN block size is turned away as well as zero and
    // negative ones.
    if (layer == nullptr || !(mBlockSize > 0.0))
        return false;
    // Rounding down keeps blocks equal in size across zero: with 0.05 degrees, latitude 51.32
    // gives row 1026 and longitude -0.12 gives column -3. Truncation would give -2 and make column
    // 0 twice as wide.
    const Key key{layer, int64_t(std::floor(position.GetLatitude() / mBlockSize)),
                  int64_t(std::floor(position.GetLongitude() / mBlockSize))};
    // Nodes met one after the other mostly share a block.
    if (mLast == nullptr || !(mLastKey == key))
    {
        auto found = mBlocks.find(key);
        // The splice moves the key to the front without invalidating the stored iterator. A repeat
        // of the last block skips this, being at the front already.
        if (found != mBlocks.end() && found->second.use != mUses.begin())
            mUses.splice(mUses.begin(), mUses, found->second.use);
        mLast = found != mBlocks.end() ? &found->second : &Load(key);
        mLastKey = key;
    }
    const Block& block = *mLast;
    if (!block.supported)
        return false;
    // Pairs are ordered by node, then record index, so index 0 finds the node's first entry. With
    // (7,0), (7,3), (9,0), node 7 yields records 0 and 3.
    auto first = std::lower_bound(block.nodes.begin(), block.nodes.end(), std::make_pair(node, uint32_t(0)));
    for (auto i = first; i != block.nodes.end() && i->first == node; ++i)
        links.push_back(&(*block.records)[i->second]);
    return !links.empty();
}

void CRouteLinkBlocks::Index(Block& block)
{
    const auto byID = [](const TransportLinkRecord& a, const TransportLinkRecord& b)
    { return a.linkID < b.linkID; };
    const auto sameID = [](const TransportLinkRecord& a, const TransportLinkRecord& b)
    { return a.linkID == b.linkID; };
    // One record per link by ascending id, in case the layer's index lists
    // one twice or out of order.
    if (!std::is_sorted(block.records->begin(), block.records->end(), byID) ||
        std::adjacent_find(block.records->begin(), block.records->end(), sameID) != block.records->end())
    {
        // The records are shared with the layer and read-only, so sorting and removing duplicates
        // works on a private copy.
        auto records = std::make_shared<std::vector<TransportLinkRecord>>(*block.records);
        std::sort(records->begin(), records->end(), byID);
        records->erase(std::unique(records->begin(), records->end(), sameID), records->end());
        block.records = records;
    }
    const std::vector<TransportLinkRecord>& records = *block.records;
    block.nodes.reserve(2 * records.size());
    for (size_t i = 0; i < records.size(); i++)
    {
        const TransportLinkRecord& record = records[i];
        if (record.hasStart)
            block.nodes.emplace_back(record.link.startID, uint32_t(i));
        // A link that starts and ends at the same node is listed once, or the node would get it
        // twice.
        if (record.hasEnd && !(record.hasStart && record.link.endID == record.link.startID))
            block.nodes.emplace_back(record.link.endID, uint32_t(i));
    }
    // Records are in link id order, so the index of each node is too.
    std::sort(block.nodes.begin(), block.nodes.end());
}

// Expects a key that is not in mBlocks. A layer without an area query gets an unsupported block
// with an empty record list, so the code below can use records without a null test.
CRouteLinkBlocks::Block& CRouteLinkBlocks::Load(const Key& key)
{
    Block block;
    mLoadCount++;
    if (!Claim(key, block))
    {
        block.records = key.layer->GetLinksInArea(GetArea(key));
        block.supported = block.records != nullptr;
        if (block.supported)
            Index(block);
        else
            block.records = std::make_shared<const std::vector<TransportLinkRecord>>();
    }
    if (block.supported)
        QueueAround(key);
    // FindLinksAtNode hands out pointers into these records, so they are held here beyond the life
    // of the block.
    if (!block.records->empty())
        mKept.push_back(block.records);
    mLinkCount += block.records->size();
    // Runs with the new links already counted. With a limit of 250000, 240000 held and 15000 new,
    // the oldest blocks go until at least 5000 links are freed. A block above the limit by itself
    // empties the cache but is still kept.
    Evict();
    mUses.push_front(key);
    block.use = mUses.begin();
    return mBlocks.emplace(key, std::move(block)).first->second;
}

void CRouteLinkBlocks::Evict()
{
    // The block being loaded is not listed yet, so it stays.
    while (mLinkCount > mLinkLimit && !mUses.empty())
    {
        auto oldest = mBlocks.find(mUses.back());
        mUses.pop_back();
        mLinkCount -= oldest->second.records->size();
        // The shortcut to the last block would otherwise point into the erased entry.
        if (mLast == &oldest->second)
            mLast = nullptr;
        mBlocks.erase(oldest);
    }
}

// Ends the hold on all records, so pointers from earlier lookups must no longer be used. The load
// count is kept.
void CRouteLinkBlocks::Clear()
{
    StopReadAhead();
    mBlocks.clear();
    mKept.clear();
    mUses.clear();
    mLast = nullptr;
    mLinkCount = 0;
}
