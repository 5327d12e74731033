// Asks a feature library's store for everything it holds: every name and id,
// every feature and query with all their parts, and the members of every
// query, containers followed a few levels deep (a container may hold itself).
#pragma once

#include "CFeature.h"
#include "CLibraryDatabase.h"
#include "CLibraryObject.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"

#include <cstdint>

inline void WalkQueries(CLibraryDatabase& store, CQueryContainer* container, int depth)
{
    for (CQuery* query : store.GetQueries(container))
    {
        store.LoadParts(query, 0xFFFFFFFFu);
        if (auto* inner = dynamic_cast<CQueryContainer*>(query))
        {
            store.GetContainerObjectIds(inner);
            if (depth < 3 && inner != container)
                WalkQueries(store, inner, depth + 1);
        }
        else if (auto* simple = dynamic_cast<CQuerySimple*>(query))
            store.GetSimpleQueryObjectIds(simple);
        else if (auto* smart = dynamic_cast<CQuerySmart*>(query))
            store.GetSmartQueryObjectIds(smart);
    }
}

inline void WalkLibraryStore(CLibraryDatabase& store)
{
    store.GetFeatureNames();
    store.GetQueryNames();
    for (int64_t id : store.GetFeatureIds())
        store.Contains(id);
    for (CFeature* feature : store.GetFeatures({}))
    {
        store.LoadParts(feature, 0xFFFFFFFFu);
        (void)feature->GetBounds();
    }
    WalkQueries(store, nullptr, 0);
}
