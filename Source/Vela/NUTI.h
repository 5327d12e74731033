// A type identifier: a dotted name such as "public.png" for a kind of file or
// data, described by the process-wide type registry.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NString.h"

#include <cstdint>

using NUTITagKind = int32_t;
inline constexpr NUTITagKind kNUTITagKindNone = 0;
inline constexpr NUTITagKind kNUTITagKindMIMEType = 1;
inline constexpr NUTITagKind kNUTITagKindFileExtension = 2;

class NUTI : public NComparable<NUTI>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NUTI() = default;
    NUTI(const NString& identifier) : mIdentifier(identifier) {}
    NUTI(const char* identifier) : mIdentifier(identifier, -1, kNStringEncodingUTF8) {}
    // The identifier registered for the tag; empty when none is.
    NUTI(NUTITagKind kind, const NString& tag);

    NString GetIdentifier() const { return mIdentifier; }
    void SetIdentifier(const NString& identifier) { mIdentifier = identifier; }
    void Clear() { mIdentifier = NString(); }
    bool IsValid() const { return !mIdentifier.IsEmpty(); }

    NString GetDescription() const;
    NString GetTag(NUTITagKind kind) const;
    NString GetMIMEType() const { return GetTag(kNUTITagKindMIMEType); }
    // Lower case, without a dot.
    NString GetFileExtension() const { return GetTag(kNUTITagKindFileExtension); }

    // True for the same identifier or one of its direct parents only.
    bool ConformsTo(const NUTI& other) const;

    NComparison Compare(const NUTI& other) const override { return mIdentifier.Compare(other.mIdentifier); }

private:
    NString mIdentifier;
};
