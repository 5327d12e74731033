/*
 * Converts float and double rectangles between NVariant and the encoder's keyed form. Both widths
 * pass through the same four numbers, and mIsDouble remembers which width to rebuild. Encoding
 * goes from the variant through the constructor to EncodeSelf; decoding goes through DecodeSelf to
 * GetValue. RegisterClass ties both paths to one class name.
 */
#include "NRectangleX.h"

#include "NEncoder.h"
#include "NVariant.h"

namespace
{
// The order must match the indexes in Fill and the constructor arguments in GetValue.
constexpr const char* kKeys[] = {"x", "y", "width", "height"};

template <typename T> void Fill(std::array<NNumber, 4>& values, const NRectangleT<T>& value)
{
    values[0] = NNumber(value.origin.x);
    values[1] = NNumber(value.origin.y);
    values[2] = NNumber(value.size.width);
    values[3] = NNumber(value.size.height);
}
} // namespace

NRectangleX::NRectangleX(const NVariant& value)
{
    if (const NRectangle64* wide = value.GetValue<NRectangle64>())
    {
        Fill(mValues, *wide);
        mIsDouble = true;
    }
    else if (const NRectangle* narrow = value.GetValue<NRectangle>())
        Fill(mValues, *narrow);
}

void NRectangleX::EncodeSelf(NEncoder& encoder) const
{
    // The origin and size are written as they stand, so a negative width or height is kept.
    for (size_t n = 0; n < mValues.size(); n++)
        encoder.EncodeNumber(kKeys[n], mValues[n]);
    if (mIsDouble)
        encoder.EncodeBoolean("64", true);
}

void NRectangleX::DecodeSelf(NEncoder& encoder)
{
    mIsDouble = encoder.DecodeBoolean("64");
    for (size_t n = 0; n < mValues.size(); n++)
    {
        mValues[n] = encoder.DecodeNumber(kKeys[n]);
        // A single 64-bit component is enough to make the whole rectangle double, even without the
        // flag.
        if (mValues[n].GetType() == kNNumberFloat64)
            mIsDouble = true;
    }
}

NVariant NRectangleX::GetValue() const
{
    if (mIsDouble)
        return NVariant(NRectangleT<double>(mValues[0].GetFloat64(), mValues[1].GetFloat64(),
                                            mValues[2].GetFloat64(), mValues[3].GetFloat64()));
    return NVariant(NRectangleT<float>(mValues[0].GetFloat32(), mValues[1].GetFloat32(),
                                       mValues[2].GetFloat32(), mValues[3].GetFloat32()));
}

bool NRectangleX::RegisterClass()
{
    // The static initialiser runs once, even with concurrent callers, so repeated calls register
    // nothing more.
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NRectangle>() || value.IsType<NRectangle64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value)
        { NRectangleX(value).EncodeSelf(encoder); };
        info.decode = [](NEncoder& encoder)
        {
            NRectangleX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NRectangle", info);
        return true;
    }();
    return registered;
}
