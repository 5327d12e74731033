// What the canvases other than the raster one take from the raster layer,
// so that they draw as it does without reaching into it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CCanvasSupport
{
public:
    // Blurs 32-bit premultiplied pixels in place with the stack blur of the
    // raster canvas (the radius in pixels, at most 254; 0 leaves them). The
    // four bytes of a pixel are blurred alike, so their order is free.
    static void BlurPremultiplied(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                  uint32_t radius);

    // The raster canvas's tangent arc (PostScript's arct) from the start
    // towards point 1 and on to point 2, flattened as it draws it: the
    // points after the start, each on the line or on the arc.
    static std::vector<std::pair<double, double>> FlattenArcToPoint(double startX, double startY, double x1,
                                                                    double y1, double x2, double y2,
                                                                    double radius);
};
