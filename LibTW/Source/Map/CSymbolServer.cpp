#include "CSymbolServer.h"

#include "CFeatureWaypoint.h"
#include "CSymbol.h"

namespace
{
// Waypoint symbols 1 to 155 in number order; each key is "Waypoint" + name.
const char* const kWaypointNames[] = {"Abbey",
                                      "Airport",
                                      "AmusementPark",
                                      "ATM",
                                      "Attraction",
                                      "Bank",
                                      "Beach",
                                      "BorderCrossing",
                                      "Building",
                                      "BuildingCommercial",
                                      "BuildingGovernment",
                                      "BuildingIndustrial",
                                      "BusinessFacility",
                                      "BusStation",
                                      "BusStop",
                                      "Cafe",
                                      "CarDealer",
                                      "CarRacetrack",
                                      "CarRental",
                                      "CarRepair",
                                      "Casino",
                                      "Castle",
                                      "Cemetery",
                                      "CentreArts",
                                      "CentreCommunity",
                                      "CentreConvention",
                                      "CentreCultural",
                                      "CentreExhibition",
                                      "CentreFitness",
                                      "CentreLeisure",
                                      "CentreMusic",
                                      "CentreShopping",
                                      "CentreSports",
                                      "Church",
                                      "Cinema",
                                      "CityCentre",
                                      "CityHall",
                                      "ConcertHall",
                                      "Condominium",
                                      "Courthouse",
                                      "Customs",
                                      "Dentist",
                                      "Diner",
                                      "Doctor",
                                      "DotWhite",
                                      "Embassy",
                                      "EmergencyAssistance",
                                      "EmergencyMedical",
                                      "Entertainment",
                                      "FastFood",
                                      "FerryTerminal",
                                      "FireStation",
                                      "FirstAid",
                                      "Fishing",
                                      "Forest",
                                      "Fortress",
                                      "Fuel",
                                      "Geocache",
                                      "GeocacheFound",
                                      "Golf",
                                      "GPS",
                                      "Harbour",
                                      "Heath",
                                      "Hippodrome",
                                      "Home",
                                      "Hospital",
                                      "Hotel",
                                      "Information",
                                      "Institution",
                                      "Kindergarten",
                                      "Library",
                                      "Lighthouse",
                                      "Marina",
                                      "MilitaryCemetery",
                                      "MilitaryInstallation",
                                      "Monastery",
                                      "Monument",
                                      "Mosque",
                                      "MountainPass",
                                      "MountainPeak",
                                      "Museum",
                                      "Nightlife",
                                      "Number0",
                                      "Number1",
                                      "Number2",
                                      "Number3",
                                      "Number4",
                                      "Number5",
                                      "Number6",
                                      "Number7",
                                      "Number8",
                                      "Number9",
                                      "Opera",
                                      "Park",
                                      "ParkingCar",
                                      "ParkingCoachLorry",
                                      "Pharmacy",
                                      "Phone",
                                      "PinBlack",
                                      "PinBlue",
                                      "PinCyan",
                                      "PinGreen",
                                      "PinOrange",
                                      "PinRed",
                                      "PinWhite",
                                      "PinYellow",
                                      "Police",
                                      "PostOffice",
                                      "Prison",
                                      "Pub",
                                      "RecreationArea",
                                      "RecreationFacility",
                                      "Religious",
                                      "ReserveNative",
                                      "ReserveNature",
                                      "Restaurant",
                                      "RestStop",
                                      "ScenicView",
                                      "School",
                                      "Shop",
                                      "SiteCamping",
                                      "SiteCaravan",
                                      "SiteRV",
                                      "SkatingIce",
                                      "SkatingRoller",
                                      "SkiLift",
                                      "Skull",
                                      "SportHall",
                                      "SportStadium",
                                      "SubwayStop",
                                      "Swimming",
                                      "Synagogue",
                                      "Tennis",
                                      "Theatre",
                                      "Toilets",
                                      "Toll",
                                      "TrainCrossing",
                                      "TrainStation",
                                      "TramStation",
                                      "TramStop",
                                      "TravelAgent",
                                      "TruckStop",
                                      "University",
                                      "Veterinarian",
                                      "WalkingArea",
                                      "WalkingTerrain",
                                      "Warehouse",
                                      "WaterDrinking",
                                      "WaterMill",
                                      "WaterSport",
                                      "WiFiClosed",
                                      "WiFiOpen",
                                      "Windmill",
                                      "Winery",
                                      "Zoo"};
static_assert(sizeof(kWaypointNames) / sizeof(kWaypointNames[0]) == kWaypointTypeCount - 1);

const char* const kClassNames[] = {"FeatureLine", "FeaturePolygon", "FeatureRoute", "FeatureTrack",
                                   "FeatureWaypoint"};
} // namespace

const char* GetWaypointSymbolName(int32_t number)
{
    return number >= 1 && number < kWaypointTypeCount ? kWaypointNames[number - 1] : nullptr;
}

CSymbolServer::CSymbolServer() : mDefault(std::make_unique<CSymbol>("SymbolUnknown"))
{
    for (int32_t code = 0; code < 5; ++code)
        mClassSymbols[code] = std::make_unique<CSymbol>(kClassNames[code]);
    mWaypointSymbols[0] = std::make_unique<CSymbol>("FeatureWaypoint");
    for (int32_t number = 1; number < kWaypointTypeCount; ++number)
        mWaypointSymbols[number] =
            std::make_unique<CSymbol>(NString("Waypoint") + kWaypointNames[number - 1]);
}

CSymbolServer::~CSymbolServer() = default;

const CSymbol* CSymbolServer::GetSymbol(int32_t number) const
{
    auto found = mWaypointSymbols.find(number);
    return found != mWaypointSymbols.end() ? found->second.get() : mDefault.get();
}

const CSymbol* CSymbolServer::GetFeatureSymbol(const CFeature* feature) const
{
    if (feature->IsClass(kLibraryClassWaypoint))
        return GetSymbol(static_cast<const CFeatureWaypoint*>(feature)->GetType());
    auto found = mClassSymbols.find(feature->GetClass());
    return found != mClassSymbols.end() ? found->second.get() : mDefault.get();
}

CSymbolServer* GetSymbolServer()
{
    static CSymbolServer server;
    return &server;
}
