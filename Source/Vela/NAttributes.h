// Mix-in base holding a word of flag bits.
#pragma once

#include <cstdint>

using NBitfield = uint32_t;

class NAttributes
{
public:
    virtual ~NAttributes() = default;

    // attributes = set | (attributes & ~clear): clearing happens first, so a
    // bit that is both set and cleared ends up set.
    virtual void SetAttributes(NBitfield setThese, NBitfield clearThese = 0)
    {
        mAttributes = setThese | (mAttributes & ~clearThese);
    }

    void ClearAttributes(NBitfield clearThese) { SetAttributes(0, clearThese); }

    bool IsSet(NBitfield mask) const { return (mAttributes & mask) != 0; }

    NBitfield GetAttributes() const { return mAttributes; }

private:
    NBitfield mAttributes = 0;
};
