/*
 * Creates the tables of a new library file, reads the version of an existing one, raises versions
 * 3 and 4 to 5, and translates between values in memory and their stored codes. Nothing is kept
 * between calls: the functions work on the handle or value they are given and report failure
 * through the returned status. Creation and upgrade each run inside a transaction of their own, so
 * the handle must not already be in one. The codecs come in Encode and Decode pairs that must
 * change together, since files already written hold the stored codes.
 */
#include "CLibrarySchema.h"

#include "CFeatureRoute.h"

#include "NDictionary.h"
#include "NNumber.h"

namespace
{
// The route_links statement keeps the tab before entry_name's type that
// files made so far carry in their schema text.
// clang-format off
const std::vector<const char*> kCreationStatements = {
    "PRAGMA encoding='UTF-8';",
    "PRAGMA auto_vacuum=1;",
    "CREATE TABLE config(version INTEGER);",
    "INSERT INTO  config(version) VALUES (:version);",
    "CREATE TABLE objects(id INTEGER PRIMARY KEY, class INTEGER, locked INTEGER, deleted INTEGER, name TEXT, description TEXT, url TEXT, date_created INTEGER, date_modified INTEGER, data BLOB);",
    "CREATE VIRTUAL TABLE bounds USING rtree(id INTEGER PRIMARY KEY, min_lon REAL, max_lon REAL, min_lat REAL, max_lat REAL);",
    "CREATE TABLE styles(id INTEGER PRIMARY KEY, stroke_width REAL, stroke_dash TEXT, stroke_colour INTEGER, fill_colour INTEGER, path_mode INTEGER);",
    "CREATE INDEX idx_objects_class ON objects (class);",
    "CREATE TABLE lines(id INTEGER PRIMARY KEY, distance REAL);",
    "CREATE TABLE line_points(line_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);",
    "CREATE INDEX idx_line_points ON line_points (line_id);",
    "CREATE TABLE polygons(id INTEGER PRIMARY KEY, area REAL);",
    "CREATE TABLE polygon_points(polygon_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);",
    "CREATE TABLE polygon_loops(polygon_id INTEGER, loop_index INTEGER, point_index INTEGER);",
    "CREATE INDEX idx_polygon_points ON polygon_points (polygon_id);",
    "CREATE INDEX idx_polygon_loops  ON polygon_loops  (polygon_id);",
    "CREATE TABLE routes(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);",
    "CREATE TABLE route_segments(route_id INTEGER, segment_index INTEGER, routepoint_name TEXT, routepoint_description TEXT, routepoint_url TEXT, routepoint_type INTEGER, routepoint_style INTEGER, routepoint_lat REAL, routepoint_lon REAL, routepoint_alt REAL, waypoint_id INTEGER);",
    "CREATE TABLE route_links(route_id INTEGER, segment_index INTEGER, link_index INTEGER, road_name TEXT, entry_name\t TEXT, distance REAL, duration REAL, function INTEGER);",
    "CREATE TABLE route_points(route_id INTEGER, segment_index INTEGER, link_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);",
    "CREATE INDEX idx_route_segments ON route_segments (route_id);",
    "CREATE INDEX idx_route_links    ON route_links    (route_id, segment_index);",
    "CREATE INDEX idx_route_points   ON route_points   (route_id, segment_index, link_index);",
    "CREATE TABLE tracks(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);",
    "CREATE TABLE track_points(track_id INTEGER, segment_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL, vel_north REAL, vel_east REAL, vel_up REAL, acc_horiz REAL, acc_vert REAL, time REAL);",
    "CREATE INDEX idx_track_points ON track_points (track_id, segment_index);",
    "CREATE TABLE waypoints(id INTEGER PRIMARY KEY, type INTEGER, style INTEGER, distance REAL, lat REAL, lon REAL, alt REAL);",
    "CREATE TABLE query_objects(query_id INTEGER, object_id INTEGER);",
    "CREATE INDEX idx_query_objects_qid ON query_objects (query_id);",
    "CREATE INDEX idx_query_objects_oid ON query_objects (object_id);",
};

// Version 3 to 4, first step: the segments are mended (UpgradeFrom3To4).
const char* const kUpgrade3To4Renumbering[] = {
    "DROP TABLE IF EXISTS temp.tmp_segments;",
    "DELETE FROM route_links WHERE EXISTS (SELECT 1 FROM route_segments s WHERE s.route_id=route_links.route_id AND s.segment_index=route_links.segment_index AND s.waypoint_id NOT IN (SELECT id FROM waypoints));",
    "DELETE FROM route_points WHERE EXISTS (SELECT 1 FROM route_segments s WHERE s.route_id=route_points.route_id AND s.segment_index=route_points.segment_index AND s.waypoint_id NOT IN (SELECT id FROM waypoints));",
    "DELETE FROM route_segments WHERE waypoint_id NOT IN (SELECT id FROM waypoints);",
    "CREATE TEMP TABLE tmp_segments AS SELECT route_id, segment_index AS old_index, (ROW_NUMBER() OVER (PARTITION BY route_id ORDER BY segment_index)) - 1 AS new_index FROM (SELECT DISTINCT route_id, segment_index FROM route_segments);",
    "CREATE INDEX temp.idx_tmp_segments ON tmp_segments (route_id, old_index);",
    "UPDATE route_segments SET segment_index=(SELECT new_index FROM tmp_segments t WHERE t.route_id=route_segments.route_id AND t.old_index=route_segments.segment_index);",
    "DELETE FROM route_links WHERE NOT EXISTS (SELECT 1 FROM tmp_segments t WHERE t.route_id=route_links.route_id AND t.old_index=route_links.segment_index);",
    "UPDATE route_links SET segment_index=(SELECT new_index FROM tmp_segments t WHERE t.route_id=route_links.route_id AND t.old_index=route_links.segment_index);",
    "DELETE FROM route_points WHERE NOT EXISTS (SELECT 1 FROM tmp_segments t WHERE t.route_id=route_points.route_id AND t.old_index=route_points.segment_index);",
    "UPDATE route_points SET segment_index=(SELECT new_index FROM tmp_segments t WHERE t.route_id=route_points.route_id AND t.old_index=route_points.segment_index);",
    "DROP TABLE temp.tmp_segments;",
};

// Version 3 to 4, second step: the segments table of version 4.
const char* const kUpgrade3To4Segments[] = {
    "UPDATE config SET version=4;",
    "CREATE TABLE route_segments_new(route_id INTEGER, segment_index INTEGER, routepoint_name TEXT, routepoint_type INTEGER, routepoint_lat REAL, routepoint_lon REAL, routepoint_alt REAL, waypoint_id INTEGER);",
    "INSERT INTO route_segments_new (route_id, segment_index, waypoint_id)  SELECT route_id, segment_index, waypoint_id   FROM  route_segments;",
    "ALTER TABLE route_segments     RENAME TO route_segments_old;",
    "ALTER TABLE route_segments_new RENAME TO route_segments;",
    "DROP  TABLE route_segments_old;",
    "CREATE INDEX idx_route_segments ON route_segments (route_id);",
};

// Version 4 to 5: route points and waypoints gain label styles.
const char* const kUpgrade4To5[] = {
    "UPDATE config SET version=5;",
    "CREATE TABLE route_segments_new(route_id INTEGER, segment_index INTEGER, routepoint_name TEXT, routepoint_description TEXT, routepoint_url TEXT, routepoint_type INTEGER, routepoint_style INTEGER, routepoint_lat REAL, routepoint_lon REAL, routepoint_alt REAL, waypoint_id INTEGER);",
    "INSERT INTO route_segments_new (route_id, segment_index, routepoint_name, routepoint_type, routepoint_lat, routepoint_lon, routepoint_alt, waypoint_id)  SELECT route_id, segment_index, routepoint_name, routepoint_type, routepoint_lat, routepoint_lon, routepoint_alt, waypoint_id   FROM  route_segments;",
    "UPDATE route_segments_new SET routepoint_style=2;",
    "ALTER TABLE route_segments     RENAME TO route_segments_old;",
    "ALTER TABLE route_segments_new RENAME TO route_segments;",
    "DROP  TABLE route_segments_old;",
    "CREATE INDEX idx_route_segments ON route_segments (route_id);",
    "CREATE TABLE waypoints_new(id INTEGER PRIMARY KEY, type INTEGER, style INTEGER, distance REAL, lat REAL, lon REAL, alt REAL);",
    "INSERT INTO waypoints_new (id, type, distance, lat, lon, alt)  SELECT id, type, distance, lat, lon, alt   FROM  waypoints;",
    "UPDATE waypoints_new SET style=3;",
    "ALTER TABLE waypoints     RENAME TO waypoints_old;",
    "ALTER TABLE waypoints_new RENAME TO waypoints;",
    "DROP  TABLE waypoints_old;",
};
// clang-format on

// Runs statements in order, stopping at the first failure.
template <size_t N> NStatus RunAll(NDBHandle& handle, const char* const (&statements)[N])
{
    for (const char* sql : statements)
    {
        NStatus status = handle.Execute(NDBQuery(sql));
        if (status != kNoErr)
            return status;
    }
    return kNoErr;
}
} // namespace

