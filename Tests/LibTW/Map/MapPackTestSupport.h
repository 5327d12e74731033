// Map pack bundles for tests: copies of the checked-in fixtures and packs
// written on the spot, each in a folder of its own (bundle descriptions are
// remembered by path for the life of the process).
#pragma once

#include "CMapLayer.h"
#include "NBundle.h"
#include "NString.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace MapPackTest
{
// Copies the fixture bundle "Tests/Fixtures/MapPacks/<name>" into the folder.
inline std::string CopyFixture(const TempFolder& folder, const std::string& name,
                               const std::string& target = "")
{
    const std::string path = folder / (target.empty() ? name : target);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy(std::string(TW_FIXTURES "/MapPacks/") + name, path,
                          std::filesystem::copy_options::recursive);
    return path;
}

inline std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

inline std::string Key(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

inline std::string StringArray(const std::string& key, const std::vector<std::string>& values)
{
    std::string text = "<key>" + key + "</key><array>";
    for (const std::string& value : values)
        text += "<string>" + value + "</string>";
    return text + "</array>\n";
}

// The description of a pack with every required key; extra keys follow.
inline std::string PackKeys(const std::string& identifier, const std::string& format = "2.0")
{
    return Key("TWMapFormat", format) + Key("TWMapName", "Pack " + identifier) +
           Key("TWMapCopyright", "Tarnwick") + Key("TWMapIdentifier", identifier) +
           Key("TWMapInfoURL", "https://example.invalid/" + identifier);
}

struct RegionFields
{
    std::string identifier;
    std::string bounds = "{{51.6, -0.2, 0}, {51.4, 0.0, 0}}";
    std::vector<std::string> replaces;
    std::vector<std::string> replacedBy;
    std::string layerCategory = "Transport";
};

inline RegionFields Region(const std::string& identifier,
                           const std::string& bounds = "{{51.6, -0.2, 0}, {51.4, 0.0, 0}}")
{
    RegionFields made;
    made.identifier = identifier;
    made.bounds = bounds;
    return made;
}

// A region description with one layer covering the bounds.
inline std::string RegionKeys(const RegionFields& region)
{
    return Key("TWRegionIdentifier", region.identifier) + StringArray("TWRegionReplaces", region.replaces) +
           StringArray("TWRegionReplacedBy", region.replacedBy) +
           "<key>TWRegionLayers</key><array><dict><key>TWLayerFiles</key><array><dict>\n" +
           Key("TWLayerIdentifier", region.identifier + ".layer") +
           Key("TWLayerCategory", region.layerCategory) + Key("TWLayerFolder", "Layers") +
           Key("TWLayerFile", "Missing") + Key("TWLayerBounds", region.bounds) +
           "</dict></array></dict></array>\n";
}

// Writes "<path>/Contents/Info.plist" and one region bundle per region given.
inline std::string WritePack(const TempFolder& folder, const std::string& path, const std::string& packKeys,
                             const std::vector<RegionFields>& regions = {})
{
    folder.Write(path + "/Contents/Info.plist", Plist(packKeys));
    for (const RegionFields& region : regions)
        folder.Write(path + "/Contents/Resources/" + region.identifier + ".twregion/Contents/Info.plist",
                     Plist(RegionKeys(region)));
    return folder / path;
}

// Gathers the lines the map code logs while it lives.
class LogLines
{
public:
    LogLines()
    {
        CMapLayer::SetLogObserver([this](const NString& line) { lines.push_back(line.GetUTF8()); });
    }
    ~LogLines() { CMapLayer::SetLogObserver(nullptr); }

    size_t Count(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> lines;
};

// Points the main bundle at a folder for one scope.
class ScopedMainBundle
{
public:
    explicit ScopedMainBundle(const NFile& folder) { NBundle::SetMainBundleFolder(folder); }
    ~ScopedMainBundle() { NBundle::SetMainBundleFolder(NFile()); }
};
} // namespace MapPackTest
