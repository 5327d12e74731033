/*
 * Passes the library's notices on to the virtual hooks of a query. SetDatabase starts the
 * listening and DoMessage unpacks each list for its hook; GetFeatures goes the other way, asking
 * the library first for ids and then for features.
 */
#include "CQuery.h"

#include "CLibraryAccess.h"

CQuery::~CQuery() { MarkDeleted(); }

void CQuery::DoMessage(NBroadcastMsg message, void* param)
{
    if (param == nullptr)
        return;
    // The base setter is used, since this class's own would call RemoveListener on the dying
    // library.
    if (message == kNMsgBroadcasterDestroyed)
    {
        // The library is gone, and so is the link to it.
        if (param == static_cast<NBroadcaster*>(GetDatabase()))
            CLibraryObject::SetDatabase(nullptr);
        return;
    }
    switch (message)
    {
    case kMsgLibraryFeaturesAdded:
        OnFeaturesAdded(*static_cast<const std::vector<CFeature*>*>(param));
        break;
    case kMsgLibraryFeaturesRemoved:
        OnFeaturesRemoved(*static_cast<const std::vector<CFeature*>*>(param));
        break;
    case kMsgLibraryQueriesAdded:
        OnQueriesAdded(*static_cast<const std::vector<CQuery*>*>(param));
        break;
    case kMsgLibraryQueriesRemoved:
        OnQueriesRemoved(*static_cast<const std::vector<CQuery*>*>(param));
        break;
    default:
        break;
    }
}

void CQuery::SetDatabase(CLibraryAccess* library)
{
    // The old link is still needed here: once the base setter has run, GetDatabase answers the new
    // library.
    if (GetDatabase() != nullptr)
        GetDatabase()->RemoveListener(this);
    CLibraryObject::SetDatabase(library);
    if (library != nullptr)
        library->AddListener(this);
}

std::vector<CFeature*> CQuery::GetFeatures()
{
    CLibraryAccess* library = GetDatabase();
    if (library == nullptr)
        return {};
    const std::vector<int64_t> ids = library->GetQueryObjectIds(this);
    if (ids.empty())
        return {};
    return library->GetFeatures(ids);
}

std::vector<int64_t> GetQueryIds(const std::vector<CQuery*>& queries)
{
    std::vector<int64_t> ids;
    ids.reserve(queries.size());
    // Order and duplicates are kept; a null entry is not allowed, as each is dereferenced.
    for (const CQuery* query : queries)
        ids.push_back(query->GetId());
    return ids;
}
