/*
 * Loads a whole property-list library into memory when it opens and answers every later request
 * from the base class's indexes. Open works in passes: it builds and registers the features, then
 * ties route points to the loaded waypoints and hands the segments their links, and finally reads
 * the queries. Links wait outside their segments between the first two passes, and whatever no
 * segment takes is deleted. Additions and removals after that change only the objects in memory.
 */
#include "CLibraryDatabase2.h"

#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CQuerySimple.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSymbolServer.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NArray.h"
#include "NDebug.h"
#include "NDictionary.h"
#include "NPropertyList.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace
{

constexpr int32_t kUnnamedWaypointType = kWaypointTypeDotWhite;

// The table is built on the first call and shared from then on; initialising a function-local
// static is thread-safe in C++.
const std::unordered_map<std::string, int32_t>& GetWaypointTypeTable()
{
    static const std::unordered_map<std::string, int32_t> table = []
    {
        std::unordered_map<std::string, int32_t> names;
        names[""] = 0;
        names["Waypoint"] = 0;
        // Files name the waypoint symbols 1 to 155 by their names, except
        // number 45, which they never name.
        for (int32_t number = 1; number < kWaypointTypeCount; ++number)
            if (number != kUnnamedWaypointType)
                names[GetWaypointSymbolName(number)] = number;
        return names;
    }();
    return table;
}

constexpr uint32_t kClassWaypoint = 'wayp';
constexpr uint32_t kClassRoute = 'rout';
constexpr uint32_t kClassTrack = 'trak';
constexpr uint32_t kClassSimpleQuery = 'simp';
constexpr uint32_t kRouteDirect = 'dire';
constexpr uint32_t kRouteVehicle = 'vehi';
constexpr uint32_t kLinkRoad = 'road';
constexpr uint32_t kLinkRoundabout = 'roun';
constexpr uint32_t kLinkSlipRoad = 'slip';

// Every part is read when the store opens.
constexpr uint32_t kAllParts = 0x3FFF;

// Reuses the sample parser, so a point may be written with either a POS or a PLL field; time and
// velocity are parsed and dropped. Each text gives one point, and a text without a position field
// gives 0, 0, 0.
std::vector<CCoordinate> ParseCoordinates(const NArray& texts)
{
    std::vector<CCoordinate> points;
    points.reserve(size_t(texts.GetSize()));
    for (NIndex i = 0; i < texts.GetSize(); ++i)
    {
        CTrackSample parsed;
        CLibraryDatabase2::ParseSample(texts.GetString(i), parsed);
        points.push_back(parsed.GetCoordinate());
    }
    return points;
}

// Returns a new link that the caller owns until a segment takes it. An unknown function code
// leaves the function the constructor set.
CRouteLink* BuildLink(const NDictionary& info)
{
    auto* link = new CRouteLink();
    link->SetPoints(ParseCoordinates(info.GetArray("Coordinates")));
    link->SetRoadName(info.GetString("RoadName"));
    link->SetEntryName(info.GetString("EntryName"));
    link->SetDistance(info.GetFloat64("Distance"));
    link->SetDuration(info.GetFloat64("Duration"));
    switch (CLibraryDatabase2::GetFourCharCode(info.GetString("Function")))
    {
    case kLinkRoad:
        link->SetFunction(kRouteLinkRoad);
        break;
    case kLinkRoundabout:
        link->SetFunction(kRouteLinkRoundabout);
        break;
    case kLinkSlipRoad:
        link->SetFunction(kRouteLinkSlipRoad);
        break;
    default:
        break;
    }
    return link;
}
// Frees the links that no segment has taken. Lists already handed over must have been cleared
// first, or their links would be deleted while a segment still uses them.
void DeleteRouteLinks(std::vector<std::vector<CRouteLink*>>& routeLinks)
{
    for (std::vector<CRouteLink*>& links : routeLinks)
        for (CRouteLink* link : links)
            delete link;
    routeLinks.clear();
}
} // namespace

CLibraryDatabase2::CLibraryDatabase2(CFeatureLibrary* owner) : CLibraryDatabase(owner) {}

CLibraryDatabase2::~CLibraryDatabase2() = default;

