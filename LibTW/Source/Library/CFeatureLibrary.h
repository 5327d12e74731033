// The user's library as the rest of the system sees it: the one object through
// which features and queries are fetched, added and removed, and the
// broadcaster that announces additions ('lfad', 'lqad') and removals ('lfrm',
// 'lqrm') with a pointer to the caller's list. It opens the library file,
// creates the store for its extension and forwards most requests to it; its
// own work is naming new objects, the four messages, freeing removed objects
// and copying another library into this one.
#pragma once

#include "CLibraryAccess.h"
#include "CLibraryNameSet.h"
#include "NFile.h"
#include "NProgressable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLibraryDatabase;

class CFeatureLibrary : public NProgressable, public CLibraryAccess
{
public:
    CFeatureLibrary();
    CFeatureLibrary(const CFeatureLibrary&) = delete;
    CFeatureLibrary& operator=(const CFeatureLibrary&) = delete;
    // Closes the store when one is open.
    ~CFeatureLibrary() override;

    // Creates the store for the file's extension and opens it; kNErrVersionOld for "twb",
    // kNErrNotSupported for an unknown extension, the store's status when it fails to open
    // (no store is kept then). An open library is closed first.
    NStatus Open(const NFile& file);
    // The store writes what is pending and is deleted; a failure of that
    // last write is returned (the store is deleted all the same).
    NStatus Close();
    bool IsOpen() const { return mStore != nullptr; }
    CLibraryDatabase* GetStore() const { return mStore.get(); }

    bool Contains(int64_t id);
    NStatus LoadParts(CLibraryObject* object, uint32_t mask) override;
    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) override;
    std::vector<CQuery*> GetQueries(CQueryContainer* container) override;
    // With none, the ids of all features; else the ids the query holds.
    std::vector<int64_t> GetQueryObjectIds(CQuery* query) override;
    // Passed on to the store.
    void ObjectChanged(CLibraryObject* object, NBroadcastMsg message) override;

    // Names, stores and announces new features. Objects that already belong
    // to a library, and repeats in the list, are left out. Objects the store
    // could not store stay with the caller (id 0, no library) and are not
    // announced.
    void AddFeatures(const std::vector<CFeature*>& features);
    void AddQueries(const std::vector<CQuery*>& queries);
    // Removes, announces and frees features of this library; repeats and
    // objects this library does not hold are left out.
    void RemoveFeatures(const std::vector<CFeature*>& features);
    void RemoveQueries(const std::vector<CQuery*>& queries);

    // Copies every feature and every query of the other library, nested
    // queries included, re-linking references to the copies.
    void ImportFrom(CFeatureLibrary& other);

    // Gives a new object its final name (its own, or the default for its
    // class, made unique) and adds that name to the set.
    void AssignUniqueName(CLibraryObject* object, CLibraryNameSet& names) const;
    // The wanted name, or the first of "wanted 2", "wanted 3", ... not in use.
    static NString MakeUniqueName(CLibraryNameSet& names, const NString& wanted);
    // The localised default name for the object's class.
    static NString GetDefaultName(const CLibraryObject* object);

private:
    std::unique_ptr<CLibraryDatabase> mStore;
};
