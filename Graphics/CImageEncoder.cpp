/*
 * Moves images between CImage and the codec's encoded bytes. Decoding tries the 16-bit grey reader
 * before the general one, and both results become a CImage through one helper. Failures come back
 * as empty images or empty data, which WriteToFile turns into a status.
 */
#include "CImageEncoder.h"

#include "CSkImageCodec.h"
#include "NFile.h"
#include "NFileUtilities.h"

namespace
{
CImage ToImage(CSkDecodedImage& decoded)
{
    return CImage(decoded.width, decoded.height, decoded.rowBytes, decoded.format, decoded.pixels);
}
} // namespace

NData CImageEncoder::EncodePNG(const CImage& image, const NUTI&) const
{
    NData png;
    // HasPixels guarantees that the codec can read every row the fields describe; it also rejects
    // format 0.
    if (!image.HasPixels() || image.HasFormat(kCImageFormatGray16))
        return png;
    CSkImageCodec::EncodePNG(image.GetData().GetBytes(), image.GetWidth(), image.GetHeight(),
                             image.GetRowBytes(), image.GetFormat(), png);
    return png;
}

bool CImageEncoder::DecodePNGGray16(const NData& data, CImage& out) const
{
    // Cleared first, so a failed decode leaves no earlier image in out.
    out = CImage();
    CSkDecodedImage decoded;
    if (data.IsEmpty() || !CSkImageCodec::DecodePNGGray16(data.GetBytes(), size_t(data.GetSize()), decoded))
        return false;
    out = ToImage(decoded);
    return out.IsValid();
}

CImage CImageEncoder::Decode(const NData& data) const
{
    CImage image;
    // Must come first: the general decoder yields format 4, which would lose the 16-bit samples.
    if (DecodePNGGray16(data, image))
        return image;
    CSkDecodedImage decoded;
    if (data.IsEmpty() || !CSkImageCodec::Decode(data.GetBytes(), size_t(data.GetSize()), decoded))
        return CImage();
    return ToImage(decoded);
}

CImage CImageEncoder::DecodeIcon(int32_t kind, const CImageIconReference& reference) const
{
    if (kind != 0 || reference.source == nullptr)
        return CImage();
    CImage icon = reference.source->GetIcon(reference.index);
    // The source's result is checked again here, so callers get a complete RGBA image or the empty
    // one.
    if (!icon.HasFormat(kCImageFormatRGBA32) || !icon.HasPixels())
        return CImage();
    return icon;
}

NStatus CImageEncoder::WriteToFile(const CImage& image, const NFile& file) const
{
    NData png = EncodePNG(image, file.GetUTI());
    if (png.IsEmpty())
        return kNErrNotSupported;
    return NFileUtilities::SetFileData(file, png);
}
