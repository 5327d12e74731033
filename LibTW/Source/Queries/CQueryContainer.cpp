/*
 * Keeps the member ids, and the listening in step with them. The setters, the reference mapping
 * and the removal hooks edit mIds, mark the part modified and then call RefreshListening, which
 * asks the library for the member queries. A member's change then arrives in DoMessage and is
 * passed on as the container's own.
 */
#include "CQueryContainer.h"

#include "CFeature.h"
#include "CLibraryAccess.h"
#include "QueryIds.h"

CQueryContainer::~CQueryContainer() { MarkDeleted(); }

CQuery* CQueryContainer::CloneQuery() const
{
    CQueryContainer* copy = new CQueryContainer();
    copy->CopyFrom(this);
    return copy;
}

void CQueryContainer::CopyFrom(const CLibraryObject* other)
{
    const CQueryContainer* query = static_cast<const CQueryContainer*>(other);
    // Named so that it lives to the end of the function and spans both the attribute copy and
    // SetObjectIds.
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(query);
    SetObjectIds(query->GetObjectIds());
}

void CQueryContainer::ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects)
{
    EnsureLoaded(kLibraryPartMemberIds);
    // With 3 mapped to an object whose id is 12 and 7 unmapped, {3, 7} becomes {12}.
    MapQueryIds(mIds, objects);
    MarkPartModified(kLibraryPartMemberIds);
    RefreshListening();
}

std::vector<int64_t> CQueryContainer::GetObjectIds() const
{
    EnsureLoaded(kLibraryPartMemberIds);
    return mIds;
}

void CQueryContainer::SetObjectIds(const std::vector<int64_t>& ids)
{
    mIds = ids;
    MarkPartModified(kLibraryPartMemberIds);
    RefreshListening();
}

void CQueryContainer::AddIds(const std::vector<int64_t>& ids)
{
    EnsureLoaded(kLibraryPartMemberIds);
    mIds.insert(mIds.end(), ids.begin(), ids.end());
    RemoveDuplicateIds(mIds, true);
    MarkPartModified(kLibraryPartMemberIds);
    RefreshListening();
}

void CQueryContainer::RemoveIds(const std::vector<int64_t>& ids)
{
    EnsureLoaded(kLibraryPartMemberIds);
    RemoveQueryIds(mIds, ids);
    MarkPartModified(kLibraryPartMemberIds);
    RefreshListening();
}

void CQueryContainer::SetDatabase(CLibraryAccess* library)
{
    CQuery::SetDatabase(library);
    RefreshListening();
}

void CQueryContainer::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgLibraryObjectModified)
    {
        // A member query changed: so did the container. Containers that hold
        // one another relay only once.
        if (!mRelaying && param != static_cast<CLibraryObject*>(this))
        {
            // Set before MarkModified, so that a notice coming back through a cycle of containers
            // finds it true and stops.
            mRelaying = true;
            MarkModified();
            mRelaying = false;
        }
        return;
    }
    CQuery::DoMessage(message, param);
}

void CQueryContainer::OnFeaturesRemoved(const std::vector<CFeature*>& features)
{
    EnsureLoaded(kLibraryPartMemberIds);
    // The leading :: is needed, as the member GetObjectIds would hide the free function.
    if (RemoveQueryIds(mIds, ::GetObjectIds(features)))
    {
        MarkPartModified(kLibraryPartMemberIds);
        RefreshListening();
    }
}

void CQueryContainer::OnQueriesRemoved(const std::vector<CQuery*>& queries)
{
    EnsureLoaded(kLibraryPartMemberIds);
    if (RemoveQueryIds(mIds, GetQueryIds(queries)))
    {
        MarkPartModified(kLibraryPartMemberIds);
        RefreshListening();
    }
}

void CQueryContainer::RefreshListening()
{
    // This drops the library too, so it is added again at the end; without that, removals would no
    // longer reach the container. With no library it listens to nothing.
    RemoveAllBroadcasters();
    CLibraryAccess* library = GetDatabase();
    if (library == nullptr)
        return;
    for (CQuery* query : library->GetQueries(this))
        if (query != this)
            static_cast<CLibraryObject*>(query)->AddListener(this);
    library->AddListener(this);
}
