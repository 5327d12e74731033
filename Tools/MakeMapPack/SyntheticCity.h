// A synthetic grid city for benchmarks: a square grid of streets whose every
// block side is one road link (with START:ID/END:ID nodes at the crossings),
// land-use blocks, places at some crossings and the addresses of every link.
// Written as GeoJSON files roads.geojson, land.geojson, places.geojson and
// addresses.geojson (the addresses share the roads' IDs).
#pragma once

#include <cstdint>
#include <string>

struct SyntheticCityOptions
{
    int64_t roads = 1000;
    // South-west corner and the spacing of the crossings, in degrees.
    double originLatitude = 51.0;
    double originLongitude = -1.0;
    double spacing = 0.001;
};

bool WriteSyntheticCity(const std::string& folder, const SyntheticCityOptions& options, std::string& error);
