// Writes a map layer file (.twdb) of format 2.0 from GeoJSON features or
// from a folder of tile images, with every table and index the layer reads:
// contents, features_config, features with all its columns, the R*Tree
// features_geom and the per-class tables of the layer's busy classes, the
// full-text table features_text, indexes on "START:ID" and "END:ID", and
// tiles with tiles_config.
#pragma once

#include "CCoordinateRect.h"
#include "GeoJSONReader.h"
#include "NFile.h"

#include <string>
#include <vector>

struct LayerSummary
{
    int64_t featureCount = 0;
    int64_t tileCount = 0;
    // The features' extent; not set for an empty layer.
    CCoordinateRect bounds;
};

// The class codes that get their own spatial index table in a layer of the
// category: Land 42, 44, 45, 46, 56; Transport 5 to 50, 150, 151.
std::vector<int32_t> GetBusyClasses(const std::string& category);

// Builds the file from the features; with packed set the file is written as a
// block file. The destination is replaced. Answers 0 or a status.
NStatus WriteFeatureLayer(const std::string& category, const std::vector<GeoJSONFeature>& features,
                          const NFile& destination, bool packed, LayerSummary& summary);
// Tiles from files "Z/X/Y.<any extension>" below the folder.
NStatus WriteTileLayer(const NFile& folder, const NFile& destination, bool packed, LayerSummary& summary);
