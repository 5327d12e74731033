// Saving 100,000 waypoints and a track of 1,000,000 samples through the SQLite
// library store and loading them back, beside the same rows written and read
// through the SQLite C API with prepared statements in one transaction.
#include "CFeatureLibrary.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibraryDatabase3.h"
#include "CLibrarySchema.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kWaypoints = 100000;
constexpr int kSamples = 1000000;

// One folder per process, so that runs side by side never share files; it
// goes when the process ends.
struct BenchFolder
{
    BenchFolder()
        : path((std::filesystem::temp_directory_path() /
                ("tarnwick-bench-library." + std::to_string(getpid())))
                   .string())
    {
        // Starts from an empty folder even if an earlier process with the same id left one behind.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~BenchFolder()
    {
        // With an error_code a failed removal is ignored, where the other overload would throw out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The folder is created on the first call and kept by a static until the process ends, so the
// benchmarks can pass files to one another through it.
std::string GetFolder()
{
    static const BenchFolder sFolder;
    return sFolder.path;
}

void RemoveFile(const std::string& path)
{
    // Removing a path that does not exist is no error, so this also works before the first save.
    std::filesystem::remove(path);
    // The journal must go with its database: SQLite could take a leftover one for that of the new
    // file with the same name and roll it back into it.
    std::filesystem::remove(path + "-journal");
}

// Returns 100,001 new features, the waypoints first and the track last, as raw pointers. Nothing
// here frees them; each caller passes them on to the store's AddFeatures.
std::vector<CFeature*> MakeFeatures()
{
    std::vector<CFeature*> features;
    features.reserve(kWaypoints + 1);
    for (int i = 0; i < kWaypoints; i++)
    {
        CFeatureWaypoint* waypoint = new CFeatureWaypoint();
        waypoint->SetName(("Waypoint " + std::to_string(i)).c_str());
        // Types cycle through 1 to 155. The plain SQLite benchmark writes 1001 to 1155 to the type
        // column for the same indexes.
        waypoint->SetType(1 + i % 155);
        waypoint->SetCoordinate(CCoordinate(50.0 + i * 1e-5, -1.0 + i * 1e-5, 10.0));
        features.push_back(waypoint);
    }
    CFeatureTrack* track = new CFeatureTrack();
    track->SetName("Track");
    std::vector<CTrackSample*> samples;
    samples.reserve(kSamples);
    for (int i = 0; i < kSamples; i++)
    {
        CTrackSample* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(50.0 + i * 1e-6, -1.0 + i * 1e-6, 20.0));
        sample->SetVelocity(CVelocity(1.0f, 2.0f, 0.0f));
        sample->SetAccuracy(5.0f, 8.0f);
        // One unit of time apart, so the samples are in time order within the single segment.
        sample->SetTime(NDate(700000000.0 + i));
        samples.push_back(sample);
    }
    CTrackSegment* segment = new CTrackSegment();
    segment->SetSamples(samples);
    track->SetSegments({segment});
    features.push_back(track);
    return features;
}

// The store, with the library file written by it once for the loads.
void BM_LibraryStoreSave(benchmark::State& state)
{
    // Each iteration deletes the file before saving, not after, so the last one written remains
    // for the two load benchmarks.
    const std::string path = GetFolder() + "/Store.db3";
    for (auto _ : state)
    {
        // Deleting the old file, opening the library and making the features are kept out of the
        // time.
        state.PauseTiming();
        RemoveFile(path);
        CFeatureLibrary library;
        library.Open(NFile(path.c_str()));
        std::vector<CFeature*> features = MakeFeatures();
        state.ResumeTiming();

        // All the features go in with one call, to compare with the single transaction of the
        // plain version.
        library.GetStore()->AddFeatures(features);

        state.PauseTiming();
        library.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryStoreSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibraryStoreLoad(benchmark::State& state)
{
    const std::string path = GetFolder() + "/Store.db3";
    // The file is missing when the save benchmark was filtered out of the run; it is then written
    // here, before the timed loop.
    if (!std::filesystem::exists(path))
    {
        CFeatureLibrary library;
        library.Open(NFile(path.c_str()));
        library.GetStore()->AddFeatures(MakeFeatures());
        library.Close();
    }
    double checksum = 0.0;
    for (auto _ : state)
    {
        CFeatureLibrary library;
        // Opening the library is timed as part of the load.
        library.Open(NFile(path.c_str()));
        for (CFeature* feature : library.GetFeatures({}))
        {
            // The list mixes waypoints and a track, so the class is checked before each unchecked
            // cast.
            if (feature->IsClass(kLibraryClassWaypoint))
            {
                auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
                checksum += double(waypoint->GetName().GetSize()) + waypoint->GetCoordinate().GetLatitude();
            }
            else if (feature->IsClass(kLibraryClassTrack))
            {
                // Visits each sample, so that the cost of getting at the track's samples is
                // included and not only that of the track object.
                for (CTrackSegment* segment : static_cast<CFeatureTrack*>(feature)->GetSegments())
                    for (const CTrackSample* sample : segment->GetSamples())
                        checksum += sample->GetCoordinate().GetLatitude();
            }
        }
        state.PauseTiming();
        library.Close();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_LibraryStoreLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows through the C API: prepared statements, one transaction.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    // Stays null if the SQL cannot be prepared, and finalizing null does nothing. The caller
    // finalizes the statement.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

// For inserts, which return no rows to read. The reset makes the statement ready to bind again but
// keeps its old values, so callers bind all parameters anew for each row.
void Step(sqlite3_stmt* statement)
{
    sqlite3_step(statement);
    sqlite3_reset(statement);
}

void BM_SQLiteSave(benchmark::State& state)
{
    // A file of its own, so that the rows written here never replace the store's file that the
    // load benchmarks read.
    const std::string path = GetFolder() + "/Plain.db3";
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveFile(path);
        {
            // The tables come from the same CreateSchema call as in the other benchmarks that
            // write plain rows, and making them is not timed.
            NDBHandle handle;
            handle.Open(NFile(path.c_str()));
            CLibrarySchema::CreateSchema(handle);
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        state.ResumeTiming();

        // Covers 1,300,003 inserts: three for each of the 100,000 waypoints, three for the track
        // and one for each of the million samples.
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* object =
            Prepare(db, "INSERT INTO objects (class, locked, deleted, name, description, url, "
                        "date_created, date_modified) VALUES (?,?,?,?,?,?,?,?);");
        sqlite3_stmt* bounds =
            Prepare(db, "INSERT INTO bounds (id, min_lon, max_lon, min_lat, max_lat) VALUES "
                        "(?,?,?,?,?);");
        sqlite3_stmt* waypoint =
            Prepare(db, "INSERT INTO waypoints (id, type, style, distance, lat, lon, alt) VALUES "
                        "(?,?,?,?,?,?,?);");
        sqlite3_stmt* track =
            Prepare(db, "INSERT INTO tracks (id, type, distance, duration) VALUES (?,?,?,?);");
        sqlite3_stmt* point =
            Prepare(db, "INSERT INTO track_points (track_id, segment_index, point_index, lat, lon, "
                        "alt, vel_north, vel_east, vel_up, acc_horiz, acc_vert, time) VALUES "
                        "(?,?,?,?,?,?,?,?,?,?,?,?);");
        // Inserts the row shared by waypoints and tracks and returns its new id, which the bounds
        // row and the row in the more specific table then use.
        auto insertObject = [&](int32_t storedClass, const std::string& name)
        {
            sqlite3_bind_int(object, 1, storedClass);
            sqlite3_bind_int(object, 2, 0);
            sqlite3_bind_int(object, 3, 0);
            // Copied by SQLite, because the name may be a temporary of the caller. The empty
            // literals below live as long as the program and need no copy.
            sqlite3_bind_text(object, 4, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(object, 5, "", 0, SQLITE_STATIC);
            sqlite3_bind_text(object, 6, "", 0, SQLITE_STATIC);
            sqlite3_bind_double(object, 7, 700000000.0);
            sqlite3_bind_double(object, 8, 700000000.0);
            Step(object);
            return sqlite3_last_insert_rowid(db);
        };
        // Stores a single point as the box, with minimum equal to maximum on both axes.
        auto insertBounds = [&](int64_t id, double lat, double lon)
        {
            sqlite3_bind_int64(bounds, 1, id);
            sqlite3_bind_double(bounds, 2, lon);
            sqlite3_bind_double(bounds, 3, lon);
            sqlite3_bind_double(bounds, 4, lat);
            sqlite3_bind_double(bounds, 5, lat);
            Step(bounds);
        };
        for (int i = 0; i < kWaypoints; i++)
        {
            const double lat = 50.0 + i * 1e-5, lon = -1.0 + i * 1e-5;
            // Waypoints are stored with class 104 and the track with 103; the load benchmark tells
            // the two apart by these numbers.
            const int64_t id = insertObject(104, "Waypoint " + std::to_string(i));
            insertBounds(id, lat, lon);
            sqlite3_bind_int64(waypoint, 1, id);
            sqlite3_bind_int(waypoint, 2, 1001 + i % 155);
            sqlite3_bind_int(waypoint, 3, 3);
            sqlite3_bind_double(waypoint, 4, 0.0);
            sqlite3_bind_double(waypoint, 5, lat);
            sqlite3_bind_double(waypoint, 6, lon);
            sqlite3_bind_double(waypoint, 7, 10.0);
            Step(waypoint);
        }
        // Inserted after the waypoints, the same order as in MakeFeatures.
        const int64_t id = insertObject(103, "Track");
        insertBounds(id, 50.0, -1.0);
        sqlite3_bind_int64(track, 1, id);
        sqlite3_bind_int(track, 2, 1);
        sqlite3_bind_double(track, 3, 0.0);
        sqlite3_bind_double(track, 4, 0.0);
        Step(track);
        for (int i = 0; i < kSamples; i++)
        {
            // Each sample refers to the track by its id. The segment index stays 0 and the point
            // index counts up, which gives the reader its sort order.
            sqlite3_bind_int64(point, 1, id);
            sqlite3_bind_int(point, 2, 0);
            sqlite3_bind_int(point, 3, i);
            sqlite3_bind_double(point, 4, 50.0 + i * 1e-6);
            sqlite3_bind_double(point, 5, -1.0 + i * 1e-6);
            sqlite3_bind_double(point, 6, 20.0);
            sqlite3_bind_double(point, 7, 1.0);
            sqlite3_bind_double(point, 8, 2.0);
            sqlite3_bind_double(point, 9, 0.0);
            sqlite3_bind_double(point, 10, 5.0);
            sqlite3_bind_double(point, 11, 8.0);
            sqlite3_bind_double(point, 12, 700000000.0 + i);
            Step(point);
        }
        // Finalized before the connection is closed, as sqlite3_close fails while statements
        // remain.
        for (sqlite3_stmt* statement : {object, bounds, waypoint, track, point})
            sqlite3_finalize(statement);
        // Inside the timed part, because the commit is where the transaction's changes are made
        // durable.
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SQLiteSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows a lazy reader needs, read as the store reads them: the ids, then
// per waypoint its objects row and its waypoint row by id, then the track's
// samples in order.
void BM_SQLiteLoad(benchmark::State& state)
{
    // Reads the store's own file, so that this and the store's load benchmark go through the same
    // rows.
    const std::string path = GetFolder() + "/Store.db3";
    if (!std::filesystem::exists(path))
    {
        CFeatureLibrary library;
        library.Open(NFile(path.c_str()));
        library.GetStore()->AddFeatures(MakeFeatures());
        library.Close();
    }
    double checksum = 0.0;
    for (auto _ : state)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // One transaction holds the read lock across the 200,000 or so small queries, which would
        // otherwise each take and release it.
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* ids =
            Prepare(db, "SELECT id, class FROM objects WHERE (class >= 100 AND class <= 199);");
        sqlite3_stmt* object =
            Prepare(db, "SELECT name,description,url,date_created,date_modified FROM objects WHERE id=?;");
        sqlite3_stmt* waypoint =
            Prepare(db, "SELECT type,style,distance,lat,lon,alt FROM waypoints WHERE id=?;");
        sqlite3_stmt* points =
            Prepare(db, "SELECT lat,lon,alt,vel_north,vel_east,vel_up,acc_horiz,acc_vert,time,"
                        "segment_index FROM track_points WHERE (track_id=?) ORDER BY "
                        "segment_index, point_index;");
        // The ids are collected before any object is read, so this first query has run to its end
        // when the others start.
        std::vector<std::pair<int64_t, int>> found;
        while (sqlite3_step(ids) == SQLITE_ROW)
            found.emplace_back(sqlite3_column_int64(ids, 0), sqlite3_column_int(ids, 1));
        for (const auto& [id, storedClass] : found)
        {
            // Anything that is not 104 is read as a track, which holds because MakeFeatures makes
            // only these two kinds.
            if (storedClass == 104)
            {
                sqlite3_bind_int64(object, 1, id);
                // Adds the name's length in bytes. For the waypoint, column 3 is the latitude,
                // after type, style and distance.
                if (sqlite3_step(object) == SQLITE_ROW)
                    checksum += double(sqlite3_column_bytes(object, 0));
                // Without the reset, binding the next id to this statement would be refused.
                sqlite3_reset(object);
                sqlite3_bind_int64(waypoint, 1, id);
                if (sqlite3_step(waypoint) == SQLITE_ROW)
                    checksum += sqlite3_column_double(waypoint, 3);
                sqlite3_reset(waypoint);
            }
            else
            {
                sqlite3_bind_int64(points, 1, id);
                // Column 0 is the latitude, so the track adds a million latitudes to the checksum.
                while (sqlite3_step(points) == SQLITE_ROW)
                    checksum += sqlite3_column_double(points, 0);
                sqlite3_reset(points);
            }
        }
        for (sqlite3_stmt* statement : {ids, object, waypoint, points})
            sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The checksum grows over all iterations and is never compared with anything; it only keeps
    // the reads from being optimized away.
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_SQLiteLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
