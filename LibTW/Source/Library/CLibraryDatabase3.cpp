/*
 * Keeps a library of features and queries in an SQLite file, with objects made in memory when they
 * are asked for and filled part by part through LoadParts. Changes go the other way: ObjectChanged
 * queues a changed object, and SaveModifiedObjects writes the queue on a timer, at Close and
 * before the top-level queries are listed, while added and removed objects reach the file at once.
 * Writes are grouped by nested BeginTransaction and EndTransaction calls, and one failed statement
 * spoils the whole group, which is then rolled back. An object's loaded-part bits steer both
 * directions: loaders leave a part in memory alone, and saving leaves geometry and member rows
 * alone when that part was not loaded. Open has to succeed first, and Close is the call that
 * writes what is still queued.
 */
#include "CLibraryDatabase3.h"

#include "CFeatureLibrary.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureStyle.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrarySchema.h"
#include "LibGeoString.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NArray.h"
#include "NBundle.h"
#include "NDebug.h"

#include <algorithm>
#include <functional>
#include <map>

namespace
{
// The store's statements, word for word, one per line and kept from the
// formatter. GetQuery caches a prepared query per constant.
// clang-format off
constexpr char kBegin[] = "BEGIN;";
// END is SQLite's other word for COMMIT. EndTransaction sends it once per batch, for the outermost
// call.
constexpr char kEnd[] = "END;";
constexpr char kRollback[] = "ROLLBACK;";
constexpr char kSelectClass[] = "SELECT class,locked FROM objects WHERE ID=:id;";
constexpr char kCountObject[] = "SELECT count() FROM objects WHERE (id=:id);";
// The LEFT JOIN keeps features that have no waypoints row; their columns 7 to 13 come back null,
// which is why GetFeatures tests column 7 before it uses them. GetFeatures reads by column number
// (class 1, names and dates 2 to 6, coordinate from 11, locked 14), so a column added in the
// middle shifts every number after it.
constexpr char kSelectAllFeatureRows[] = "SELECT objects.id, objects.class, objects.name, objects.description, objects.url, objects.date_created, objects.date_modified, waypoints.id, waypoints.type, waypoints.style, waypoints.distance, waypoints.lat, waypoints.lon, waypoints.alt, objects.locked FROM objects LEFT JOIN waypoints ON waypoints.id = objects.id WHERE (objects.class >= :first AND objects.class <= :last);";
constexpr char kSelectIdsInRange[] = "SELECT id FROM objects WHERE (class >= :first AND class <= :last);";
constexpr char kSelectNamesInRange[] = "SELECT name FROM objects WHERE (class >= :first AND class <= :last);";
// The top-level queries: those that no other query lists as a member. The answer comes from
// query_objects in the file, so a membership change still waiting in memory has to be saved before
// this runs.
constexpr char kSelectTopQueryIds[] = "SELECT id FROM objects WHERE (class >= :first AND class <= :last) AND id NOT IN (SELECT object_id FROM query_objects);";
constexpr char kSelectMemberIds[] = "SELECT object_id FROM query_objects WHERE query_id=:id;";
constexpr char kSelectObjectRow[] = "SELECT name,description,url,date_created,date_modified FROM objects WHERE id=:id;";
// LoadBounds depends on this column order, longitudes first and the minimum before the maximum.
constexpr char kSelectBounds[] = "SELECT min_lon,max_lon,min_lat,max_lat FROM bounds WHERE id=:id;";
constexpr char kSelectStyle[] = "SELECT stroke_width,stroke_dash,stroke_colour,fill_colour,path_mode FROM styles WHERE id=:id;";
constexpr char kSelectLine[] = "SELECT distance FROM lines WHERE id=:id;";
constexpr char kSelectLinePoints[] = "SELECT lat,lon,alt FROM line_points WHERE line_id=:id ORDER BY point_index;";
constexpr char kSelectPolygon[] = "SELECT area FROM polygons WHERE id=:id;";
constexpr char kSelectPolygonPoints[] = "SELECT lat,lon,alt FROM polygon_points WHERE polygon_id=:id ORDER BY point_index;";
constexpr char kSelectPolygonLoops[] = "SELECT point_index FROM polygon_loops WHERE polygon_id=:id ORDER BY loop_index;";
constexpr char kSelectRoute[] = "SELECT type,distance,duration FROM routes WHERE id=:id;";
// Rows written by kInsertOwnPointSegment do not set waypoint_id. The test drops them whether the
// column then holds 0 or null, because a comparison with null is not true in SQL.
constexpr char kSelectRouteWaypointIds[] = "SELECT waypoint_id FROM route_segments WHERE route_id=:id and waypoint_id != 0;";
constexpr char kSelectRouteSegments[] = "SELECT routepoint_name,routepoint_description,routepoint_url,routepoint_type,routepoint_style,routepoint_lat,routepoint_lon,routepoint_alt,waypoint_id,segment_index FROM route_segments WHERE (route_id=:id) ORDER BY segment_index;";
constexpr char kSelectRouteLinks[] = "SELECT road_name,entry_name,distance,duration,function,segment_index,link_index FROM route_links WHERE (route_id=:id) ORDER BY segment_index, link_index;";
// Ordered by segment, link and point, so LoadRoute can append each coordinate to its link as the
// row arrives and needs no sorting of its own.
constexpr char kSelectRoutePoints[] = "SELECT lat,lon,alt,segment_index,link_index FROM route_points WHERE (route_id=:id) ORDER BY segment_index, link_index, point_index;";
constexpr char kSelectTrack[] = "SELECT type,distance,duration FROM tracks WHERE id=:id;";
constexpr char kSelectTrackPoints[] = "SELECT lat,lon,alt,vel_north,vel_east,vel_up,acc_horiz,acc_vert,time,segment_index FROM track_points WHERE (track_id=:id) ORDER BY segment_index, point_index;";
constexpr char kSelectWaypoint[] = "SELECT type,style,distance,lat,lon,alt FROM waypoints WHERE id=:id;";
// No id is given: the database picks the row id, and AddObject reads it back from the handle. The
// deleted column is written as 0 and no statement here reads it; removing an object deletes its
// rows instead.
constexpr char kInsertObject[] = "INSERT INTO objects (class, locked, deleted, name, description, url, date_created, date_modified) VALUES (:class, :locked, :deleted, :name, :description, :url, :date_created, :date_modified);";
constexpr char kUpdateObject[] = "UPDATE objects SET class=:class,locked=:locked, deleted=:deleted, name=:name, description=:description, url=:url, date_created=:date_created, date_modified=:date_modified WHERE id=:id;";
constexpr char kInsertBounds[] = "INSERT INTO bounds (id, min_lon, max_lon, min_lat, max_lat) VALUES (:id, :min_lon, :max_lon, :min_lat, :max_lat);";
constexpr char kUpdateBounds[] = "UPDATE bounds SET min_lon=:min_lon, max_lon=:max_lon, min_lat=:min_lat, max_lat=:max_lat WHERE id=:id;";
constexpr char kInsertStyle[] = "INSERT INTO styles (id, stroke_width, stroke_dash, stroke_colour, fill_colour, path_mode) VALUES (:id, :stroke_width, :stroke_dash, :stroke_colour, :fill_colour, :path_mode);";
constexpr char kUpdateStyle[] = "UPDATE styles SET stroke_width=:stroke_width, stroke_dash=:stroke_dash, stroke_colour=:stroke_colour, fill_colour=:fill_colour, path_mode=:path_mode WHERE id=:id;";
constexpr char kInsertLine[] = "INSERT INTO lines (id, distance) VALUES (:id, :distance);";
constexpr char kUpdateLine[] = "UPDATE lines SET distance=:distance WHERE id=:id;";
constexpr char kInsertLinePoint[] = "INSERT INTO line_points (line_id,  point_index,  lat,  lon,  alt) VALUES (    :id, :point_index, :lat, :lon, :alt);";
constexpr char kInsertPolygon[] = "INSERT INTO polygons (id, area) VALUES (:id, :area);";
constexpr char kUpdatePolygon[] = "UPDATE polygons SET area=:area WHERE id=:id;";
constexpr char kInsertPolygonPoint[] = "INSERT INTO polygon_points (polygon_id,  point_index,  lat,  lon,  alt) VALUES (       :id, :point_index, :lat, :lon, :alt);";
constexpr char kInsertPolygonLoop[] = "INSERT INTO polygon_loops (polygon_id,  loop_index,  point_index) VALUES (       :id, :loop_index, :point_index);";
constexpr char kInsertRoute[] = "INSERT INTO routes (id, type, distance, duration) VALUES (:id, :type, :distance, :duration);";
constexpr char kUpdateRoute[] = "UPDATE routes SET type=:type, distance=:distance, duration=:duration WHERE id=:id;";
constexpr char kInsertLinkedSegment[] = "INSERT INTO route_segments (route_id,  segment_index,  waypoint_id) VALUES (     :id, :segment_index, :waypoint_id);";
constexpr char kInsertOwnPointSegment[] = "INSERT INTO route_segments (route_id,  segment_index,  routepoint_name,  routepoint_description,  routepoint_url,  routepoint_type,  routepoint_style,  routepoint_lat,  routepoint_lon,  routepoint_alt) VALUES (     :id, :segment_index, :routepoint_name, :routepoint_description, :routepoint_url, :routepoint_type, :routepoint_style, :routepoint_lat, :routepoint_lon, :routepoint_alt);";
constexpr char kInsertRouteLink[] = "INSERT INTO route_links (route_id,  segment_index,  link_index,  road_name,  entry_name,  distance,  duration,  function) VALUES (     :id, :segment_index, :link_index, :road_name, :entry_name, :distance, :duration, :function);";
constexpr char kInsertRoutePoint[] = "INSERT INTO route_points (route_id,  segment_index,  link_index,  point_index,  lat,  lon,  alt) VALUES (     :id, :segment_index, :link_index, :point_index, :lat, :lon, :alt);";
constexpr char kInsertTrack[] = "INSERT INTO tracks (id, type, distance, duration) VALUES (:id, :type, :distance, :duration);";
constexpr char kUpdateTrack[] = "UPDATE tracks SET type=:type, distance=:distance, duration=:duration WHERE id=:id;";
// The one statement with numbered parameters in place of names. The numbers 1 to 12 are the ones
// SaveTrack sets, so the column list here and the calls there have to stay in step.
constexpr char kInsertTrackPoint[] = "INSERT INTO track_points (track_id, segment_index, point_index, lat, lon, alt, vel_north, vel_east, vel_up, acc_horiz, acc_vert, time) VALUES   (      ?1,            ?2,          ?3,  ?4,  ?5,  ?6,        ?7,       ?8,     ?9,       ?10,      ?11,  ?12);";
constexpr char kInsertWaypoint[] = "INSERT INTO waypoints (id, type, style, distance, lat, lon, alt) VALUES (:id, :type, :style, :distance, :lat, :lon, :alt);";
constexpr char kUpdateWaypoint[] = "UPDATE waypoints SET type=:type, style=:style, distance=:distance, lat=:lat, lon=:lon, alt=:alt WHERE id=:id;";
// Its parameter is :query_id, so it cannot go through RunId, which sets a value called id.
// SaveMembers runs it with a dictionary instead; kDeleteMembers deletes the same rows under the
// name :id.
constexpr char kClearMembers[] = "DELETE FROM query_objects WHERE query_id=:query_id;";
constexpr char kInsertMember[] = "INSERT INTO query_objects ( query_id,  object_id) VALUES (:query_id, :object_id);";
constexpr char kClearPolygonLoops[] = "DELETE FROM polygon_loops  WHERE polygon_id=:id;";
constexpr char kClearRouteLinks[] = "DELETE FROM route_links    WHERE route_id=:id;";
constexpr char kClearRoutePoints[] = "DELETE FROM route_points   WHERE route_id=:id;";
constexpr char kDeleteObject[] = "DELETE FROM objects       WHERE        id=:id;";
constexpr char kDeleteBounds[] = "DELETE FROM bounds        WHERE        id=:id;";
constexpr char kDeleteStyle[] = "DELETE FROM styles        WHERE        id=:id;";
// Takes an object out of every query that lists it, where kDeleteMembers empties the list of the
// query itself. Removing a query needs both.
constexpr char kDeleteMembership[] = "DELETE FROM query_objects WHERE object_id=:id;";
constexpr char kDeleteMembers[] = "DELETE FROM query_objects WHERE query_id=:id;";
constexpr char kDeleteLine[] = "DELETE FROM lines WHERE id=:id;";
constexpr char kDeleteLinePoints[] = "DELETE FROM line_points WHERE line_id=:id;";
constexpr char kDeletePolygon[] = "DELETE FROM polygons WHERE id=:id;";
constexpr char kDeletePolygonPoints[] = "DELETE FROM polygon_points WHERE polygon_id=:id;";
constexpr char kDeletePolygonLoops[] = "DELETE FROM polygon_loops WHERE polygon_id=:id;";
constexpr char kDeleteRoute[] = "DELETE FROM routes WHERE id=:id;";
constexpr char kDeleteRouteSegments[] = "DELETE FROM route_segments WHERE route_id=:id;";
constexpr char kDeleteRouteLinks[] = "DELETE FROM route_links WHERE route_id=:id;";
constexpr char kDeleteRoutePoints[] = "DELETE FROM route_points WHERE route_id=:id;";
constexpr char kDeleteTrack[] = "DELETE FROM tracks WHERE id=:id;";
constexpr char kDeleteTrackPoints[] = "DELETE FROM track_points WHERE track_id=:id;";
constexpr char kDeleteWaypoint[] = "DELETE FROM waypoints WHERE id=:id;";
// clang-format on

constexpr uint32_t kObjectRowParts = kLibraryPartName | kLibraryPartDescription | kLibraryPartUrl |
                                     kLibraryPartDateCreated | kLibraryPartDateModified;

// Expects the code that GetClass returns, not the number stored in the class column;
// CLibrarySchema::EncodeClass and DecodeClass translate between the two. It relies on the feature
// classes lying together between line and waypoint, so a new feature class has to be numbered
// inside that range.
bool IsFeatureClass(int32_t code) { return code >= kLibraryClassLine && code <= kLibraryClassWaypoint; }

// A part is written when the object is new (everything it holds is in
// memory) or when the part is in memory: a part never loaded cannot have
// changed, so its rows in the file are still right.
bool Holds(const CLibraryObject* object, bool inserting, uint32_t part)
{
    // Example: a line of which just the name was loaded and changed has no geometry bit, so
    // SaveLine updates its objects row and leaves its line_points rows untouched. The same line
    // being inserted writes its points whatever the bits say.
    return inserting || (object->GetLoadedParts() & part) != 0;
}

// A loader fills only parts that are not in memory yet: one in memory may
// hold a change that is not saved yet.
bool Wants(const CLibraryObject* object, uint32_t part) { return (object->GetLoadedParts() & part) == 0; }

// The R*Tree needs min <= max; the north-west and south-east corners of a
// rectangle made by hand need not be in order.
void SetBoundsValues(NDBQuery& query, const CCoordinateRect& bounds)
{
    // Example: corners with longitudes 10 and 8 are stored as min_lon 8 and max_lon 10. LoadBounds
    // then builds the rectangle with its corners in order, so a rectangle made the wrong way round
    // comes back turned the right way.
    const double west = bounds.GetTopLeft().GetLongitude(), east = bounds.GetBottomRight().GetLongitude();
    const double north = bounds.GetTopLeft().GetLatitude(), south = bounds.GetBottomRight().GetLatitude();
    query.SetFloat64("min_lon", std::min(west, east));
    query.SetFloat64("max_lon", std::max(west, east));
    query.SetFloat64("min_lat", std::min(north, south));
    query.SetFloat64("max_lat", std::max(north, south));
}

void SetStyleValues(NDBQuery& query, const CFeatureStyle& style)
{
    // The names match both kInsertStyle and kUpdateStyle, so one function serves both. The id is
    // left to the caller. Dash, colours and path mode pass through CLibrarySchema's encoders, and
    // ReadStyle has to use the matching decoders.
    query.SetFloat64("stroke_width", double(style.GetStrokeWidth()));
    query.SetString("stroke_dash", CLibrarySchema::EncodeDash(style.GetStrokeDash()));
    query.SetInt64("stroke_colour", CLibrarySchema::EncodeColour(style.GetStrokeColour()));
    query.SetInt64("fill_colour", CLibrarySchema::EncodeColour(style.GetFillColour()));
    query.SetInt64("path_mode", CLibrarySchema::EncodePathMode(style.GetPathMode()));
}

// The objects row's values other than the id.
void SetObjectValues(NDBQuery& query, const CLibraryObject* object)
{
    // Fills what kInsertObject and kUpdateObject have in common; an update sets the id as well.
    // Dates are stored as the plain number from GetTimeInterval, and the loaders hand that number
    // back to NDate.
    query.SetInt64("class", CLibrarySchema::EncodeClass(object->GetClass()));
    query.SetInt64("locked", object->IsSet(kLibraryObjectLocked) ? 1 : 0);
    query.SetInt64("deleted", 0);
    query.SetString("name", object->GetName());
    query.SetString("description", object->GetDescription());
    query.SetString("url", object->GetUrl());
    query.SetFloat64("date_created", object->GetDateCreated().GetTimeInterval());
    query.SetFloat64("date_modified", object->GetDateModified().GetTimeInterval());
}

CFeatureStyle ReadStyle(const NDBResult& row)
{
    // The column numbers follow the order of kSelectStyle: width, dash, stroke colour, fill
    // colour, path mode.
    CFeatureStyle style;
    style.SetStrokeWidth(row.GetFloat32(0));
    style.SetStrokeDash(CLibrarySchema::DecodeDash(row.GetString(1)));
    style.SetStrokeColour(CLibrarySchema::DecodeColour(row.GetInt64(2)));
    style.SetFillColour(CLibrarySchema::DecodeColour(row.GetInt64(3)));
    style.SetPathMode(CLibrarySchema::DecodePathMode(row.GetInt32(4)));
    return style;
}

void SetPointValues(NDBQuery& query, int32_t index, const CCoordinate& point)
{
    // Shared by line, polygon and route points, whose insert statements use the same four names.
    // The index is the point's place in its list, counted from 0, and the select statements sort
    // by it to restore the order. The caller sets the owner's id and, for routes, the segment and
    // link numbers.
    query.SetInt64("point_index", index);
    query.SetFloat64("lat", point.GetLatitude());
    query.SetFloat64("lon", point.GetLongitude());
    query.SetFloat64("alt", point.GetAltitude());
}

CCoordinate ReadCoordinate(const NDBResult& row, int32_t first)
{
    // Needs latitude, longitude and altitude in three neighbouring columns, in that order. The
    // callers pass 0 for point rows, 3 for a waypoint row, 5 for a route segment and 11 for the
    // joined feature rows.
    return CCoordinate(row.GetFloat64(first), row.GetFloat64(first + 1), row.GetFloat64(first + 2));
}
} // namespace

