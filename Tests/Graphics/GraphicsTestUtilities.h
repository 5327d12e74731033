// Shared helpers of the graphics tests: pinned fonts and pixel probes.
#pragma once

#include "CImage.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

// Points fontconfig at the DejaVu fonts before any font is looked up.
inline bool PinTestFonts()
{
    static const bool sPinned = []
    {
        setenv("FONTCONFIG_FILE", TW_FIXTURES "/Fonts/fonts.conf", 1);
        return true;
    }();
    return sPinned;
}

struct RGBA
{
    int r, g, b, a;
};

inline RGBA Pixel(const CImage& image, int x, int y)
{
    const uint8_t* p = image.GetData().GetBytes(y * image.GetRowBytes() + x * 4);
    return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult Near(const RGBA& got, const RGBA& want, int tolerance = 2)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want (" << want.r << ","
           << want.g << "," << want.b << "," << want.a << ")";
}

inline CImage MakeImage(int w, int h, CImageFormat format = kCImageFormatRGBA32)
{
    return CImage(w, h, 0, format);
}
