// Map packs of the map-state tests: minimal pack bundles, each with only an
// identifier, loaded into a map server of the test's own.
#pragma once

#include "CMapServer.h"
#include "TempFolder.h"

#include <string>

inline void LoadTestPack(CMapServer& server, const TempFolder& folder, const std::string& identifier)
{
    const std::string bundle = identifier + ".twmap";
    folder.Write(bundle + "/Contents/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>TWMapFormat</key><string>2.0</string>
<key>TWMapVersion</key><string>1.0</string>
<key>TWMapName</key><string>)" + identifier + R"(</string>
<key>TWMapCopyright</key><string>Test</string>
<key>TWMapIdentifier</key><string>)" + identifier + R"(</string>
<key>TWMapInfoURL</key><string>https://example.invalid/</string>
</dict></plist>
)");
    server.LoadMapPack(folder.File(bundle));
}
