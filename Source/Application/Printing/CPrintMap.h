// Prints a map view as it is shown, scaled to fit one page with its aspect
// kept, centred, inside a one-unit black frame.
#pragma once

#include "CPrintJob.h"

class CImage;
class CMapView;

class CPrintMap : public CPrintJob
{
    Q_OBJECT

public:
    // The view is not owned.
    explicit CPrintMap(CMapView* mapView);
    ~CPrintMap() override = default;

    NStatus PrintPage(CCanvas* canvas, const NRectangle& page, int32_t pageNumber) override;

    // The image drawn into the page with its frame.
    static void DrawFitted(CCanvas* canvas, const CImage& image, const NRectangle& page);

    // The largest rectangle of the image's aspect inside the page, centred.
    static NRectangle FitImage(const NSize& image, const NRectangle& page);

private:
    CMapView* mMapView;
};
