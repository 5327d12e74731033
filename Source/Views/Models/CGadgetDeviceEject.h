// The eject button of a device row in the library's source list.
#pragma once

#include "CSourceListGadget.h"

class CGadgetDeviceEject : public CSourceListGadget
{
public:
    void Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected) override;
};