// Nothing touches the file until Open.
CLibraryDatabase3::CLibraryDatabase3(CFeatureLibrary* owner) : CLibraryDatabase(owner) {}

// Changes still in the queue are dropped here, not written: Close has to be called first if they
// matter. The timer goes first because its callback holds a pointer to this store.
CLibraryDatabase3::~CLibraryDatabase3()
{
    mSaveTimer.RemoveTimer();
    mSaveQueue.clear();
    // The base releases the objects; they are not to be heard from then.
    mReleasing = true;
}

// Transactions ---------------------------------------------------------------

void CLibraryDatabase3::BeginTransaction()
{
    // Batches nest, and the depth counter lets a method open one without knowing whether its
    // caller already did. Just the step from 0 to 1 sends BEGIN and resets the batch's state: the
    // failure flag, the status and the lists of written and newly stored objects. Inner calls do
    // nothing but count, so they cannot wipe what the outer batch has gathered.
    if (mTransactionDepth++ == 0)
    {
        mTransactionFailed = false;
        mTransactionStatus = kNoErr;
        mWritten.clear();
        mStored.clear();
        // Sent straight to the handle because its failure needs its own handling: the batch is
        // marked as failed from the start, so Run skips every statement in it and the matching
        // EndTransaction reports this status. Callers therefore need no check after
        // BeginTransaction.
        NStatus status = mHandle.Execute(kBegin);
        if (status != kNoErr)
        {
            mTransactionFailed = true;
            mTransactionStatus = status;
        }
    }
}

// Has to be called once for each BeginTransaction, on every path. Example: SaveModifiedObjects
// opens depth 1 and SaveObject depth 2; the inner call returns to 1 and reports whether the batch
// has failed so far, and the outer one reaches 0 and commits or rolls back. A success from an
// inner call therefore does not mean that anything is on disk yet.
NStatus CLibraryDatabase3::EndTransaction()
{
    if (mTransactionDepth <= 0)
        return kNErrParam;
    if (--mTransactionDepth > 0)
        return mTransactionFailed ? mTransactionStatus : kNoErr;

    // A batch with a failed statement is not committed even if later statements would have worked,
    // so a half-written object cannot reach the file.
    NStatus status = mTransactionFailed ? mTransactionStatus : mHandle.Execute(kEnd);
    if (status != kNoErr)
    {
        // The failed END leaves the transaction open; the roll-back ends it.
        mTransactionDepth = 1;
        mTransactionFailed = true;
        mTransactionStatus = status;
        RollbackTransaction();
        return status;
    }

    // Only now is everything of the batch on disk.
    for (CLibraryObject* object : mWritten)
        object->ClearAttributes(kLibraryObjectModified);
    mWritten.clear();
    mStored.clear();
    return kNoErr;
}