// Packs a four-letter text into one number so that it can be used in a switch. Any other length
// gives 0, which matches none of the codes above.
uint32_t CLibraryDatabase2::GetFourCharCode(const NString& text)
{
    if (text.GetSize() != 4)
        return 0;
    const NData bytes = text.GetData(kNStringEncodingUTF8, 0);
    if (bytes.GetSize() != 4)
        return 0; // four characters beyond ASCII make no code
    const uint8_t* data = bytes.GetBytes();
    // The first character goes into the highest byte: "road" is 72 6F 61 64 in hex and gives
    // 0x726F6164, the value that GCC and Clang give the literal 'road'.
    return (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) |
           uint32_t(data[3]);
}

// The name must match exactly, case included. On false the type is left as it was, so the caller
// can tell an unknown name from type 0.
bool CLibraryDatabase2::LookupWaypointType(const NString& name, int32_t& type)
{
    const auto& table = GetWaypointTypeTable();
    auto found = table.find(std::string(name.GetUTF8()));
    if (found == table.end())
        return false;
    type = found->second;
    return true;
}

// Reads tagged fields separated by semicolons, in any order. "T=10;PLL=51.5,-0.1;VNE=3,4" gives
// time 10, latitude 51.5, longitude -0.1, altitude 0, north 3, east 4 and up 0. Fields that are
// missing stay 0, and the first unknown tag ends the parse, so whatever follows it is ignored. All
// three values of the sample are set in every case, even for an empty text.
void CLibraryDatabase2::ParseSample(const NString& text, CTrackSample& sample)
{
    const std::string utf8(text.GetUTF8());
    double time = 0.0;
    double lat = 0.0, lon = 0.0, alt = 0.0;
    double north = 0.0, east = 0.0, up = 0.0;
    size_t at = 0;
    while (at < utf8.size())
    {
        const char* field = utf8.c_str() + at;
        auto starts = [&](const char* tag) { return std::strncmp(field, tag, std::strlen(tag)) == 0; };
        if (starts("T="))
            std::sscanf(field, "T=%lf", &time);
        else if (starts("POS="))
            std::sscanf(field, "POS=%lf,%lf,%lf", &lat, &lon, &alt);
        else if (starts("PLL="))
            std::sscanf(field, "PLL=%lf,%lf", &lat, &lon);
        else if (starts("VEL="))
            std::sscanf(field, "VEL=%lf,%lf,%lf", &north, &east, &up);
        else if (starts("VNE="))
            std::sscanf(field, "VNE=%lf,%lf", &north, &east);
        else
            break;
        const size_t separator = utf8.find(';', at);
        if (separator == std::string::npos)
            break;
        // After a trailing semicolon this equals the size of the text, which ends the loop.
        at = separator + 1;
    }
    sample.SetCoordinate(CCoordinate(lat, lon, alt));
    sample.SetVelocity(CVelocity(float(north), float(east), float(up)));
    sample.SetTime(NDate(time));
}

