// A synthetic grid city for benchmarks: a square grid of streets whose every
// block side is one road link (with START:ID/END:ID nodes at the crossings),
// land-use blocks, places at some crossings and the addresses of every link.
// Written as GeoJSON files roads.geojson, land.geojson, places.geojson and
// addresses.geojson (the addresses share the roads' IDs). With an OSM path
// the same street grid is also written as OpenStreetMap XML (crossings as
// nodes with the same IDs, every link a way of its two end nodes with a
// highway tag by its class and "oneway" where it is one-way), so that other
// routers can be run on the very same graph.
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
    std::string osmPath;
};

bool WriteSyntheticCity(const std::string& folder, const SyntheticCityOptions& options, std::string& error);
