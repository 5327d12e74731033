/*
 * Keeps one open store behind mStore and puts the rules on names, ownership and announcements
 * around it. While no store is open, queries come back empty and changes do nothing. Additions are
 * filtered, given unique names, stored and then broadcast with only the objects the store took;
 * the rest stay with the caller. Removals go to the store first, are broadcast while the objects
 * still exist, and end with their deletion. An import clones the other library's objects, points
 * the clones at each other through a map keyed by source id, and sends them through the same
 * additions.
 */
#include "CFeatureLibrary.h"

#include "CFeature.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLibraryDatabase.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "NBundle.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

namespace
{
const NString kStringTable("LibGeo");

// The list without repeats, first occurrences kept in order.
template <class T> std::vector<T*> WithoutRepeats(const std::vector<T*>& list)
{
    std::vector<T*> result;
    std::unordered_set<const T*> seen;
    result.reserve(list.size());
    // Nulls are dropped as well, so callers can dereference each result: a, null, b, a becomes a,
    // b.
    for (T* object : list)
        if (object != nullptr && seen.insert(object).second)
            result.push_back(object);
    return result;
}
// Points of a copied route still refer to the other library's waypoints; they
// come to refer to the copies instead (or keep their own data when the
// waypoint was not copied), so that nothing refers into the other library
// once it closes. The copy stands where the original stood, so the point
// tells nothing and the segments keep their links.
void RelinkRouteCopy(CFeatureRoute* route, const std::map<int64_t, CLibraryObject*>& copies)
{
    for (CRoutePoint* point : route->GetRoutePoints())
    {
        CFeatureWaypoint* waypoint = point->GetWaypoint();
        if (waypoint == nullptr)
            continue;
        // The copied point still holds the source waypoint, so its id is one of the other library,
        // which is what the map is keyed by.
        auto found = copies.find(waypoint->GetId());
        if (found == copies.end() || !found->second->IsClass(kLibraryClassWaypoint))
        {
            point->DetachFromWaypoint();
            continue;
        }
        // The earlier broadcasting state is put back rather than simply switched on, so a point
        // that was already silent stays silent.
        const bool broadcasting = point->IsBroadcasting();
        point->SetBroadcasting(false);
        point->SetWaypoint(static_cast<CFeatureWaypoint*>(found->second));
        point->SetBroadcasting(broadcasting);
    }
}
// Copies that the store could not take belong to nobody: they leave the map
// (so nothing refers to them) and are freed.
template <class T>
void DropUnstoredCopies(const std::vector<T*>& copies, std::map<int64_t, CLibraryObject*>& byOldId)
{
    // A copy without a database counts as not stored. The pointers are gathered first because the
    // later steps compare addresses only; the map is cleaned by value, since its keys are source
    // ids and not the ids of the copies.
    std::unordered_set<const CLibraryObject*> unstored;
    for (T* copy : copies)
        if (copy->GetDatabase() == nullptr)
            unstored.insert(copy);
    if (unstored.empty())
        return;
    std::erase_if(byOldId, [&](const auto& entry) { return unstored.count(entry.second) != 0; });
    for (T* copy : copies)
        if (unstored.count(copy) != 0)
            delete copy;
}
} // namespace

CFeatureLibrary::CFeatureLibrary() = default;

CFeatureLibrary::~CFeatureLibrary()
{
    // The status of this close has nowhere to go from a destructor; a caller who needs it must
    // call Close first.
    if (mStore != nullptr)
        Close();
}

NStatus CFeatureLibrary::Open(const NFile& file)
{
    // Opening over an open store would leak it and every object it holds.
    if (mStore != nullptr)
        Close();

    // The new store stays local until it has opened. A failure therefore leaves the library
    // closed, and the store that was open before does not come back.
    std::unique_ptr<CLibraryDatabase> store;
    NStatus status = OpenLibraryDatabase(this, file, store);
    if (status != kNoErr)
        return status;
    status = store->Open(file);
    if (status != kNoErr)
        return status; // the store is deleted here
    mStore = std::move(store);
    return kNoErr;
}

NStatus CFeatureLibrary::Close()
{
    if (mStore == nullptr)
        return kNoErr;
    // mStore is still set while the store closes, so changes reported in the meantime reach it. It
    // is released whatever the status, so a failed close cannot be repeated: the next call finds
    // no store and returns kNoErr.
    const NStatus status = mStore->Close();
    mStore.reset();
    return status;
}

