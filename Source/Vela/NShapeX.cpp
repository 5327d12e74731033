/*
 * Converts shapes between variants and archives by way of two flat arrays, one of coordinates and
 * one of loop starts, beside a flag for the precision. Encoding runs from a variant through the
 * constructor to EncodeSelf. Decoding runs through DecodeSelf to GetValue, which rebuilds the
 * shape with MakeShape. RegisterClass hands both paths to NEncoder under the name "NShape".
 */
#include "NShapeX.h"

#include "NEncoder.h"

namespace
{
template <typename T> NShapeT<T> MakeShape(const NArray& points, const NArray& loops)
{
    // The coordinates 1, 2, 3, 4, 5 give the points (1, 2) and (3, 4), as SetCoordinates drops the
    // unpaired 5. Loop starts are copied without a check against the points.
    NShapeT<T> shape;
    std::vector<T> coordinates;
    coordinates.reserve(size_t(points.GetSize()));
    for (NIndex n = 0; n < points.GetSize(); n++)
    {
        if constexpr (std::is_same_v<T, double>)
            coordinates.push_back(points.GetFloat64(n));
        else
            coordinates.push_back(points.GetFloat32(n));
    }
    shape.SetCoordinates(coordinates);
    shape.loops.reserve(size_t(loops.GetSize()));
    for (NIndex n = 0; n < loops.GetSize(); n++)
        shape.loops.push_back(loops.GetInt32(n));
    return shape;
}
} // namespace

NShapeX::NShapeX(const NVariant& value)
{
    if (const NShape64* wide = value.GetValue<NShape64>())
    {
        mIsDouble = true;
        mPoints = NArray(wide->GetCoordinates());
        mLoops = NArray(wide->loops);
    }
    else if (const NShape* narrow = value.GetValue<NShape>())
    {
        mPoints = NArray(narrow->GetCoordinates());
        mLoops = NArray(narrow->loops);
    }
}

void NShapeX::EncodeSelf(NEncoder& encoder) const
{
    encoder.EncodeBoolean("64", mIsDouble);
    encoder.EncodeObject("points", NVariant(mPoints));
    encoder.EncodeObject("loops", NVariant(mLoops));
}

void NShapeX::DecodeSelf(NEncoder& encoder)
{
    mIsDouble = encoder.DecodeBoolean("64");
    NVariant points = encoder.DecodeValue("points");
    NVariant loops = encoder.DecodeValue("loops");
    // An entry that is not an array is replaced by an empty one, so GetValue can still build a
    // shape, with no points or no loops.
    mPoints = points.IsType<NArray>() ? *points.GetValue<NArray>() : NArray();
    mLoops = loops.IsType<NArray>() ? *loops.GetValue<NArray>() : NArray();
}

NVariant NShapeX::GetValue() const
{
    if (mIsDouble)
        return NVariant(MakeShape<double>(mPoints, mLoops));
    return NVariant(MakeShape<float>(mPoints, mLoops));
}

bool NShapeX::RegisterClass()
{
    static const bool registered = []
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value)
        { return value.IsType<NShape>() || value.IsType<NShape64>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value) { NShapeX(value).EncodeSelf(encoder); };
        info.decode = [](NEncoder& encoder)
        {
            NShapeX archived;
            archived.DecodeSelf(encoder);
            return archived.GetValue();
        };
        NEncoder::RegisterClass("NShape", info);
        return true;
    }();
    return registered;
}
