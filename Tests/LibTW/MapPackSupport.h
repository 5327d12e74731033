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
#include "TempFolder.h"

#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. RunProgram passes it on so that the child starts
// with the environment of the test process.
extern char** environ;

// Runs a program with its arguments; its exit status (-1 when it could not
// start) and what it printed.
inline int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output goes to the pipe's write end, error output is dropped, and the
    // read end, which only the parent needs, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    // posix_spawnp wants pointers to writable characters, so the arguments are copied. argv points
    // into these copies, which must stay unchanged until the spawn is done.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    // The null pointer marks the end of the argument list for posix_spawnp.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This must come before the reading. While the parent still holds a write end, read would
    // never report the end of the output and the loop below would not finish.
    close(pipes[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // The output is read to its end before waitpid. In the other order, a child printing more than
    // the pipe can hold would block on writing while the parent blocks on waiting.
    while ((got = read(pipes[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, size_t(got));
    close(pipes[0]);
    if (output != nullptr)
        *output = text;
    // This is looked at only after the pipe is drained and closed, so a failed start leaves no
    // descriptor open. There is no child to wait for then, and the output is an empty string.
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1 as well, so -1 alone does not tell
    // it from a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string MapSource(const std::string& name) { return std::string(TW_FIXTURES) + "/Map/" + name; }

// The private constructor and Get make this one shared instance, so tests of the same process see
// the same files and must not change them. A failed build still yields an object with all its
// paths; check IsBuilt before relying on what they point to.
class MapPackFixture
{
public:
    static const MapPackFixture& Get()
    {
        // Built on the first call, which also runs the tool; later calls only return the
        // reference.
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
            // The file list is read above and then taken out of the group. Left in, it would be
            // merged into each layer description below along with the keys that are really shared.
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
        // Joins the fields with commas and no escaping, for example
        // "city.tnet.1,Transport,Roads,<source>,packed". The c_str() pointers passed in below come
        // from temporaries, which is fine because the text is copied before the call returns.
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
        // Only exit status 0 counts as built. A tool that cannot start or is ended by a signal
        // gives -1 and leaves this false; its output is not kept.
        mBuilt = RunProgram(arguments) == 0;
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
            // A description for which no layer is made is skipped, so GetLayers can be shorter
            // than the list of descriptions.
            if (layer == nullptr)
                continue;
            // The finder searches mLayers when it is called, not now, so a layer also finds
            // siblings added after it. It holds this object's address, so the region must stay
            // where it was built for as long as its layers are used.
            layer->SetSiblingFinder([this](const NString& identifier) { return Find(identifier.GetUTF8()); });
            mLayers.push_back(std::move(layer));
        }
    }

    // Returns the first layer with this identifier, or null. The region keeps ownership, so the
    // pointer must not outlive it.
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
