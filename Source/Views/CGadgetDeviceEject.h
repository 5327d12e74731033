// The eject button at the right of a device's row in the library window's
// source list: draws the image of its state (normal, mouse over, pressed; a
// lighter normal image on a selected row). Its action is set by the row's
// owner.
#pragma once

#include "CSourceListGadget.h"

class CGadgetDeviceEject : public CSourceListGadget
{
public:
    CGadgetDeviceEject() = default;
    ~CGadgetDeviceEject() override = default;

    // Draws all of the state's image into the rectangle (nothing for an
    // unknown state); the four images are loaded once for all gadgets.
    void Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected) override;
};
