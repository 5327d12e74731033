/*
 * Holds pixel images and derives new ones from them. The field constructor settles row length and
 * storage, while the decoding constructors assign what CImageEncoder returns. Resizing and
 * cropping create a zero-filled image of the same format and draw into it through CCanvasSk. A
 * non-empty buffer is not proof of enough pixels, so HasPixels compares the data with the fields.
 */
#include "CImage.h"

#include "CCanvasSk.h"
#include "CImageEncoder.h"
#include "NFileUtilities.h"

#include <cmath>
#include <cstring>

CImage::CImage(int32_t width, int32_t height, int32_t rowBytes, CImageFormat format, const NData& data)
{
    int64_t bytesPerPixel = GetBitsPerPixel(format) / 8;
    if (width < 0 || height < 0 || rowBytes < 0)
        return;
    // The arithmetic is 64-bit so that large sizes are caught, not wrapped: 40000 by 20000 at 4
    // bytes needs 3,200,000,000 bytes, above INT32_MAX, and gives the empty image.
    int64_t row = rowBytes != 0 ? int64_t(rowBytes) : int64_t(width) * bytesPerPixel;
    if (row > INT32_MAX || row * height > INT32_MAX)
        return;
    mWidth = width;
    mHeight = height;
    mRowBytes = int32_t(row);
    mFormat = format;
    mData = data;
    // Supplied data is kept as it is, even when shorter than the fields imply. If the allocation
    // fails, the fields are reset too, so no size is left without storage.
    if (mData.IsEmpty() && row * height > 0 && !mData.SetSize(NIndex(row * height)))
        *this = CImage();
}

CImage::CImage(const NData& encoded) { *this = CImageEncoder().Decode(encoded); }

CImage::CImage(const NFile& file)
{
    NData data = NFileUtilities::GetFileData(file);
    if (!data.IsEmpty())
        *this = CImageEncoder().Decode(data);
}

// Rows may carry padding, so mRowBytes may exceed the pixel bytes but not fall short of them.
// Unknown formats have 0 bits per pixel and fail here.
bool CImage::HasPixels() const
{
    int64_t bytesPerPixel = GetBitsPerPixel() / 8;
    if (mWidth <= 0 || mHeight <= 0 || bytesPerPixel == 0 || int64_t(mRowBytes) < mWidth * bytesPerPixel)
        return false;
    return int64_t(mData.GetSize()) >= int64_t(mRowBytes) * mHeight;
}

int32_t CImage::GetBitsPerPixel(CImageFormat format)
{
    switch (format)
    {
    case kCImageFormatA8:
        return 8;
    case kCImageFormatGray16:
        return 16;
    case kCImageFormatRGB32:
    case kCImageFormatRGBA32:
        return 32;
    default:
        return 0;
    }
}

int32_t CImage::GetBitsPerComponent() const
{
    switch (mFormat)
    {
    case kCImageFormatA8:
    case kCImageFormatRGB32:
    case kCImageFormatRGBA32:
        return 8;
    case kCImageFormatGray16:
        return 16;
    default:
        return 0;
    }
}

CImage CImage::GetResized(const NSize& size) const
{
    int32_t width = int32_t(size.width), height = int32_t(size.height);
    if (width == mWidth && height == mHeight)
        return *this;
    CImage result(width, height, 0, mFormat);
    CCanvasSk canvas(&result);
    canvas.DrawImage(*this, result.GetBounds(), GetBounds());
    return result;
}

CImage CImage::GetCropped(const NRectangle& rect) const
{
    if (rect == GetBounds())
        return *this;
    CImage result(int32_t(rect.size.width), int32_t(rect.size.height), 0, mFormat);
    NRectangle part = rect.GetIntersection(GetBounds());
    if (part.size.width > 0.0f && part.size.height > 0.0f)
    {
        CCanvasSk canvas(&result);
        // Shifts the visible part into the result's coordinates: a 50 by 50 rectangle at x -10 on
        // a 100 by 100 image has a 40-wide part at x 0, drawn at x 10.
        NRectangle destination(part.origin.x - rect.GetMinX(), part.origin.y - rect.GetMinY(),
                               part.size.width, part.size.height);
        canvas.DrawImage(*this, destination, part);
    }
    return result;
}

void HalvePixels32(const uint8_t* source, int32_t sourceRowBytes, uint8_t* target, int32_t targetRowBytes,
                   int32_t width, int32_t height)
{
    // Averages four bytes at once: the shared bits plus half the differing ones. The mask stops a
    // bit shifted out of one byte from entering its neighbour. For 5 and 8 this is 0 + (13 >> 1) =
    // 6.
    auto average = [](uint32_t x, uint32_t y) { return (x & y) + (((x ^ y) >> 1) & 0x7F7F7F7Fu); };
    for (int32_t i = 0; i < height; i++)
    {
        // Width and height count target pixels, so the source must hold twice as many each way.
        const uint8_t* row0 = source + size_t(2 * i) * size_t(sourceRowBytes);
        const uint8_t* row1 = row0 + sourceRowBytes;
        uint8_t* out = target + size_t(i) * size_t(targetRowBytes);
        for (int32_t j = 0; j < width; j++)
        {
            uint32_t a, b, c, d;
            std::memcpy(&a, row0 + size_t(8 * j), 4);
            std::memcpy(&b, row0 + size_t(8 * j + 4), 4);
            std::memcpy(&c, row1 + size_t(8 * j), 4);
            std::memcpy(&d, row1 + size_t(8 * j + 4), 4);
            uint32_t value = average(average(a, b), average(c, d));
            std::memcpy(out + size_t(4 * j), &value, 4);
        }
    }
}
