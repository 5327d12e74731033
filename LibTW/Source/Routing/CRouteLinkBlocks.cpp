#include "CRouteLinkBlocks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The area asked is grown by this much (degrees), so a link ending on a
// block's side is found from both blocks whatever the rounding.
constexpr double kBlockMargin = 1.0e-7;
} // namespace

CRouteLinkBlocks::CRouteLinkBlocks(double blockSize, size_t linkLimit)
    : mBlockSize(blockSize), mLinkLimit(linkLimit)
{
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
    if (layer == nullptr || !(mBlockSize > 0.0))
        return false;
    const Key key{layer, int64_t(std::floor(position.GetLatitude() / mBlockSize)),
                  int64_t(std::floor(position.GetLongitude() / mBlockSize))};
    // Nodes met one after the other mostly share a block.
    if (mLast == nullptr || !(mLastKey == key))
    {
        auto found = mBlocks.find(key);
        if (found != mBlocks.end() && found->second.use != mUses.begin())
            mUses.splice(mUses.begin(), mUses, found->second.use);
        mLast = found != mBlocks.end() ? &found->second : &Load(key);
        mLastKey = key;
    }
    const Block& block = *mLast;
    if (!block.supported)
        return false;
    auto first = std::lower_bound(block.nodes.begin(), block.nodes.end(), std::make_pair(node, uint32_t(0)));
    for (auto i = first; i != block.nodes.end() && i->first == node; ++i)
        links.push_back(&block.records[i->second]);
    return !links.empty();
}

CRouteLinkBlocks::Block& CRouteLinkBlocks::Load(const Key& key)
{
    Block block;
    const double south = double(key.row) * mBlockSize, west = double(key.column) * mBlockSize;
    const CCoordinateRect area(CCoordinate(south + mBlockSize + kBlockMargin, west - kBlockMargin, 0.0),
                               CCoordinate(south - kBlockMargin, west + mBlockSize + kBlockMargin, 0.0));
    mLoadCount++;
    block.supported =
        key.layer->FindLinksInArea(area, [&](const std::vector<TransportLinkRecord>& rows)
                                   { block.records.insert(block.records.end(), rows.begin(), rows.end()); });
    const auto byID = [](const TransportLinkRecord& a, const TransportLinkRecord& b)
    { return a.linkID < b.linkID; };
    if (!std::is_sorted(block.records.begin(), block.records.end(), byID))
        std::sort(block.records.begin(), block.records.end(), byID);
    // One record per link, in case the layer's index lists one twice.
    block.records.erase(std::unique(block.records.begin(), block.records.end(),
                                    [](const TransportLinkRecord& a, const TransportLinkRecord& b)
                                    { return a.linkID == b.linkID; }),
                        block.records.end());
    block.nodes.reserve(2 * block.records.size());
    for (size_t i = 0; i < block.records.size(); i++)
    {
        const TransportLinkRecord& record = block.records[i];
        if (record.hasStart)
            block.nodes.emplace_back(record.link.startID, uint32_t(i));
        if (record.hasEnd && !(record.hasStart && record.link.endID == record.link.startID))
            block.nodes.emplace_back(record.link.endID, uint32_t(i));
    }
    // Records are in link id order, so the index of each node is too.
    std::sort(block.nodes.begin(), block.nodes.end());
    mLinkCount += block.records.size();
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
        mLinkCount -= oldest->second.records.size();
        if (mLast == &oldest->second)
            mLast = nullptr;
        mBlocks.erase(oldest);
    }
}

void CRouteLinkBlocks::Clear()
{
    mBlocks.clear();
    mUses.clear();
    mLast = nullptr;
    mLinkCount = 0;
}
