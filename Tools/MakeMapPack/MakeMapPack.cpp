// Builds map layer files and map packs from GeoJSON sources, and a synthetic
// grid city for benchmarks.
//
//     MakeMapPack layer CATEGORY SOURCE.geojson OUT.twdb [--packed]
//     MakeMapPack tiles FOLDER OUT.twdb [--packed]        tiles from FOLDER/Z/X/Y.*
//     MakeMapPack pack OUT.twmap [pack options] (--region NAME,ID (--layer ...)...)...
//     MakeMapPack synthetic FOLDER ROADS [--osm OUT.osm]
//
// Pack options: --identifier ID --name NAME --copyright TEXT --info-url URL
// [--format 2.0] [--version TEXT] [--credits TEXT] [--icon FILE]. Each
// --region starts a region bundle NAME.twregion with the identifier ID; each
// --layer ID,CATEGORY,FILE,SOURCE[,packed] adds a layer to it, built from the
// GeoJSON file (or the tile folder for Raster and Elevation) into
// Layers/FILE.twdb; --credit TEXT gives the last layer a credit over its
// bounds at zooms 0 to 18.
#include "CMapLayer_2_0.h"
#include "GeoJSONReader.h"
#include "MapLayerWriter.h"
#include "NArray.h"
#include "NDictionary.h"
#include "NPropertyList.h"
#include "NStringFormatter.h"
#include "SyntheticCity.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Returns the exit status for a wrong command line, 2, so that callers can write "return Usage()".
// Work that was started and failed ends with 1 instead.
int Usage()
{
    fprintf(
        stderr,
        "usage: MakeMapPack layer CATEGORY SOURCE.geojson OUT.twdb [--packed]\n"
        "       MakeMapPack tiles FOLDER OUT.twdb [--packed]\n"
        "       MakeMapPack pack OUT.twmap --identifier ID --name NAME --copyright TEXT --info-url URL\n"
        "                   [--format F] [--version V] [--credits TEXT] [--icon FILE]\n"
        "                   (--region NAME,ID (--layer ID,CATEGORY,FILE,SOURCE[,packed] [--credit TEXT])...)...\n"
        "       MakeMapPack synthetic FOLDER ROADS [--osm OUT.osm]\n");
    return 2;
}

// Keeps empty pieces, so the count is always one more than the number of commas: "a,,b" gives
// three pieces and an empty text gives one. There is no quoting, so a comma cannot be part of a
// name or path.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

// Decides whether a source is a folder of tiles or a GeoJSON file. The case of the letters does
// not matter.
bool IsTileCategory(const std::string& category)
{
    return strcasecmp(category.c_str(), "Raster") == 0 || strcasecmp(category.c_str(), "Elevation") == 0;
}

// Fills the summary through whichever writer the category selects. All features are collected
// before writing, because WriteFeatureLayer needs the extent of the whole data before it can
// encode the first geometry. A parse or read failure is printed here and returned as
// kNErrMalformed, before any output file is touched.
NStatus BuildLayer(const std::string& category, const std::string& source, const NFile& destination,
                   bool packed, LayerSummary& summary)
{
    if (IsTileCategory(category))
        return WriteTileLayer(NFile(source.c_str()), destination, packed, summary);
    std::vector<GeoJSONFeature> features;
    std::string error;
    if (!ReadGeoJSONFile(
            source, [&](GeoJSONFeature& feature) { features.push_back(std::move(feature)); }, error))
    {
        fprintf(stderr, "MakeMapPack: %s: %s\n", source.c_str(), error.c_str());
        return kNErrMalformed;
    }
    return WriteFeatureLayer(category, features, destination, packed, summary);
}

// Writes two corners as latitude, longitude and a zero height, top left first. Data from longitude
// -1 to 2 and latitude 50 to 52 gives 52, -1 for the first corner and 50, 2 for the second.
NString BoundsText(const CCoordinateRect& r)
{
    return NStringFormatter::Format("{{%lf, %lf, %lf}, {%lf, %lf, %lf}}", r.GetTopLeft().GetLatitude(),
                                    r.GetTopLeft().GetLongitude(), 0.0, r.GetBottomRight().GetLatitude(),
                                    r.GetBottomRight().GetLongitude(), 0.0);
}

