/*
 * Keeps the registry of loaded features and queries that the stores share, and picks the store for
 * a file extension. AddObject and RemoveObject keep an object's library pointer, its id and its
 * index entry in step, with the class code deciding which of the two indexes is used. Releasing
 * empties the indexes one object at a time, telling listeners through the owner library before
 * each deletion.
 */
#include "CLibraryDatabase.h"

#include "CFeature.h"
#include "CLibraryDatabase2.h"
#include "CFeatureLibrary.h"
#include "CLibraryDatabase3.h"
#include "CQuery.h"
#include "NDebug.h"

CLibraryDatabase::CLibraryDatabase(CFeatureLibrary* owner) : mOwner(owner) {}

// By the time this runs the derived store is already destroyed, so the release relies only on
// members of the base class.
CLibraryDatabase::~CLibraryDatabase() { ReleaseLoadedObjects(); }

CFeature* CLibraryDatabase::GetLoadedFeature(int64_t id) const { return mFeatures.Find(id); }

CQuery* CLibraryDatabase::GetLoadedQuery(int64_t id) const { return mQueries.Find(id); }

void CLibraryDatabase::AddObject(CLibraryObject* object, int64_t id)
{
    const int32_t classCode = object->GetClass();
    CFeature* feature = nullptr;
    CQuery* query = nullptr;
    // The class code ranges decide the index. A code outside both still gets the owner and the id
    // below, but enters no index.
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
        // Unlike the feature case this cast is checked at run time; an object that is no CQuery
        // takes the same refusal path as a duplicate id.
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
        // This must come before SetId below, because the old id is the key of the entry. Moving an
        // object from id 5 to 9 erases 5 here and inserts 9 at the end.
        if (feature != nullptr)
            mFeatures.Erase(object->GetId(), feature);
        if (query != nullptr)
            mQueries.Erase(object->GetId(), query);
    }

    object->SetDatabase(mOwner);
    object->SetId(id);
    if (feature != nullptr)
        mFeatures.Insert(id, feature);
    else if (query != nullptr)
        mQueries.Insert(id, query);
}

void CLibraryDatabase::RemoveObject(CLibraryObject* object)
{
    const int64_t id = object->GetId();
    object->SetDatabase(nullptr);
    const int32_t classCode = object->GetClass();
    if (classCode >= kLibraryClassLine && classCode <= kLibraryClassWaypoint)
        mFeatures.Erase(id, static_cast<CFeature*>(object));
    else if (classCode >= kLibraryClassContainer && classCode <= kLibraryClassSmart)
        mQueries.Erase(id, dynamic_cast<CQuery*>(object));
}

void CLibraryDatabase::ReleaseLoadedObjects()
{
    ReleaseAll(mFeatures);
    ReleaseAll(mQueries);
}

template <class T> void CLibraryDatabase::ReleaseAll(CLibraryObjectIndex<T>& objects)
{
    // Each object leaves its index before it is deleted, so that a listener
    // of 'loda' or of the deletion never finds a dangling entry.
    while (!objects.IsEmpty())
    {
        // The pair is held by value, so id and object stay usable after the entry is erased.
        const auto [id, object] = objects.GetFirst();
        BroadcastToOwner(kMsgLibraryObjectReleasing, object);
        if (!objects.Erase(id, object))
            continue; // unregistered by a listener: no longer the store's
        object->SetBroadcasting(false);
        delete object;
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
    // Any store the caller still holds is destroyed first, so the error returns leave the pointer
    // null.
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
