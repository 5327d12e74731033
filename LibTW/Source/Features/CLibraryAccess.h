// What library objects need of the feature library they belong to: loading
// their missing parts, hearing of their changes, and for queries the library's messages, its features by
// id, its queries inside a container and the ids a query holds. The feature
// library implements it; a library object only ever holds this side of it.
#pragma once

#include "NBroadcaster.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

class CFeature;
class CLibraryObject;
class CQuery;
class CQueryContainer;

class CLibraryAccess : public NBroadcaster
{
public:
    ~CLibraryAccess() override = default;

    // Fills the named parts of the object from the library file.
    virtual NStatus LoadParts(CLibraryObject* object, uint32_t mask) = 0;

    // The features with these ids; an empty list means all features.
    virtual std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) = 0;

    // The queries inside the container; with none, those in no container.
    virtual std::vector<CQuery*> GetQueries(CQueryContainer* container) = 0;

    // The ids of the objects a query holds; with none, of all features.
    virtual std::vector<int64_t> GetQueryObjectIds(CQuery* query) = 0;

    // Told by an object of this library of its own change ('lomd') or
    // deletion ('lorm') while the object broadcasts, before its listeners
    // hear of it: the library learns of every object's changes without
    // listening to each.
    virtual void ObjectChanged(CLibraryObject* object, NBroadcastMsg message)
    {
        (void)object;
        (void)message;
    }
};