const std::vector<const char*>& CLibrarySchema::GetCreationStatements() { return kCreationStatements; }

// Runs the whole creation list on an empty file. A failure does not stop the loop: the later
// statements are still tried, but the first failure is the one returned, and it turns the final
// COMMIT into a ROLLBACK.
NStatus CLibrarySchema::CreateSchema(NDBHandle& handle)
{
    // The two settings come first, outside the transaction: they only take
    // effect before the first table exists.
    NDictionary arguments;
    // The same arguments go with every statement of the list, though only the insert into config
    // names :version.
    arguments.SetValue("version", int32_t(kLibrarySchemaVersion));
    NStatus combined = kNoErr;
    bool began = false;
    for (size_t i = 0; i < kCreationStatements.size(); i++)
    {
        if (i == 2)
        {
            began = handle.Execute(NDBQuery("BEGIN;")) == kNoErr;
            if (!began && combined == kNoErr)
                combined = kNErrInternal;
        }
        NStatus status = handle.Execute(NDBQuery(kCreationStatements[i], arguments));
        if (status != kNoErr && combined == kNoErr)
            combined = status;
    }
    // The end statement runs only when the BEGIN above succeeded; otherwise there is no
    // transaction of this function to close.
    if (began)
    {
        NStatus status = handle.Execute(NDBQuery(combined == kNoErr ? "COMMIT;" : "ROLLBACK;"));
        if (combined == kNoErr)
            combined = status;
    }
    return combined;
}