// Climbs to the nearest folder that exists, then creates the missing ones on the way back. If only
// a exists, a/b/c makes b first and c after it. The first failure stops the creation and is
// returned.
NStatus MakeFolder(const NFile& folder)
{
    if (folder.IsDirectory())
        return kNoErr;
    NStatus err = MakeFolder(folder.GetParent());
    return err == kNoErr ? NFile(folder).CreateDirectory() : err;
}

// One --region option with the layers that follow it. Each entry of layers is a dictionary that
// goes into the region's Info.plist as it stands.
struct Region
{
    std::string name;
    std::string identifier;
    NArray layers;
};

// Handles the options strictly in order: --layer adds to the latest region and --credit to the
// latest layer. Layer files are built as soon as their option is read, while the property lists
// are written at the end, when the dictionaries are complete. Any error status ends the option
// loop and holds back the property lists still to be written. Returns 0, 1 for a failed build or 2
// for wrong usage.
int Pack(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const NFile bundle(argv[2]);
    NDictionary info;
    // The default; a --format option replaces it under the same key.
    info.SetValue("TWMapFormat", NString("2.0"));
    std::vector<Region> regions;
    // Gains one entry per --layer, with the index of its region, so the last entry always belongs
    // to the layer added last.
    std::vector<std::pair<size_t, CCoordinateRect>> layerBounds;
    std::string icon;
    NStatus err = kNoErr;
    const NFile resources = bundle.GetChild(NString("Contents")).GetChild(NString("Resources"));

    for (int i = 3; i < argc && err == kNoErr; i++)
    {
        const std::string option = argv[i];
        // Every option takes a value, so an option in last place is a usage error. The ++i below
        // consumes the value, and the loop's own i++ then moves on to the next option.
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        const NString text(value.c_str());
        if (option == "--identifier")
            info.SetValue("TWMapIdentifier", text);
        else if (option == "--name")
            info.SetValue("TWMapName", text);
        else if (option == "--copyright")
            info.SetValue("TWMapCopyright", text);
        else if (option == "--info-url")
            info.SetValue("TWMapInfoURL", text);
        else if (option == "--format")
            info.SetValue("TWMapFormat", text);
        else if (option == "--version")
            info.SetValue("TWMapVersion", text);
        else if (option == "--credits")
            info.SetValue("TWMapCredits", text);
        else if (option == "--icon")
            icon = value;
        else if (option == "--region")
        {
            std::vector<std::string> pieces = SplitCommas(value);
            if (pieces.size() != 2)
                return Usage();
            regions.push_back(Region{pieces[0], pieces[1], NArray()});
        }
        else if (option == "--layer")
        {
            std::vector<std::string> pieces = SplitCommas(value);
            // Four pieces, or five with the packing word.
            // "roads,Transport,Roads,in.geojson,packed" builds Layers/Roads.twdb from in.geojson
            // and packs it.
            if (regions.empty() || pieces.size() < 4 || pieces.size() > 5)
                return Usage();
            const bool packed = pieces.size() == 5 && pieces[4] == "packed";
            const NFile folder = resources.GetChild(NString((regions.back().name + ".twregion").c_str()))
                                     .GetChild(NString("Contents"))
                                     .GetChild(NString("Resources"))
                                     .GetChild(NString("Layers"));
            // The folders must exist before BuildLayer opens a database in them.
            err = MakeFolder(folder);
            LayerSummary summary;
            if (err == kNoErr)
                err = BuildLayer(pieces[1], pieces[3],
                                 folder.GetChild(NString((pieces[2] + ".twdb").c_str())), packed, summary);
            // Filled in even when the build failed. That has no effect on disk, because the error
            // ends the loop and no property list is written after it.
            NDictionary layer;
            layer.SetValue("TWLayerIdentifier", NString(pieces[0].c_str()));
            layer.SetValue("TWLayerCategory", NString(pieces[1].c_str()));
            layer.SetValue("TWLayerFolder", NString("Layers"));
            // The name is stored without the .twdb extension that the file on disk carries.
            layer.SetValue("TWLayerFile", NString(pieces[2].c_str()));
            // Layers without geometry get no bounds entry here. WriteTileLayer never sets bounds,
            // and a feature layer has them only if some feature has points. The pass after the
            // option loop looks for the missing key.
            if (summary.bounds.IsSet())
                layer.SetValue("TWLayerBounds", BoundsText(summary.bounds));
            regions.back().layers.AppendValue(layer);
            layerBounds.emplace_back(regions.size() - 1, summary.bounds);
            printf("%s: %lld features, %lld tiles\n", pieces[0].c_str(),
                   static_cast<long long>(summary.featureCount), static_cast<long long>(summary.tileCount));
        }
        else if (option == "--credit")
        {
            // With at least one layer in the latest region, the last entry of layerBounds is sure
            // to be that layer's.
            if (regions.empty() || regions.back().layers.GetSize() == 0)
                return Usage();
            NArray& layers = regions.back().layers;
            // The change is handed back level by level: the credit into the credits, these into
            // the layer, and the layer into its old slot. Repeated --credit options for one layer
            // add up, as each starts from the credits already there.
            NDictionary layer = layers.GetDictionary(layers.GetSize() - 1);
            NDictionary area;
            area.SetValue("TWCreditArea", BoundsText(layerBounds.back().second));
            area.SetValue("TWCreditMinZ", int32_t(0));
            area.SetValue("TWCreditMaxZ", int32_t(18));
            NArray areas;
            areas.AppendValue(area);
            NDictionary credit;
            credit.SetValue("TWCreditText", text);
            credit.SetValue("TWCreditAreas", areas);
            NArray credits = layer.GetArray("TWLayerCredits");
            credits.AppendValue(credit);
            layer.SetValue("TWLayerCredits", credits);
            layers.SetValue(layers.GetSize() - 1, layer);
        }
        else
            return Usage();
    }

    // A geocoding layer has no geometry of its own: it covers what the
    // transport layer beside it covers, since its addresses lie on that
    // layer's streets.
    for (Region& region : regions)
        for (NIndex i = 0; i < region.layers.GetSize(); i++)
        {
            // This pass waits until all options are read, so the transport layer may stand before
            // or after the geocoding layer on the command line. Bounds a layer already has are
            // kept.
            NDictionary layer = region.layers.GetDictionary(i);
            if (layer.HasKey(NString("TWLayerBounds")) ||
                strcasecmp(layer.GetString(NString("TWLayerCategory")).GetUTF8(), "Geocoding") != 0)
                continue;
            const NString sibling =
                CMapLayer_2_0::GetTransportSiblingIdentifier(layer.GetString(NString("TWLayerIdentifier")));
            // The search stays within the region and stops at the first layer that has both the
            // wanted identifier and bounds. If there is none, the geocoding layer is left without
            // bounds.
            for (NIndex j = 0; j < region.layers.GetSize(); j++)
            {
                const NDictionary other = region.layers.GetDictionary(j);
                if (other.GetString(NString("TWLayerIdentifier")) == sibling &&
                    other.HasKey(NString("TWLayerBounds")))
                {
                    layer.SetValue("TWLayerBounds", other.GetString(NString("TWLayerBounds")));
                    region.layers.SetValue(i, layer);
                    break;
                }
            }
        }
    // A pack without layers has no folders yet. This also creates Contents, where the main
    // Info.plist goes.
    if (err == kNoErr)
        err = MakeFolder(resources);
    // Copies the icon into Resources under its own file name, and only that name is stored. This
    // must come before the property list is encoded, or TWMapIcon would be missing from it.
    if (err == kNoErr && !icon.empty())
    {
        const NFile source(icon.c_str());
        FILE* in = fopen(icon.c_str(), "rb");
        FILE* out = fopen(resources.GetChild(source.GetName()).GetPath().GetUTF8(), "wb");
        // Either file may have failed to open. The error keeps the copy loop from running, and
        // below only the one that did open is closed.
        if (in == nullptr || out == nullptr)
            err = kNErrPermission;
        char buffer[65536];
        size_t got = 0;
        while (err == kNoErr && (got = fread(buffer, 1, sizeof(buffer), in)) > 0)
            fwrite(buffer, 1, got, out);
        if (in != nullptr)
            fclose(in);
        if (out != nullptr)
            fclose(out);
        info.SetValue("TWMapIcon", source.GetName());
    }
    const NPropertyList plist;
    if (err == kNoErr)
        err = plist.EncodeFile(bundle.GetChild(NString("Contents")).GetChild(NString("Info.plist")), info);
    for (const Region& region : regions)
    {
        if (err != kNoErr)
            break;
        const NFile contents =
            resources.GetChild(NString((region.name + ".twregion").c_str())).GetChild(NString("Contents"));
        // Needed for a region without layers, whose folders no --layer option has created.
        err = MakeFolder(contents);
        NDictionary group;
        group.SetValue("TWLayerFiles", region.layers);
        // The region's layers go into a single group, since TWRegionLayers holds an array of
        // groups rather than the layers themselves.
        NArray groups;
        groups.AppendValue(group);
        NDictionary description;
        description.SetValue("TWRegionIdentifier", NString(region.identifier.c_str()));
        description.SetValue("TWRegionLayers", groups);
        if (err == kNoErr)
            err = plist.EncodeFile(contents.GetChild(NString("Info.plist")), description);
    }
    if (err != kNoErr)
    {
        fprintf(stderr, "MakeMapPack: pack failed with status %d\n", int(err));
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "layer" || command == "tiles")
    {
        // Index of the source argument. "layer" has a category in front of it, so its source is
        // argv[3] and its output argv[4]; for "tiles" they are argv[2] and argv[3]. One more
        // argument is allowed, and it must be --packed.
        const int base = command == "layer" ? 3 : 2;
        if (argc < base + 2 || argc > base + 3)
            return Usage();
        const bool packed = argc == base + 3 && strcmp(argv[base + 2], "--packed") == 0;
        if (argc == base + 3 && !packed)
            return Usage();
        LayerSummary summary;
        // "Raster" only serves to make BuildLayer take the tile path; the category itself is not
        // written to the file.
        const std::string category = command == "layer" ? argv[2] : "Raster";
        NStatus err = BuildLayer(category, argv[base], NFile(argv[base + 1]), packed, summary);
        if (err != kNoErr)
        {
            fprintf(stderr, "MakeMapPack: %s failed with status %d\n", command.c_str(), int(err));
            return 1;
        }
        printf("%lld features, %lld tiles; bounds %s\n", static_cast<long long>(summary.featureCount),
               static_cast<long long>(summary.tileCount), BoundsText(summary.bounds).GetUTF8());
        return 0;
    }
    if (command == "pack")
        return Pack(argc, argv);
    if (command == "synthetic")
    {
        // Either no option at all, or --osm together with its path.
        if (argc != 4 && !(argc == 6 && strcmp(argv[4], "--osm") == 0))
            return Usage();
        SyntheticCityOptions options;
        // Text that is not a number gives 0, which the check below turns down before anything is
        // written. The error string is then still empty, and that is how the message for a bad
        // count is chosen.
        options.roads = atoll(argv[3]);
        if (argc == 6)
            options.osmPath = argv[5];
        std::string error;
        if (options.roads <= 0 || !WriteSyntheticCity(argv[2], options, error))
        {
            fprintf(stderr, "MakeMapPack: %s\n", error.empty() ? "bad road count" : error.c_str());
            return 1;
        }
        return 0;
    }
    return Usage();
}
