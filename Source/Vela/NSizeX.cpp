/*
 * Converts sizes between variants and archives, holding width and height as two numbers beside a
 * double-precision flag. Encoding fills them from a variant and writes them; decoding reads them
 * back and GetValue rebuilds the float or double size. RegisterClass gives both directions to
 * NEncoder as "NSize".
 */
#include "NSizeX.h"

#include "NEncoder.h"
#include "NVariant.h"

namespace
{
// Entry n names mValues[n], so this order must match the one Fill writes.
constexpr const char* kKeys[] = {"width", "height"};

template <typename T> void Fill(std::array<NNumber, 2>& values, const NSizeT<T>& value)
{
    values[0] = NNumber(value.width);
    values[1] = NNumber(value.height);
}
} // namespace

NSizeX::NSizeX(const NVariant& value)
{
    if (const NSize64* wide = value.GetValue<NSize64>())
    {
        Fill(mValues, *wide);
        mIsDouble = true;
    }
    else if (const NSize* narrow = value.GetValue<NSize>())
        Fill(mValues, *narrow);
}

void NSizeX::EncodeSelf(NEncoder& encoder) const
{
    for (size_t n = 0; n < mValues.size(); n++)
        encoder.EncodeNumber(kKeys[n], mValues[n]);
    // Float sizes get no "64" entry at all.
    if (mIsDouble)
        encoder.EncodeBoolean("64", true);
}

void NSizeX::DecodeSelf(NEncoder& encoder)
{
    mIsDouble = encoder.DecodeBoolean("64");
    for (size_t n = 0; n < mValues.size(); n++)
    {
        mValues[n] = encoder.DecodeNumber(kKeys[n]);
        // One double component makes the whole size a double, so a float width beside a double
        // height loses nothing of the height.
        if (mValues[n].GetType() == kNNumberFloat64)
            mIsDouble = true;
    }
}

NVariant NSizeX::GetValue() const
{
    if (mIsDouble)
        return NVariant(NSizeT<double>(mValues[0].GetFloat64(), mValues[1].GetFloat64()));
    return NVariant(NSizeT<float>(mValues[0].GetFloat32(), mValues[1].GetFloat32()));
}

bool NSizeX::RegisterClass()
{
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NSize>() || value.IsType<NSize64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value) { NSizeX(value).EncodeSelf(encoder); };
        info.decode = [](NEncoder& encoder)
        {
            NSizeX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NSize", info);
        return true;
    }();
    return registered;
}
