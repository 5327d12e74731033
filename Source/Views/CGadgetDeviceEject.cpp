#include "CGadgetDeviceEject.h"

#include "CCanvas.h"
#include "CImageEncoder.h"
#include "NBundle.h"
#include "NFileUtilities.h"

namespace
{
struct EjectImages
{
    CImage normal, hover, pressed, selected;
};

// Decoded with its transparency (an empty image when missing).
CImage LoadImage(const char* name)
{
    const NFile file = NBundle().FindResource(name, "png");
    return file.IsFile() ? CImageEncoder().Decode(NFileUtilities::GetFileData(file)) : CImage();
}

const EjectImages& GetImages()
{
    static const EjectImages sImages{LoadImage("GadgetEjectNormal"), LoadImage("GadgetEjectHover"),
                                     LoadImage("GadgetEjectPressed"), LoadImage("GadgetEjectSelected")};
    return sImages;
}

const CImage* FindImage(int state, bool rowSelected)
{
    const EjectImages& images = GetImages();
    switch (state)
    {
    case kCGadgetNormal:
        return rowSelected ? &images.selected : &images.normal;
    case kCGadgetMouseOver:
        return &images.hover;
    case kCGadgetPressed:
        return &images.pressed;
    default:
        return nullptr;
    }
}
} // namespace

void CGadgetDeviceEject::Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected)
{
    const CImage* image = FindImage(GetState(), rowSelected);
    if (image != nullptr && image->IsValid())
        canvas.DrawImage(*image, rect);
}
