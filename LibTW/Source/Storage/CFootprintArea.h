// The screen rectangles claimed so far in a labelling pass.
#pragma once

#include "NRectangle.h"

#include <vector>

class CFootprintArea
{
public:
    CFootprintArea() = default;
    virtual ~CFootprintArea() = default;

    // False, changing nothing, when the rectangle intersects a held one;
    // otherwise it is held from now on.
    bool Claim(const NRectangle& rect);
    void Clear() { mRects.clear(); }
    bool IsEmpty() const { return mRects.empty(); }

private:
    std::vector<NRectangle> mRects;
};
