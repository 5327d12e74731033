/*
 * Adapts two raster-layer routines to plain arguments, so callers need neither CSkBitmap nor
 * CSkPath. The blur wraps the caller's buffer in a bitmap and works on it directly. The arc is
 * built in a temporary path and read back as points.
 */
#include "CCanvasSupport.h"

#include "CSkPath.h"
#include "CSkRasterCanvas.h"

void CCanvasSupport::BlurPremultiplied(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                       uint32_t radius)
{
    CSkBitmap bitmap;
    bitmap.pixels = pixels;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rowBytes = rowBytes;
    // Format 4 has the value of kCImageFormatRGBA32, four bytes to a pixel.
    bitmap.format = 4;
    CSkRasterCanvas::BlurPremultiplied(bitmap, radius);
}

std::vector<std::pair<double, double>> CCanvasSupport::FlattenArcToPoint(double startX, double startY,
                                                                         double x1, double y1, double x2,
                                                                         double y2, double radius)
{
    CSkPath arc;
    arc.MoveTo(startX, startY);
    arc.ArcToTangent(x1, y1, x2, y2, radius);
    std::vector<std::pair<double, double>> points;
    arc.GetFlattenedPoints(points);
    // The path begins with the MoveTo point, which the caller already has, so it is dropped.
    if (!points.empty())
        points.erase(points.begin());
    return points;
}
