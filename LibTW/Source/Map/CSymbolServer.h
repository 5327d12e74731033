// The shared catalogue of symbols: one per feature class and the numbered
// waypoint symbols a waypoint's type refers to (0 "FeatureWaypoint",
// 45 "WaypointDotWhite", 58 "WaypointGeocache", 102 "WaypointPinGreen",
// 104 "WaypointPinRed", ...). Empty until RegisterSymbols builds it from the
// resource folder "GeoServer" (images of its sub-folders "Features" and
// "Waypoints", names from its string table); Stop empties it again. Lives on
// the main thread.
#pragma once

#include "NBroadcaster.h"
#include "NFile.h"
#include "NPoint.h"

#include <cstdint>
#include <map>
#include <memory>

class CFeature;
class CSymbol;

inline constexpr int32_t kWaypointSymbolGeneric = 0;
inline constexpr int32_t kWaypointSymbolDotWhite = 45;
inline constexpr int32_t kWaypointSymbolGeocache = 58;
inline constexpr int32_t kWaypointSymbolPinGreen = 102;
inline constexpr int32_t kWaypointSymbolPinRed = 104;
inline constexpr int32_t kWaypointSymbolCount = 156;

// Broadcast by RegisterSymbols with the server, before any symbol is made.
inline constexpr NBroadcastMsg kMsgSymbolServerStarted = 'ssop';

class CSymbolServer : public NBroadcaster
{
public:
    CSymbolServer();
    ~CSymbolServer() override;

    // Builds the catalogue afresh; without a "GeoServer" resource folder it
    // stays empty.
    void RegisterSymbols();
    // Deletes every symbol; lookups answer none afterwards.
    void Stop();

    // The waypoint symbol of that number, else the default symbol (none
    // while the catalogue is empty).
    const CSymbol* GetSymbol(int32_t number) const;
    // A waypoint's symbol by its type; any other feature's by its class.
    const CSymbol* GetFeatureSymbol(const CFeature* feature) const;

    // The anchor of waypoint symbol 0 to 155: (0.5, 0.9) for the pins,
    // numbers and the few standing symbols, else the centre.
    static NPoint GetWaypointAnchor(int32_t number);

private:
    std::unique_ptr<CSymbol> CreateSymbol(const NFile& folder, const NString& fileName, const NString& key,
                                          const NPoint& anchor) const;

    NFile mFolder;
    std::unique_ptr<CSymbol> mDefault;
    std::map<int32_t, std::unique_ptr<CSymbol>> mClassSymbols;
    std::map<int32_t, std::unique_ptr<CSymbol>> mWaypointSymbols;
};

CSymbolServer* GetSymbolServer();

// The name of waypoint symbol 1 to 155 ("Abbey" ... "Zoo"; its key is
// "Waypoint" + name, its image name + ".png"); null for any other number.
const char* GetWaypointSymbolName(int32_t number);