bool CFeatureLibrary::Contains(int64_t id) { return mStore != nullptr && mStore->Contains(id); }

NStatus CFeatureLibrary::LoadParts(CLibraryObject* object, uint32_t mask)
{
    // Unlike the list getters, this reports the missing store as an error, so a caller can tell
    // that nothing was loaded.
    if (mStore == nullptr)
        return kNErrNotFound;
    return mStore->LoadParts(object, mask);
}

void CFeatureLibrary::ObjectChanged(CLibraryObject* object, NBroadcastMsg message)
{
    if (mStore != nullptr)
        mStore->ObjectChanged(object, message);
}

std::vector<CFeature*> CFeatureLibrary::GetFeatures(const std::vector<int64_t>& ids)
{
    // ImportFrom relies on an empty id list to mean all features of the library.
    if (mStore == nullptr)
        return {};
    return mStore->GetFeatures(ids);
}

std::vector<CQuery*> CFeatureLibrary::GetQueries(CQueryContainer* container)
{
    if (mStore == nullptr)
        return {};
    return mStore->GetQueries(container);
}

std::vector<int64_t> CFeatureLibrary::GetQueryObjectIds(CQuery* query)
{
    if (mStore == nullptr)
        return {};
    // A null query stands for the whole library and yields the ids of its features.
    if (query == nullptr)
        return mStore->GetFeatureIds();
    // The class decides which static cast is valid, so a new query class needs its own case here;
    // until then it yields no ids.
    switch (query->GetClass())
    {
    case kLibraryClassContainer:
        return mStore->GetContainerObjectIds(static_cast<CQueryContainer*>(query));
    case kLibraryClassSimple:
        return mStore->GetSimpleQueryObjectIds(static_cast<CQuerySimple*>(query));
    case kLibraryClassSmart:
        return mStore->GetSmartQueryObjectIds(static_cast<CQuerySmart*>(query));
    default:
        return {};
    }
}

void CFeatureLibrary::AddFeatures(const std::vector<CFeature*>& features)
{
    if (mStore == nullptr)
        return;
    // An object that already belongs to a library would be stored a second
    // time under a new id while its old entry stays.
    std::vector<CFeature*> fresh;
    for (CFeature* feature : WithoutRepeats(features))
        if (feature->GetDatabase() == nullptr)
            fresh.push_back(feature);
    if (fresh.empty())
        return;

    // The set starts with the stored names and grows with each name given, so two new features of
    // one call cannot end up with the same name either.
    CLibraryNameSet names(mStore->GetFeatureNames());
    for (CFeature* feature : fresh)
        AssignUniqueName(feature, names);
    mStore->AddFeatures(fresh);
    // A store that failed leaves its objects unstored; only the stored ones
    // are announced.
    std::erase_if(fresh, [this](const CFeature* feature) { return feature->GetDatabase() != this; });
    if (fresh.empty())
        return;
    // Equal sizes mean that nothing was filtered out or refused, and the order was kept, so the
    // caller's own list can be announced. Three entries with one repeat leave two, and the local
    // list is sent instead. That list ends with this call, so a listener must not keep the
    // pointer.
    BroadcastMessage(kMsgLibraryFeaturesAdded, fresh.size() == features.size()
                                                   ? const_cast<std::vector<CFeature*>*>(&features)
                                                   : &fresh);
}

void CFeatureLibrary::AddQueries(const std::vector<CQuery*>& queries)
{
    if (mStore == nullptr)
        return;
    std::vector<CQuery*> fresh;
    for (CQuery* query : WithoutRepeats(queries))
        if (query->GetDatabase() == nullptr)
            fresh.push_back(query);
    if (fresh.empty())
        return;

    // Query names are made unique among queries only; a feature may carry the same name.
    CLibraryNameSet names(mStore->GetQueryNames());
    for (CQuery* query : fresh)
        AssignUniqueName(query, names);
    mStore->AddQueries(fresh);
    std::erase_if(fresh, [this](const CQuery* query) { return query->GetDatabase() != this; });
    if (fresh.empty())
        return;
    BroadcastMessage(kMsgLibraryQueriesAdded,
                     fresh.size() == queries.size() ? const_cast<std::vector<CQuery*>*>(&queries) : &fresh);
}

