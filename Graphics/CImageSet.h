// Several pixel sizes of one picture, and the pick of the one that suits a
// requested size.
#pragma once

#include "CImage.h"
#include "NContainer.h"

#include <vector>

class CImageSet : public NContainer
{
public:
    CImageSet() = default;
    ~CImageSet() override = default;

    NIndex GetSize() const override { return NIndex(mImages.size()); }

    void AddImage(const CImage& image) { mImages.push_back(image); }
    void Clear() { mImages.clear(); }

    // An image of exactly the size, or (not exact) one at least as large.
    bool HasImageOfSize(const NSize& size, bool exact) const;

    // The smallest image that covers the size (the later of equal ones);
    // for an empty size, or when none covers it, the first largest image.
    CImage GetImageForSize(const NSize& size) const;

private:
    std::vector<CImage> mImages;
};
