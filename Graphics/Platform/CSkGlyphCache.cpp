/*
 * Rasterises glyph outlines with AGG into 8-bit coverage masks and keeps them in a cache bounded
 * by bytes. A list holds the entries, most recently used first, and a hash map points into it; the
 * list, the map and the running byte total change together under one mutex. Find reports the
 * misses, Render fills one without touching the lock or the cache, and Insert stores the result
 * and returns the mask to use. Masks are held by shared pointers, so evicting an entry does not
 * free a mask that a caller still holds.
 */
#include "CSkGlyphCache.h"

#include "CSkTypeface.h"

#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <cmath>
#include <cstring>

CSkGlyphCache& CSkGlyphCache::Get()
{
    // Kept until the process ends, like the font provider: canvases on
    // other threads may still draw while static objects are destroyed.
    static CSkGlyphCache* sCache = new CSkGlyphCache();
    return *sCache;
}

size_t CSkGlyphCache::KeyHash::operator()(const CSkGlyphKey& key) const
{
    // The shifted fields may overlap, so different keys can hash alike; operator== then tells them
    // apart. The last shifts and the multiplication spread high bits into the low ones.
    uint64_t h = key.typeface * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(key.codePoint) << 20) ^ (uint64_t(key.size) << 40) ^ (uint64_t(key.phaseX) << 4) ^
         (uint64_t(key.phaseY) << 8) ^ uint64_t(key.antiAlias);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return size_t(h);
}

void CSkGlyphCache::SetCapacity(size_t bytes)
{
    std::lock_guard<std::mutex> guard(mLock);
    mCapacity.store(bytes, std::memory_order_relaxed);
    Trim();
}

size_t CSkGlyphCache::GetCapacity() { return mCapacity.load(std::memory_order_relaxed); }

size_t CSkGlyphCache::GetSize()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSize;
}

size_t CSkGlyphCache::GetCount()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mEntries.size();
}

void CSkGlyphCache::Clear()
{
    std::lock_guard<std::mutex> guard(mLock);
    mIndex.clear();
    mEntries.clear();
    mSize = 0;
}

void CSkGlyphCache::Find(const CSkGlyphKey* keys, size_t count, std::shared_ptr<const CSkGlyphMask>* masks)
{
    std::lock_guard<std::mutex> guard(mLock);
    for (size_t i = 0; i < count; i++)
    {
        auto found = mIndex.find(keys[i]);
        if (found == mIndex.end())
        {
            masks[i].reset();
            continue;
        }
        // Splicing relinks the node without invalidating its iterator, so the map needs no update.
        if (found->second != mEntries.begin())
            mEntries.splice(mEntries.begin(), mEntries, found->second);
        masks[i] = found->second->mask;
    }
}

std::shared_ptr<const CSkGlyphMask> CSkGlyphCache::Insert(const CSkGlyphKey& key,
                                                          std::shared_ptr<const CSkGlyphMask> mask)
{
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mIndex.find(key);
    if (found != mIndex.end())
        return found->second->mask;
    // A mask larger than the whole budget is handed back uncached, since adding it would evict
    // everything. Each mask costs at least 64, so a capacity of 0 stores none.
    if (mask == nullptr || mask->GetCost() > mCapacity)
        return mask;
    mEntries.push_front(Entry{key, mask});
    mIndex.emplace(key, mEntries.begin());
    mSize += mask->GetCost();
    Trim();
    return mask;
}

// The caller must hold mLock, which is not recursive. Entries leave from the back until the total
// fits.
void CSkGlyphCache::Trim()
{
    while (mSize > mCapacity && !mEntries.empty())
    {
        const Entry& last = mEntries.back();
        mSize -= last.mask->GetCost();
        // The key lives inside the list node, so the map entry must go before pop_back destroys
        // it.
        mIndex.erase(last.key);
        mEntries.pop_back();
    }
}

std::shared_ptr<const CSkGlyphMask> CSkGlyphCache::Render(CSkTypeface& typeface, const CSkGlyphKey& key)
{
    auto mask = std::make_shared<CSkGlyphMask>();
    CSkPath outline;
    typeface.GetGlyphOutline(key.codePoint, outline);
    CSkRect bounds;
    if (outline.IsEmpty() || !outline.GetBounds(bounds))
        return mask;

    // The outline scaled to the device size and shifted by the phase, in a
    // box of whole pixels with a pixel to spare on every side.
    double scale = (double(key.size) / 64.0) / typeface.GetUnitsPerEm();
    double px = double(key.phaseX) / kPhases, py = double(key.phaseY) / kPhases;
    // At size 640 (10 pixels), 1000 units per em and phaseX 1, bounds from 50 to 550 become 0.75
    // to 5.75, giving left -1, right 7 and width 8.
    int left = int(std::floor(bounds.left * scale + px)) - 1;
    int top = int(std::floor(bounds.top * scale + py)) - 1;
    int right = int(std::ceil(bounds.right * scale + px)) + 1;
    int bottom = int(std::ceil(bounds.bottom * scale + py)) + 1;
    int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0)
        return mask;

    mask->left = left;
    mask->top = top;
    mask->width = width;
    mask->height = height;
    mask->coverage.assign(size_t(width) * size_t(height), 0);

    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
    ras.clip_box(0, 0, width, height);
    ras.filling_rule(agg::fill_non_zero);
    if (key.antiAlias)
        ras.gamma(agg::gamma_none());
    else
        ras.gamma(agg::gamma_threshold(0.5));
    // Scales first, then moves the box's corner to (0, 0): with left -1, the edge at 0.75 lands at
    // 1.75.
    agg::trans_affine placement =
        agg::trans_affine_scaling(scale) * agg::trans_affine_translation(px - left, py - top);
    agg::conv_transform<agg::path_storage> placed(outline.GetStorage(), placement);
    // Curves are flattened after the transform, so their subdivision suits the device size.
    agg::conv_curve<decltype(placed)> flat(placed);
    ras.add_path(flat);
    if (ras.rewind_scanlines())
    {
        agg::scanline_u8 sl;
        sl.reset(ras.min_x(), ras.max_x());
        while (ras.sweep_scanline(sl))
        {
            int y = sl.y();
            if (y < 0 || y >= height)
                continue;
            unsigned spans = sl.num_spans();
            for (auto span = sl.begin(); spans != 0; spans--, ++span)
            {
                int x = span->x, length = int(span->len);
                if (x < 0 || x + length > width)
                    continue;
                std::memcpy(mask->coverage.data() + size_t(y) * size_t(width) + size_t(x), span->covers,
                            size_t(length));
            }
        }
    }
    return mask;
}
