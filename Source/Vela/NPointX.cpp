/*
 * Archives points of both precisions under one class name. A point variant is unpacked into two
 * boxed numbers and a precision flag, which are written or read by key, and GetValue rebuilds a
 * point of the matching type from them.
 */
#include "NPointX.h"

#include "NEncoder.h"
#include "NVariant.h"

namespace
{
// In the order of mValues. The names are part of the archive format, so changing one makes
// existing archives unreadable.
constexpr const char* kKeys[] = {"x", "y"};

template <typename T> void Fill(std::array<NNumber, 2>& values, const NPointT<T>& value)
{
    values[0] = NNumber(value.x);
    values[1] = NNumber(value.y);
}
} // namespace

NPointX::NPointX(const NVariant& value)
{
    if (const NPoint64* wide = value.GetValue<NPoint64>())
    {
        Fill(mValues, *wide);
        mIsDouble = true;
    }
    else if (const NPoint* narrow = value.GetValue<NPoint>())
        Fill(mValues, *narrow);
}

void NPointX::EncodeSelf(NEncoder& encoder) const
{
    for (size_t n = 0; n < mValues.size(); n++)
        encoder.EncodeNumber(kKeys[n], mValues[n]);
    // Written for a double point only, so DecodeSelf relies on a missing key reading as false.
    if (mIsDouble)
        encoder.EncodeBoolean("64", true);
}

void NPointX::DecodeSelf(NEncoder& encoder)
{
    mIsDouble = encoder.DecodeBoolean("64");
    for (size_t n = 0; n < mValues.size(); n++)
    {
        mValues[n] = encoder.DecodeNumber(kKeys[n]);
        // A coordinate that was read as a double widens the whole point even without the flag, so
        // GetValue does not cut it down to float.
        if (mValues[n].GetType() == kNNumberFloat64)
            mIsDouble = true;
    }
}

NVariant NPointX::GetValue() const
{
    if (mIsDouble)
        return NVariant(NPointT<double>(mValues[0].GetFloat64(), mValues[1].GetFloat64()));
    return NVariant(NPointT<float>(mValues[0].GetFloat32(), mValues[1].GetFloat32()));
}

bool NPointX::RegisterClass()
{
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NPoint>() || value.IsType<NPoint64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value) { NPointX(value).EncodeSelf(encoder); };
        // Returns the plain point rather than an NPointX, so callers get back the type they
        // encoded.
        info.decode = [](NEncoder& encoder)
        {
            NPointX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NPoint", info);
        return true;
    }();
    return registered;
}
