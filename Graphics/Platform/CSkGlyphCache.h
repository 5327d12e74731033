// Coverage masks of rasterised glyphs, shared by every canvas and thread:
// one mask per typeface, device text size, quarter-pixel position and
// anti-alias setting, kept in least-recently-used order within a byte budget.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CSkTypeface;

// The coverage of one glyph; its top-left pixel lies at (left, top) from the
// whole-pixel origin the glyph was placed at.
struct CSkGlyphMask
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;

    size_t GetCost() const { return coverage.size() + 64; }
};

struct CSkGlyphKey
{
    uint64_t typeface = 0;
    uint32_t codePoint = 0;
    uint32_t size = 0; // device text size in 1/64 pixel
    uint8_t phaseX = 0;
    uint8_t phaseY = 0;
    bool antiAlias = true;

    bool operator==(const CSkGlyphKey& other) const
    {
        return typeface == other.typeface && codePoint == other.codePoint && size == other.size &&
               phaseX == other.phaseX && phaseY == other.phaseY && antiAlias == other.antiAlias;
    }
};

class CSkGlyphCache
{
public:
    // Glyph origins are placed to this fraction of a device pixel.
    static constexpr int kPhases = 4;

    // Text larger than this (device pixels) is filled from its outlines.
    static constexpr double kMaxTextSize = 256.0;

    static constexpr size_t kDefaultCapacity = 4u << 20;

    static CSkGlyphCache& Get();

    // The byte budget; 0 turns the cache off, and text is then filled from
    // its outlines.
    void SetCapacity(size_t bytes);
    size_t GetCapacity();
    size_t GetSize();
    size_t GetCount();
    void Clear();

    // Looks up the masks of the keys (null where missing), under one lock.
    void Find(const CSkGlyphKey* keys, size_t count, std::shared_ptr<const CSkGlyphMask>* masks);

    // Adds a mask and returns the one kept for the key (an earlier one when
    // another thread added it first).
    std::shared_ptr<const CSkGlyphMask> Insert(const CSkGlyphKey& key,
                                               std::shared_ptr<const CSkGlyphMask> mask);

    // Rasterises the glyph of the typeface for the key.
    static std::shared_ptr<const CSkGlyphMask> Render(CSkTypeface& typeface, const CSkGlyphKey& key);

private:
    CSkGlyphCache() = default;

    struct KeyHash
    {
        size_t operator()(const CSkGlyphKey& key) const;
    };
    struct Entry
    {
        CSkGlyphKey key;
        std::shared_ptr<const CSkGlyphMask> mask;
    };

    void Trim();

    std::mutex mLock;
    std::atomic<size_t> mCapacity{kDefaultCapacity};
    size_t mSize = 0;
    std::list<Entry> mEntries; // most recently used first
    std::unordered_map<CSkGlyphKey, std::list<Entry>::iterator, KeyHash> mIndex;
};