// Drops the whole batch whatever its depth. EndTransaction calls it for a failed batch and Close
// for one that was left open. Without an open batch it does nothing.
void CLibraryDatabase3::RollbackTransaction()
{
    const bool wasOpen = mTransactionDepth > 0;
    // The depth is cleared before the clean-up because RemoveObject opens a batch of its own
    // below, and that has to be a real outermost one rather than a level inside the batch that is
    // being abandoned.
    mTransactionDepth = 0;
    if (!wasOpen)
        return;
    mHandle.Execute(kRollback);
    // The fallback covers a batch that is rolled back although no statement failed, as Close may
    // do: mLastStatus must not read as success after a roll-back.
    mLastStatus = mTransactionStatus != kNoErr ? mTransactionStatus : kNErrInternal;
    NDebug::Get().LogFormat(__FILE__, __LINE__, "Library batch rolled back, status %d", int(mLastStatus));

    // New objects are not in the file: they become free again, so that no id
    // names a row that does not exist. Changed objects wait for the next save.
    std::vector<CLibraryObject*> stored;
    // The list is moved into a local first. RemoveObject calls Forget, which erases from mStored,
    // and BeginTransaction, which clears it, so looping over the member itself would use iterators
    // that are no longer valid.
    stored.swap(mStored);
    for (CLibraryObject* object : stored)
    {
        mWritten.erase(object);
        // The rows went with the roll-back, so the deletes match nothing; the call is there to
        // take the object out of the library's memory. The id is cleared afterwards because
        // RemoveObject still reads it.
        if (object->GetId() != 0)
            CLibraryDatabase3::RemoveObject(object);
        object->SetId(0);
    }
    std::set<CLibraryObject*> written;
    written.swap(mWritten);
    for (CLibraryObject* object : written)
        mSaveQueue.insert(object);
    mTransactionFailed = false;
}

// For statements whose values come from a dictionary. Just the SQL text is taken from the cached
// query and a fresh query is built around it, so the dictionary's values do not stay behind in the
// cache.
NStatus CLibraryDatabase3::Run(const char* sql, const NDictionary& arguments,
                               const NDBResultFunctor& callback)
{
    return Run(NDBQuery(GetQuery(sql).GetSQL(), arguments), callback);
}

// The common path of the store's statements other than BEGIN, END and ROLLBACK; the callback runs
// once for each row. A failure inside a batch is kept as the batch's status, and one outside it
// goes to mLastStatus, where LoadParts looks for it. Many callers ignore the return value: after
// the first failure in a batch, the remaining calls return that status without touching the file.
NStatus CLibraryDatabase3::Run(const NDBQuery& query, const NDBResultFunctor& callback)
{
    // A spoilt transaction will be rolled back: the rest of it is not run.
    if (mTransactionDepth > 0 && mTransactionFailed)
        return mTransactionStatus;
    NStatus status = mHandle.Execute(query, callback);
    if (status != kNoErr)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Library statement failed (%d): %s", int(status),
                                query.GetSQL().GetUTF8());
        if (mTransactionDepth > 0)
        {
            mTransactionFailed = true;
            mTransactionStatus = status;
        }
        else
            mLastStatus = status;
    }
    return status;
}

// For statements whose single parameter is :id. When no row matches or the statement fails, the
// callback may not run at all, so callers give their results a default beforehand.
NStatus CLibraryDatabase3::RunId(const char* sql, int64_t id, const NDBResultFunctor& callback)
{
    NDBQuery& query = GetQuery(sql);
    query.SetInt64("id", id);
    return Run(query, callback);
}

// Returns the cached object itself, not a copy, so the next caller with the same constant gets the
// same query. Each user has to set every parameter the statement names before running it, or a
// value from the previous object may be sent again. Loops use this on purpose: one query is
// fetched once and refilled for each row.
NDBQuery& CLibraryDatabase3::GetQuery(const char* sql)
{
    // Keyed by the literal's address; the text is compared too, so that a
    // reused address can never run another statement.
    auto [entry, added] = mQueries.try_emplace(sql);
    CachedQuery& cached = entry->second;
    if (added || cached.text.compare(sql) != 0)
    {
        // Reached for a new entry, and for an address that now holds different text; in both cases
        // text and query are replaced together so that they keep matching.
        cached.text = sql;
        cached.query = NDBQuery(NString(sql));
    }
    return cached.query;
}

// Opening and closing --------------------------------------------------------

NStatus CLibraryDatabase3::Open(const NFile& file)
{
    if (mHandle.IsOpen())
        return kNErrParam;
    // Asked before the handle opens the file, because opening may create it and the answer would
    // then be yes in any case. The clean-up below depends on it.
    const bool existed = file.Exists();
    NStatus status = mHandle.Open(file);
    if (status != kNoErr)
        return status;

    status = PrepareFile();
    if (status != kNoErr)
    {
        mHandle.Close();
        if (!existed)
        {
            // Deletes just what this call brought into being: a file that was there before stays,
            // even when its version is refused. SQLite's rollback journal sits beside the database
            // under the same name with -journal added, and would be left over otherwise.
            NFile(file).Delete();
            NFile(file.GetPath() + "-journal").Delete();
        }
        return status;
    }

    mLastStatus = kNoErr;
    // The callback captures this store, so the timer must not outlive it; both Close and the
    // destructor remove it. It is started last, so no timed save can meet a file whose schema is
    // not ready.
    mSaveTimer.AddTimer([this](NTimerState) { SaveModifiedObjects(); }, kLibrarySaveInterval,
                        kLibrarySaveInterval);
    return kNoErr;
}

// Decides by the version number in the file: an empty file gets the schema, versions 3 and 4 are
// upgraded, and the current version is used as it is. Any other number, older or newer, ends with
// kNErrVersionUnknown, and Open closes the file without changing it.
NStatus CLibraryDatabase3::PrepareFile()
{
    int32_t version = 0;
    NStatus status = CLibrarySchema::ReadVersion(mHandle, version);
    if (status != kNoErr)
        return status;
    switch (version)
    {
    case 0:
        // Only a file without tables reads as version 0; someone else's
        // database was refused by ReadVersion.
        return CLibrarySchema::CreateSchema(mHandle);
    case 3:
    case 4:
        return UpgradeFile();
    case kLibrarySchemaVersion:
        return kNoErr;
    default:
        return kNErrVersionUnknown;
    }
}

NStatus CLibraryDatabase3::UpgradeFile()
{
    // The archive folder has to exist before the schema code receives a file inside it. If it
    // cannot be created, the upgrade is not started and Open fails with kNErrPermission, since
    // converting the user's file without a copy would leave no way back.
    const NFile library = mHandle.GetFile();
    const NString folderName = GetLibGeoString("LibraryArchiveFolder");
    const NFile archive = CLibrarySchema::GetArchiveFile(library, folderName, NDate());
    NFile folder = archive.GetParent();
    if (!folder.Exists() && folder.CreateDirectory() != kNoErr)
        return kNErrPermission;
    // The copy is kept whatever happens next: it is the user's way back.
    return CLibrarySchema::UpgradeFile(mHandle, archive);
}

// The order matters. The timer stops first so that no save starts in between, the queue is written
// while the handle is still open, and a batch that was left open is ended before the handle
// closes. The returned status is that of the last save. On a store that is not open it still
// releases the loaded objects and returns success.
NStatus CLibraryDatabase3::Close()
{
    mSaveTimer.RemoveTimer();
    NStatus status = kNoErr;
    if (mHandle.IsOpen())
    {
        status = SaveModifiedObjects();
        if (mTransactionDepth > 0)
            RollbackTransaction();
    }
    // Whatever could not be written is lost now; the status says so.
    mSaveQueue.clear();
    // Objects may send messages while they are released, and ObjectChanged would put pointers to
    // dying objects in the queue. The flag is cleared afterwards because the same store can be
    // opened again.
    mReleasing = true;
    ReleaseLoadedObjects();
    mReleasing = false;
    mHandle.Close();
    return status;
}

// Batches --------------------------------------------------------------------

void CLibraryDatabase3::AddFeatures(const std::vector<CFeature*>& features)
{
    // Waypoints get their ids before the routes that refer to them are written.
    std::vector<CFeature*> ordered;
    // Two passes split the list and keep the given order within each half. Example: a route R
    // followed by its waypoint W is stored as W, R. W then has its id when SaveRoute asks for it,
    // and the segment is written as a link to W instead of a copy of W's data.
    ordered.reserve(features.size());
    for (CFeature* feature : features)
        if (!feature->HasReferences())
            ordered.push_back(feature);
    for (CFeature* feature : features)
        if (feature->HasReferences())
            ordered.push_back(feature);

    CFeatureLibrary* owner = GetOwner();
    BeginTransaction();
    if (owner != nullptr)
        owner->BeginProgress();
    const int32_t count = int32_t(ordered.size());
    for (int32_t i = 0; i < count; i++)
    {
        // The id 0 asks for the object to be stored as new. AddObject opens a nested batch for
        // each feature, and the one opened above turns them into a single commit.
        AddObject(ordered[size_t(i)], 0);
        // A cancel is not honoured half way: the batch is stored whole or
        // not at all, and only a failure rolls it back.
        if (owner != nullptr)
            owner->UpdateProgress(i + 1, count);
    }
    if (owner != nullptr)
        owner->EndProgress();
    // The result is not returned. A failed batch leaves its status in mLastStatus, set by
    // RollbackTransaction.
    EndTransaction();
}

// One batch for the whole list, so a long removal costs a single commit. RemoveObject takes each
// feature out of the pending lists, deletes its rows and unregisters it; no object is freed here.
void CLibraryDatabase3::RemoveFeatures(const std::vector<CFeature*>& features)
{
    CFeatureLibrary* owner = GetOwner();
    BeginTransaction();
    if (owner != nullptr)
        owner->BeginProgress();
    const int32_t count = int32_t(features.size());
    for (int32_t i = 0; i < count; i++)
    {
        RemoveObject(features[size_t(i)]);
        if (owner != nullptr)
            owner->UpdateProgress(i + 1, count);
    }
    if (owner != nullptr)
        owner->EndProgress();
    EndTransaction();
}

// Stored one after the other in the order given, within one batch. Unlike AddFeatures it does not
// reorder the list, and a container or simple query is written with the member ids it holds when
// its turn comes.
void CLibraryDatabase3::AddQueries(const std::vector<CQuery*>& queries)
{
    BeginTransaction();
    for (CQuery* query : queries)
        AddObject(query, 0);
    EndTransaction();
}

