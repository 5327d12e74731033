// A fixed-size key of eight 32-bit words, cheap to copy and compare; -1 marks
// a word that carries nothing.
#pragma once

#include <cstring>

#include "NData.h"
#include "NHashable.h"

#include <cstdint>

class NCacheKey
{
public:
    // All words unused.
    NCacheKey();

    NCacheKey(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7);

    // Stored as a, 0, b, 0, c, 0, d, 0.
    NCacheKey(int32_t a, int32_t b, int32_t c, int32_t d);

    // Word 0 is the hash; the rest unused.
    explicit NCacheKey(const NHashable& value);

    // Words 0 to 3 are the MD5 digest of the bytes read as big-endian words;
    // the rest unused.
    explicit NCacheKey(const NData& data);

    virtual ~NCacheKey() = default;

    NCacheKey(const NCacheKey&) = default;
    NCacheKey& operator=(const NCacheKey&) = default;

    void Set(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7);
    void Clear();

    int32_t GetWord(int index) const { return mWords[index]; }

    // True when at least one word is set; IsEmpty is its negation.
    bool IsValid() const;
    bool IsEmpty() const { return !IsValid(); }

    // Word by word as signed values; the first difference decides.
    NComparison Compare(const NCacheKey& other) const;

    // Equal words, compared at once: the hashed caches compare on every look-up.
    bool operator==(const NCacheKey& other) const
    {
        return std::memcmp(mWords, other.mWords, sizeof(mWords)) == 0;
    }
    bool operator!=(const NCacheKey& other) const { return !(*this == other); }
    bool operator<(const NCacheKey& other) const { return Compare(other) < 0; }

private:
    int32_t mWords[8];
};
