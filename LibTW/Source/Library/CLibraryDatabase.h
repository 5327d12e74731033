// The abstract store behind a feature library. The feature library creates
// one store for the library file it opens and reaches the file only through
// these operations. The base class owns every feature and query the store has
// brought into memory: each is registered in one of two identity indexes, so
// one id always yields the same object, and all are released when the store
// closes or is destroyed.
#pragma once

#include "CLibraryObjectIndex.h"
#include "NBroadcaster.h"
#include "NFile.h"
#include "NString.h"
#include "NTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFeature;
class CFeatureLibrary;
class CLibraryObject;
class CQuery;
class CQueryContainer;
class CQuerySimple;
class CQuerySmart;

// Messages of the stores, sent through the owner library with the
// CLibraryObject as argument.
inline constexpr NBroadcastMsg kMsgLibraryObjectReleasing = 'loda'; // about to be deleted by the store
inline constexpr NBroadcastMsg kMsgLibraryObjectActivated = 'loac'; // a route's geometry was loaded

class CLibraryDatabase
{
public:
    explicit CLibraryDatabase(CFeatureLibrary* owner);
    CLibraryDatabase(const CLibraryDatabase&) = delete;
    CLibraryDatabase& operator=(const CLibraryDatabase&) = delete;
    // Releases all loaded objects.
    virtual ~CLibraryDatabase();

    // Opens or creates the library file.
    virtual NStatus Open(const NFile& file) = 0;
    // Writes what is pending, releases all loaded objects, closes the file.
    virtual NStatus Close() = 0;

    // Stores new features in one transaction, reporting progress.
    virtual void AddFeatures(const std::vector<CFeature*>& features) = 0;
    // Deletes features from the file and unregisters them.
    virtual void RemoveFeatures(const std::vector<CFeature*>& features) = 0;
    // Stores new queries in one transaction.
    virtual void AddQueries(const std::vector<CQuery*>& queries) = 0;
    // Deletes queries, a container together with the queries inside it.
    virtual void RemoveQueries(const std::vector<CQuery*>& queries) = 0;

    // True when an object with this id is loaded or stored.
    virtual bool Contains(int64_t id) = 0;
    // The features with these ids; an empty list means all features.
    virtual std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) = 0;
    virtual std::vector<NString> GetFeatureNames() = 0;
    // The queries inside the container; with none, those in no container.
    virtual std::vector<CQuery*> GetQueries(CQueryContainer* container) = 0;
    virtual std::vector<NString> GetQueryNames() = 0;
    virtual std::vector<int64_t> GetFeatureIds() = 0;
    // Member ids of every query inside the container, nested containers
    // included, each id once, in the order first met.
    virtual std::vector<int64_t> GetContainerObjectIds(CQueryContainer* container) = 0;
    virtual std::vector<int64_t> GetSimpleQueryObjectIds(CQuerySimple* query) = 0;
    // The objects a smart query selects.
    virtual std::vector<int64_t> GetSmartQueryObjectIds(CQuerySmart* query) = 0;
    // Fills the named parts of an object from the file.
    virtual NStatus LoadParts(CLibraryObject* object, uint32_t mask) = 0;

    // Registers an object under an id: the object gets the owner as its
    // library and the id, and enters the map of its kind. An id already held
    // by a different object is refused (logged) and the object is left as it
    // was, so no registered object is ever lost or left believing it is
    // stored. Stores that override this call the base as their last step.
    virtual void AddObject(CLibraryObject* object, int64_t id);
    // Unregisters an object: it loses its library and its map entry; from
    // then on the caller frees it. Stores that override this call the base
    // as their last step.
    virtual void RemoveObject(CLibraryObject* object);

    // An object of the owner library changed ('lomd') or is deleted
    // ('lorm'); the owner passes on what its objects tell it. Nothing here.
    virtual void ObjectChanged(CLibraryObject* object, NBroadcastMsg message)
    {
        (void)object;
        (void)message;
    }

    CFeatureLibrary* GetOwner() const { return mOwner; }

    // The registered object under the id, or none.
    CFeature* GetLoadedFeature(int64_t id) const;
    CQuery* GetLoadedQuery(int64_t id) const;
    // The registered objects as (id, object), in id order.
    std::vector<std::pair<int64_t, CFeature*>> GetLoadedFeatures() const { return mFeatures.GetEntries(); }
    std::vector<std::pair<int64_t, CQuery*>> GetLoadedQueries() const { return mQueries.GetEntries(); }

protected:
    // For each loaded feature in id order, then each loaded query: 'loda'
    // through the owner, the object's broadcasting off, unregistered and
    // deleted. Ends with both maps empty.
    void ReleaseLoadedObjects();

    // Sends a message through the owner's broadcaster (nothing without one).
    void BroadcastToOwner(NBroadcastMsg message, CLibraryObject* object) const;

private:
    template <class T> void ReleaseAll(CLibraryObjectIndex<T>& objects);

    CFeatureLibrary* mOwner;
    CLibraryObjectIndex<CFeature> mFeatures;
    CLibraryObjectIndex<CQuery> mQueries;
};

// Creates the store for the file's extension, compared exactly and with case:
// "db3" the SQLite store, "plist" the property-list store (status 0); "twb"
// gives no store and kNErrVersionOld, anything else no store and kNErrNotSupported. The store is not
// opened; the caller opens it and deletes it when that fails.
NStatus OpenLibraryDatabase(CFeatureLibrary* owner, const NFile& file,
                            std::unique_ptr<CLibraryDatabase>& store);