void CLibraryDatabase3::RemoveQueries(const std::vector<CQuery*>& queries)
{
    // The queries inside a container go with it. Those the caller listed are
    // unregistered and left to the caller to free; loaded inner ones it did
    // not list are the store's own and are freed here.
    std::set<CLibraryObject*> listed;
    // The pointers are converted to the base class before they go into the set, and the look-ups
    // in RemoveQueryRows convert the same way, so that equal objects compare as equal addresses.
    for (CQuery* query : queries)
        listed.insert(static_cast<CLibraryObject*>(query));
    std::set<int64_t> visited;
    BeginTransaction();
    for (CQuery* query : queries)
    {
        CLibraryObject* object = query;
        // The inner queries have to go before the container: RemoveObject deletes the container's
        // member rows and unregisters it, and the list of what was inside would be lost. An object
        // with id 0 has no rows to follow. The visited set is shared by the whole call, so a
        // container found under two listed ones is walked once.
        if (object->GetId() != 0 && object->IsClass(kLibraryClassContainer))
            RemoveQueryRows(object->GetId(), visited, listed);
        RemoveObject(object);
    }
    EndTransaction();
}

void CLibraryDatabase3::RemoveQueryRows(int64_t id, std::set<int64_t>& visited,
                                        const std::set<CLibraryObject*>& listed)
{
    if (!visited.insert(id).second)
        return;
    // The members are copied into a local list because the loop below removes objects and rows. A
    // container in memory is asked itself, since its list may hold a change that is not saved yet;
    // for one that is not loaded the rows are the truth.
    std::vector<int64_t> members;
    CQuery* loaded = GetLoadedQuery(id);
    if (loaded != nullptr)
        members = GetMemberIds(loaded);
    else
        RunId(kSelectMemberIds, id, [&](const NDBResult& row) { members.push_back(row.GetInt64(0)); });

    for (int64_t member : members)
    {
        CQuery* inner = GetLoadedQuery(member);
        if (inner != nullptr && listed.count(static_cast<CLibraryObject*>(inner)) != 0)
            continue; // removed in its own turn
        // The class comes from the object when there is one and from the file otherwise, both as
        // stored codes so that one range test serves for both. Members outside the query range,
        // such as features, are left in the library.
        const int32_t stored =
            inner != nullptr ? CLibrarySchema::EncodeClass(inner->GetClass()) : GetStoredClass(member);
        if (stored < kLibraryFirstQueryClass || stored > kLibraryLastQueryClass)
            continue;
        // Depth first: what lies inside the inner container is removed while its member list can
        // still be read.
        if (stored == kLibraryStoredContainer)
            RemoveQueryRows(member, visited, listed);
        if (inner != nullptr)
        {
            // Unregistered first, then silenced, then freed: by the time the destructor runs, the
            // store holds no pointer to the object and no listener hears from it.
            CLibraryObject* object = inner;
            RemoveObject(object);
            object->SetBroadcasting(false);
            delete inner;
        }
        else
        {
            // A query that is not loaded needs no object to be made for its removal. Its traces
            // are its objects row, its places in other queries and its own member list; bounds and
            // style rows are written for features alone.
            RunId(kDeleteObject, member);
            RunId(kDeleteMembership, member);
            RunId(kDeleteMembers, member);
        }
    }
}

// Look-ups -------------------------------------------------------------------

bool CLibraryDatabase3::Contains(int64_t id)
{
    // Memory is tried first because it saves a statement. If the count cannot be read, the
    // callback does not run and the answer is false.
    if (GetLoadedFeature(id) != nullptr || GetLoadedQuery(id) != nullptr)
        return true;
    int64_t count = 0;
    RunId(kCountObject, id, [&](const NDBResult& row) { count = row.GetInt64(0); });
    return count != 0;
}

int32_t CLibraryDatabase3::GetStoredClass(int64_t id, bool* locked)
{
    // -1 means that there is no such row. The locked flag is written just when a row is found, so
    // callers have to set it to false themselves. The returned code is the stored one, not the
    // value GetClass gives.
    int32_t stored = -1;
    RunId(kSelectClass, id,
          [&](const NDBResult& row)
          {
              stored = row.GetInt32(0);
              if (locked != nullptr)
                  *locked = row.GetInt64(1) != 0;
          });
    return stored;
}

// Makes an empty object for a row that exists and registers it under the id it already has; its
// parts are read later by LoadParts or set by the caller. Nothing is written. It returns null for
// a code outside the list, and callers have to make sure that the id is not loaded yet, or the
// same row would get two objects.
CLibraryObject* CLibraryDatabase3::Instantiate(int64_t id, int32_t stored, bool locked)
{
    CLibraryObject* object = nullptr;
    switch (stored)
    {
    case kLibraryStoredLine:
        object = new CFeatureLine();
        break;
    case kLibraryStoredPolygon:
        object = new CFeaturePolygon();
        break;
    case kLibraryStoredRoute:
        object = new CFeatureRoute();
        break;
    case kLibraryStoredTrack:
        object = new CFeatureTrack();
        break;
    case kLibraryStoredWaypoint:
        object = new CFeatureWaypoint();
        break;
    case kLibraryStoredContainer:
        object = new CQueryContainer();
        break;
    case kLibraryStoredSimple:
        object = new CQuerySimple();
        break;
    case kLibraryStoredSmart:
        object = new CQuerySmart();
        break;
    default:
        return nullptr;
    }
    // The id comes first: joining the library may already load parts (a
    // container looks at its members), and they must be this object's.
    object->SetId(id);
    if (locked)
        object->SetAttributes(kLibraryObjectLocked);
    // Calls the base version by name: registering is all that is wanted, not the insert that this
    // class does for id 0.
    CLibraryDatabase::AddObject(object, id);
    return object;
}

std::vector<CFeature*> CLibraryDatabase3::GetFeatures(const std::vector<int64_t>& ids)
{
    std::vector<CFeature*> result;
    if (!mHandle.IsOpen())
        return result;

    // An empty list means all features, not none. Whoever builds a list that can turn out empty
    // has to test it first, as LoadRoute does, or the whole library is brought into memory.
    if (ids.empty())
    {
        // All features: one pass over the objects instead of a look-up each.
        // The pass brings each object's own row along, which every list of
        // the library shows at once, rather than asking for it per object,
        // and a waypoint's row too: it is small, and a statement per
        // waypoint, each taking the file's lock on its own, costs more than
        // the whole pass. A waypoint asks nothing more of the file while it
        // is made, so it is made from the row in place; other features may
        // load parts as they join the library and are made after the pass.
        // Those in memory before the pass come first, then the new ones in
        // the pass's order.
        struct Row
        {
            // The place kept for this feature in the list of new ones, so that features made after
            // the pass still appear in the pass's order. Example: waypoint 4, route 5 and waypoint
            // 6 give W4, null, W6 with slot 1 noted for the route, which is put there later.
            size_t slot;
            int64_t id;
            int32_t stored;
            bool locked;
            NString name, description, url;
            double created, modified;
        };
        std::vector<Row> deferred;
        std::vector<CFeature*> made;
        NDBQuery& query = GetQuery(kSelectAllFeatureRows);
        query.SetInt64("first", kLibraryFirstFeatureClass);
        query.SetInt64("last", kLibraryLastFeatureClass);
        Run(query,
            [&](const NDBResult& row)
            {
                const int64_t id = row.GetInt64(0);
                if (CFeature* feature = GetLoadedFeature(id))
                {
                    result.push_back(feature);
                    return;
                }
                // A class code the store does not know reads as a waypoint.
                const int32_t known =
                    CLibrarySchema::EncodeClass(CLibrarySchema::DecodeClass(row.GetInt32(1)));
                if (known != kLibraryStoredWaypoint)
                {
                    deferred.push_back({made.size(), id, known, row.GetInt64(14) != 0, row.GetString(2),
                                        row.GetString(3), row.GetString(4), row.GetFloat64(5),
                                        row.GetFloat64(6)});
                    made.push_back(nullptr);
                    return;
                }
                CLibraryObject* object = Instantiate(id, known, row.GetInt64(14) != 0);
                if (object == nullptr)
                    return;
                {
                    // The loading mark covers just this block, the time in which the setters run
                    // with values from the file.
                    StLibraryObjectAttribute loading(object, kLibraryObjectLoading);
                    SetObjectRow(object, row.GetString(2), row.GetString(3), row.GetString(4),
                                 row.GetFloat64(5), row.GetFloat64(6));
                    // Column 7 is the id from the waypoints table. It is null when the join found
                    // no row, and also for a feature whose unknown class code is read as a
                    // waypoint; such an object keeps the values it was created with instead of
                    // zeros taken from null columns.
                    if (!row.IsNull(7))
                        SetWaypointRow(static_cast<CFeatureWaypoint*>(object), row.GetInt32(8),
                                       row.GetInt32(9), row.GetFloat64(10), ReadCoordinate(row, 11));
                }
                made.push_back(static_cast<CFeature*>(object));
            });
        for (const Row& row : deferred)
        {
            // Checked again because making an earlier feature may have loaded this one in the
            // meantime; a second object for the same id must not be made.
            if (GetLoadedFeature(row.id) != nullptr)
                continue;
            CLibraryObject* object = Instantiate(row.id, row.stored, row.locked);
            if (object == nullptr)
                continue;
            {
                StLibraryObjectAttribute loading(object, kLibraryObjectLoading);
                SetObjectRow(object, row.name, row.description, row.url, row.created, row.modified);
            }
            made[row.slot] = static_cast<CFeature*>(object);
        }
        result.reserve(result.size() + made.size());
        for (CFeature* feature : made)
            if (feature != nullptr)
                result.push_back(feature);
        return result;
    }

    // Those in memory first, then the others as they are made, each in list
    // order.
    std::set<int64_t> loaded;
    // Example: for the list 7, 3, 7 with just 3 in memory, the first loop gives 3, and the second
    // makes 7 and then finds it loaded for the repeat. The result is 3, 7, 7: repeats in the list
    // are kept, and both entries point to the same object.
    for (int64_t id : ids)
        if (CFeature* feature = GetLoadedFeature(id))
        {
            loaded.insert(id);
            result.push_back(feature);
        }
    for (int64_t id : ids)
    {
        if (loaded.count(id) != 0)
            continue;
        if (CFeature* feature = GetLoadedFeature(id))
        {
            result.push_back(feature); // a repeat of one made just now
            continue;
        }
        bool locked = false;
        const int32_t stored = GetStoredClass(id, &locked);
        // The range is tested on the raw code, before it is decoded. Decoding turns an unknown
        // code into a waypoint, so an id that belongs to a query would otherwise come back as a
        // feature.
        if (stored < kLibraryFirstFeatureClass || stored > kLibraryLastFeatureClass)
            continue;
        const int32_t known = CLibrarySchema::EncodeClass(CLibrarySchema::DecodeClass(stored));
        if (CLibraryObject* object = Instantiate(id, known, locked))
            result.push_back(static_cast<CFeature*>(object));
    }
    return result;
}

