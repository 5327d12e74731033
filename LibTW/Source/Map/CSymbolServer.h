// The shared catalogue of symbols: one per feature class and the numbered
// waypoint symbols a waypoint's type refers to (0 "FeatureWaypoint",
// 45 "WaypointDotWhite", 58 "WaypointGeocache", 102 "WaypointPinGreen",
// 104 "WaypointPinRed", ...). Symbols carry their name keys as names until
// the localised names and images are loaded. The numbers are the waypoint
// types of WaypointTypes.h.
#pragma once

#include "NBroadcaster.h"

#include <cstdint>
#include <map>
#include <memory>

class CFeature;
class CSymbol;

class CSymbolServer : public NBroadcaster
{
public:
    CSymbolServer();
    ~CSymbolServer() override;

    // The waypoint symbol of that number, else the default symbol.
    const CSymbol* GetSymbol(int32_t number) const;
    // A waypoint's symbol by its type; any other feature's by its class.
    const CSymbol* GetFeatureSymbol(const CFeature* feature) const;

private:
    std::unique_ptr<CSymbol> mDefault;
    std::map<int32_t, std::unique_ptr<CSymbol>> mClassSymbols;
    std::map<int32_t, std::unique_ptr<CSymbol>> mWaypointSymbols;
};

CSymbolServer* GetSymbolServer();

// The name of waypoint symbol 1 to 155 ("Abbey" ... "Zoo"; its key is
// "Waypoint" + name); null for any other number.
const char* GetWaypointSymbolName(int32_t number);