// Builds one feature from its dictionary, without registering it; the caller owns the result. For
// a route, routeLinks receives one list per segment in segment order, and those links belong to
// the caller too. For other kinds it stays as it was.
CFeature* CLibraryDatabase2::BuildFeature(const NDictionary& info, RouteLinks& routeLinks) const
{
    CFeature* feature = nullptr;
    const uint32_t kind = GetFourCharCode(info.GetString("Class"));
    switch (kind)
    {
    case kClassWaypoint:
        feature = new CFeatureWaypoint();
        break;
    case kClassRoute:
        feature = new CFeatureRoute();
        break;
    case kClassTrack:
        feature = new CFeatureTrack();
        break;
    default:
        return nullptr; // "area" and unknown kinds are skipped
    }

    // The loading attribute is tied to the lifetime of this local, so it covers all the setters
    // down to the return.
    StLibraryObjectAttribute loading(feature, kLibraryObjectLoading);
    // The id is only noted here. The object belongs to no library until RegisterStored accepts
    // that id.
    feature->SetId(info.GetInt64("ID"));
    feature->SetName(info.GetString("Name"));
    feature->SetDescription(info.GetString("Description"));
    feature->SetUrl(info.GetString("URL"));
    if (info.GetBoolean("Locked"))
        feature->SetAttributes(kLibraryObjectLocked);

    if (kind == kClassWaypoint)
    {
        auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
        const NDictionary geometry = info.GetDictionary("Geometry");
        waypoint->SetCoordinate(CCoordinate(geometry.GetFloat64("Latitude"), geometry.GetFloat64("Longitude"),
                                            geometry.GetFloat64("Altitude")));
        int32_t type = 0;
        // An unknown symbol name leaves the waypoint with the type its constructor gave it.
        if (LookupWaypointType(info.GetString("Type"), type))
            waypoint->SetType(type);
    }
    else if (kind == kClassRoute)
    {
        auto* route = static_cast<CFeatureRoute*>(feature);
        std::vector<CRouteSegment*> segments;
        const NArray list = info.GetArray("Segments");
        for (NIndex i = 0; i < list.GetSize(); ++i)
        {
            const NDictionary segmentInfo = list.GetDictionary(i);
            // The segment knows its waypoint only by id at this stage, as that waypoint may stand
            // later in the file. Open resolves it once all features are loaded.
            segments.push_back(new CRouteSegment(segmentInfo.GetInt64("WaypointID")));
            // The links are given to the segment once its point refers to
            // its waypoint, since moving the point drops them.
            std::vector<CRouteLink*> links;
            const NArray linkList = segmentInfo.GetArray("Links");
            for (NIndex j = 0; j < linkList.GetSize(); ++j)
                links.push_back(BuildLink(linkList.GetDictionary(j)));
            // A segment without links still adds an empty list; otherwise routeLinks[n] would no
            // longer belong to segment n when Open pairs them.
            routeLinks.push_back(std::move(links));
        }
        // A route without a type counts as a vehicle route, while one with an unknown type code
        // keeps what the constructor set.
        if (!info.HasKey("Type"))
            route->SetType(kRouteTypeVehicle);
        else if (const uint32_t type = GetFourCharCode(info.GetString("Type")); type == kRouteDirect)
            route->SetType(kRouteTypeDirect);
        else if (type == kRouteVehicle)
            route->SetType(kRouteTypeVehicle);
        route->InsertSegments(segments, kSegmentIndexEnd);
    }
    else
    {
        auto* track = static_cast<CFeatureTrack*>(feature);
        std::vector<CTrackSegment*> segments;
        const NArray list = info.GetArray("Segments");
        for (NIndex i = 0; i < list.GetSize(); ++i)
        {
            const NArray texts = list.GetDictionary(i).GetArray("Samples");
            std::vector<CTrackSample*> samples;
            samples.reserve(size_t(texts.GetSize()));
            for (NIndex j = 0; j < texts.GetSize(); ++j)
            {
                auto* sample = new CTrackSample();
                ParseSample(texts.GetString(j), *sample);
                samples.push_back(sample);
            }
            auto* segment = new CTrackSegment();
            segment->SetSamples(samples);
            segments.push_back(segment);
        }
        track->InsertSegments(segments, kSegmentIndexEnd);
    }
    // Marks every part as loaded, in line with LoadParts below, which has nothing left to fetch.
    feature->AddLoadedParts(kAllParts);
    return feature;
}

// Builds simple queries only and returns null for any other class. The member ids are taken as the
// file lists them, without checking that such features were loaded.
CQuery* CLibraryDatabase2::BuildQuery(const NDictionary& info) const
{
    if (GetFourCharCode(info.GetString("Class")) != kClassSimpleQuery)
        return nullptr;
    auto* query = new CQuerySimple();
    StLibraryObjectAttribute loading(query, kLibraryObjectLoading);
    query->SetId(info.GetInt64("ID"));
    query->SetName(info.GetString("Name"));
    const NArray ids = info.GetArray("IDs");
    query->SetObjectIds(ids.GetInt64List());
    query->AddLoadedParts(kAllParts);
    return query;
}

// On false the object stays with the caller, who must delete it. Contains looks at features and
// queries alike, so both share one range of ids; as Open reads features first, a query that
// repeats a feature's id is the one dropped.
bool CLibraryDatabase2::RegisterStored(CLibraryObject* object, int64_t id)
{
    // Id 0 means "not stored", and one id must name one object: an entry
    // that would replace another, or could never be found again, is dropped.
    if (id <= 0 || Contains(id))
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Skipped library object with id %lld (%s)",
                                static_cast<long long>(id), id <= 0 ? "not positive" : "duplicate");
        return false;
    }
    // AddObject reports a refusal only in the log, so the check above has to rule out a taken id
    // beforehand.
    AddObject(object, id);
    // While loading, mNextId holds the highest id seen. Starting from 1, the ids 3, 7 and 5 leave
    // it at 7, and Open then raises it to 8.
    mNextId = std::max(mNextId, id);
    return true;
}

