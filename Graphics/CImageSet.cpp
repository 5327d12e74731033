/*
 * Searches the stored images in the order they were added, either for a yes or no answer or for
 * the best fit.
 */
#include "CImageSet.h"

#include "NMathUtilities.h"

bool CImageSet::HasImageOfSize(const NSize& size, bool exact) const
{
    for (const CImage& image : mImages)
    {
        float w = float(image.GetWidth()), h = float(image.GetHeight());
        if (exact ? (NMathUtilities::EqualFloat(w, size.width) && NMathUtilities::EqualFloat(h, size.height))
                  : (w >= size.width && h >= size.height))
            return true;
    }
    return false;
}

CImage CImageSet::GetImageForSize(const NSize& size) const
{
    const CImage* best = nullptr;
    float bestWidth = 0.0f, bestHeight = 0.0f;
    bool empty = size.IsEmpty();
    // For a request of 20 by 20, squares of 48, 32 and 24 are taken in turn and 24 wins; a 16
    // never qualifies. A candidate larger than the current best in either dimension is passed
    // over.
    for (const CImage& image : mImages)
    {
        float w = float(image.GetWidth()), h = float(image.GetHeight());
        bool take;
        if (empty)
            take = w > bestWidth || h > bestHeight;
        else
            take = w >= size.width && h >= size.height &&
                   (best == nullptr || (bestWidth >= w && bestHeight >= h));
        if (take)
        {
            best = &image;
            bestWidth = w;
            bestHeight = h;
        }
    }
    // When nothing covers the size, one further call with an empty size picks the largest.
    if (best == nullptr)
        return (empty || mImages.empty()) ? CImage() : GetImageForSize(NSize());
    return *best;
}
