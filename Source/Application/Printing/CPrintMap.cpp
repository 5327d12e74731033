/*
 * Renders the map view into an image and paints it on the page, reporting success even when there
 * is nothing to draw. The page number is ignored, so each page asked for shows the whole map.
 */
#include "CPrintMap.h"

#include "CCanvas.h"
#include "CImage.h"
#include "CMapView.h"
#include "NColor.h"

CPrintMap::CPrintMap(CMapView* mapView) : mMapView(mapView) {}

NStatus CPrintMap::PrintPage(CCanvas* canvas, const NRectangle& page, int32_t)
{
    CImage image;
    if (mMapView != nullptr)
        mMapView->RenderImage(image);
    DrawFitted(canvas, image, page);
    return kNoErr;
}

NRectangle CPrintMap::FitImage(const NSize& image, const NRectangle& page)
{
    // Keeps the divisions below away from zero; the result is an empty rectangle at the page's
    // origin.
    if (image.width <= 0.0f || image.height <= 0.0f)
        return NRectangle(page.origin, NSize());
    const float aspect = image.width / image.height;
    float width = page.size.width;
    float height = page.size.width / aspect;
    // The full page width is tried first. A 400 by 200 image on a 300 by 600 page becomes 300 by
    // 150, with its top at 225. On a 600 by 200 page the full width would need a height of 300, so
    // it becomes 400 by 200, with its left at 100.
    if (height > page.size.height)
    {
        height = page.size.height;
        width = aspect * page.size.height;
    }
    return NRectangle(page.origin.x + (page.size.width - width) * 0.5f,
                      page.origin.y + (page.size.height - height) * 0.5f, width, height);
}

void CPrintMap::DrawFitted(CCanvas* canvas, const CImage& image, const NRectangle& page)
{
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const NRectangle fitted = FitImage(NSize(float(image.GetWidth()), float(image.GetHeight())), page);
    canvas->SetLineWidth(1.0f);
    canvas->SetStrokeColor(NColor(0.0f, 0.0f, 0.0f, 1.0f));
    canvas->DrawImage(image, fitted);
    // Stroked after the image, which would otherwise cover the inner half of the line.
    canvas->StrokeRect(fitted);
}
