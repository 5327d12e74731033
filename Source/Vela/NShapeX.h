// The archive form of shapes: "64" (true for the double form), "points" (an
// array of the coordinates x0, y0, x1, y1, ...) and "loops" (an array of the
// loop starts).
#pragma once

#include "NArray.h"
#include "NEncodable.h"
#include "NShape.h"

class NShapeX : public NEncodable
{
public:
    NShapeX() = default;

    // The variant's double or float shape; the empty float shape for any
    // other value.
    explicit NShapeX(const NVariant& value);

    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;

    // The double form when "64" is set, else the float form.
    NVariant GetValue() const;

    // Registers "NShape" with the archiver once.
    static bool RegisterClass();

private:
    bool mIsDouble = false;
    NArray mPoints;
    NArray mLoops;
};