// Tells three cases apart: kNoErr with version 0 is an empty file that may be given a schema,
// kNoErr with a positive version is a library, and any other status means the file cannot be used.
// The version stays 0 on every failure. A version newer than this code knows is returned as it is,
// so comparing it is up to the caller.
NStatus CLibrarySchema::ReadVersion(NDBHandle& handle, int32_t& version)
{
    version = 0;
    // A file that is no database fails here with the handle's status.
    int64_t objects = -1;
    NStatus status = handle.Execute(NDBQuery("SELECT count(*) FROM sqlite_master;"),
                                    [&](const NDBResult& row) { objects = row.GetInt64(0); });
    if (status != kNoErr)
        return status;
    // No entry in sqlite_master means no table was ever created or none is left, which counts as a
    // new file.
    if (objects == 0)
        return kNoErr;

    // Someone else's database is never taken for a new library.
    if (!handle.HasTable("config"))
        return kNErrNotSupported;

    // A version row that is missing, NULL or not positive cannot be told
    // from someone else's config table.
    int64_t stored = 0;
    bool found = false;
    // The callback runs once per row, and only the first row counts; found also separates an empty
    // config table from a stored 0.
    status = handle.Execute(NDBQuery("SELECT version FROM config"),
                            [&](const NDBResult& row)
                            {
                                if (!found)
                                    stored = row.GetInt64(0);
                                found = true;
                            });
    if (status != kNoErr)
        return status;
    // The upper bound is checked while the value is still 64 bits wide, because the cast below
    // would otherwise turn a huge number into some other, possibly valid, version.
    if (!found || stored <= 0 || stored > INT32_MAX)
        return kNErrNotSupported;
    version = int32_t(stored);
    return kNoErr;
}