// Both ends are included and are stored class codes. Just the objects table is asked, so no object
// is made and none is loaded.
std::vector<int64_t> CLibraryDatabase3::GetIdsInRange(int32_t first, int32_t last)
{
    std::vector<int64_t> ids;
    NDictionary arguments;
    arguments.SetValue("first", first);
    arguments.SetValue("last", last);
    Run(kSelectIdsInRange, arguments, [&](const NDBResult& row) { ids.push_back(row.GetInt64(0)); });
    return ids;
}

// Names come from the rows, not from the objects: a new name still waiting in the save queue shows
// up here after the next save. Two objects with the same name give two entries.
std::vector<NString> CLibraryDatabase3::GetNamesInRange(int32_t first, int32_t last)
{
    std::vector<NString> names;
    NDictionary arguments;
    arguments.SetValue("first", first);
    arguments.SetValue("last", last);
    Run(kSelectNamesInRange, arguments, [&](const NDBResult& row) { names.push_back(row.GetString(0)); });
    return names;
}

std::vector<NString> CLibraryDatabase3::GetFeatureNames()
{
    return GetNamesInRange(kLibraryFirstFeatureClass, kLibraryLastFeatureClass);
}

std::vector<NString> CLibraryDatabase3::GetQueryNames()
{
    return GetNamesInRange(kLibraryFirstQueryClass, kLibraryLastQueryClass);
}

std::vector<int64_t> CLibraryDatabase3::GetFeatureIds()
{
    return GetIdsInRange(kLibraryFirstFeatureClass, kLibraryLastFeatureClass);
}

// With a container it gives the queries listed in it; with null it gives the top-level ones. As in
// GetFeatures, those in memory come first and the others follow as they are made. Feature ids in a
// container's list drop out at the class test.
std::vector<CQuery*> CLibraryDatabase3::GetQueries(CQueryContainer* container)
{
    std::vector<CQuery*> result;
    if (!mHandle.IsOpen())
        return result;
    std::vector<int64_t> ids;
    if (container != nullptr)
        ids = GetMemberIds(container);
    else
    {
        // Membership is read from the file, so pending changes go first.
        SaveModifiedObjects();
        NDictionary arguments;
        arguments.SetValue("first", kLibraryFirstQueryClass);
        arguments.SetValue("last", kLibraryLastQueryClass);
        Run(kSelectTopQueryIds, arguments, [&](const NDBResult& row) { ids.push_back(row.GetInt64(0)); });
    }

    for (int64_t id : ids)
        if (CQuery* query = GetLoadedQuery(id))
            result.push_back(query);
    for (int64_t id : ids)
    {
        if (GetLoadedQuery(id) != nullptr)
            continue;
        // A container that lists itself, or a ring of containers, must not
        // instantiate the same id again while it is being made.
        if (container != nullptr && id == container->GetId())
            continue;
        bool locked = false;
        // The stored code goes to Instantiate as it is. There is no fallback here as there is for
        // features: an unknown code within the query range gives null and the entry is left out.
        const int32_t stored = GetStoredClass(id, &locked);
        if (stored < kLibraryFirstQueryClass || stored > kLibraryLastQueryClass)
            continue;
        CLibraryObject* object = Instantiate(id, stored, locked);
        if (object != nullptr)
            result.push_back(static_cast<CQuery*>(object));
    }
    return result;
}

// The ids as the object in memory holds them, including changes not saved yet. Classes without a
// member list give an empty one.
std::vector<int64_t> CLibraryDatabase3::GetMemberIds(CLibraryObject* query)
{
    if (query->IsClass(kLibraryClassContainer))
        return static_cast<CQueryContainer*>(query)->GetObjectIds();
    if (query->IsClass(kLibraryClassSimple))
        return static_cast<CQuerySimple*>(query)->GetObjectIds();
    return {};
}

std::vector<int64_t> CLibraryDatabase3::GetContainerObjectIds(CQueryContainer* container)
{
    std::vector<int64_t> ids;
    std::set<CQueryContainer*> visited;
    // A std::function is used because the lambda calls itself for inner containers. The visited
    // set ends the recursion when containers contain each other, and also saves walking a
    // container twice when it can be reached by two ways.
    std::function<void(CQueryContainer*)> collect = [&](CQueryContainer* outer)
    {
        if (!visited.insert(outer).second)
            return;
        for (CQuery* query : GetQueries(outer))
        {
            if (query->IsClass(kLibraryClassContainer))
                collect(static_cast<CQueryContainer*>(query));
            else if (query->IsClass(kLibraryClassSimple))
            {
                const std::vector<int64_t> members =
                    GetSimpleQueryObjectIds(static_cast<CQuerySimple*>(query));
                ids.insert(ids.end(), members.begin(), members.end());
            }
            else if (query->IsClass(kLibraryClassSmart))
            {
                const std::vector<int64_t> members = GetSmartQueryObjectIds(static_cast<CQuerySmart*>(query));
                ids.insert(ids.end(), members.begin(), members.end());
            }
        }
    };
    if (container != nullptr)
        collect(container);
    // A feature that is in two of the inner lists is counted once. A null container skips the walk
    // and gives an empty list.
    RemoveDuplicateIds(ids, true);
    return ids;
}

std::vector<int64_t> CLibraryDatabase3::GetSimpleQueryObjectIds(CQuerySimple* query)
{
    return query != nullptr ? query->GetObjectIds() : std::vector<int64_t>();
}

std::vector<int64_t> CLibraryDatabase3::GetSmartQueryObjectIds(CQuerySmart* query)
{
    (void)query;
    return {};
}

// Loading --------------------------------------------------------------------

NStatus CLibraryDatabase3::LoadParts(CLibraryObject* object, uint32_t mask)
{
    if (object == nullptr || object->IsSet(kLibraryObjectAdding))
        return kNoErr;
    if (!mHandle.IsOpen())
        return kNErrParam;

    // The loaders return nothing; an error outside a batch arrives through mLastStatus. It is
    // cleared here so that an error from these statements can be told from an older one, and the
    // older one is put back at the end if the loading succeeded.
    const NStatus before = mLastStatus;
    mLastStatus = kNoErr;
    {
        StLibraryObjectAttribute loading(object, kLibraryObjectLoading);
        const int64_t id = object->GetId();
        // The five parts of the objects row are read by one statement, so asking for one of them
        // brings in all that are missing. With all five in memory nothing is read.
        if ((mask & kObjectRowParts) != 0 && (object->GetLoadedParts() & kObjectRowParts) != kObjectRowParts)
            LoadObjectRow(object, id);

        switch (object->GetClass())
        {
        case kLibraryClassLine:
            LoadLine(static_cast<CFeatureLine*>(object), mask, id);
            break;
        case kLibraryClassPolygon:
            LoadPolygon(static_cast<CFeaturePolygon*>(object), mask, id);
            break;
        case kLibraryClassRoute:
            LoadRoute(static_cast<CFeatureRoute*>(object), mask, id);
            break;
        case kLibraryClassTrack:
            LoadTrack(static_cast<CFeatureTrack*>(object), mask, id);
            break;
        case kLibraryClassWaypoint:
            // The label style lives in the waypoint's row, like type and
            // coordinate.
            if ((mask &
                 (kLibraryPartType | kLibraryPartStyle | kLibraryPartDistance | kLibraryPartGeometry)) != 0)
                LoadWaypoint(static_cast<CFeatureWaypoint*>(object), id);
            break;
        case kLibraryClassContainer:
        case kLibraryClassSimple:
            if ((mask & kLibraryPartMemberIds) != 0 && Wants(object, kLibraryPartMemberIds))
            {
                std::vector<int64_t> members;
                RunId(kSelectMemberIds, id,
                      [&](const NDBResult& row) { members.push_back(row.GetInt64(0)); });
                if (object->IsClass(kLibraryClassContainer))
                    static_cast<CQueryContainer*>(object)->SetObjectIds(members);
                else
                    static_cast<CQuerySimple*>(object)->SetObjectIds(members);
            }
            break;
        default:
            break;
        }
        if (IsFeatureClass(object->GetClass()))
        {
            if ((mask & kLibraryPartBounds) != 0 && Wants(object, kLibraryPartBounds))
                LoadBounds(static_cast<CFeature*>(object), id);
            // Just lines and polygons have a row in the styles table. A waypoint's style came in
            // with its own row above, and LoadStyle would treat any other class as a polygon.
            if ((mask & kLibraryPartStyle) != 0 && Wants(object, kLibraryPartStyle) &&
                (object->IsClass(kLibraryClassLine) || object->IsClass(kLibraryClassPolygon)))
                LoadStyle(static_cast<CFeature*>(object), id);
        }
        // Parts without rows (a smart query's criterion, a missing row) count
        // as loaded too, so they are not asked for again and again.
        object->AddLoadedParts(mask);
    }
    const NStatus status = mLastStatus;
    mLastStatus = status != kNoErr ? status : before;
    return status;
}

void CLibraryDatabase3::LoadObjectRow(CLibraryObject* object, int64_t id)
{
    // Each column is taken just when its part is missing. Example: after an unsaved change of the
    // name, a request for the description reads the whole row but sets the other parts alone, and
    // the new name stays.
    RunId(kSelectObjectRow, id,
          [&](const NDBResult& row)
          {
              if (Wants(object, kLibraryPartName))
                  object->SetName(row.GetString(0));
              if (Wants(object, kLibraryPartDescription))
                  object->SetDescription(row.GetString(1));
              if (Wants(object, kLibraryPartUrl))
                  object->SetUrl(row.GetString(2));
              if (Wants(object, kLibraryPartDateCreated))
                  object->SetDateCreated(NDate(row.GetFloat64(3)));
              if (Wants(object, kLibraryPartDateModified))
                  object->SetDateModified(NDate(row.GetFloat64(4)));
          });
}

void CLibraryDatabase3::LoadBounds(CFeature* feature, int64_t id)
{
    // The rectangle is made from its north-west and south-east corners: columns 3 and 0 are the
    // largest latitude and the smallest longitude, columns 2 and 1 the smallest latitude and the
    // largest longitude.
    RunId(kSelectBounds, id,
          [&](const NDBResult& row)
          {
              feature->SetBounds(CCoordinateRect(CCoordinate(row.GetFloat64(3), row.GetFloat64(0)),
                                                 CCoordinate(row.GetFloat64(2), row.GetFloat64(1))));
          });
}

void CLibraryDatabase3::LoadStyle(CFeature* feature, int64_t id)
{
    // The caller has made sure that the feature is a line or a polygon; the cast in the second
    // branch checks nothing.
    RunId(kSelectStyle, id,
          [&](const NDBResult& row)
          {
              if (feature->IsClass(kLibraryClassLine))
                  static_cast<CFeatureLine*>(feature)->SetStyle(ReadStyle(row));
              else
                  static_cast<CFeaturePolygon*>(feature)->SetStyle(ReadStyle(row));
          });
}