// Both checks come before anything is built, so a failed Open registers no object. Single entries
// that can't be used are skipped and don't make the load fail.
NStatus CLibraryDatabase2::Open(const NFile& file)
{
    const NDictionary root = NPropertyList().DecodeFile(file);
    if (root.IsEmpty())
        return kNErrMalformed;
    if (root.GetFloat32("Version") > 1.0f)
        return kNErrVersionUnknown;

    // Holds the links of each registered route until its points have been resolved.
    std::map<CFeatureRoute*, RouteLinks> linksOfRoutes;
    const NArray features = root.GetArray("Features");
    for (NIndex i = 0; i < features.GetSize(); ++i)
    {
        RouteLinks routeLinks;
        CFeature* feature = BuildFeature(features.GetDictionary(i), routeLinks);
        if (feature == nullptr)
            continue;
        if (!RegisterStored(feature, feature->GetId()))
        {
            // No segment has these links yet, so deleting the feature would not free them.
            DeleteRouteLinks(routeLinks);
            delete feature;
        }
        else if (feature->IsClass(kLibraryClassRoute))
            linksOfRoutes[static_cast<CFeatureRoute*>(feature)] = std::move(routeLinks);
    }

    // Route points refer to the loaded waypoints; segments whose waypoint is
    // not in the file go.
    std::map<int64_t, CLibraryObject*> waypoints;
    std::vector<CFeatureRoute*> routes;
    // This needs a pass of its own after all features are registered, because a route may stand in
    // the file before the waypoints it uses.
    for (const auto& [id, feature] : GetLoadedFeatures())
    {
        if (feature->IsClass(kLibraryClassWaypoint))
            waypoints[id] = feature;
        else if (feature->IsClass(kLibraryClassRoute))
            routes.push_back(static_cast<CFeatureRoute*>(feature));
    }
    for (CFeatureRoute* route : routes)
    {
        {
            // The inner block ends the loading attribute before the route is announced below.
            StLibraryObjectAttribute loading(route, kLibraryObjectLoading);
            route->ResolveReferences(waypoints);
            // This is a copy of the list, so index n keeps matching routeLinks and removed while
            // RemoveSegment shortens the route itself.
            const std::vector<CRouteSegment*> segments = route->GetSegments();
            std::vector<bool> removed(segments.size(), false);
            for (size_t n = 0; n < segments.size(); ++n)
            {
                const CRoutePoint* point = segments[n]->GetRoutePoint();
                // The result is recorded because the links are settled in a second loop, which has
                // to know whether the following segment went as well.
                removed[n] = point == nullptr || point->GetWaypoint() == nullptr;
                if (removed[n])
                    route->RemoveSegment(segments[n]);
            }
            // A segment keeps its links unless the segment after it went
            // (the links lead to a point the route no longer has).
            RouteLinks& routeLinks = linksOfRoutes[route];
            // With four segments where only the third lost its waypoint, removed is false, false,
            // true, false. The first and the fourth keep their links; those of the second led to
            // the lost point and go, along with those of the third.
            for (size_t n = 0; n < segments.size() && n < routeLinks.size(); ++n)
            {
                // Testing removed[n] first means a removed segment is not touched again. The test
                // on n + 1 lets the last segment through, as nothing follows it.
                const bool keep =
                    !removed[n] && !routeLinks[n].empty() && !(n + 1 < removed.size() && removed[n + 1]);
                if (!keep)
                    continue;
                segments[n]->SetLinks(routeLinks[n]);
                segments[n]->SetState(kRouteSegmentRouted);
                // The segment has the links now. Clearing the list keeps DeleteRouteLinks from
                // freeing them, so that call deletes only the rejected ones.
                routeLinks[n].clear();
            }
            DeleteRouteLinks(routeLinks);
        }
        // Sent once for each loaded route, including one left without links or segments.
        BroadcastToOwner(kMsgLibraryObjectActivated, route);
    }

    const NArray queries = root.GetArray("Queries");
    for (NIndex i = 0; i < queries.GetSize(); ++i)
    {
        CQuery* query = BuildQuery(queries.GetDictionary(i));
        // A query of an unsupported class comes back null and is passed over; one refused for its
        // id is still owned here and must be deleted.
        if (query != nullptr && !RegisterStored(query, query->GetId()))
            delete query;
    }

    // Turns the highest id in the file into the first one above it, so new objects can't collide
    // with loaded ones.
    ++mNextId;
    return kNoErr;
}

