/*
 * Holds one text criterion, loaded as a part on demand and marked modified when set. Cloning goes
 * through CopyFrom, which reads the source by its getter and so loads it first.
 */
#include "CQuerySmart.h"

CQuerySmart::~CQuerySmart() { MarkDeleted(); }

CQuery* CQuerySmart::CloneQuery() const
{
    CQuerySmart* copy = new CQuerySmart();
    copy->CopyFrom(this);
    return copy;
}

void CQuerySmart::CopyFrom(const CLibraryObject* other)
{
    // The cast is unchecked: the other object must be a smart query.
    const CQuerySmart* query = static_cast<const CQuerySmart*>(other);
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(query);
    SetCriterion(query->GetCriterion());
}

NString CQuerySmart::GetCriterion() const
{
    EnsureLoaded(kLibraryPartCriterion);
    return mCriterion;
}

void CQuerySmart::SetCriterion(const NString& criterion)
{
    mCriterion = criterion;
    MarkPartModified(kLibraryPartCriterion);
}

void CQuerySmart::OnFeaturesAdded(const std::vector<CFeature*>& features)
{
    (void)features;
    EnsureLoaded(kLibraryPartCriterion);
}

void CQuerySmart::OnFeaturesRemoved(const std::vector<CFeature*>& features)
{
    (void)features;
    EnsureLoaded(kLibraryPartCriterion);
}