void CLibraryDatabase3::LoadLine(CFeatureLine* line, uint32_t mask, int64_t id)
{
    // Asked before the points are set. SetPoints works out a distance of its own, so a question
    // asked afterwards could no longer tell whether the distance was there before.
    const bool distance = Wants(line, kLibraryPartDistance);
    if ((mask & kLibraryPartGeometry) != 0 && Wants(line, kLibraryPartGeometry))
    {
        std::vector<CCoordinate> points;
        RunId(kSelectLinePoints, id, [&](const NDBResult& row) { points.push_back(ReadCoordinate(row, 0)); });
        line->SetPoints(points);
    }
    // After the points, which compute a distance of their own: the stored
    // one is what the user last saw.
    if ((mask & (kLibraryPartDistance | kLibraryPartGeometry)) != 0 && distance)
        RunId(kSelectLine, id, [&](const NDBResult& row) { line->SetDistance(row.GetFloat64(0)); });
}

void CLibraryDatabase3::LoadPolygon(CFeaturePolygon* polygon, uint32_t mask, int64_t id)
{
    // Noted before SetPoints for the same reason as the distance of a line: the stored area is to
    // be read when there was none in memory at the start.
    const bool area = Wants(polygon, kLibraryPartArea);
    if ((mask & kLibraryPartGeometry) != 0 && Wants(polygon, kLibraryPartGeometry))
    {
        std::vector<CCoordinate> points;
        // The points of all loops lie in one flat list; this second list holds the point index
        // stored for each loop, in loop order. SetPoints needs both together, so both are read
        // before it is called.
        std::vector<int32_t> loops;
        RunId(kSelectPolygonPoints, id,
              [&](const NDBResult& row) { points.push_back(ReadCoordinate(row, 0)); });
        RunId(kSelectPolygonLoops, id, [&](const NDBResult& row) { loops.push_back(row.GetInt32(0)); });
        polygon->SetPoints(points, loops);
    }
    if ((mask & (kLibraryPartArea | kLibraryPartGeometry)) != 0 && area)
        RunId(kSelectPolygon, id, [&](const NDBResult& row) { polygon->SetArea(row.GetFloat64(0)); });
}

void CLibraryDatabase3::LoadRoute(CFeatureRoute* route, uint32_t mask, int64_t id)
{
    // Type, distance and duration share one row, so asking for any of them reads it once and fills
    // those that are missing.
    if ((mask & (kLibraryPartType | kLibraryPartDistance | kLibraryPartDuration)) != 0)
        RunId(kSelectRoute, id,
              [&](const NDBResult& row)
              {
                  if (Wants(route, kLibraryPartType))
                      route->SetType(CLibrarySchema::DecodeRouteType(row.GetInt32(0)));
                  if (Wants(route, kLibraryPartDistance))
                      route->SetDistance(row.GetFloat64(1));
                  if (Wants(route, kLibraryPartDuration))
                      route->SetDuration(row.GetFloat64(2));
              });
    if ((mask & kLibraryPartGeometry) == 0 || !Wants(route, kLibraryPartGeometry))
        return;

    // The waypoints the points refer to are brought in first.
    std::vector<int64_t> waypointIds;
    RunId(kSelectRouteWaypointIds, id, [&](const NDBResult& row) { waypointIds.push_back(row.GetInt64(0)); });
    if (!waypointIds.empty())
    {
        RemoveDuplicateIds(waypointIds, true);
        // The returned list is not needed. The call registers the waypoints in the library, so
        // that GetLoadedFeature finds them while the segment rows are read. Duplicates are removed
        // first because a route may pass the same waypoint more than once.
        GetFeatures(waypointIds);
    }

    // Segments, links and link points each in one ordered pass; segments
    // follow their stored order, so indexes with gaps lose nothing.
    std::vector<CRouteSegment*> segments;
    // Maps a stored segment index to the segment's place in the vector. Example: the stored
    // indexes 0 and 2 give places 0 and 1, and a link that names segment 2 is then attached to
    // segments[1].
    std::map<int64_t, size_t> segmentAt;
    RunId(kSelectRouteSegments, id,
          [&](const NDBResult& row)
          {
              const int64_t waypointId = row.GetInt64(8);
              CFeature* target = waypointId != 0 ? GetLoadedFeature(waypointId) : nullptr;
              CRouteSegment* segment;
              // When the waypoint id names nothing in memory, or something that is not a waypoint,
              // the point is built from the row's own columns. The route keeps its number of
              // segments, and links still find the segment they belong to.
              if (target != nullptr && target->IsClass(kLibraryClassWaypoint))
                  segment = new CRouteSegment(static_cast<CFeatureWaypoint*>(target));
              else
              {
                  segment = new CRouteSegment(ReadCoordinate(row, 5));
                  CRoutePoint* point = segment->GetRoutePoint();
                  point->SetName(row.GetString(0));
                  point->SetDescription(row.GetString(1));
                  point->SetUrl(row.GetString(2));
                  point->SetType(CLibrarySchema::DecodeSymbolType(row.GetInt32(3)));
                  point->SetStyle(CLibrarySchema::DecodeSymbolStyle(row.GetInt32(4)));
              }
              segmentAt[row.GetInt64(9)] = segments.size();
              segments.push_back(segment);
          });

    // Two views of the same links: this map finds a link by segment and link index when its points
    // arrive, and the one below keeps each segment's links in the order of the rows. Links that
    // name a segment without a row are skipped before anything is created for them.
    std::map<std::pair<int64_t, int64_t>, CRouteLink*> links;
    std::map<int64_t, std::vector<CRouteLink*>> segmentLinks;
    RunId(kSelectRouteLinks, id,
          [&](const NDBResult& row)
          {
              const int64_t segment = row.GetInt64(5);
              if (segmentAt.count(segment) == 0)
                  return;
              CRouteLink* link = new CRouteLink();
              link->SetRoadName(row.GetString(0));
              link->SetEntryName(row.GetString(1));
              link->SetDistance(row.GetFloat64(2));
              link->SetDuration(row.GetFloat64(3));
              link->SetFunction(CLibrarySchema::DecodeLinkFunction(row.GetInt32(4)));
              if (!links.emplace(std::make_pair(segment, row.GetInt64(6)), link).second)
              {
                  delete link; // a repeated link index keeps the first
                  return;
              }
              segmentLinks[segment].push_back(link);
          });
    if (!links.empty())
    {
        // The coordinates are gathered first and then handed over, so SetPoints runs once for each
        // link with the full list. Points whose link was not kept are dropped.
        std::map<CRouteLink*, std::vector<CCoordinate>> points;
        RunId(kSelectRoutePoints, id,
              [&](const NDBResult& row)
              {
                  auto found = links.find(std::make_pair(row.GetInt64(3), row.GetInt64(4)));
                  if (found != links.end())
                      points[found->second].push_back(ReadCoordinate(row, 0));
              });
        for (auto& [link, coordinates] : points)
            link->SetPoints(coordinates);
        for (auto& [segment, list] : segmentLinks)
        {
            // Just segments that have links come through here and are marked as routed; the others
            // keep the state they were created with. SaveRoute goes by this state when it decides
            // whether to write links.
            CRouteSegment* owner = segments[segmentAt[segment]];
            owner->SetLinks(list);
            owner->SetState(kRouteSegmentRouted);
        }
    }
    route->SetSegments(segments);
    // Sent after the segments are in place, so that a listener finds the complete route.
    BroadcastToOwner(kMsgLibraryObjectActivated, route);
}

void CLibraryDatabase3::LoadTrack(CFeatureTrack* track, uint32_t mask, int64_t id)
{
    // The type column is selected but not used: SaveTrack writes a fixed value there. Distance and
    // duration are columns 1 and 2.
    if ((mask & (kLibraryPartDistance | kLibraryPartDuration)) != 0)
        RunId(kSelectTrack, id,
              [&](const NDBResult& row)
              {
                  if (Wants(track, kLibraryPartDistance))
                      track->SetDistance(row.GetFloat64(1));
                  if (Wants(track, kLibraryPartDuration))
                      track->SetDuration(row.GetFloat64(2));
              });
    if ((mask & kLibraryPartGeometry) == 0 || !Wants(track, kLibraryPartGeometry))
        return;

    // Segments 0 to the highest index; one without samples in the middle
    // stays as an empty segment. A gap wider than any saved track leaves
    // stands for one empty segment, and a row whose index is out of order
    // (a damaged file) joins the segment being read, so no index can make the
    // loader allocate without end.
    constexpr int64_t kMaxIndexGap = 1024;
    // Example: samples with the indexes 0, 0 and 2 first make one list; at index 2 the gap is 1,
    // so the size grows from 1 to 3 and the list in the middle stays empty. With index 5000 after
    // 0 the gap of 4999 counts as one empty segment, and the size again becomes 3.
    std::vector<std::vector<CTrackSample*>> samples;
    int64_t previous = -1;
    RunId(kSelectTrackPoints, id,
          [&](const NDBResult& row)
          {
              const int64_t segment = row.GetInt64(9);
              // Rows outside the range of a 32-bit index are left out. Since previous starts at
              // -1, the first row that is accepted always adds a list, so samples.back() below has
              // something to return.
              if (segment < 0 || segment > 0x7FFFFFFF)
                  return;
              if (segment > previous)
              {
                  const int64_t gap = segment - previous - 1;
                  samples.resize(samples.size() + size_t(gap > kMaxIndexGap ? 1 : gap) + 1);
                  previous = segment;
              }
              CTrackSample* sample = new CTrackSample();
              sample->SetCoordinate(ReadCoordinate(row, 0));
              sample->SetVelocity(CVelocity(row.GetFloat32(3), row.GetFloat32(4), row.GetFloat32(5)));
              sample->SetAccuracy(row.GetFloat32(6), row.GetFloat32(7));
              sample->SetTime(NDate(row.GetFloat64(8)));
              samples.back().push_back(sample);
          });
    std::vector<CTrackSegment*> segments;
    segments.reserve(samples.size());
    // Empty lists get a segment too, which keeps the segments' numbering. A track without any
    // sample rows ends up with no segments.
    for (std::vector<CTrackSample*>& list : samples)
    {
        CTrackSegment* segment = new CTrackSegment();
        segment->SetSamples(list);
        segments.push_back(segment);
    }
    track->SetSegments(segments);
}

// The whole row is read whenever any part in it is asked for; SetWaypointRow then decides part by
// part what may be set.
void CLibraryDatabase3::LoadWaypoint(CFeatureWaypoint* waypoint, int64_t id)
{
    RunId(kSelectWaypoint, id,
          [&](const NDBResult& row) {
              SetWaypointRow(waypoint, row.GetInt32(0), row.GetInt32(1), row.GetFloat64(2),
                             ReadCoordinate(row, 3));
          });
}

