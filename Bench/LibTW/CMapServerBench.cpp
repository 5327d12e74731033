// Start-up scan of 50 installed map packs (two regions of three layers each):
// the server's start and stop, beside the bare floor of the same work, listing
// the bundles and parsing every description once.
#include "CBundleLocator.h"
#include "CMapServer.h"
#include "NPropertyList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Writes a tree of 50 small map packs to the temporary folder, then times two ways of reading it:
// CMapServer starting and stopping, and a plain listing that decodes each of the 150 property
// lists (one per pack, one per region). GetMapsFolder() builds the tree and redirects the
// environment on its first call, so both benchmarks call it ahead of their timed loops. Plist, Key
// and Write are the helpers it builds the files with.
constexpr int kPacks = 50;

// The body goes in as finished markup, directly inside the top dictionary.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Neither string is escaped, so both must be free of characters special to XML, such as & and <.
std::string Key(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

void Write(const std::string& path, const std::string& text)
{
    // Missing parent folders are made and existing ones accepted. The stream below truncates an
    // old file and closes at the end of its statement, so the text is handed to the system on
    // return.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// The user's documents "Maps" folder of the product "TarnwickBench", filled
// once; HOME points at its parent for the run.
const std::string& GetMapsFolder()
{
    static const std::string folder = []
    {
        // The folder name is fixed, so a later run writes over the same files instead of adding
        // new ones.
        const std::string home = (std::filesystem::temp_directory_path() / "tw-mapserver-bench").string();
        const std::string maps = home + "/Documents/TarnwickBench/Maps";
        for (int p = 0; p < kPacks; p++)
        {
            const std::string id = "pack" + std::to_string(p);
            const std::string pack = maps + "/" + id + ".twmap";
            Write(pack + "/Contents/Info.plist",
                  Plist(Key("TWMapFormat", "2.0") + Key("TWMapName", id) + Key("TWMapCopyright", "Bench") +
                        Key("TWMapIdentifier", "map.road.bench." + id) +
                        Key("TWMapInfoURL", "https://x.invalid")));
            for (int r = 0; r < 2; r++)
            {
                std::string layers;
                for (int l = 0; l < 3; l++)
                {
                    // Appended piece by piece: g++ 12 sees a false overlap in
                    // one long chain of temporaries.
                    layers += "<dict>";
                    // Numbers run on across the two regions, keeping identifiers unique in a pack:
                    // in pack3, region 1, layer 2 becomes pack3.layer5. The file names L0 to L2
                    // repeat in each region.
                    layers += Key("TWLayerIdentifier", id + ".layer" + std::to_string(r * 3 + l));
                    layers += Key("TWLayerCategory", "Transport");
                    layers += Key("TWLayerFolder", "Layers");
                    std::string file = "L";
                    file += std::to_string(l);
                    layers += Key("TWLayerFile", file);
                    layers += Key("TWLayerBounds", "{{51.6, -0.2, 0}, {51.4, 0.0, 0}}");
                    layers += "</dict>";
                }
                const std::string region = id + ".r" + std::to_string(r);
                // Each region is a bundle of its own inside the pack's resources. The layer array
                // is spelled out by hand because Key() writes string values only.
                Write(pack + "/Contents/Resources/" + region + ".twregion/Contents/Info.plist",
                      Plist(Key("TWRegionIdentifier", region) +
                            "<key>TWRegionLayers</key><array><dict><key>TWLayerFiles</key><array>" + layers +
                            "</array></dict></array>\n"));
            }
        }
        // These replace the variables for the whole process, so they also hold for code that runs
        // after this benchmark.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        return maps;
    }();
    return folder;
}
} // namespace

static void BM_MapServerStartStop(benchmark::State& state)
{
    // Called for its side effects: the files and the environment must be in place before the
    // server starts.
    GetMapsFolder();
    for (auto _ : state)
    {
        // A new server for each pass, so no state in the object carries over from the pass before.
        CMapServer server;
        server.Start("TarnwickBench");
        if (server.GetMapPacks().size() != size_t(kPacks))
            state.SkipWithError("packs missing");
        server.Stop();
    }
}
BENCHMARK(BM_MapServerStartStop)->Unit(benchmark::kMillisecond);

static void BM_MapBundlesListAndParse(benchmark::State& state)
{
    const NFile maps(GetMapsFolder().c_str());
    for (auto _ : state)
    {
        // Summing the sizes and passing the total to DoNotOptimize gives the decoded results a
        // use, so the compiler can't drop them.
        size_t keys = 0;
        for (const NFile& pack : CBundleLocator().FindFiles({maps}, "twmap"))
        {
            keys += NPropertyList().DecodeFile(pack.GetChild("Contents").GetChild("Info.plist")).GetSize();
            const NFile resources = pack.GetChild("Contents").GetChild("Resources");
            // Regions need a second listing, one in the resources of each pack, which makes 51
            // listings a pass.
            for (const NFile& region : CBundleLocator().FindFiles({resources}, "twregion"))
                keys +=
                    NPropertyList().DecodeFile(region.GetChild("Contents").GetChild("Info.plist")).GetSize();
        }
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_MapBundlesListAndParse)->Unit(benchmark::kMillisecond);
