/*
 * Converts pixels between the framework's images and Qt's by copying row by row, each side at its
 * own row length. ToImage chooses one Qt format per source format, while ToCImage first brings
 * whatever it gets to RGB32. Both use the same exchange of red and blue, and answer unusable input
 * or a failed creation with an empty image.
 */
#include "CImageQt.h"

#include <cstring>

namespace
{
// Exchanges bits 16-23 with bits 0-7 and leaves alpha and green, so 0x11223344 becomes 0x11443322.
// Applying it twice restores the pixel, which lets one function serve both directions.
inline uint32_t SwapRedBlue(uint32_t pixel)
{
    return (pixel & 0xFF00FF00u) | ((pixel & 0x00FF0000u) >> 16) | ((pixel & 0x000000FFu) << 16);
}
} // namespace

QImage CImageQt::ToImage(const CImage& image)
{
    if (!image.IsValid() || !image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return QImage();

    int width = image.GetWidth(), height = image.GetHeight();
    const uint8_t* source = image.GetData().GetBytes();
    int32_t sourceRow = image.GetRowBytes();

    switch (image.GetFormat())
    {
    case kCImageFormatRGB32:
    case kCImageFormatRGBA32:
    {
        QImage result(width, height,
                      image.GetFormat() == kCImageFormatRGBA32 ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
        if (result.isNull())
            return QImage();
        for (int y = 0; y < height; y++)
        {
            // The row length may exceed width * 4 through padding, and size_t takes the product
            // out of int arithmetic.
            const uint8_t* row = source + size_t(y) * size_t(sourceRow);
            uint32_t* target = reinterpret_cast<uint32_t*>(result.scanLine(y));
            for (int x = 0; x < width; x++)
            {
                uint32_t pixel;
                // memcpy reads the four bytes without requiring the source row to be aligned for
                // uint32_t.
                std::memcpy(&pixel, row + x * 4, 4);
                pixel = SwapRedBlue(pixel);
                // Format_RGB32 expects 0xFF in the top byte, whatever the source's fourth byte
                // holds.
                if (image.GetFormat() == kCImageFormatRGB32)
                    pixel |= 0xFF000000u;
                target[x] = pixel;
            }
        }
        return result;
    }

    case kCImageFormatA8:
    {
        QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
        if (result.isNull())
            return QImage();
        for (int y = 0; y < height; y++)
        {
            const uint8_t* row = source + size_t(y) * size_t(sourceRow);
            uint32_t* target = reinterpret_cast<uint32_t*>(result.scanLine(y));
            // Premultiplied black has zero colour at any coverage, so mask value 0x80 is simply
            // 0x80000000.
            for (int x = 0; x < width; x++)
                target[x] = uint32_t(row[x]) << 24;
        }
        return result;
    }

    case kCImageFormatGray16:
    {
        QImage result(width, height, QImage::Format_RGB32);
        if (result.isNull())
            return QImage();
        for (int y = 0; y < height; y++)
        {
            const uint8_t* row = source + size_t(y) * size_t(sourceRow);
            uint32_t* target = reinterpret_cast<uint32_t*>(result.scanLine(y));
            for (int x = 0; x < width; x++)
            {
                uint32_t grey = row[x * 2 + 1]; // the high byte of the little-endian sample
                // A sample of 0x1234 yields 0xFF121212; the low byte is dropped.
                target[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
            }
        }
        return result;
    }

    default:
        return QImage();
    }
}

CImage CImageQt::ToCImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return CImage();
    QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    int width = rgb.width(), height = rgb.height();
    CImage result(width, height, 0, kCImageFormatRGB32);
    if (!result.IsValid())
        return CImage();
    uint8_t* target = result.GetData().GetMutableBytes();
    int32_t targetRow = result.GetRowBytes();
    for (int y = 0; y < height; y++)
    {
        // constScanLine avoids detaching, which would deep-copy pixels shared with the caller's
        // image.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        uint8_t* out = target + size_t(y) * size_t(targetRow);
        for (int x = 0; x < width; x++)
        {
            uint32_t pixel = SwapRedBlue(row[x]);
            std::memcpy(out + x * 4, &pixel, 4);
        }
    }
    return result;
}