// Sets all five values without asking whether they are in memory, so it is meant for an object
// that has just been made and cannot hold an unsaved change. LoadObjectRow is the careful one for
// other objects.
void CLibraryDatabase3::SetObjectRow(CLibraryObject* object, const NString& name, const NString& description,
                                     const NString& url, double created, double modified)
{
    object->SetName(name);
    object->SetDescription(description);
    object->SetUrl(url);
    object->SetDateCreated(NDate(created));
    object->SetDateModified(NDate(modified));
}

// Used both by LoadWaypoint and by the pass over all features, so type and style arrive as stored
// codes and are decoded here. Each value is set just when its part is missing, which protects a
// change that is not saved yet.
void CLibraryDatabase3::SetWaypointRow(CFeatureWaypoint* waypoint, int32_t type, int32_t style,
                                       double distance, const CCoordinate& coordinate)
{
    if (Wants(waypoint, kLibraryPartType))
        waypoint->SetType(CLibrarySchema::DecodeSymbolType(type));
    if (Wants(waypoint, kLibraryPartStyle))
        waypoint->SetStyle(CLibrarySchema::DecodeSymbolStyle(style));
    if (Wants(waypoint, kLibraryPartDistance))
        waypoint->SetDistance(distance);
    if (Wants(waypoint, kLibraryPartGeometry))
    {
        // The coordinate sets the bounds too; bounds in memory stay.
        if (Wants(waypoint, kLibraryPartBounds))
            waypoint->SetCoordinate(coordinate);
        else
        {
            const CCoordinateRect kept = waypoint->GetBounds();
            waypoint->SetCoordinate(coordinate);
            waypoint->SetBounds(kept);
        }
    }
}

// Storing --------------------------------------------------------------------

void CLibraryDatabase3::AddObject(CLibraryObject* object, int64_t id)
{
    if (id != 0)
    {
        CLibraryDatabase::AddObject(object, id);
        return;
    }
    if (object == nullptr || !mHandle.IsOpen())
        return;
    if (object->GetDatabase() != nullptr)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__,
                                "Object %lld already belongs to a library, not stored again",
                                static_cast<long long>(object->GetId()));
        return;
    }

    BeginTransaction();
    {
        // While this mark is set LoadParts returns at once, so reading the object's values for the
        // statements cannot turn into a look-up of rows that are not written yet. It ends with the
        // block, before the batch does.
        StLibraryObjectAttribute adding(object, kLibraryObjectAdding);
        // The objects row is written whole at once; its id is the row id.
        NDBQuery& query = GetQuery(kInsertObject);
        SetObjectValues(query, object);
        NStatus status = Run(query);
        if (status == kNoErr)
        {
            // Read before anything else is inserted. SaveObject adds rows to other tables, and
            // after that the handle would report one of those.
            const int64_t newId = mHandle.GetLastInsertRowID();
            CLibraryDatabase::AddObject(object, newId);
            if (object->GetDatabase() != nullptr) // not refused by the base
            {
                // Noted before the other rows are written: if one of them fails, the roll-back
                // finds the object here, unregisters it and takes its id away again.
                mStored.push_back(object);
                SaveObject(object, true);
                // A new object holds everything in memory: nothing to load.
                object->AddLoadedParts(0xFFFFFFFFu);
            }
        }
    }
    EndTransaction();
}

// Writes the rows of an object that already has an id: after the insert of a new objects row with
// inserting true, or for a changed object with inserting false. It opens a nested batch, so it can
// run on its own or inside a larger one. In a batch that has already failed it just notes the
// object and returns the batch's status.
NStatus CLibraryDatabase3::SaveObject(CLibraryObject* object, bool inserting)
{
    // Counted in before anything can fail, so that a roll-back queues it again.
    if (mTransactionDepth > 0)
        mWritten.insert(object);
    if (mTransactionDepth > 0 && mTransactionFailed)
        return mTransactionStatus;
    BeginTransaction();
    // Noted a second time because an outermost BeginTransaction has just cleared the set; for a
    // nested call the object is already there and nothing changes.
    mWritten.insert(object);
    switch (object->GetClass())
    {
    case kLibraryClassLine:
        SaveLine(static_cast<CFeatureLine*>(object), inserting);
        break;
    case kLibraryClassPolygon:
        SavePolygon(static_cast<CFeaturePolygon*>(object), inserting);
        break;
    case kLibraryClassRoute:
        SaveRoute(static_cast<CFeatureRoute*>(object), inserting);
        break;
    case kLibraryClassTrack:
        SaveTrack(static_cast<CFeatureTrack*>(object), inserting);
        break;
    case kLibraryClassWaypoint:
        SaveWaypoint(static_cast<CFeatureWaypoint*>(object), inserting);
        break;
    case kLibraryClassContainer:
    case kLibraryClassSimple:
        SaveMembers(object, inserting);
        break;
    default:
        // A smart query has nothing stored beyond its objects row.
        if (!inserting)
            SaveCommon(object, inserting, false);
        break;
    }
    return EndTransaction();
}

// Writes what the classes share: the objects row, for features the bounds, and for lines and
// polygons the style. withStyle must be true for those two classes alone, because the style is
// taken from a line or else from a polygon.
void CLibraryDatabase3::SaveCommon(CLibraryObject* object, bool inserting, bool withStyle)
{
    const int64_t id = object->GetId();
    // For a new object AddObject has already written this row; its id came from that very insert.
    if (!inserting)
    {
        NDBQuery& query = GetQuery(kUpdateObject);
        query.SetInt64("id", id);
        SetObjectValues(query, object);
        Run(query);
    }
    if (!IsFeatureClass(object->GetClass()))
        return;

    CFeature* feature = static_cast<CFeature*>(object);
    NDBQuery& bounds = GetQuery(inserting ? kInsertBounds : kUpdateBounds);
    bounds.SetInt64("id", id);
    SetBoundsValues(bounds, feature->GetBounds());
    Run(bounds);

    if (!withStyle)
        return;
    NDBQuery& style = GetQuery(inserting ? kInsertStyle : kUpdateStyle);
    style.SetInt64("id", id);
    SetStyleValues(style, object->IsClass(kLibraryClassLine)
                              ? static_cast<CFeatureLine*>(object)->GetStyle()
                              : static_cast<CFeaturePolygon*>(object)->GetStyle());
    Run(style);
}

// The point rows are replaced as a whole: the old ones are deleted and the current list is
// written. Without the delete, a line cut from five points to three would keep its old points 3
// and 4. One answer from Holds guards both steps, so rows are deleted just when they are about to
// be written again.
void CLibraryDatabase3::SaveLine(CFeatureLine* line, bool inserting)
{
    const int64_t id = line->GetId();
    const bool geometry = Holds(line, inserting, kLibraryPartGeometry);
    if (geometry && !inserting)
        RunId(kDeleteLinePoints, id);
    SaveCommon(line, inserting, true);
    NDBQuery& arguments = GetQuery(inserting ? kInsertLine : kUpdateLine);
    arguments.SetInt64("id", id);
    arguments.SetFloat64("distance", line->GetDistance());
    Run(arguments);
    if (!geometry)
        return;
    const std::vector<CCoordinate> points = line->GetPoints();
    NDBQuery& point = GetQuery(kInsertLinePoint);
    for (size_t i = 0; i < points.size(); i++)
    {
        point.SetInt64("id", id);
        SetPointValues(point, int32_t(i), points[i]);
        // The failure is already recorded in the batch, which will be rolled back, so stopping
        // here loses nothing and saves the remaining calls.
        if (Run(point) != kNoErr)
            return;
    }
}

// Works like SaveLine, with two lists. Points and loops are cleared and written together because
// the loops refer to points by index; new points beside old loops would cut the polygon in the
// wrong places.
void CLibraryDatabase3::SavePolygon(CFeaturePolygon* polygon, bool inserting)
{
    const int64_t id = polygon->GetId();
    const bool geometry = Holds(polygon, inserting, kLibraryPartGeometry);
    if (geometry && !inserting)
    {
        RunId(kDeletePolygonPoints, id);
        RunId(kClearPolygonLoops, id);
    }
    SaveCommon(polygon, inserting, true);
    NDBQuery& arguments = GetQuery(inserting ? kInsertPolygon : kUpdatePolygon);
    arguments.SetInt64("id", id);
    arguments.SetFloat64("area", polygon->GetArea());
    Run(arguments);
    if (!geometry)
        return;
    std::vector<CCoordinate> points;
    std::vector<int32_t> loops;
    polygon->GetPoints(points, loops);
    NDBQuery& point = GetQuery(kInsertPolygonPoint);
    for (size_t i = 0; i < points.size(); i++)
    {
        point.SetInt64("id", id);
        SetPointValues(point, int32_t(i), points[i]);
        if (Run(point) != kNoErr)
            return;
    }
    NDBQuery& loop = GetQuery(kInsertPolygonLoop);
    for (size_t i = 0; i < loops.size(); i++)
    {
        loop.SetInt64("id", id);
        loop.SetInt64("loop_index", int32_t(i));
        loop.SetInt64("point_index", loops[i]);
        if (Run(loop) != kNoErr)
            return;
    }
}

