// Where icons of a system image list come from: the widget layer supplies
// one (from the desktop's icon theme); the graphics library has none.
#pragma once

#include "CImage.h"

class CImageIconSource
{
public:
    virtual ~CImageIconSource() = default;

    // The icon at the index as a premultiplied RGBA image, or the empty image.
    virtual CImage GetIcon(int32_t index) = 0;
};

// An image-list reference: the source and an icon index in it.
struct CImageIconReference
{
    CImageIconSource* source = nullptr;
    int32_t index = 0;
};