void CFeatureLibrary::RemoveFeatures(const std::vector<CFeature*>& features)
{
    if (mStore == nullptr)
        return;
    // Only objects of this library are removed and freed, each once.
    std::vector<CFeature*> owned;
    // The store must also hold this very object under its id; a matching database pointer alone is
    // not enough to have it deleted.
    for (CFeature* feature : WithoutRepeats(features))
        if (feature->GetDatabase() == this && mStore->GetLoadedFeature(feature->GetId()) == feature)
            owned.push_back(feature);
    if (owned.empty())
        return;

    mStore->RemoveFeatures(owned);
    BroadcastMessage(kMsgLibraryFeaturesRemoved, owned.size() == features.size()
                                                     ? const_cast<std::vector<CFeature*>*>(&features)
                                                     : &owned);
    // The deletion comes last because listeners receive the objects themselves. Afterwards the
    // pointers in the caller's list are dangling.
    for (CFeature* feature : owned)
    {
        feature->SetId(0);
        delete feature;
    }
}

void CFeatureLibrary::RemoveQueries(const std::vector<CQuery*>& queries)
{
    if (mStore == nullptr)
        return;
    // A container goes together with the queries inside it; those are
    // listed (inner ones first) so that they are announced and freed too.
    std::vector<CQuery*> doomed;
    std::set<const CQuery*> seen;
    // Walks down into containers before listing the query itself. With A holding B and B holding
    // q, removing A lists q, B, A.
    std::function<void(CQuery*)> collect = [&](CQuery* query)
    {
        // Covers a query passed both alone and through its container, which would otherwise be
        // deleted twice, and ends the recursion when containers hold each other.
        if (!seen.insert(query).second)
            return;
        if (query->IsClass(kLibraryClassContainer))
        {
            const std::vector<int64_t> members = static_cast<CQueryContainer*>(query)->GetObjectIds();
            // Of the queries returned for the container, only those it names as members go with
            // it.
            const std::set<int64_t> memberIds(members.begin(), members.end());
            for (CQuery* inner : mStore->GetQueries(static_cast<CQueryContainer*>(query)))
                if (inner != query && memberIds.count(inner->GetId()) != 0)
                    collect(inner);
        }
        doomed.push_back(query);
    };
    for (CQuery* query : WithoutRepeats(queries))
        if (query->GetDatabase() == this && mStore->GetLoadedQuery(query->GetId()) == query)
            collect(query);
    if (doomed.empty())
        return;

    mStore->RemoveQueries(doomed);
    // Equal sizes do not prove equal lists here, because members are added and repeats dropped.
    // Passing A twice, where A holds q, gives q, A: also two entries, but different ones. Hence
    // the comparison by element.
    BroadcastMessage(kMsgLibraryQueriesRemoved,
                     doomed.size() == queries.size() &&
                             std::equal(doomed.begin(), doomed.end(), queries.begin())
                         ? const_cast<std::vector<CQuery*>*>(&queries)
                         : &doomed);
    for (CQuery* query : doomed)
    {
        query->SetId(0);
        delete query;
    }
}