// Must run inside the caller's transaction, as it deletes and renumbers rows in many steps. For
// example, a route with segments 0, 2 and 5 whose segment 2 names a missing waypoint keeps 0 and
// 5, which become 0 and 1. The links and link points go before the segments, because their DELETE
// finds the doomed ones by looking in route_segments. The temporary table holds the old and new
// index of each segment, so all three tables are renumbered from one mapping.
NStatus CLibrarySchema::UpgradeFrom3To4(NDBHandle& handle)
{
    // Segments that refer to waypoints no longer in the library go, with any
    // links and link points they had; then every route's segments (not only
    // those of routes that lost some) are renumbered 0, 1, 2 ... in their old
    // order, since version 3 did not keep the indexes dense and the loader
    // reads indexes 0 to count-1. Links and link points follow their segment.
    NStatus status = RunAll(handle, kUpgrade3To4Renumbering);
    if (status != kNoErr)
        return status;

    // Rebuilds route_segments with the columns of version 4; only the route, the index and the
    // waypoint id are carried over, and the new routepoint columns stay NULL. The index is created
    // last, since its name is free again only once the old table has been dropped.
    return RunAll(handle, kUpgrade3To4Segments);
}

// Expects the tables in version 4 form, so a version 3 file has to pass through UpgradeFrom3To4
// first. Both tables are rebuilt by copying named columns into a new table and swapping the names;
// routepoint_description and routepoint_url stay NULL in the copied rows.
NStatus CLibrarySchema::UpgradeFrom4To5(NDBHandle& handle)
{
    // Old route points take stored style 2 (symbol), old waypoints stored
    // style 3 (symbol and name), as they were shown before styles existed.
    return RunAll(handle, kUpgrade4To5);
}

// Accepts only versions 3 and 4; an empty file (version 0) or one already at 5 gives kNErrParam
// before anything is written. The archive is complete before the first change to the library, and
// it stays in place when the upgrade itself fails.
NStatus CLibrarySchema::UpgradeFile(NDBHandle& handle, const NFile& archive)
{
    int32_t version = 0;
    NStatus status = ReadVersion(handle, version);
    if (status != kNoErr)
        return status;
    if (version != 3 && version != 4)
        return kNErrParam;

    // The archive copy first; a partial one is of no use to anyone.
    status = handle.CopyTo(archive);
    if (status != kNoErr)
    {
        NFile(archive).Delete();
        return status;
    }

    // Both steps share one transaction, so a version 3 file ends at 5 or stays at 3 and is never
    // left at 4 in between.
    status = handle.Execute(NDBQuery("BEGIN;"));
    if (status != kNoErr)
        return status;
    if (version == 3)
        status = UpgradeFrom3To4(handle);
    if (status == kNoErr)
        status = UpgradeFrom4To5(handle);
    if (status == kNoErr)
        status = handle.Execute(NDBQuery("COMMIT;"));
    // Reached by a failed step and by a failed COMMIT alike. The result of the ROLLBACK is ignored
    // so that the caller gets the failure that caused it.
    if (status != kNoErr)
        handle.Execute(NDBQuery("ROLLBACK;"));
    return status;
}

// Builds the path from the library's name, the day and the extension: Trips.db becomes Trips, a
// space, the day as yyyy-MM-dd, then .db. With an empty folder name the copy lies beside the
// library, otherwise in that subfolder of the library's folder. Calls for one library on the same
// day give the same path.
NFile CLibrarySchema::GetArchiveFile(const NFile& library, const NString& folderName, const NDate& date)
{
    NString name;
    name.Format("%@ %@.%@", library.GetName(kNFileNameNoExtension), date.GetString("yyyy-MM-dd", "*default*"),
                library.GetExtension());
    NFile folder = library.GetParent();
    if (!folderName.IsEmpty())
        folder = folder.GetChild(folderName);
    return folder.GetChild(name);
}

// Memory classes form one run, 0 to 7, while stored classes form two: 0 to 4 count up from
// kLibraryStoredLine and 5 to 7 from kLibraryStoredContainer. Class 6, for instance, is stored as
// kLibraryStoredContainer + 1. A class outside 0 to 7 is stored as a line.
int32_t CLibrarySchema::EncodeClass(int32_t memoryClass)
{
    if (memoryClass >= 0 && memoryClass <= 4)
        return kLibraryStoredLine + memoryClass;
    if (memoryClass >= 5 && memoryClass <= 7)
        return kLibraryStoredContainer + memoryClass - 5;
    return kLibraryStoredLine;
}

