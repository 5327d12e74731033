/*
 * Converts a variant holding a float or double vector to and from its archived form. Both widths
 * share one pair of numbers, and mIsDouble remembers which vector type GetValue must build.
 * RegisterClass connects the encoder to this class through three callbacks.
 */
#include "NVectorX.h"

#include "NEncoder.h"
#include "NVariant.h"

namespace
{
constexpr const char* kKeys[] = {"x", "y"};

template <typename T> void Fill(std::array<NNumber, 2>& values, const NVectorT<T>& value)
{
    values[0] = NNumber(value.x);
    values[1] = NNumber(value.y);
}
} // namespace

NVectorX::NVectorX(const NVariant& value)
{
    // GetValue matches the exact held type, so at most one branch applies; with any other value
    // neither fills the numbers.
    if (const NVector64* wide = value.GetValue<NVector64>())
    {
        Fill(mValues, *wide);
        mIsDouble = true;
    }
    else if (const NVector* narrow = value.GetValue<NVector>())
        Fill(mValues, *narrow);
}

void NVectorX::EncodeSelf(NEncoder& encoder) const
{
    for (size_t n = 0; n < mValues.size(); n++)
        encoder.EncodeNumber(kKeys[n], mValues[n]);
    // The flag is written only for double vectors, so float archives hold just x and y.
    if (mIsDouble)
        encoder.EncodeBoolean("64", true);
}

void NVectorX::DecodeSelf(NEncoder& encoder)
{
    mIsDouble = encoder.DecodeBoolean("64");
    for (size_t n = 0; n < mValues.size(); n++)
    {
        mValues[n] = encoder.DecodeNumber(kKeys[n]);
        // One double component is enough to make the whole vector double, even when the flag did
        // not say so.
        if (mValues[n].GetType() == kNNumberFloat64)
            mIsDouble = true;
    }
}

NVariant NVectorX::GetValue() const
{
    if (mIsDouble)
        return NVariant(NVectorT<double>(mValues[0].GetFloat64(), mValues[1].GetFloat64()));
    return NVariant(NVectorT<float>(mValues[0].GetFloat32(), mValues[1].GetFloat32()));
}

bool NVectorX::RegisterClass()
{
    // The static's initialiser runs once, so repeated calls register nothing again and return the
    // stored result.
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NVector>() || value.IsType<NVector64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value) { NVectorX(value).EncodeSelf(encoder); };
        info.decode = [](NEncoder& encoder)
        {
            NVectorX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NVector", info);
        return true;
    }();
    return registered;
}
