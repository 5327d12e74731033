/*
 * Converts transforms to and from their archive form through six NNumbers, which remember whether
 * they hold a float or a double. Encoding goes from variant to numbers to a flag and an array;
 * decoding goes back the same way. RegisterClass connects both directions to the archiver, so
 * callers handle plain transform variants and NTransformX serves as a temporary.
 */
#include "NTransformX.h"

#include "NArray.h"
#include "NEncoder.h"

NTransformX::NTransformX(const NVariant& value)
{
    if (const NTransform64* wide = value.GetValue<NTransform64>())
    {
        for (size_t n = 0; n < mValues.size(); n++)
            mValues[n] = NNumber(wide->values[n]);
    }
    else if (const NTransform* narrow = value.GetValue<NTransform>())
    {
        for (size_t n = 0; n < mValues.size(); n++)
            mValues[n] = NNumber(narrow->values[n]);
    }
}

void NTransformX::EncodeSelf(NEncoder& encoder) const
{
    // Numbers taken from one transform share a type. In a mixed set, a single number that is not a
    // double makes the whole array float.
    bool isDouble = true;
    for (const NNumber& value : mValues)
        isDouble = isDouble && value.GetType() == kNNumberFloat64;

    NArray values;
    for (const NNumber& value : mValues)
        values.AppendValue(isDouble ? NVariant(value.GetFloat64()) : NVariant(value.GetFloat32()));
    encoder.EncodeBoolean("64", isDouble);
    encoder.EncodeObject("2x3", NVariant(values));
}

void NTransformX::DecodeSelf(NEncoder& encoder)
{
    bool isDouble = encoder.DecodeBoolean("64");
    NVariant held = encoder.DecodeValue("2x3");
    const NArray* values = held.GetValue<NArray>();
    // Without an array the numbers keep their earlier values.
    if (values == nullptr)
        return;
    // Stops at the shorter of the two: an array of four sets the first four numbers and leaves the
    // last two as they were, while a seventh element is ignored.
    for (NIndex n = 0; n < NIndex(mValues.size()) && n < values->GetSize(); n++)
    {
        if (isDouble)
            mValues[size_t(n)] = NNumber(values->GetFloat64(n));
        else
            mValues[size_t(n)] = NNumber(values->GetFloat32(n));
    }
}

NVariant NTransformX::GetValue() const
{
    // One double is enough here, unlike in EncodeSelf, so a short array decoded as doubles still
    // gives the double form.
    bool isDouble = false;
    for (const NNumber& value : mValues)
        isDouble = isDouble || value.GetType() == kNNumberFloat64;

    if (isDouble)
    {
        NTransform64 result;
        for (size_t n = 0; n < mValues.size(); n++)
            result.values[n] = mValues[n].GetFloat64();
        return NVariant(result);
    }
    NTransform result;
    for (size_t n = 0; n < mValues.size(); n++)
        result.values[n] = mValues[n].GetFloat32();
    return NVariant(result);
}

bool NTransformX::RegisterClass()
{
    // The initializer of a local static runs once, even when several threads call this together;
    // later calls just return the stored result.
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NTransform>() || value.IsType<NTransform64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value)
        { NTransformX(value).EncodeSelf(encoder); };
        info.decode = [](NEncoder& encoder)
        {
            NTransformX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NTransform", info);
        return true;
    }();
    return registered;
}