// Undoes EncodeClass: kLibraryStoredContainer + 1 gives 5 + 1 = 6. A stored value in neither run
// becomes class 4, so an unknown row still gets a class instead of an error.
int32_t CLibrarySchema::DecodeClass(int32_t storedClass)
{
    if (storedClass >= kLibraryStoredLine && storedClass <= kLibraryStoredTrack)
        return storedClass - kLibraryStoredLine;
    if (storedClass >= kLibraryStoredContainer && storedClass <= kLibraryStoredSmart)
        return 5 + storedClass - kLibraryStoredContainer;
    return 4;
}

// Stored modes are the memory modes plus one (0, 1, 2 become 1, 2, 3); anything else is stored as
// 1, which reads back as 0.
int32_t CLibrarySchema::EncodePathMode(int32_t mode) { return mode >= 0 && mode <= 2 ? mode + 1 : 1; }

int32_t CLibrarySchema::DecodePathMode(int32_t stored) { return stored == 2 ? 1 : (stored == 3 ? 2 : 0); }

int32_t CLibrarySchema::EncodeRouteType(uint32_t type) { return type == kRouteTypeDirect ? 2 : 1; }

// Only a stored 2 means direct; every other value, 0 included, reads as a vehicle route.
uint32_t CLibrarySchema::DecodeRouteType(int32_t stored)
{
    return stored == 2 ? kRouteTypeDirect : kRouteTypeVehicle;
}

// Types 1 to 155 are stored as 1001 to 1155, and all others share the stored value 1. Type 0
// therefore survives the round trip, while 200 is stored as 1 and comes back as 0.
int32_t CLibrarySchema::EncodeSymbolType(int32_t type) { return type >= 1 && type <= 155 ? 1000 + type : 1; }

int32_t CLibrarySchema::DecodeSymbolType(int32_t stored)
{
    return stored >= 1001 && stored <= 1155 ? stored - 1000 : 0;
}

// Styles 0 and 1 are stored as 1 and 2, and everything else as 3. The fallback here is the last
// style, not the first as for path modes, and decoding follows the same rule: a stored 0 reads as
// style 2.
int32_t CLibrarySchema::EncodeSymbolStyle(int32_t style) { return style == 0 ? 1 : (style == 1 ? 2 : 3); }

int32_t CLibrarySchema::DecodeSymbolStyle(int32_t stored) { return stored == 1 ? 0 : (stored == 2 ? 1 : 2); }

// Functions 1 and 2 are stored as 2 and 3; any other is stored as 1 and reads back as 0.
int32_t CLibrarySchema::EncodeLinkFunction(int32_t function)
{
    return function == 1 ? 2 : (function == 2 ? 3 : 1);
}

int32_t CLibrarySchema::DecodeLinkFunction(int32_t stored) { return stored == 2 ? 1 : (stored == 3 ? 2 : 0); }

int64_t CLibrarySchema::EncodeColour(const NColor& colour) { return int64_t(colour.GetARGB(kNColorARGB)); }

// Only the low 32 bits are used, so 4278190080 and -16777216 both give 0xFF000000.
NColor CLibrarySchema::DecodeColour(int64_t stored) { return NColor(uint32_t(stored), kNColorARGB); }

// The lengths are kept as one text in their order, separated by commas, which is the form
// DecodeDash splits again.
NString CLibrarySchema::EncodeDash(const std::vector<float>& dash)
{
    NStringList pieces;
    for (float length : dash)
        pieces.push_back(NNumber(length).GetString());
    return NString::Join(pieces, ",");
}

// An empty text gives an empty list. A piece that does not parse as a number is dropped and the
// rest kept, so 4,x,2 gives the two lengths 4 and 2.
std::vector<float> CLibrarySchema::DecodeDash(const NString& stored)
{
    std::vector<float> dash;
    if (stored.IsEmpty())
        return dash;
    for (const NString& piece : stored.Split(","))
    {
        NNumber number;
        if (number.SetString(piece))
            dash.push_back(number.GetFloat32());
    }
    return dash;
}
