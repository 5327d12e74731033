// A map pack built by the MakeMapPack tool from the GeoJSON sources of
// Tests/Fixtures/Map, once per test process, into a temporary folder: region
// "City" with one layer of every feature kind (the roads packed as a block
// file, the others plain) and a tile layer. Layers are made from the region's
// description as a region makes them.
#pragma once

#include "CMapLayer.h"
#include "NArray.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "NPropertyList.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <memory>
#include <string>
#include <vector>

inline std::string MapSource(const std::string& name) { return std::string(TW_FIXTURES) + "/Map/" + name; }

class MapPackFixture
{
public:
    static const MapPackFixture& Get()
    {
        static MapPackFixture fixture;
        return fixture;
    }

    const TempFolder& Folder() const { return mFolder; }
    std::string PackPath() const { return mFolder / "Test.twmap"; }
    std::string RegionPath() const { return PackPath() + "/Contents/Resources/City.twregion"; }
    std::string LayerPath(const std::string& file) const
    {
        return RegionPath() + "/Contents/Resources/Layers/" + file + ".twdb";
    }
    bool IsBuilt() const { return mBuilt; }

    // The layer descriptions of the region, group keys merged in.
    std::vector<NDictionary> GetLayerDescriptions() const
    {
        std::vector<NDictionary> descriptions;
        NDictionary info = NPropertyList().DecodeFile(NFile((RegionPath() + "/Contents/Info.plist").c_str()));
        NArray groups = info.GetArray("TWRegionLayers");
        for (NIndex g = 0; g < groups.GetSize(); g++)
        {
            NDictionary group = groups.GetDictionary(g);
            NArray files = group.GetArray("TWLayerFiles");
            group.RemoveValue("TWLayerFiles");
            for (NIndex i = 0; i < files.GetSize(); i++)
            {
                NDictionary layer = files.GetDictionary(i);
                layer.SetValues(group);
                descriptions.push_back(layer);
            }
        }
        return descriptions;
    }

private:
    MapPackFixture()
    {
        // Tiles Z/X/Y: zoom 4 (2, 5), zoom 5 (5, 10) and (6, 10), zoom 6 (20, 21).
        mFolder.Write("tiles/4/2/5.png", "tile 2 5 4");
        mFolder.Write("tiles/5/5/10.png", "tile 5 10 5");
        mFolder.Write("tiles/5/6/10.png", "tile 6 10 5");
        mFolder.Write("tiles/6/20/21.png", "tile 20 21 6");
        auto layer = [](const char* identifier, const char* category, const char* file, const char* source,
                        bool packed = false)
        {
            std::string text = std::string(identifier) + "," + category + "," + file + "," + source;
            return packed ? text + ",packed" : text;
        };
        std::vector<std::string> arguments = {
            TW_MAKEMAPPACK,
            "pack",
            PackPath(),
            "--identifier",
            "map.road.test.city",
            "--name",
            "Test City",
            "--copyright",
            "Test copyright",
            "--info-url",
            "https://example.invalid/city",
            "--region",
            "City,city.region",
            "--layer",
            layer("city.tnet.1", "Transport", "Roads", MapSource("roads.geojson").c_str(), true),
            "--credit",
            "Roads credit",
            "--layer",
            layer("city.geoc.1", "Geocoding", "Addresses", MapSource("addresses.geojson").c_str()),
            "--layer",
            layer("city.land.1", "Land", "Land", MapSource("land.geojson").c_str()),
            "--layer",
            layer("city.landmass.1", "Landmass", "Landmass", MapSource("landmass.geojson").c_str()),
            "--layer",
            layer("city.shore.1", "Shoreline", "Shoreline", MapSource("shoreline.geojson").c_str()),
            "--layer",
            layer("city.water.1", "Water", "Water", MapSource("water.geojson").c_str()),
            "--layer",
            layer("city.borders.1", "Borders", "Borders", MapSource("borders.geojson").c_str()),
            "--layer",
            layer("city.poi.1", "PointOfInterest", "POI", MapSource("poi.geojson").c_str()),
            "--layer",
            layer("city.places.1", "Places", "Places", MapSource("places.geojson").c_str()),
            "--layer",
            layer("city.rast.1", "Raster", "Tiles", (mFolder / "tiles").c_str()),
        };
        mBuilt = RunProgram(arguments).Succeeded();
    }

    TempFolder mFolder;
    bool mBuilt = false;
};

// The layers of the fixture region, made as the region makes them, each able
// to find its siblings.
class MapTestRegion
{
public:
    MapTestRegion()
    {
        const MapPackFixture& fixture = MapPackFixture::Get();
        const NBundle bundle(NFile(fixture.RegionPath().c_str()));
        for (const NDictionary& description : fixture.GetLayerDescriptions())
        {
            std::unique_ptr<CMapLayer> layer =
                CMapLayer::CreateLayer(nullptr, bundle, NString("2.0"), description);
            if (layer == nullptr)
                continue;
            layer->SetSiblingFinder([this](const NString& identifier) { return Find(identifier.GetUTF8()); });
            mLayers.push_back(std::move(layer));
        }
    }

    CMapLayer* Find(const std::string& identifier) const
    {
        for (const auto& layer : mLayers)
        {
            if (layer->GetIdentifier() == NString(identifier.c_str()))
                return layer.get();
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<CMapLayer>>& GetLayers() const { return mLayers; }

private:
    std::vector<std::unique_ptr<CMapLayer>> mLayers;
};
