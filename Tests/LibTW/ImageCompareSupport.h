// Pictures compared channel by channel, for tests and benchmarks that hold
// one way of drawing against another.
#pragma once

#include "CImage.h"

#include <algorithm>
#include <cstdlib>

// The largest difference of one byte of the pictures' pixels; 255 when
// their sizes or rows differ.
inline int MaxChannelDifference(const CImage& one, const CImage& two)
{
    if (one.GetWidth() != two.GetWidth() || one.GetHeight() != two.GetHeight() ||
        one.GetRowBytes() != two.GetRowBytes() || one.GetFormat() != two.GetFormat())
        return 255;
    int most = 0;
    const uint8_t* p = one.GetData().GetBytes();
    const uint8_t* q = two.GetData().GetBytes();
    const size_t bytes = size_t(one.GetRowBytes()) * size_t(one.GetHeight());
    for (size_t i = 0; i < bytes; i++)
        most = std::max(most, std::abs(int(p[i]) - int(q[i])));
    return most;
}
