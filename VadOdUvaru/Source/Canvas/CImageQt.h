// A QImage made from, or turned into, the framework's pixel image.
#pragma once

#include "CImage.h"
#include "NRectangle.h"
#include "NSize.h"

#include <QImage>

class CImageQt : public QImage
{
public:
    CImageQt() = default;
    explicit CImageQt(const QImage& image) : QImage(image) {}
    CImageQt(int width, int height, QImage::Format format) : QImage(width, height, format) {}
    explicit CImageQt(const CImage& image) : QImage(ToImage(image)) {}
    virtual ~CImageQt() = default;

    bool IsValid() const { return !isNull(); }
    NSize GetSize() const { return NSize(float(width()), float(height())); }
    NRectangle GetBounds() const { return NRectangle(GetSize()); }

    // Formats 3 and 4 keep their pixels with red and blue exchanged (Qt holds
    // 0xAARRGGBB words); an alpha mask becomes black of that coverage and
    // 16-bit grey becomes opaque grey. Anything else is the null image.
    static QImage ToImage(const CImage& image);

    // An opaque 32-bit image of format 3 (an empty image for a null one).
    static CImage ToCImage(const QImage& image);
};
