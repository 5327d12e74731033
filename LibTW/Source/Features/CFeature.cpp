/*
 * Reads the bounds after EnsureLoaded and marks only that part when they are set; text search and
 * geometry reports build on the base object.
 */
#include "CFeature.h"

#include "CSymbol.h"
#include "CSymbolServer.h"

CCoordinateRect CFeature::GetBounds() const
{
    EnsureLoaded(kLibraryPartBounds);
    return mBounds;
}

void CFeature::SetBounds(const CCoordinateRect& bounds)
{
    mBounds = bounds;
    MarkPartModified(kLibraryPartBounds);
}

bool CFeature::MatchesText(const NString& text) const
{
    if (text.IsEmpty())
        return true;
    if (GetName().Contains(text, kNStringNoCase) || GetDescription().Contains(text, kNStringNoCase) ||
        GetUrl().Contains(text, kNStringNoCase))
        return true;
    // Looked up only after the three texts fail to match; a null symbol counts as no match.
    const CSymbol* symbol = GetSymbolServer()->GetFeatureSymbol(this);
    return symbol != nullptr && symbol->GetName().Contains(text, kNStringNoCase);
}

void CFeature::GeometryChanged()
{
    MarkModified();
    BroadcastMessage(kMsgFeatureMoved, static_cast<CLibraryObject*>(this));
}

void CFeature::CopyAttributes(const CLibraryObject* other)
{
    CLibraryObject::CopyAttributes(other);
    // The cast requires other to be a CFeature.
    SetBounds(static_cast<const CFeature*>(other)->GetBounds());
}
