/*
 * Fills and orders the eight words of a key. The constructors go through Set or Clear, so no word
 * is left uninitialised, which the comparisons rely on.
 */
#include "NCacheKey.h"

#include "NDataDigest.h"

NCacheKey::NCacheKey() { Clear(); }

NCacheKey::NCacheKey(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6,
                     int32_t v7)
{
    Set(v0, v1, v2, v3, v4, v5, v6, v7);
}

NCacheKey::NCacheKey(int32_t a, int32_t b, int32_t c, int32_t d) { Set(a, 0, b, 0, c, 0, d, 0); }

NCacheKey::NCacheKey(const NHashable& value) { Set(int32_t(value.GetHash()), -1, -1, -1, -1, -1, -1, -1); }

NCacheKey::NCacheKey(const NData& data)
{
    NDigestMD5 digest = NDataDigest().GetMD5(data);
    int32_t words[4];
    for (int i = 0; i < 4; i++)
    {
        const uint8_t* p = digest.bytes + 4 * i;
        // The first byte is the highest: 01 02 03 04 gives 0x01020304. Widening to unsigned first
        // keeps a shift of a byte of 0x80 or more out of the sign bit of an int.
        words[i] = int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
    }
    Set(words[0], words[1], words[2], words[3], -1, -1, -1, -1);
}

void NCacheKey::Set(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6,
                    int32_t v7)
{
    mWords[0] = v0;
    mWords[1] = v1;
    mWords[2] = v2;
    mWords[3] = v3;
    mWords[4] = v4;
    mWords[5] = v5;
    mWords[6] = v6;
    mWords[7] = v7;
}

void NCacheKey::Clear()
{
    for (int32_t& word : mWords)
        word = -1;
}

// A key explicitly set to eight times -1 cannot be told from a cleared one and counts as empty.
bool NCacheKey::IsValid() const
{
    for (int32_t word : mWords)
    {
        if (word != -1)
            return true;
    }
    return false;
}

NComparison NCacheKey::Compare(const NCacheKey& other) const
{
    for (int i = 0; i < 8; i++)
    {
        // Being signed, an unused word (-1) sorts before 0 and above.
        if (mWords[i] != other.mWords[i])
            return mWords[i] < other.mWords[i] ? kNCompareLessThan : kNCompareGreaterThan;
    }
    return kNCompareEqualTo;
}
