// A library of 1,000,000 waypoints opened, loaded whole and closed through
// CFeatureLibrary, beside the same rows read through the SQLite C API with
// the statement the store runs for a whole load. The library file is written
// once per process through the C API, or once for several processes at the
// path in TW_BENCH_MILLION_LIBRARY (kept; written when missing).
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CLibrarySchema.h"
#include "NDBHandle.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kWaypoints = 1000000;

// Owns a temporary folder with the generated library in it: the constructor writes the file, the
// destructor deletes the folder. Whoever needs the file must keep the object alive or copy the
// file first.
struct MillionLibrary
{
    MillionLibrary()
        : folder((std::filesystem::temp_directory_path() /
                  ("tarnwick-bench-million." + std::to_string(getpid())))
                     .string()),
          path(folder + "/Million.db3")
    {
        // Clears what an earlier process with the same id may have left, so that the schema goes
        // into a new file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        {
            // The block ends the handle's life before the C API opens the same file.
            NDBHandle handle;
            handle.Open(NFile(path.c_str()));
            CLibrarySchema::CreateSchema(handle);
        }
        sqlite3* db = nullptr;
        // Opened without SQLITE_OPEN_CREATE, so the file must already exist, which the schema step
        // above sees to.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // One transaction around all the rows. Without it each of the three million inserts would
        // commit by itself.
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* object = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO objects (class, locked, deleted, name, description, url, date_created, "
            "date_modified) VALUES (104,0,0,?,'','',700000000.0,700000000.0);",
            -1, &object, nullptr);
        sqlite3_stmt* bounds = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO bounds (id, min_lon, max_lon, min_lat, max_lat) VALUES (?,?,?,?,?);",
                           -1, &bounds, nullptr);
        sqlite3_stmt* waypoint = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO waypoints (id, type, style, distance, lat, lon, alt) VALUES "
                           "(?,?,3,0.0,?,?,10.0);",
                           -1, &waypoint, nullptr);
        for (int i = 0; i < kWaypoints; i++)
        {
            // Positions climb by 1e-6 degrees on both axes: waypoint 0 is at 50.0, -1.0 and the
            // last one at 50.999999, -0.000001.
            const double lat = 50.0 + i * 1e-6, lon = -1.0 + i * 1e-6;
            const std::string name = "Waypoint " + std::to_string(i);
            // SQLITE_TRANSIENT makes SQLite take its own copy, because the name is destroyed at
            // the end of this pass while the binding stays on the statement.
            sqlite3_bind_text(object, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(object);
            // A stepped statement must be reset before new values can be bound to it in the next
            // pass.
            sqlite3_reset(object);
            // Read straight after the objects insert, since later inserts on the connection can
            // change it. The id ties the bounds and waypoints rows to their object.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
            sqlite3_bind_int64(bounds, 1, id);
            // A waypoint's box has no extent, so minimum and maximum are equal. Longitude comes
            // first here, whereas the waypoints row takes latitude first.
            sqlite3_bind_double(bounds, 2, lon);
            sqlite3_bind_double(bounds, 3, lon);
            sqlite3_bind_double(bounds, 4, lat);
            sqlite3_bind_double(bounds, 5, lat);
            sqlite3_step(bounds);
            sqlite3_reset(bounds);
            sqlite3_bind_int64(waypoint, 1, id);
            // Runs through 1001 to 1155 and starts again: i = 154 gives 1155, i = 155 gives 1001.
            sqlite3_bind_int(waypoint, 2, 1001 + i % 155);
            sqlite3_bind_double(waypoint, 3, lat);
            sqlite3_bind_double(waypoint, 4, lon);
            sqlite3_step(waypoint);
            sqlite3_reset(waypoint);
        }
        // Statements have to be finalized before the close, because sqlite3_close refuses a
        // connection that still has some.
        for (sqlite3_stmt* statement : {object, bounds, waypoint})
            sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~MillionLibrary()
    {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
};

// Gives both benchmarks the same file. The first call creates it if needed, and as both call this
// before their loops, writing the library is never timed.
const std::string& GetLibraryPath()
{
    static const std::string sPath = []
    {
        const char* kept = getenv("TW_BENCH_MILLION_LIBRARY");
        // An empty variable counts as unset.
        if (kept == nullptr || *kept == 0)
        {
            // Static, so that the folder survives until the process exits and is removed then.
            static const MillionLibrary sLibrary;
            return sLibrary.path;
        }
        // A file already at this path is used as it stands, without being rewritten.
        if (!std::filesystem::exists(kept))
        {
            // Its temporary folder goes at the end of this block, after the copy has been made.
            MillionLibrary written;
            std::filesystem::copy_file(written.path, kept);
        }
        return std::string(kept);
    }();
    return sPath;
}

void BM_LibraryOpenLoadClose(benchmark::State& state)
{
    const std::string& path = GetLibraryPath();
    double checksum = 0.0;
    size_t loaded = 0;
    using Clock = std::chrono::steady_clock;
    // Totals in milliseconds over the iterations; kAvgIterations divides them by the iteration
    // count when they are reported.
    double open = 0.0, load = 0.0, close = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        CFeatureLibrary library;
        library.Open(NFile(path.c_str()));
        const Clock::time_point opened = Clock::now();
        const std::vector<CFeature*> features = library.GetFeatures({});
        loaded = features.size();
        for (CFeature* feature : features)
        {
            // The cast is unchecked and relies on the library holding nothing but waypoints.
            auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
            checksum += double(waypoint->GetName().GetSize()) + waypoint->GetCoordinate().GetLatitude();
        }
        // Taken after the values have been read, so the load phase covers both fetching the
        // features and going through their names and coordinates.
        const Clock::time_point read = Clock::now();
        library.Close();
        const Clock::time_point closed = Clock::now();
        open += std::chrono::duration<double, std::milli>(opened - start).count();
        load += std::chrono::duration<double, std::milli>(read - opened).count();
        close += std::chrono::duration<double, std::milli>(closed - read).count();
    }
    // The phases, in milliseconds per iteration.
    state.counters["open_ms"] = benchmark::Counter(open, benchmark::Counter::kAvgIterations);
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    state.counters["close_ms"] = benchmark::Counter(close, benchmark::Counter::kAvgIterations);
    // An incomplete load is reported as an error, so that it cannot pass for a fast result.
    if (loaded != size_t(kWaypoints))
        state.SkipWithError("the library did not load every waypoint");
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_LibraryOpenLoadClose)->Unit(benchmark::kMillisecond)->Iterations(1);

