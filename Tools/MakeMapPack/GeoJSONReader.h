// Reads the features of a GeoJSON FeatureCollection (as ogr2ogr -f GeoJSON
// writes it): each feature's id, geometry as parts of longitude/latitude
// points, and its scalar properties. Nested property values are skipped.
#pragma once

#include "CGeometryEncoder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct GeoJSONValue
{
    enum Kind
    {
        Null,
        Boolean,
        Number,
        Text
    };
    Kind kind = Null;
    double number = 0.0;
    std::string text;
};

struct GeoJSONFeature
{
    bool hasID = false;
    int64_t id = 0;
    // "Point", "LineString", "Polygon", the Multi forms, or empty for a null
    // geometry.
    std::string geometryType;
    GeometryParts geometry;
    std::map<std::string, GeoJSONValue> properties;
};

// Calls the function for each feature in order; false (with a message) on
// malformed input.
bool ReadGeoJSON(const std::string& text, const std::function<void(GeoJSONFeature&)>& feature,
                 std::string& error);
bool ReadGeoJSONFile(const std::string& path, const std::function<void(GeoJSONFeature&)>& feature,
                     std::string& error);
