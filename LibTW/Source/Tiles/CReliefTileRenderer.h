// The relief tile renderer (kind 2): turns the stored elevation raster of
// exactly the tile's location into a height-coloured tile, hill-shaded with
// light from the north-west. Samples are signed 16-bit metres; the colouring
// works on e = 3 x sample. Relief tiles never go to the disk cache.
#pragma once

#include "CImage.h"
#include "CTileRenderer.h"

class CReliefTileRenderer : public CTileRenderer
{
public:
    CReliefTileRenderer(CMapRegion* region, CTile* tile, bool background);

    // The ramp colour of e = 3 x sample, before shading.
    static NColor GetRampColour(double e);
    // The packed pixel (red in the lowest byte, then green, blue, alpha) of
    // the sample at (x, y) of a format-2 image of signed samples.
    static uint32_t ShadePixel(const int16_t* samples, int32_t width, int32_t height, int32_t x, int32_t y);
    // Shades a format-2 elevation image into the 32-bit pixels of a target
    // of the same size.
    static void ShadeImage(const CImage& elevation, uint8_t* target, int32_t targetRowBytes);

protected:
    void Query() override;
    void Clear() override;
    void DrawBackground() override;
    void DrawContent() override;

private:
    void DrawLayer(CMapLayer* layer);
};
