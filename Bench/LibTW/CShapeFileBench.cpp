// Reading every record of a 100,000-polygon shapefile, beside GDAL reading
// the same file in full (ogr2ogr to CSV on standard output).
#include "CShapeFile.h"
#include "NTask.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Writes a shapefile of small squares to the temporary folder, then times two readers over it:
// CShapeFile, which opens, walks and closes it in each iteration, and ogr2ogr, run as a separate
// program. Both get the path from GetShapeFile before their loops, so writing is never timed.
constexpr int kShapes = 100000;

const std::string& GetShapeFile()
{
    static const std::string path = []
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tw-shape-bench").string();
        std::filesystem::create_directories(folder);
        std::string file = folder + "/polygons.shp";
        // The file outlives the process and is reused as it stands, so a change to kShapes or to
        // the shapes takes effect only once the old file is deleted.
        if (!std::filesystem::exists(file))
        {
            CShapeFile writer;
            for (int i = 0; i < kShapes; i++)
            {
                // Lays out 100 rows of 1000 squares: i = 2345 gives x = 34.5 and y = 0.2. Sides of
                // 0.05 at steps of 0.1 keep them apart.
                double x = (i % 1000) * 0.1, y = (i / 1000) * 0.1;
                writer.AddPolygon(
                    NShape64({{x, y}, {x + 0.05, y}, {x + 0.05, y + 0.05}, {x, y + 0.05}, {x, y}}, {0}));
            }
            writer.CreateShapeFiles(NFile(file.c_str()));
        }
        return file;
    }();
    return path;
}
} // namespace

static void BM_ShapeFileReadAll(benchmark::State& state)
{
    const std::string& path = GetShapeFile();
    for (auto _ : state)
    {
        CShapeFile file;
        file.SetFile(NFile(path.c_str()));
        uint32_t count = file.GetCount();
        double sum = 0.0;
        for (uint32_t i = 0; i < count; i++)
        {
            const ShapeRecordView* view = file.GetPolygon(i);
            if (view != nullptr)
                sum += view->points[0].x;
            // Each record is released before the next is fetched, so the loop holds one at a time.
            file.ReleaseRecord(view);
        }
        file.Close();
        benchmark::DoNotOptimize(sum);
        state.counters["records"] = count;
    }
}
BENCHMARK(BM_ShapeFileReadAll)->Unit(benchmark::kMillisecond);

static void BM_GdalReadAll(benchmark::State& state)
{
    if (system("command -v ogr2ogr >/dev/null 2>&1") != 0)
    {
        state.SkipWithError("ogr2ogr missing");
        return;
    }
    const std::string& path = GetShapeFile();
    for (auto _ : state)
    {
        // This time also covers starting the process, formatting the CSV and collecting its
        // output.
        NString out = NTask::Execute("ogr2ogr", "-f", "CSV", "/vsistdout/", path.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GdalReadAll)->Unit(benchmark::kMillisecond);
