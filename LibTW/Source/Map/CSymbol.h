// A map symbol: its display name, its image and the anchor, the point of the
// image (as fractions of its width and height) placed on the symbol's map
// position.
#pragma once

#include "CImage.h"
#include "NPoint.h"
#include "NString.h"

class CSymbol
{
public:
    CSymbol(const NString& name, const CImage& image, const NPoint& anchor)
        : mName(name), mImage(image), mAnchor(anchor)
    {
    }
    virtual ~CSymbol() = default;

    NString GetName() const { return mName; }
    CImage GetImage() const { return mImage; }
    NPoint GetAnchor() const { return mAnchor; }

private:
    NString mName;
    CImage mImage;
    NPoint mAnchor;
};
