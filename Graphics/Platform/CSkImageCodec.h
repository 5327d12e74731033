// Image codecs of the drawing layer: PNG over libpng, JPEG over
// libjpeg-turbo and BMP of our own decode to premultiplied RGBA; PNG
// encoding of the alpha, opaque RGB and premultiplied RGBA formats.
//
// Every size read from outside is checked before anything is allocated:
// each dimension at most kMaxDimension, at most kMaxPixels pixels, and row
// and image byte counts computed in 64 bits.
#pragma once

#include "NData.h"

#include <cstddef>
#include <cstdint>

struct CSkDecodedImage
{
    NData pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t format = 0;
};

class CSkImageCodec
{
public:
    static constexpr int64_t kMaxDimension = 16384;
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    // True when a width and height may be allocated at that many bytes a pixel.
    static bool IsAllowedSize(int64_t width, int64_t height, int64_t bytesPerPixel);

    // A 16-bit greyscale PNG without alpha into format 2 (little-endian
    // samples); false for any other data, PNG or not.
    static bool DecodePNGGray16(const uint8_t* data, size_t size, CSkDecodedImage& image);

    // PNG, JPEG or BMP, picked by the contents, into format 4; false for
    // anything else (GIF and ICO included) or a damaged file.
    static bool Decode(const uint8_t* data, size_t size, CSkDecodedImage& image);

    static bool DecodePNG(const uint8_t* data, size_t size, CSkDecodedImage& image);
    static bool DecodeJPEG(const uint8_t* data, size_t size, CSkDecodedImage& image);
    static bool DecodeBMP(const uint8_t* data, size_t size, CSkDecodedImage& image);

    // PNG bytes of pixels in format 1 (grey and alpha, grey 0), 3 (RGB) or
    // 4 (RGBA, unpremultiplied; RGB when every pixel is opaque); false for
    // other formats.
    static bool EncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                          int32_t format, NData& png);
};
