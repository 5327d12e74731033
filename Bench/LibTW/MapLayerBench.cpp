// Area queries of a map layer (find the roads of a tile, decode and project
// their geometry) on a synthetic city of 1,000,000 roads, beside the same boxes
// through a bare SQLite R*Tree join that reads the geometry blobs (the lower
// bound) and through GDAL on a GeoPackage that ogr2ogr made from the same
// GeoJSON (the peer). Zoom 15 asks for every road class, zoom 10 for the main
// roads (classes 10 and 25), as a renderer does.
//
// The data is made once by MakeMapPack and ogr2ogr into BenchData/Map beside
// the benchmark (TW_MAP_BENCH_ROADS sets another road count). Run with
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and compare the medians.
#include "CCache.h"
#include "CMapLayer_2_0.h"
#include "CProjection.h"
#include "NArray.h"
#include "NBundle.h"
#include "NDictionary.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <ogr_api.h>
#include <gdal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr double kOriginLatitude = 51.0, kOriginLongitude = -1.0, kSpacing = 0.001;

bool Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct BenchData
{
    std::string folder;
    std::string region;
    std::string layerFile;
    std::string geoPackage;
    int64_t roads = 1000000;
    double size = 0.0; // side of the city in degrees
    bool ok = false;
};

const BenchData& GetData()
{
    static const BenchData data = []
    {
        BenchData d;
        if (const char* roads = getenv("TW_MAP_BENCH_ROADS"))
            d.roads = atoll(roads);
        d.folder = std::string(TW_BENCH_DATA) + "/Map" + std::to_string(d.roads);
        d.region = d.folder + "/City.twregion";
        d.layerFile = d.region + "/Contents/Resources/Layers/Roads.twdb";
        d.geoPackage = d.folder + "/roads.gpkg";
        int64_t n = 2;
        while (2 * n * (n - 1) < d.roads)
            n++;
        d.size = double(n - 1) * kSpacing;
        std::filesystem::create_directories(d.region + "/Contents/Resources/Layers");
        if (!std::filesystem::exists(d.folder + "/roads.geojson") &&
            !Run({TW_MAKEMAPPACK, "synthetic", d.folder, std::to_string(d.roads)}))
            return d;
        if (!std::filesystem::exists(d.layerFile) &&
            !Run({TW_MAKEMAPPACK, "layer", "Transport", d.folder + "/roads.geojson", d.layerFile}))
            return d;
        if (!std::filesystem::exists(d.geoPackage) &&
            !Run({"ogr2ogr", "-f", "GPKG", "-nln", "roads", d.geoPackage, d.folder + "/roads.geojson"}))
            return d;
        d.ok = true;
        return d;
    }();
    return data;
}

// Tile-sized boxes spread over the inside of the city.
std::vector<CCoordinateRect> TileBoxes(int32_t zoom)
{
    const BenchData& data = GetData();
    const double width = 360.0 / double(1 << zoom);
    const double height = width * std::cos(kOriginLatitude * M_PI / 180.0);
    std::vector<CCoordinateRect> boxes;
    const int steps = 8;
    for (int a = 0; a < steps; a++)
    {
        for (int b = 0; b < steps; b++)
        {
            const double west = kOriginLongitude + (data.size - width) * (a + 0.5) / steps;
            const double south = kOriginLatitude + (data.size - height) * (b + 0.5) / steps;
            boxes.emplace_back(CCoordinate(south + height, west, 0.0), CCoordinate(south, west + width, 0.0));
        }
    }
    return boxes;
}

std::vector<int32_t> ClassIndexes(int32_t zoom)
{
    if (zoom <= 10)
        return {1, 4}; // codes 10 and 25
    std::vector<int32_t> all;
    for (int32_t i = 0; i < 16; i++)
        all.push_back(i);
    return all;
}

CProjection TileProjection(int32_t zoom)
{
    const float side = float(256 << zoom);
    return CProjection(kProjectionMercator, NSize(side, side));
}

void ReportRoads(benchmark::State& state, int64_t roads, int64_t points)
{
    state.counters["roads/tile"] = benchmark::Counter(double(roads), benchmark::Counter::kAvgIterations);
    state.counters["points/tile"] = benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
}

// The layer: find, then acquire each projected feature (decoded and
// projected on a miss) with the geometry the query read. One layer serves
// every run, as in a running map; its page cache is warmed once over all the
// boxes, so runs measure the queries, not the first reads of the file.
CCache& GetBenchCache()
{
    static CCache cache;
    return cache;
}

CMapLayer_2_0* GetLayer()
{
    CCache& cache = GetBenchCache();
    static CMapLayer_2_0* layer = [&cache]
    {
        CMapLayer::ConfigureFeatureCache(cache);
        CMapLayer::SetSharedFeatureCache(&cache);
        NDictionary description;
        description.SetValue(kMapLayerIdentifierKey, NString("bench.tnet.1"));
        description.SetValue(kMapLayerCategoryKey, NString("Transport"));
        description.SetValue(kMapLayerFolderKey, NString("Layers"));
        description.SetValue(kMapLayerFileKey, NString("Roads"));
        auto* made = new CMapLayer_2_0(nullptr, NBundle(NFile(GetData().region.c_str())), description);
        CMapLayer::SetSharedFeatureCache(nullptr);
        for (int32_t zoom : {10, 15})
            for (const CCoordinateRect& box : TileBoxes(zoom))
                made->FindTransport(box, ClassIndexes(zoom), [](const std::vector<TransportResult>&) {});
        return made;
    }();
    return layer;
}

