// Road layers for routing tests, built from roads described in code by the
// MakeMapPack tool into a temporary bundle and opened as a region opens its
// layers.
#pragma once

#include "CMapLayer.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One road link as stored in a transport layer. Codes are the stored ones:
// charge 0 is free, 1 charged both ways (the layer swaps the two).
struct TestRoad
{
    // The id becomes the feature's own id in the GeoJSON text, while the remaining fields except
    // the points go into its properties. AddLayer passes ids on unchecked, so a test picks
    // distinct ones itself.
    int64_t id = 0;
    // Links are described by these end ids as well as by their points. Nothing here compares the
    // two, so a test keeps ids and coordinates consistent where roads should meet.
    int64_t start = 0;
    int64_t end = 0;
    // (longitude, latitude) pairs.
    std::vector<std::pair<double, double>> points;
    int32_t direction = 0;
    double distance = 100.0;
    double duration = 10.0;
    std::string name = "High Street";
    int32_t charge = 0;
    int32_t surface = 0;
    int32_t routeLink = 3;
    int32_t edge = 0;
    int32_t type = 0;
    int32_t roadClass = 25;
};

class TestRoadLayers
{
public:
    // The roads as a GeoJSON feature collection.
    static std::string ToGeoJSON(const std::vector<TestRoad>& roads)
    {
        std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
        for (size_t i = 0; i < roads.size(); i++)
        {
            const TestRoad& r = roads[i];
            // The name is copied in without escaping, so it must hold no quote or backslash, and
            // it must be short enough for the whole head to fit.
            char head[640];
            snprintf(head, sizeof(head),
                     "%s{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":%d,\"NAME\":\"%s\","
                     "\"START:ID\":%lld,\"END:ID\":%lld,\"DIRECTION\":%d,\"CHARGE\":%d,\"DISTANCE\":%.3f,"
                     "\"DURATION\":%.3f,\"SPEED\":30,\"SURFACE\":%d,\"ROUTE:LINK\":%d,\"ROUTE:EDGE\":%d,"
                     "\"TYPE\":%d},\"geometry\":",
                     i == 0 ? "" : ",", static_cast<long long>(r.id), r.roadClass, r.name.c_str(),
                     static_cast<long long>(r.start), static_cast<long long>(r.end), r.direction, r.charge,
                     r.distance, r.duration, r.surface, r.routeLink, r.edge, r.type);
            text += head;
            // A road without points still becomes a feature, with a null geometry. That branch
            // closes only the feature; the other closes the coordinates, the geometry and the
            // feature.
            if (r.points.empty())
                text += "null}";
            else
            {
                text += "{\"type\":\"LineString\",\"coordinates\":[";
                for (size_t p = 0; p < r.points.size(); p++)
                {
                    char point[64];
                    // Longitude comes first, as GeoJSON wants it. Seven decimals of a degree keep
                    // a point to about a centimetre.
                    snprintf(point, sizeof(point), "%s[%.7f,%.7f]", p == 0 ? "" : ",", r.points[p].first,
                             r.points[p].second);
                    text += point;
                }
                text += "]}}";
            }
        }
        text += "]}";
        return text;
    }

    // Builds one transport layer of the roads; false when the tool failed.
    bool AddLayer(const std::string& identifier, const std::vector<TestRoad>& roads)
    {
        const std::string source = identifier + ".geojson";
        mFolder.Write(source, ToGeoJSON(roads));
        // The number of layers opened so far names the file: Layer0, then Layer1. A failed call
        // adds no layer, so the next call uses the same number again.
        const std::string file = "Layer" + std::to_string(mLayers.size());
        mFolder.Write("Contents/Resources/Layers/.keep", "");
        // The tool's target carries the .twdb ending, whereas the description below names the file
        // without it.
        const ProgramRun run = RunProgram({TW_MAKEMAPPACK, "layer", "Transport", mFolder / source,
                                           mFolder / ("Contents/Resources/Layers/" + file + ".twdb")});
        if (!run.Succeeded())
            return false;
        NDictionary description;
        description.SetValue(kMapLayerIdentifierKey, NString(identifier.c_str()));
        description.SetValue(kMapLayerCategoryKey, NString("Transport"));
        description.SetValue(kMapLayerFolderKey, NString("Layers"));
        description.SetValue(kMapLayerFileKey, NString(file.c_str()));
        std::unique_ptr<CMapLayer> layer =
            CMapLayer::CreateLayer(nullptr, NBundle(mFolder.File()), NString("2.0"), description);
        if (layer == nullptr)
            return false;
        // Reached only when both the tool and the opening succeeded, so mLayers holds no null
        // pointer.
        mLayers.push_back(std::move(layer));
        return true;
    }

    // The pointers come in the order of the successful AddLayer calls. This object keeps
    // ownership, so they must not be used after it is gone.
    std::vector<CMapLayer*> GetLayers() const
    {
        std::vector<CMapLayer*> layers;
        for (const auto& layer : mLayers)
            layers.push_back(layer.get());
        return layers;
    }
    // Counts from zero over the layers that were added successfully; the index is not checked.
    CMapLayer* GetLayer(size_t index) const { return mLayers[index].get(); }

private:
    // Declared before mLayers and therefore destroyed after it: the layers are gone before the
    // folder holding their files.
    TempFolder mFolder;
    std::vector<std::unique_ptr<CMapLayer>> mLayers;
};
