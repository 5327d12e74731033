// A pixel image: rows top to bottom of a format, in an NData shared by
// copies until one is changed.
#pragma once

#include "NData.h"
#include "NRectangle.h"
#include "NSize.h"

#include <cstdint>

class NFile;

using CImageFormat = int32_t;

inline constexpr CImageFormat kCImageFormatNone = 0;
inline constexpr CImageFormat kCImageFormatA8 = 1;
inline constexpr CImageFormat kCImageFormatGray16 = 2;
inline constexpr CImageFormat kCImageFormatRGB32 = 3;
inline constexpr CImageFormat kCImageFormatRGBA32 = 4;

class CImage
{
public:
    CImage() = default;

    // A row bytes of 0 becomes width times the bytes of a pixel; empty data
    // is sized to row bytes times height zero bytes. Sizes that are negative
    // or too large for the framework's data give the empty image.
    CImage(int32_t width, int32_t height, int32_t rowBytes, CImageFormat format, const NData& data = NData());

    // Decoded bytes, or the decoded contents of a file.
    explicit CImage(const NData& encoded);
    explicit CImage(const NFile& file);

    CImage(const CImage& other) = default;
    CImage& operator=(const CImage& other) = default;
    virtual ~CImage() = default;

    void Assign(const CImage& other) { *this = other; }

    bool IsValid() const { return !mData.IsEmpty(); }
    bool HasFormat(CImageFormat format) const { return mFormat == format; }

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetRowBytes() const { return mRowBytes; }
    CImageFormat GetFormat() const { return mFormat; }
    const NData& GetData() const { return mData; }
    NData& GetData() { return mData; }

    // True when the data holds every row the fields describe.
    bool HasPixels() const;

    int32_t GetBitsPerPixel() const { return GetBitsPerPixel(mFormat); }
    int32_t GetBitsPerComponent() const;
    static int32_t GetBitsPerPixel(CImageFormat format);

    NSize GetSize() const { return NSize(float(mWidth), float(mHeight)); }
    NRectangle GetBounds() const { return NRectangle(GetSize()); }

    // The image drawn scaled into a new one of the size (truncated), or a
    // copy when that is its own size.
    CImage GetResized(const NSize& size) const;

    // The part inside the rectangle in a new image of the rectangle's size
    // (outside parts transparent), or a copy for the image's own bounds.
    CImage GetCropped(const NRectangle& rect) const;

private:
    NData mData;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mRowBytes = 0;
    CImageFormat mFormat = kCImageFormatNone;
};

// Halves 32-bit pixels: each target pixel is the byte-wise floor average of
// a two-by-two block of source pixels (row lengths in bytes).
void HalvePixels32(const uint8_t* source, int32_t sourceRowBytes, uint8_t* target, int32_t targetRowBytes,
                   int32_t width, int32_t height);
