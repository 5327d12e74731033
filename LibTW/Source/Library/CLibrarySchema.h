// The library file at the SQL level: the schema of version 5 and how a new
// file gets it, the reading of a file's version, the upgrades from versions 3
// and 4, and the codes that the tables store for the objects' values.
#pragma once

#include "NColor.h"
#include "NDBHandle.h"
#include "NDate.h"
#include "NFile.h"
#include "NString.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kLibrarySchemaVersion = 5;

// Stored class codes (objects.class) and the ranges that hold features and
// queries.
inline constexpr int32_t kLibraryStoredLine = 100;
inline constexpr int32_t kLibraryStoredPolygon = 101;
inline constexpr int32_t kLibraryStoredRoute = 102;
inline constexpr int32_t kLibraryStoredTrack = 103;
inline constexpr int32_t kLibraryStoredWaypoint = 104;
inline constexpr int32_t kLibraryStoredContainer = 200;
inline constexpr int32_t kLibraryStoredSimple = 201;
inline constexpr int32_t kLibraryStoredSmart = 202;
inline constexpr int32_t kLibraryFirstFeatureClass = 100;
inline constexpr int32_t kLibraryLastFeatureClass = 199;
inline constexpr int32_t kLibraryFirstQueryClass = 200;
inline constexpr int32_t kLibraryLastQueryClass = 299;

class CLibrarySchema
{
public:
    // Gives an empty file the schema of version 5. The tables are made in one
    // transaction, so a failure leaves none of them behind; the first
    // failure's status, else 0.
    static NStatus CreateSchema(NDBHandle& handle);

    // The statements of a new file, in order (the version row's insert takes
    // the parameter :version).
    static const std::vector<const char*>& GetCreationStatements();

    // The file's schema version: 0 for a file that holds nothing yet; the
    // value of its config row otherwise. A file with tables but no config
    // table, or a config table without a positive version, is no library:
    // kNErrNotSupported. A file that is not a database gives the handle's status.
    static NStatus ReadVersion(NDBHandle& handle, int32_t& version);

    // The upgrades in place, run inside the caller's transaction. Each returns
    // the first failing statement's status.
    static NStatus UpgradeFrom3To4(NDBHandle& handle);
    static NStatus UpgradeFrom4To5(NDBHandle& handle);

    // Brings the open file of version 3 or 4 up to version 5. The database is
    // first copied to the archive file (a failed copy is deleted and nothing
    // else happens); the upgrade then runs in one transaction, so the file
    // holds its old form until every step has succeeded, also when the
    // process dies on the way. On failure the transaction is rolled back and
    // the archive copy is kept. No transaction may be open on the handle.
    static NStatus UpgradeFile(NDBHandle& handle, const NFile& archive);

    // The archive copy's file for a library file on a day: "<name> <date>.<ext>"
    // with the date as "yyyy-MM-dd" in the default time zone, inside the
    // folder of that name beside the library file.
    static NFile GetArchiveFile(const NFile& library, const NString& folderName, const NDate& date);

    // Object classes: memory 0 to 7 to stored codes and back.
    static int32_t EncodeClass(int32_t memoryClass);
    static int32_t DecodeClass(int32_t storedClass);

    // Path mode 0 fill, 1 stroke, 2 both.
    static int32_t EncodePathMode(int32_t mode);
    static int32_t DecodePathMode(int32_t stored);

    // Route types 'dirt' and 'vehi'.
    static int32_t EncodeRouteType(uint32_t type);
    static uint32_t DecodeRouteType(int32_t stored);

    // Waypoint symbol types 0 to 155.
    static int32_t EncodeSymbolType(int32_t type);
    static int32_t DecodeSymbolType(int32_t stored);

    // Waypoint label styles 0 name, 1 symbol, 2 both.
    static int32_t EncodeSymbolStyle(int32_t style);
    static int32_t DecodeSymbolStyle(int32_t stored);

    // Route link functions 0 road, 1 roundabout, 2 slip road.
    static int32_t EncodeLinkFunction(int32_t function);
    static int32_t DecodeLinkFunction(int32_t stored);

    // Colours packed alpha, red, green, blue from the high byte down.
    static int64_t EncodeColour(const NColor& colour);
    static NColor DecodeColour(int64_t stored);

    // Dash lengths as numbers joined by ","; pieces that are no number are
    // skipped when reading.
    static NString EncodeDash(const std::vector<float>& dash);
    static std::vector<float> DecodeDash(const NString& stored);
};
