// A query container (class 5): the ids of the queries and features inside it.
// It listens to its member queries and reports their changes as its own.
#pragma once

#include "CQuery.h"

class CQueryContainer : public CQuery
{
public:
    CQueryContainer() : CQuery(kLibraryClassContainer) {}
    ~CQueryContainer() override;

    CQuery* CloneQuery() const override;
    void CopyFrom(const CLibraryObject* other) override;
    bool HasReferences() const override { return true; }
    // Ids become those of the mapped objects; ids the map lacks are dropped.
    void ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects) override;

    std::vector<int64_t> GetObjectIds() const;
    void SetObjectIds(const std::vector<int64_t>& ids);
    template <class T> void AddObjects(const std::vector<T*>& objects) { AddIds(::GetObjectIds(objects)); }
    template <class T> void RemoveObjects(const std::vector<T*>& objects)
    {
        RemoveIds(::GetObjectIds(objects));
    }
    void AddIds(const std::vector<int64_t>& ids);
    // Every occurrence of each id goes.
    void RemoveIds(const std::vector<int64_t>& ids);

    void SetDatabase(CLibraryAccess* library) override;
    void DoMessage(NBroadcastMsg message, void* param) override;
    void OnFeaturesRemoved(const std::vector<CFeature*>& features) override;
    void OnQueriesRemoved(const std::vector<CQuery*>& queries) override;

private:
    // Listens to the library and to the queries it lists inside this one.
    void RefreshListening();

    std::vector<int64_t> mIds;
    bool mRelaying = false;
};