// How the found roads are taken from the cache: all of a tile's at once, as
// the renderer takes them, or one by one.
enum class Acquire
{
    batch,
    each
};

void MapLayerArea(benchmark::State& state, bool cold, Acquire acquire = Acquire::batch)
{
    const BenchData& data = GetData();
    if (!data.ok)
    {
        state.SkipWithError("no benchmark data");
        return;
    }
    const int32_t zoom = int32_t(state.range(0));
    CCache& cache = GetBenchCache();
    CMapLayer_2_0& layer = *GetLayer();
    const std::vector<CCoordinateRect> boxes = TileBoxes(zoom);
    const std::vector<int32_t> classes = ClassIndexes(zoom);
    const CProjection projection = TileProjection(zoom);
    size_t next = 0;
    int64_t roads = 0, points = 0;
    std::vector<FeatureRequest> requests;
    std::vector<const ProjectedFeatureRecord*> records;
    const auto acquireAll = [&](const std::vector<TransportResult>& found)
    {
        roads += int64_t(found.size());
        if (acquire == Acquire::each)
        {
            for (const TransportResult& road : found)
            {
                const ProjectedFeatureRecord* record =
                    layer.AcquireProjectedFeature(road.id, projection, &road.geometry);
                if (record == nullptr)
                    continue;
                points += int64_t(record->points.size());
                benchmark::DoNotOptimize(record->points.data());
                layer.ReleaseFeature(record);
            }
            return;
        }
        requests.clear();
        for (const TransportResult& road : found)
            requests.push_back({road.id, &road.geometry});
        layer.AcquireProjectedFeatures(requests, projection, records);
        for (const ProjectedFeatureRecord* record : records)
        {
            if (record == nullptr)
                continue;
            points += int64_t(record->points.size());
            benchmark::DoNotOptimize(record->points.data());
        }
        layer.ReleaseFeatures(records);
    };
    // A warm run finds every feature of every box in the cache: one untimed
    // pass first puts them there.
    if (!cold)
    {
        for (const CCoordinateRect& box : boxes)
            layer.FindTransport(box, classes, acquireAll);
        roads = points = 0;
    }
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            cache.RemoveAll();
            state.ResumeTiming();
        }
        layer.FindTransport(boxes[next++ % boxes.size()], classes, acquireAll);
    }
    ReportRoads(state, roads, points);
}

void BM_MapLayerAreaCold(benchmark::State& state) { MapLayerArea(state, true); }

// The find alone: the statements and the result records, no geometry.
void BM_MapLayerFindOnly(benchmark::State& state)
{
    CMapLayer_2_0& layer = *GetLayer();
    const int32_t zoom = int32_t(state.range(0));
    const std::vector<CCoordinateRect> boxes = TileBoxes(zoom);
    const std::vector<int32_t> classes = ClassIndexes(zoom);
    size_t next = 0;
    int64_t roads = 0;
    for (auto _ : state)
        layer.FindTransport(boxes[next++ % boxes.size()], classes,
                            [&](const std::vector<TransportResult>& found)
                            { roads += int64_t(found.size()); });
    state.counters["roads/tile"] = benchmark::Counter(double(roads), benchmark::Counter::kAvgIterations);
}
void BM_MapLayerAreaWarm(benchmark::State& state) { MapLayerArea(state, false); }
void BM_MapLayerAreaWarmEach(benchmark::State& state) { MapLayerArea(state, false, Acquire::each); }

