// A simple query (class 6): the ids of the features it lists.
#pragma once

#include "CQuery.h"

class CQuerySimple : public CQuery
{
public:
    CQuerySimple() : CQuery(kLibraryClassSimple) {}
    ~CQuerySimple() override;

    CQuery* CloneQuery() const override;
    void CopyFrom(const CLibraryObject* other) override;
    bool HasReferences() const override { return true; }
    // Ids become those of the mapped objects; ids the map lacks are dropped.
    void ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects) override;

    std::vector<int64_t> GetObjectIds() const;
    void SetObjectIds(const std::vector<int64_t>& ids);
    // Appends the ids; each id is kept once, at its first place.
    template <class T> void AddObjects(const std::vector<T*>& objects) { AddIds(::GetObjectIds(objects)); }
    template <class T> void RemoveObjects(const std::vector<T*>& objects)
    {
        RemoveIds(::GetObjectIds(objects));
    }
    void AddIds(const std::vector<int64_t>& ids);
    // Every occurrence of each id goes.
    void RemoveIds(const std::vector<int64_t>& ids);

    void OnFeaturesRemoved(const std::vector<CFeature*>& features) override;

private:
    std::vector<int64_t> mIds;
};
