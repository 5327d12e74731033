/*
 * Answers questions about a type identifier by passing its name to the shared NUTIRegistry, which
 * returns empty results for names it does not know. Archiving stores the identifier string alone,
 * so a decoded object takes its description and tags from the registry of the running process.
 */
#include "NUTI.h"

#include "NUTIRegistry.h"

NUTI::NUTI(NUTITagKind kind, const NString& tag) : mIdentifier(NUTIRegistry::Get()->FindByTag(kind, tag)) {}

NString NUTI::GetDescription() const { return NUTIRegistry::Get()->GetDescription(mIdentifier); }

NString NUTI::GetTag(NUTITagKind kind) const { return NUTIRegistry::Get()->GetTag(mIdentifier, kind); }

bool NUTI::ConformsTo(const NUTI& other) const
{
    if (mIdentifier == other.mIdentifier)
        return true;
    // Parents are not followed further: public.png conforms to public.image, but not to
    // public.data.
    for (const NString& parent : NUTIRegistry::Get()->GetParents(mIdentifier))
    {
        if (parent == other.mIdentifier)
            return true;
    }
    return false;
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NUTI::EncodeSelf(NEncoder& encoder) const { encoder.EncodeString(kNEncoderValueKey, GetIdentifier()); }

void NUTI::DecodeSelf(NEncoder& encoder) { SetIdentifier(encoder.DecodeString(kNEncoderValueKey)); }

bool NUTI::RegisterClass()
{
    static const bool registered = (NEncoder::RegisterClass("NUTI", NEncoder::MakeClassInfo<NUTI>()), true);
    return registered;
}