// The lower bound: the R*Tree join reading each blob, statements prepared once.
// With layerShape set the statement has the written form of the area
// condition (the index searched in a sub-select for an ID list, then joined
// on ID once more; name and reference read too), which shows what that form
// costs beside the direct join the layer runs.
void SQLiteRTreeArea(benchmark::State& state, bool layerShape)
{
    const BenchData& data = GetData();
    sqlite3* db = nullptr;
    if (!data.ok || sqlite3_open_v2(data.layerFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        state.SkipWithError("no benchmark data");
        sqlite3_close(db);
        return;
    }
    const int32_t zoom = int32_t(state.range(0));
    std::vector<sqlite3_stmt*> statements;
    // Zoom 10 reads the two class tables, zoom 15 the shared index.
    std::vector<std::string> tables =
        zoom <= 10 ? std::vector<std::string>{"features_geom_class_010", "features_geom_class_025"}
                   : std::vector<std::string>{"features_geom"};
    for (const std::string& table : tables)
    {
        const std::string box = table + ".MAXLAT >= ?1 AND " + table + ".MINLAT <= ?2 AND " + table +
                                ".MAXLON >= ?3 AND " + table + ".MINLON <= ?4";
        const std::string sql =
            layerShape
                ? "SELECT features.ID, features.NAME, features.\"REF:STD\", features.CLASS, features.GEOM "
                  "FROM features, " +
                      table + " WHERE features.ID = " + table + ".ID AND features.ID IN (SELECT ID FROM " +
                      table + " WHERE " + box + ");"
                : "SELECT features.ID, features.GEOM FROM features, " + table +
                      " WHERE features.ID = " + table + ".ID AND " + box + ";";
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        statements.push_back(statement);
    }
    const std::vector<CCoordinateRect> boxes = TileBoxes(zoom);
    size_t next = 0;
    int64_t roads = 0, bytes = 0;
    // The same warm start as the layer's: one pass over the boxes, untimed.
    for (size_t pass = 0; pass <= boxes.size(); pass++)
    {
        if (pass == boxes.size())
        {
            roads = 0;
            break;
        }
        const CCoordinateRect& box = boxes[pass];
        for (sqlite3_stmt* statement : statements)
        {
            sqlite3_bind_double(statement, 1, box.GetBottomRight().GetLatitude());
            sqlite3_bind_double(statement, 2, box.GetTopLeft().GetLatitude());
            sqlite3_bind_double(statement, 3, box.GetTopLeft().GetLongitude());
            sqlite3_bind_double(statement, 4, box.GetBottomRight().GetLongitude());
            while (sqlite3_step(statement) == SQLITE_ROW)
                roads++;
            sqlite3_reset(statement);
        }
    }
    for (auto _ : state)
    {
        const CCoordinateRect& box = boxes[next++ % boxes.size()];
        for (sqlite3_stmt* statement : statements)
        {
            sqlite3_bind_double(statement, 1, box.GetBottomRight().GetLatitude());
            sqlite3_bind_double(statement, 2, box.GetTopLeft().GetLatitude());
            sqlite3_bind_double(statement, 3, box.GetTopLeft().GetLongitude());
            sqlite3_bind_double(statement, 4, box.GetBottomRight().GetLongitude());
            while (sqlite3_step(statement) == SQLITE_ROW)
            {
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
                const int blob = layerShape ? 4 : 1;
                benchmark::DoNotOptimize(sqlite3_column_blob(statement, blob));
                bytes += sqlite3_column_bytes(statement, blob);
                roads++;
            }
            sqlite3_reset(statement);
        }
    }
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["roads/tile"] = benchmark::Counter(double(roads), benchmark::Counter::kAvgIterations);
}

void BM_SQLiteRTreeArea(benchmark::State& state) { SQLiteRTreeArea(state, false); }
void BM_SQLiteLayerShapeArea(benchmark::State& state) { SQLiteRTreeArea(state, true); }

// The peer: GDAL's GeoPackage driver, spatial (and class) filter, every
// geometry's points read and projected.
void BM_GDALGeoPackageArea(benchmark::State& state)
{
    const BenchData& data = GetData();
    GDALAllRegister();
    GDALDatasetH dataset = data.ok ? GDALOpenEx(data.geoPackage.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                nullptr, nullptr, nullptr)
                                   : nullptr;
    if (dataset == nullptr)
    {
        state.SkipWithError("no GeoPackage");
        return;
    }
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    const int32_t zoom = int32_t(state.range(0));
    if (zoom <= 10)
        OGR_L_SetAttributeFilter(layer, "CLASS IN (10, 25)");
    const std::vector<CCoordinateRect> boxes = TileBoxes(zoom);
    const CProjection projection = TileProjection(zoom);
    size_t next = 0;
    int64_t roads = 0, points = 0;
    // The same warm start: one pass over the boxes, untimed.
    for (const CCoordinateRect& box : boxes)
    {
        OGR_L_SetSpatialFilterRect(layer, box.GetTopLeft().GetLongitude(), box.GetBottomRight().GetLatitude(),
                                   box.GetBottomRight().GetLongitude(), box.GetTopLeft().GetLatitude());
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
            OGR_F_Destroy(feature);
    }
    for (auto _ : state)
    {
        const CCoordinateRect& box = boxes[next++ % boxes.size()];
        OGR_L_SetSpatialFilterRect(layer, box.GetTopLeft().GetLongitude(), box.GetBottomRight().GetLatitude(),
                                   box.GetBottomRight().GetLongitude(), box.GetTopLeft().GetLatitude());
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
        {
            OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
            const int count = geometry != nullptr ? OGR_G_GetPointCount(geometry) : 0;
            for (int i = 0; i < count; i++)
            {
                double x = 0.0, y = 0.0, z = 0.0;
                OGR_G_GetPoint(geometry, i, &x, &y, &z);
                benchmark::DoNotOptimize(projection.Project(CCoordinate(y, x, 0.0)));
            }
            points += count;
            roads++;
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    ReportRoads(state, roads, points);
}
} // namespace

BENCHMARK(BM_MapLayerAreaCold)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLayerFindOnly)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLayerAreaWarm)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLayerAreaWarmEach)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteRTreeArea)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteLayerShapeArea)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GDALGeoPackageArea)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