void CFeatureLibrary::ImportFrom(CFeatureLibrary& other)
{
    if (mStore == nullptr || other.mStore == nullptr || &other == this)
        return;

    // Features first, so that queries can refer to their copies.
    std::map<int64_t, CLibraryObject*> copies;
    std::vector<CFeature*> features;
    for (CFeature* feature : other.GetFeatures({}))
    {
        CFeature* copy = static_cast<CFeature*>(feature->Clone());
        copies[feature->GetId()] = copy;
        features.push_back(copy);
    }
    // A second pass, because a route may come before its waypoints in the list; by now the map
    // holds a copy of each feature.
    for (CFeature* copy : features)
    {
        if (copy->IsClass(kLibraryClassRoute))
            RelinkRouteCopy(static_cast<CFeatureRoute*>(copy), copies);
        if (copy->HasReferences())
            copy->ResolveReferences(copies);
    }
    AddFeatures(features);
    DropUnstoredCopies(features, copies);

    // Queries by depth: a query is copied once every query inside it has
    // been stored, so that its member ids can name the stored copies. Each
    // level is one addition.
    std::map<int64_t, int32_t> depthOf;
    // The map is ordered by depth, so the loop below stores the innermost queries first. If A
    // holds q and B, and B holds r, then q and r have depth 0, B has 1 and A has 2.
    std::map<int32_t, std::vector<CQuery*>> levels;
    std::set<int64_t> visiting;
    std::function<int32_t(CQuery*)> visit = [&](CQuery* query) -> int32_t
    {
        // A query reached again, through another container or from the outer loop, keeps its depth
        // and is not listed a second time.
        auto known = depthOf.find(query->GetId());
        if (known != depthOf.end())
            return known->second;
        if (!visiting.insert(query->GetId()).second)
            return 0; // a container inside itself: the loop is cut
        int32_t depth = 0;
        if (query->IsClass(kLibraryClassContainer))
        {
            auto* container = static_cast<CQueryContainer*>(query);
            const std::vector<int64_t> members = container->GetObjectIds();
            const std::set<int64_t> memberIds(members.begin(), members.end());
            for (CQuery* inner : other.GetQueries(container))
                if (inner != query && memberIds.count(inner->GetId()) != 0)
                    depth = std::max(depth, visit(inner) + 1);
        }
        visiting.erase(query->GetId());
        depthOf[query->GetId()] = depth;
        levels[depth].push_back(query);
        return depth;
    };
    for (CQuery* query : other.GetQueries(nullptr))
        visit(query);

    for (auto& [depth, sources] : levels)
    {
        (void)depth;
        std::vector<CQuery*> queryCopies;
        for (CQuery* source : sources)
        {
            CQuery* copy = source->CloneQuery();
            // The map now holds the stored features and the stored queries of lower levels, which
            // is what the members of this query are looked up in.
            if (copy->HasReferences())
                copy->ResolveReferences(copies);
            copies[source->GetId()] = copy;
            queryCopies.push_back(copy);
        }
        AddQueries(queryCopies);
        // Done after each level, so that containers of the next levels do not pick up a copy that
        // was just freed.
        DropUnstoredCopies(queryCopies, copies);
    }
}

// An unnamed object gets the default name of its class first, which then goes through the same
// uniqueness check. The caller passes one set for the whole batch.
void CFeatureLibrary::AssignUniqueName(CLibraryObject* object, CLibraryNameSet& names) const
{
    NString name = object->GetName();
    if (name.IsEmpty())
        name = GetDefaultName(object);
    name = MakeUniqueName(names, name);
    object->SetName(name);
    names.Insert(name);
}

NString CFeatureLibrary::MakeUniqueName(CLibraryNameSet& names, const NString& wanted)
{
    return names.MakeUnique(wanted);
}

NString CFeatureLibrary::GetDefaultName(const CLibraryObject* object)
{
    switch (object->GetClass())
    {
    case kLibraryClassLine:
        return GetMainBundleString("LibraryNameLine", NString(), kStringTable);
    case kLibraryClassPolygon:
        return GetMainBundleString("LibraryNamePolygon", NString(), kStringTable);
    case kLibraryClassRoute:
    {
        const std::vector<CRouteSegment*> segments = static_cast<const CFeatureRoute*>(object)->GetSegments();
        // With a single segment both ends would be the same point, so the name made of two places
        // needs at least two.
        if (segments.size() >= 2)
        {
            const CRoutePoint* first = segments.front()->GetRoutePoint();
            const CRoutePoint* last = segments.back()->GetRoutePoint();
            const NString a = first != nullptr ? first->GetDisplayName(false) : NString();
            const NString b = last != nullptr ? last->GetDisplayName(false) : NString();
            // If either end has no display name, the route falls back to the plain route name
            // below.
            if (!a.IsEmpty() && !b.IsEmpty())
            {
                NString name;
                name.Format(GetMainBundleString("LibraryNameRouteAToB", NString(), kStringTable), a, b);
                return name;
            }
        }
        return GetMainBundleString("LibraryNameRoute", NString(), kStringTable);
    }
    case kLibraryClassTrack:
        return GetMainBundleString("LibraryNameTrack", NString(), kStringTable);
    case kLibraryClassWaypoint:
        return GetMainBundleString("LibraryNameWaypoint", NString(), kStringTable);
    // Queries of all kinds end up here, along with any class not listed above.
    default:
        return GetMainBundleString("LibraryNameQuery", NString(), kStringTable);
    }
}
