// The map-pack builder's synthetic city for benchmarks: its grid, and a pack
// of its roads, land and places made once in a data folder and kept there.
#pragma once

#include "ReferenceProgram.h"

#include <cstdint>
#include <filesystem>
#include <string>

// How many lines the builder's square grid of at least `roads` roads has
// along each side.
inline int64_t SyntheticGridLines(int64_t roads)
{
    int64_t n = 2;
    while (2 * n * (n - 1) < roads)
        n++;
    return n;
}

// Makes the synthetic city of `roads` roads in `folder` and the pack `pack`
// of it with `makeMapPack`, each only when it is not there yet; true when
// the pack is there.
inline bool MakeSyntheticCityPack(const std::string& makeMapPack, const std::string& folder, int64_t roads,
                                  const std::string& pack, const std::string& identifier,
                                  const std::string& name)
{
    std::filesystem::create_directories(folder);
    if (!std::filesystem::exists(folder + "/roads.geojson") &&
        !RunProgram({makeMapPack, "synthetic", folder, std::to_string(roads)}, 1800.0).Succeeded())
        return false;
    if (!std::filesystem::exists(pack) &&
        !RunProgram({makeMapPack, "pack", pack, "--identifier", identifier, "--name", name, "--copyright",
                     "Bench", "--info-url", "https://example.invalid/bench", "--region", "City,bench.city",
                     "--layer", "bench.tnet,Transport,Roads," + folder + "/roads.geojson", "--layer",
                     "bench.land,Land,Land," + folder + "/land.geojson", "--layer",
                     "bench.places,Places,Places," + folder + "/places.geojson"},
                    1800.0)
             .Succeeded())
        return false;
    return std::filesystem::exists(pack);
}