// Segments, links and link points are three tables tied together by index, so all three are
// cleared and written anew whenever the geometry is in memory. When it is not, just the common
// rows and the routes row are updated.
void CLibraryDatabase3::SaveRoute(CFeatureRoute* route, bool inserting)
{
    const int64_t id = route->GetId();
    const bool geometry = Holds(route, inserting, kLibraryPartGeometry);
    if (geometry && !inserting)
    {
        RunId(kDeleteRouteSegments, id);
        RunId(kClearRouteLinks, id);
        RunId(kClearRoutePoints, id);
    }
    SaveCommon(route, inserting, false);
    NDBQuery& arguments = GetQuery(inserting ? kInsertRoute : kUpdateRoute);
    arguments.SetInt64("id", id);
    arguments.SetInt64("type", CLibrarySchema::EncodeRouteType(route->GetType()));
    arguments.SetFloat64("distance", route->GetDistance());
    arguments.SetFloat64("duration", route->GetDuration());
    Run(arguments);
    if (!geometry)
        return;

    const std::vector<CRouteSegment*> segments = route->GetSegments();
    // The index written is the place in the list. A route read with the stored indexes 0 and 2 is
    // saved with 0 and 1, and its links and points get the same new numbers, so they still match.
    for (size_t s = 0; s < segments.size(); s++)
    {
        CRouteSegment* segment = segments[s];
        const CRoutePoint* point = segment->GetRoutePoint();
        // A point that refers to a waypoint without an id (not stored) keeps
        // that waypoint's data as its own.
        const int64_t waypointId = point != nullptr ? point->GetWaypointId() : 0;
        // A point tied to a stored waypoint writes just the id, so later changes to the waypoint
        // show in the route. Any other point writes its own name, type, style and coordinate into
        // the row.
        if (waypointId != 0)
        {
            NDBQuery& row = GetQuery(kInsertLinkedSegment);
            row.SetInt64("id", id);
            row.SetInt64("segment_index", int32_t(s));
            row.SetInt64("waypoint_id", waypointId);
            Run(row);
        }
        else if (point != nullptr)
        {
            const CCoordinate coordinate = point->GetCoordinate();
            NDBQuery& row = GetQuery(kInsertOwnPointSegment);
            row.SetInt64("id", id);
            row.SetInt64("segment_index", int32_t(s));
            row.SetString("routepoint_name", point->GetName());
            row.SetString("routepoint_description", point->GetDescription());
            row.SetString("routepoint_url", point->GetUrl());
            row.SetInt64("routepoint_type", CLibrarySchema::EncodeSymbolType(point->GetType()));
            row.SetInt64("routepoint_style", CLibrarySchema::EncodeSymbolStyle(point->GetStyle()));
            row.SetFloat64("routepoint_lat", coordinate.GetLatitude());
            row.SetFloat64("routepoint_lon", coordinate.GetLongitude());
            row.SetFloat64("routepoint_alt", coordinate.GetAltitude());
            Run(row);
        }
        // Links are written for routed segments alone; links of a segment in another state are not
        // kept in the file.
        if (segment->GetState() != kRouteSegmentRouted)
            continue;

        const std::vector<CRouteLink*>& links = segment->GetLinks();
        for (size_t l = 0; l < links.size(); l++)
        {
            const CRouteLink* link = links[l];
            NDBQuery& linkRow = GetQuery(kInsertRouteLink);
            linkRow.SetInt64("id", id);
            linkRow.SetInt64("segment_index", int32_t(s));
            linkRow.SetInt64("link_index", int32_t(l));
            linkRow.SetString("road_name", link->GetRoadName());
            linkRow.SetString("entry_name", link->GetEntryName());
            linkRow.SetFloat64("distance", link->GetDistance());
            linkRow.SetFloat64("duration", link->GetDuration());
            linkRow.SetInt64("function", CLibrarySchema::EncodeLinkFunction(link->GetFunction()));
            // No check is needed after each statement: once one has failed, Run turns down the
            // rest of the batch and the loops finish without touching the file.
            Run(linkRow);
            NDBQuery& pointRow = GetQuery(kInsertRoutePoint);
            const std::vector<CCoordinate>& points = link->GetPoints();
            for (size_t p = 0; p < points.size(); p++)
            {
                pointRow.SetInt64("id", id);
                pointRow.SetInt64("segment_index", int32_t(s));
                pointRow.SetInt64("link_index", int32_t(l));
                SetPointValues(pointRow, int32_t(p), points[p]);
                Run(pointRow);
            }
        }
    }
}

// A segment without samples writes no row but still uses up its index. Example: three segments
// with an empty one in the middle give rows with the indexes 0 and 2, and LoadTrack makes the
// empty segment again from the gap.
void CLibraryDatabase3::SaveTrack(CFeatureTrack* track, bool inserting)
{
    const int64_t id = track->GetId();
    const bool geometry = Holds(track, inserting, kLibraryPartGeometry);
    if (geometry && !inserting)
        RunId(kDeleteTrackPoints, id);
    SaveCommon(track, inserting, false);
    NDBQuery& arguments = GetQuery(inserting ? kInsertTrack : kUpdateTrack);
    arguments.SetInt64("id", id);
    arguments.SetInt64("type", 1);
    arguments.SetFloat64("distance", track->GetDistance());
    arguments.SetFloat64("duration", track->GetDuration());
    Run(arguments);
    if (!geometry)
        return;

    // One query of twelve positional values, reused for every sample.
    NDBQuery& row = GetQuery(kInsertTrackPoint);
    const std::vector<CTrackSegment*> segments = track->GetSegments();
    for (size_t s = 0; s < segments.size(); s++)
    {
        const std::vector<CTrackSample*>& samples = segments[s]->GetSamples();
        for (size_t p = 0; p < samples.size(); p++)
        {
            const CTrackSample* sample = samples[p];
            const CCoordinate coordinate = sample->GetCoordinate();
            const CVelocity velocity = sample->GetVelocity();
            // These numbers are the ?1 to ?12 of kInsertTrackPoint. The row is refilled for each
            // sample, so all twelve have to be set each time, or a value of the previous sample
            // would be stored again.
            row.SetInt64(1, id);
            row.SetInt64(2, int32_t(s));
            row.SetInt64(3, int32_t(p));
            row.SetFloat64(4, coordinate.GetLatitude());
            row.SetFloat64(5, coordinate.GetLongitude());
            row.SetFloat64(6, coordinate.GetAltitude());
            row.SetFloat64(7, double(velocity.GetNorth()));
            row.SetFloat64(8, double(velocity.GetEast()));
            row.SetFloat64(9, double(velocity.GetUp()));
            row.SetFloat64(10, double(sample->GetHorizontalAccuracy()));
            row.SetFloat64(11, double(sample->GetVerticalAccuracy()));
            row.SetFloat64(12, sample->GetTime().GetTimeInterval());
            if (Run(row) != kNoErr)
                return;
        }
    }
}

// A waypoint has one row and no lists, so nothing has to be deleted before it is written, and its
// values are updated in place.
void CLibraryDatabase3::SaveWaypoint(CFeatureWaypoint* waypoint, bool inserting)
{
    SaveCommon(waypoint, inserting, false);
    const CCoordinate coordinate = waypoint->GetCoordinate();
    NDBQuery& arguments = GetQuery(inserting ? kInsertWaypoint : kUpdateWaypoint);
    arguments.SetInt64("id", waypoint->GetId());
    arguments.SetInt64("type", CLibrarySchema::EncodeSymbolType(waypoint->GetType()));
    arguments.SetInt64("style", CLibrarySchema::EncodeSymbolStyle(waypoint->GetStyle()));
    arguments.SetFloat64("distance", waypoint->GetDistance());
    arguments.SetFloat64("lat", coordinate.GetLatitude());
    arguments.SetFloat64("lon", coordinate.GetLongitude());
    arguments.SetFloat64("alt", coordinate.GetAltitude());
    Run(arguments);
}

// Members are replaced as a whole when the list is in memory; otherwise their rows stay and just
// the objects row is updated. The dictionary keeps query_id from the first statement on, and the
// loop changes object_id alone. No position is stored with a member.
void CLibraryDatabase3::SaveMembers(CLibraryObject* query, bool inserting)
{
    const bool members = Holds(query, inserting, kLibraryPartMemberIds);
    NDictionary arguments;
    arguments.SetValue("query_id", query->GetId());
    if (members && !inserting)
        Run(kClearMembers, arguments);
    if (!inserting)
        SaveCommon(query, inserting, false);
    if (!members)
        return;
    for (int64_t member : GetMemberIds(query))
    {
        arguments.SetValue("object_id", member);
        Run(kInsertMember, arguments);
    }
}

// Writes every queued object in one batch. It returns success without doing anything when the
// queue is empty, and also when the file is not open, in which case the queue is kept.
NStatus CLibraryDatabase3::SaveModifiedObjects()
{
    if (mSaveQueue.empty() || !mHandle.IsOpen())
        return kNoErr;
    // Each object once, in id order.
    std::vector<CLibraryObject*> objects(mSaveQueue.begin(), mSaveQueue.end());
    // Emptied before the saving starts, so a change reported in the meantime goes into the new
    // queue instead of being wiped at the end. If the batch was opened here and fails, the
    // roll-back puts the objects back and the next save tries them again.
    mSaveQueue.clear();
    std::sort(objects.begin(), objects.end(),
              [](const CLibraryObject* a, const CLibraryObject* b) { return a->GetId() < b->GetId(); });
    BeginTransaction();
    for (CLibraryObject* object : objects)
        SaveObject(object, false);
    return EndTransaction();
}

// Removing -------------------------------------------------------------------

void CLibraryDatabase3::RemoveObject(CLibraryObject* object)
{
    if (object == nullptr)
        return;
    Forget(object);
    if (object->GetId() != 0 && mHandle.IsOpen())
    {
        BeginTransaction();
        DeleteRows(object);
        EndTransaction();
    }
    CLibraryDatabase::RemoveObject(object);
}

// The tables that several classes share come first. A delete that matches no row is not an error,
// so bounds and style are tried for queries as well. The switch then clears the tables of the
// object's own class, which a new class with tables of its own has to join.
void CLibraryDatabase3::DeleteRows(CLibraryObject* object)
{
    const int64_t id = object->GetId();
    RunId(kDeleteObject, id);
    RunId(kDeleteBounds, id);
    RunId(kDeleteStyle, id);
    // Removes the object from every query that lists it, so that no query in the file keeps an id
    // without an object.
    RunId(kDeleteMembership, id);
    switch (object->GetClass())
    {
    case kLibraryClassLine:
        RunId(kDeleteLine, id);
        RunId(kDeleteLinePoints, id);
        break;
    case kLibraryClassPolygon:
        RunId(kDeletePolygon, id);
        RunId(kDeletePolygonPoints, id);
        RunId(kDeletePolygonLoops, id);
        break;
    case kLibraryClassRoute:
        RunId(kDeleteRoute, id);
        RunId(kDeleteRouteSegments, id);
        RunId(kDeleteRouteLinks, id);
        RunId(kDeleteRoutePoints, id);
        break;
    case kLibraryClassTrack:
        RunId(kDeleteTrack, id);
        RunId(kDeleteTrackPoints, id);
        break;
    case kLibraryClassWaypoint:
        RunId(kDeleteWaypoint, id);
        break;
    case kLibraryClassContainer:
    case kLibraryClassSimple:
        // A removed query's member rows would otherwise stay behind.
        RunId(kDeleteMembers, id);
        break;
    default:
        break;
    }
}

// The save queue and the two lists of the batch hold plain pointers. An object that leaves has to
// be gone from all three, or the next save, the commit or a roll-back would work on an object that
// may no longer exist.
void CLibraryDatabase3::Forget(CLibraryObject* object)
{
    mSaveQueue.erase(object);
    mWritten.erase(object);
    mStored.erase(std::remove(mStored.begin(), mStored.end(), object), mStored.end());
}

// Messages -------------------------------------------------------------------

void CLibraryDatabase3::QueueModified(CLibraryObject* object)
{
    if (object != nullptr && object->GetDatabase() != nullptr)
        mSaveQueue.insert(object);
}

// Changes are not written here, just noted, so many small edits end up in one save. A removed
// object is dropped from the pending lists at once, and other messages are ignored. While the
// store releases its objects, all messages are ignored.
void CLibraryDatabase3::ObjectChanged(CLibraryObject* object, NBroadcastMsg message)
{
    if (mReleasing)
        return;
    if (message == kMsgLibraryObjectModified)
        QueueModified(object);
    else if (message == kMsgLibraryObjectRemoved)
        Forget(object);
}
