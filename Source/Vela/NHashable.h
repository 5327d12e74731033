// Mix-in base of values with a cached hash.
#pragma once

#include "NTypes.h"

class NHashable
{
public:
    virtual ~NHashable() = default;

    // The cached hash, computed when not yet known (0 means not computed, so a
    // contents that hashes to 0 is recomputed on every call).
    NHashCode GetHash() const
    {
        if (mHash == 0)
            mHash = CalculateHash();
        return mHash;
    }

    // Forgets the cached hash; every mutating operation calls it.
    void ClearHash() { mHash = 0; }

    virtual NHashCode CalculateHash() const = 0;

protected:
    NHashable() = default;
    NHashable(const NHashable&) = default;
    NHashable& operator=(const NHashable&) = default;

    // Lets a value hand over a hash it already knows (interned strings).
    void SetHash(NHashCode hash) const { mHash = hash; }

private:
    mutable NHashCode mHash = 0;
};
