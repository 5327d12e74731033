// The archive form of sizes: one number per component under
// "width", "height". Double forms are also marked "64" = true, so that
// a double value whose numbers print short still reads back as a double.
#pragma once

#include "NEncodable.h"
#include "NNumber.h"
#include "NSize.h"

#include <array>

class NVariant;

class NSizeX : public NEncodable
{
public:
    NSizeX() = default;

    // The components of the variant's double or float form; zeros for any
    // other value.
    explicit NSizeX(const NVariant& value);

    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;

    // The double form when the archive marks it or any component came back
    // as a double, else the float form.
    NVariant GetValue() const;

    // Registers "NSize" with the archiver once.
    static bool RegisterClass();

private:
    std::array<NNumber, 2> mValues{};
    bool mIsDouble = false;
};