// Frees every loaded object, which makes all pointers handed out earlier invalid, and resets the
// id counter so that the next Open counts from its own file.
NStatus CLibraryDatabase2::Close()
{
    ReleaseLoadedObjects();
    mNextId = 1;
    return kNoErr;
}

// Each feature gets a fresh id and enters the index at once; no file access takes place here.
void CLibraryDatabase2::AddFeatures(const std::vector<CFeature*>& features)
{
    for (CFeature* feature : features)
        AddObject(feature, NextId());
}

// Only unregisters the features. They are not deleted, so the caller still has to free them.
void CLibraryDatabase2::RemoveFeatures(const std::vector<CFeature*>& features)
{
    for (CFeature* feature : features)
        RemoveObject(feature);
}

void CLibraryDatabase2::AddQueries(const std::vector<CQuery*>& queries)
{
    for (CQuery* query : queries)
        AddObject(query, NextId());
}

void CLibraryDatabase2::RemoveQueries(const std::vector<CQuery*>& queries)
{
    for (CQuery* query : queries)
        RemoveObject(query);
}

bool CLibraryDatabase2::Contains(int64_t id)
{
    return GetLoadedFeature(id) != nullptr || GetLoadedQuery(id) != nullptr;
}

// The result follows the order of the ids asked for, repeats included. Ids that aren't loaded are
// left out without notice, so the result may be shorter than the request; don't pair the two lists
// by position.
std::vector<CFeature*> CLibraryDatabase2::GetFeatures(const std::vector<int64_t>& ids)
{
    std::vector<CFeature*> result;
    if (ids.empty())
    {
        for (const auto& entry : GetLoadedFeatures())
            result.push_back(entry.second);
        return result;
    }
    for (int64_t id : ids)
        if (CFeature* feature = GetLoadedFeature(id))
            result.push_back(feature);
    return result;
}

std::vector<NString> CLibraryDatabase2::GetFeatureNames()
{
    std::vector<NString> names;
    for (const auto& entry : GetLoadedFeatures())
        names.push_back(entry.second->GetName());
    return names;
}

// Loading creates only simple queries, with no nesting, so the container is ignored and all loaded
// queries are returned in id order.
std::vector<CQuery*> CLibraryDatabase2::GetQueries(CQueryContainer* container)
{
    (void)container;
    std::vector<CQuery*> result;
    for (const auto& entry : GetLoadedQueries())
        result.push_back(entry.second);
    return result;
}

std::vector<NString> CLibraryDatabase2::GetQueryNames()
{
    std::vector<NString> names;
    for (const auto& entry : GetLoadedQueries())
        names.push_back(entry.second->GetName());
    return names;
}

std::vector<int64_t> CLibraryDatabase2::GetFeatureIds()
{
    std::vector<int64_t> ids;
    for (const auto& entry : GetLoadedFeatures())
        ids.push_back(entry.first);
    return ids;
}

std::vector<int64_t> CLibraryDatabase2::GetContainerObjectIds(CQueryContainer* container)
{
    (void)container;
    return {};
}

// The ids come from the query object itself, where BuildQuery put them; a null query gives an
// empty list.
std::vector<int64_t> CLibraryDatabase2::GetSimpleQueryObjectIds(CQuerySimple* query)
{
    return query != nullptr ? query->GetObjectIds() : std::vector<int64_t>();
}

std::vector<int64_t> CLibraryDatabase2::GetSmartQueryObjectIds(CQuerySmart* query)
{
    (void)query;
    return {};
}

// Succeeds without touching the object, since BuildFeature and BuildQuery have already filled
// every part.
NStatus CLibraryDatabase2::LoadParts(CLibraryObject* object, uint32_t mask)
{
    (void)object;
    (void)mask;
    return kNoErr;
}