// The store's whole-load statement, each row's values copied out as the
// store copies them before it makes the objects.
void BM_SQLiteReadWaypoints(benchmark::State& state)
{
    const std::string& path = GetLibraryPath();
    // The strings own their text, since the pointers SQLite returns for a column last only until
    // the next step or the finalize.
    struct Row
    {
        int64_t id;
        int32_t stored;
        std::string name, description, url;
        double created, modified;
        // False when the LEFT JOIN found no waypoints row; the numbers after it then read as zero.
        bool waypoint;
        int32_t type, style;
        double distance, lat, lon, alt;
    };
    double checksum = 0.0;
    for (auto _ : state)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT objects.id, objects.class, objects.name, objects.description, objects.url, "
            "objects.date_created, objects.date_modified, waypoints.id, waypoints.type, "
            "waypoints.style, waypoints.distance, waypoints.lat, waypoints.lon, waypoints.alt "
            "FROM objects LEFT JOIN waypoints ON waypoints.id = objects.id WHERE (objects.class >= "
            "?1 AND objects.class <= ?2);",
            -1, &query, nullptr);
        // Parameters count from 1, while result columns count from 0. The range is inclusive and
        // takes in class 104, which the generated waypoints have.
        sqlite3_bind_int(query, 1, 100);
        sqlite3_bind_int(query, 2, 199);
        // A NULL column becomes an empty string, its byte count being 0. The size is asked for
        // after the text, so it is the length of the UTF-8 form just returned.
        auto text = [query](int column)
        {
            const unsigned char* value = sqlite3_column_text(query, column);
            return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "",
                               size_t(sqlite3_column_bytes(query, column)));
        };
        std::vector<Row> rows;
        // The values fill Row by position, so the order of the selected columns, of these calls
        // and of the members must stay the same.
        while (sqlite3_step(query) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(query, 0), sqlite3_column_int(query, 1), text(2), text(3),
                            text(4), sqlite3_column_double(query, 5), sqlite3_column_double(query, 6),
                            sqlite3_column_type(query, 7) != SQLITE_NULL, sqlite3_column_int(query, 8),
                            sqlite3_column_int(query, 9), sqlite3_column_double(query, 10),
                            sqlite3_column_double(query, 11), sqlite3_column_double(query, 12),
                            sqlite3_column_double(query, 13)});
        sqlite3_finalize(query);
        sqlite3_close(db);
        // The rows hold copies, so they can still be read after the database has been closed.
        for (const Row& row : rows)
            checksum += double(row.name.size()) + row.lat;
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_SQLiteReadWaypoints)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
