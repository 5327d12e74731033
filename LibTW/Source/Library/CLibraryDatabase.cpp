#include "CLibraryDatabase.h"

#include "CFeature.h"
#include "CLibraryDatabase2.h"
#include "CFeatureLibrary.h"
#include "CLibraryDatabase3.h"
#include "CQuery.h"
#include "NDebug.h"

CLibraryDatabase::CLibraryDatabase(CFeatureLibrary* owner) : mOwner(owner) {}

CLibraryDatabase::~CLibraryDatabase() { ReleaseLoadedObjects(); }

CFeature* CLibraryDatabase::GetLoadedFeature(int64_t id) const
{
    // Objects are mostly registered in rising id order, so an id past the
    // last one held is answered without a search.
    if (mFeatures.empty() || id > mFeatures.rbegin()->first)
        return nullptr;
    auto found = mFeatures.find(id);
    return found != mFeatures.end() ? found->second : nullptr;
}

CQuery* CLibraryDatabase::GetLoadedQuery(int64_t id) const
{
    auto found = mQueries.find(id);
    return found != mQueries.end() ? found->second : nullptr;
}

void CLibraryDatabase::AddObject(CLibraryObject* object, int64_t id)
{
    const int32_t classCode = object->GetClass();
    CFeature* feature = nullptr;
    CQuery* query = nullptr;
    if (classCode >= kLibraryClassLine && classCode <= kLibraryClassWaypoint)
    {
        feature = static_cast<CFeature*>(object);
        CFeature* held = GetLoadedFeature(id);
        if (held != nullptr && held != feature)
        {
            NDebug::Get().LogFormat(__FILE__, __LINE__,
                                    "Feature id %lld is already registered, object refused",
                                    static_cast<long long>(id));
            return;
        }
    }
    else if (classCode >= kLibraryClassContainer && classCode <= kLibraryClassSmart)
    {
        query = dynamic_cast<CQuery*>(object);
        CQuery* held = GetLoadedQuery(id);
        if (query == nullptr || (held != nullptr && held != query))
        {
            NDebug::Get().LogFormat(__FILE__, __LINE__, "Query id %lld is already registered, object refused",
                                    static_cast<long long>(id));
            return;
        }
    }

    // Re-registering under a new id must not leave the old entry behind.
    if (object->GetDatabase() != nullptr && object->GetId() != id)
    {
        if (feature != nullptr && GetLoadedFeature(object->GetId()) == feature)
            mFeatures.erase(object->GetId());
        if (query != nullptr && GetLoadedQuery(object->GetId()) == query)
            mQueries.erase(object->GetId());
    }

    object->SetDatabase(mOwner);
    object->SetId(id);
    if (feature != nullptr)
        InsertObject(mFeatures, id, feature);
    else if (query != nullptr)
        InsertObject(mQueries, id, query);
}

template <class T> void CLibraryDatabase::InsertObject(std::map<int64_t, T*>& objects, int64_t id, T* object)
{
    // An id past the last one held goes at the end without a search.
    if (objects.empty() || id > objects.rbegin()->first)
        objects.emplace_hint(objects.end(), id, object);
    else
        objects[id] = object;
}

void CLibraryDatabase::RemoveObject(CLibraryObject* object)
{
    const int64_t id = object->GetId();
    object->SetDatabase(nullptr);
    const int32_t classCode = object->GetClass();
    if (classCode >= kLibraryClassLine && classCode <= kLibraryClassWaypoint)
    {
        auto found = mFeatures.find(id);
        if (found != mFeatures.end() && found->second == object)
            mFeatures.erase(found);
    }
    else if (classCode >= kLibraryClassContainer && classCode <= kLibraryClassSmart)
    {
        auto found = mQueries.find(id);
        if (found != mQueries.end() && static_cast<CLibraryObject*>(found->second) == object)
            mQueries.erase(found);
    }
}

void CLibraryDatabase::ReleaseLoadedObjects()
{
    // Each object leaves its map before it is deleted, so that a listener of
    // 'loda' or of the deletion never finds a dangling entry.
    while (!mFeatures.empty())
    {
        const int64_t id = mFeatures.begin()->first;
        CFeature* feature = mFeatures.begin()->second;
        BroadcastToOwner(kMsgLibraryObjectReleasing, feature);
        // Mostly the first entry still is this one.
        auto found =
            !mFeatures.empty() && mFeatures.begin()->first == id ? mFeatures.begin() : mFeatures.find(id);
        if (found == mFeatures.end() || found->second != feature)
            continue; // unregistered by a listener: no longer the store's
        mFeatures.erase(found);
        feature->SetBroadcasting(false);
        delete feature;
    }
    while (!mQueries.empty())
    {
        const int64_t id = mQueries.begin()->first;
        CQuery* query = mQueries.begin()->second;
        BroadcastToOwner(kMsgLibraryObjectReleasing, static_cast<CLibraryObject*>(query));
        auto found =
            !mQueries.empty() && mQueries.begin()->first == id ? mQueries.begin() : mQueries.find(id);
        if (found == mQueries.end() || found->second != query)
            continue;
        mQueries.erase(found);
        query->SetBroadcasting(false);
        delete query;
    }
}

void CLibraryDatabase::BroadcastToOwner(NBroadcastMsg message, CLibraryObject* object) const
{
    if (mOwner != nullptr)
        mOwner->BroadcastMessage(message, object);
}

NStatus OpenLibraryDatabase(CFeatureLibrary* owner, const NFile& file,
                            std::unique_ptr<CLibraryDatabase>& store)
{
    store.reset();
    const NString extension = file.GetExtension();
    if (extension == NString("db3"))
    {
        store = std::make_unique<CLibraryDatabase3>(owner);
        return kNoErr;
    }
    if (extension == NString("plist"))
    {
        store = std::make_unique<CLibraryDatabase2>(owner);
        return kNoErr;
    }
    if (extension == NString("twb"))
        return kNErrVersionOld;
    return kNErrNotSupported;
}
