// Turns encoded bytes into images and images into PNG bytes.
#pragma once

#include "CImage.h"
#include "CImageIconSource.h"
#include "NData.h"
#include "NUTI.h"

class NFile;

class CImageEncoder
{
public:
    CImageEncoder() = default;
    virtual ~CImageEncoder() = default;

    // PNG bytes whatever the type; empty for formats 0 and 2.
    NData EncodePNG(const CImage& image, const NUTI& type = NUTI()) const;

    // A 16-bit greyscale PNG as format 2, else PNG, JPEG or BMP as format 4;
    // the empty image for anything else.
    CImage Decode(const NData& data) const;

    // True when out holds the 16-bit greyscale PNG of the data.
    bool DecodePNGGray16(const NData& data, CImage& out) const;

    // An icon as a format-4 image; kind 0 is the only kind.
    CImage DecodeIcon(int32_t kind, const CImageIconReference& reference) const;

    // Writes the PNG bytes of the image; an image that cannot be encoded
    // writes nothing and gives kNErrNotSupported.
    NStatus WriteToFile(const CImage& image, const NFile& file) const;
};
