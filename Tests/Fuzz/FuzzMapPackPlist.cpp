// Reads map packs whose descriptions come from the input: the bytes up to a
// line "--region--" are the pack's Info.plist, the rest its one region's.
// Reading, the layer list, bounds, credits and images must stay sound for any
// description, and no name may lead outside the bundle.
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "FuzzFolder.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFolder folder("mappack");
    static long counter = 0;
    if (folder.path.empty())
        return 0;

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n--region--\n";
    const size_t split = input.find(marker);
    const std::string pack = input.substr(0, split);
    const std::string region =
        split == std::string::npos ? std::string() : input.substr(split + marker.size());

    // Each input gets a bundle folder of its own.
    const std::string bundle = folder.path + "/" + std::to_string(counter++) + ".twmap";
    const std::string regionContents = bundle + "/Contents/Resources/Region.twregion/Contents";
    std::error_code ec;
    std::filesystem::create_directories(regionContents, ec);
    std::filesystem::create_directories(bundle + "/Contents/Resources/Layers", ec);
    FuzzFolder::WriteFile(bundle + "/Contents/Info.plist", reinterpret_cast<const uint8_t*>(pack.data()),
                          pack.size());
    FuzzFolder::WriteFile(regionContents + "/Info.plist", reinterpret_cast<const uint8_t*>(region.data()),
                          region.size());

    CMapPack map;
    if (map.Read(NFile(bundle.c_str())) == kNoErr)
    {
        map.GetBounds();
        map.GetCredits();
        map.GetImage();
        map.GetImageCacheKey();
        for (CMapRegion* r : map.GetRegions())
            for (CMapLayer* layer : r->GetLayers())
            {
                layer->GetKind();
                layer->GetBounds();
                layer->GetCredits();
            }
    }
    std::filesystem::remove_all(bundle, ec);
    return 0;
}
