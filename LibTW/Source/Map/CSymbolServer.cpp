/*
 * Builds the symbols for map features from image files in the resources and answers which one a
 * feature gets. RegisterSymbols fills three stores: a default symbol, one symbol per feature class
 * and one per waypoint number. The lookups read these stores and fall back to the default, so they
 * return null only while there is none: until RegisterSymbols has found its folder, and again
 * after Stop. The tables are tied together by position: a waypoint number picks a name, which
 * gives the image file and the string key, while a class code picks a row of the class table.
 */
#include "CSymbolServer.h"

#include "CFeatureWaypoint.h"
#include "CSymbol.h"
#include "NBundle.h"
#include "RendererGeometry.h"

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
// The count covers number 0 as well, which has no name here, so 155 names go with a count of 156.
// Numbers are positions in the list: a name put in the middle shifts those after it and makes the
// numbers in kStandingSymbols point to other symbols.
static_assert(sizeof(kWaypointNames) / sizeof(kWaypointNames[0]) == kWaypointSymbolCount - 1);

// One row of the class table: the key of the symbol's name in the string table, and its image file
// in the "Features" folder.
struct ClassEntry
{
    const char* key;
    const char* file;
};
// The class code is used directly as the index, so the rows must stay in the order of the
// kLibraryClass codes, from line to waypoint.
const ClassEntry kClassSymbols[] = {{"FeatureLine", "Line.png"},
                                    {"FeaturePolygon", "Polygon.png"},
                                    {"FeatureRoute", "Route.png"},
                                    {"FeatureTrack", "Track.png"},
                                    {"FeatureWaypoint", "Waypoint.png"}};

// Waypoint symbols that stand on their position rather than centre on it.
const int32_t kStandingSymbols[] = {0,  15,  19,  20,  57,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,
                                    99, 100, 101, 102, 103, 104, 105, 106, 117, 126, 130, 137, 140, 142, 153};

// Anchors are shares of the image's size: for an image 20 wide and 20 high the centre is at 10, 10
// and the standing point at 10, 18.
const NPoint kCentreAnchor(0.5f, 0.5f);
const NPoint kStandingAnchor(0.5f, 0.9f);
// Serves both as the image of the default symbol and in place of an image file that is missing.
const char* const kUnknownImage = "Unknown.png";
const char* const kStringTable = "GeoServer";
} // namespace

// Numbers start at 1 and the table at 0: 1 gives "Abbey", 155 gives "Zoo", and 0 or 156 gives
// null, which callers must expect.
const char* GetWaypointSymbolName(int32_t number)
{
    return number >= 1 && number < kWaypointSymbolCount ? kWaypointNames[number - 1] : nullptr;
}

CSymbolServer::CSymbolServer() = default;

// Defined here because deleting the owned symbols needs the full CSymbol type.
CSymbolServer::~CSymbolServer() = default;

// A number that is not in the standing list gets the centre, even one out of range. For example
// 104, "PinRed", gets 0.5, 0.9, while 58, "Geocache", gets 0.5, 0.5.
NPoint CSymbolServer::GetWaypointAnchor(int32_t number)
{
    for (int32_t standing : kStandingSymbols)
        if (standing == number)
            return kStandingAnchor;
    return kCentreAnchor;
}

// Can be called again: Stop first drops the old symbols, so pointers handed out earlier are no
// longer valid. Without the resource folder the server stays empty, nothing is broadcast and
// lookups return null.
void CSymbolServer::RegisterSymbols()
{
    Stop();
    const NFile folder = GetResourceFile(kStringTable);
    if (!folder.IsDirectory())
        return;
    // Set before any symbol is made, since CreateSymbol looks here for the image that replaces a
    // missing one.
    mFolder = folder;
    const NFile features = folder.GetChild("Features");
    const NFile waypoints = folder.GetChild("Waypoints");
    // Sent before the symbols are made, so a listener called at this point finds none yet.
    BroadcastMessage(kMsgSymbolServerStarted, this);

    mDefault = CreateSymbol(folder, kUnknownImage, "SymbolUnknown", kCentreAnchor);
    // Without this folder no class symbol is made, and lines, polygons, routes and tracks get the
    // default. Of the class symbols only the waypoint stands on its position.
    if (features.IsDirectory())
        for (int32_t code = kLibraryClassLine; code <= kLibraryClassWaypoint; ++code)
            mClassSymbols[code] =
                CreateSymbol(features, kClassSymbols[code].file, kClassSymbols[code].key,
                             code == kLibraryClassWaypoint ? kStandingAnchor : kCentreAnchor);
    // Without this folder no numbered symbol is made, not even the generic one, and waypoints get
    // the default.
    if (waypoints.IsDirectory())
    {
        const ClassEntry& generic = kClassSymbols[kLibraryClassWaypoint];
        // The generic waypoint takes its image from the features folder, as it has no entry among
        // the names. If the file is not there, CreateSymbol uses the unknown image.
        mWaypointSymbols[kWaypointSymbolGeneric] =
            CreateSymbol(features, generic.file, generic.key, GetWaypointAnchor(kWaypointSymbolGeneric));
        // The name gives both file and key: number 1 uses "Abbey.png" and the key "WaypointAbbey".
        // A missing image file still gives a symbol, so each number from 1 to 155 has an entry.
        for (int32_t number = 1; number < kWaypointSymbolCount; ++number)
            mWaypointSymbols[number] =
                CreateSymbol(waypoints, NString(kWaypointNames[number - 1]) + ".png",
                             NString("Waypoint") + kWaypointNames[number - 1], GetWaypointAnchor(number));
    }
}

// Deletes the symbols, so pointers from GetSymbol and GetFeatureSymbol must not be used after
// this. RegisterSymbols can fill the server again.
void CSymbolServer::Stop()
{
    mDefault.reset();
    mClassSymbols.clear();
    mWaypointSymbols.clear();
    mFolder.Clear();
}

// A missing file only changes the picture: the symbol is still made, with the name and anchor
// asked for. mFolder must be set by then.
std::unique_ptr<CSymbol> CSymbolServer::CreateSymbol(const NFile& folder, const NString& fileName,
                                                     const NString& key, const NPoint& anchor) const
{
    NFile file = folder.GetChild(fileName);
    if (!file.IsFile())
        file = mFolder.GetChild(kUnknownImage);
    return std::make_unique<CSymbol>(GetMainBundleString(key, NString(), kStringTable), CImage(file), anchor);
}

// A number with no symbol, such as 156, gets the default. The server keeps ownership of what it
// returns.
const CSymbol* CSymbolServer::GetSymbol(int32_t number) const
{
    auto found = mWaypointSymbols.find(number);
    return found != mWaypointSymbols.end() ? found->second.get() : mDefault.get();
}

const CSymbol* CSymbolServer::GetFeatureSymbol(const CFeature* feature) const
{
    // Waypoints are told apart by their type, which serves as the symbol number. The class test
    // must come first, because the cast is valid only for a waypoint.
    if (feature->IsClass(kLibraryClassWaypoint))
        return GetSymbol(static_cast<const CFeatureWaypoint*>(feature)->GetType());
    // Other features share one symbol per class; a class without an entry gets the default.
    auto found = mClassSymbols.find(feature->GetClass());
    return found != mClassSymbols.end() ? found->second.get() : mDefault.get();
}

CSymbolServer* GetSymbolServer()
{
    // Built on the first call; it holds no symbols until RegisterSymbols is called.
    static CSymbolServer server;
    return &server;
}
