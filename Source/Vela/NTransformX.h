// The archive form of transforms: "64" (true for the double form) and "2x3"
// (an array of the six numbers in storage order).
#pragma once

#include "NEncodable.h"
#include "NNumber.h"
#include "NTransform.h"

#include <array>

class NVariant;

class NTransformX : public NEncodable
{
public:
    NTransformX() = default;

    // The six numbers of the variant's double or float transform; zeros for
    // any other value.
    explicit NTransformX(const NVariant& value);

    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;

    // The double form when any number is a double, else the float form.
    NVariant GetValue() const;

    // Registers "NTransform" with the archiver once.
    static bool RegisterClass();

private:
    std::array<NNumber, 6> mValues{};
};
