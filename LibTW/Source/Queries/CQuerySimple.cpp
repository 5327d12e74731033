/*
 * Keeps a plain list of feature ids, loaded before it is read or edited in place and marked
 * modified after an edit. Unlike the container it does not listen to its members, so an edit ends
 * with the mark; removed features reach it through the library's notice.
 */
#include "CQuerySimple.h"

#include "CFeature.h"
#include "QueryIds.h"

CQuerySimple::~CQuerySimple() { MarkDeleted(); }

CQuery* CQuerySimple::CloneQuery() const
{
    CQuerySimple* copy = new CQuerySimple();
    copy->CopyFrom(this);
    return copy;
}

void CQuerySimple::CopyFrom(const CLibraryObject* other)
{
    const CQuerySimple* query = static_cast<const CQuerySimple*>(other);
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(query);
    SetObjectIds(query->GetObjectIds());
}

void CQuerySimple::ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects)
{
    EnsureLoaded(kLibraryPartMemberIds);
    MapQueryIds(mIds, objects);
    MarkPartModified(kLibraryPartMemberIds);
}

std::vector<int64_t> CQuerySimple::GetObjectIds() const
{
    EnsureLoaded(kLibraryPartMemberIds);
    return mIds;
}

void CQuerySimple::SetObjectIds(const std::vector<int64_t>& ids)
{
    // No load is needed first, as the old list is replaced whole.
    mIds = ids;
    MarkPartModified(kLibraryPartMemberIds);
}

void CQuerySimple::AddIds(const std::vector<int64_t>& ids)
{
    EnsureLoaded(kLibraryPartMemberIds);
    mIds.insert(mIds.end(), ids.begin(), ids.end());
    // {4, 9} with {9, 2} added becomes {4, 9, 2}.
    RemoveDuplicateIds(mIds, true);
    MarkPartModified(kLibraryPartMemberIds);
}

void CQuerySimple::RemoveIds(const std::vector<int64_t>& ids)
{
    EnsureLoaded(kLibraryPartMemberIds);
    RemoveQueryIds(mIds, ids);
    MarkPartModified(kLibraryPartMemberIds);
}

void CQuerySimple::OnFeaturesRemoved(const std::vector<CFeature*>& features)
{
    EnsureLoaded(kLibraryPartMemberIds);
    // Marked only when an id really went, whereas RemoveIds marks the part in either case.
    if (RemoveQueryIds(mIds, ::GetObjectIds(features)))
        MarkPartModified(kLibraryPartMemberIds);
}
