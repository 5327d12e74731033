/*
 * Writes SQLite layer files, either from parsed features or from a folder of map tiles. Both
 * writers follow the same path: OpenLayerFile creates a fresh database with the common tables, the
 * writer fills it inside one transaction, and FinishLayerFile compacts, closes and, if asked,
 * packs it. A status value runs through every step, so after the first failure the remaining
 * statements are skipped and the finish step removes the output. For features, one column table
 * drives the table definition, the insert statement and the lookup of properties, while the
 * feature's ID links the main, box and text tables.
 */
#include "MapLayerWriter.h"

#include "CAddressParser.h"
#include "CBlockFile.h"
#include "NDBHandle.h"
#include "NStringFormatter.h"
#include "SQLiteWordTokenizer.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{
// Chooses both the SQL type in the table definition and the way a property is converted when it is
// bound.
enum ColumnType
{
    Integer,
    Real,
    Text
};

// The name serves twice: as the column in the database and as the GeoJSON property that fills it.
// A new entry in the list below is picked up by the definition, the insert statement and the
// binding loop alike.
struct Column
{
    const char* name;
    ColumnType type;
};

// Every column of features after ID and GEOM, in table order.
const Column kColumns[] = {
    {"CLASS", Integer},
    {"NAME", Text},
    {"REF:STD", Text},
    {"WITHIN", Text},
    {"START:ID", Integer},
    {"END:ID", Integer},
    {"DIRECTION", Integer},
    {"CHARGE", Integer},
    {"DISTANCE", Real},
    {"DURATION", Real},
    {"SPEED", Real},
    {"SURFACE", Integer},
    {"ROUTE:LINK", Integer},
    {"ROUTE:EDGE", Integer},
    {"TYPE", Integer},
    {"LEFT:NAME", Text},
    {"LEFT:POSTAL", Text},
    {"LEFT:WITHIN", Text},
    {"LEFT:NUMFORMAT", Integer},
    {"LEFT:NUMSTART", Integer},
    {"LEFT:NUMEND", Integer},
    {"LEFT:NUMRANGE", Integer},
    {"LEFT:NUMSEQUENCE", Text},
    {"RIGHT:NAME", Text},
    {"RIGHT:POSTAL", Text},
    {"RIGHT:WITHIN", Text},
    {"RIGHT:NUMFORMAT", Integer},
    {"RIGHT:NUMSTART", Integer},
    {"RIGHT:NUMEND", Integer},
    {"RIGHT:NUMRANGE", Integer},
    {"RIGHT:NUMSEQUENCE", Text},
};

// Created in every layer file, whichever writer is used. The features table is not here, as its
// columns are put together from kColumns in WriteFeatureLayer. The text table names a tokenizer
// that must be registered on the connection before this runs.
const char* kSchema = "CREATE TABLE contents(CLASS INTEGER);"
                      "INSERT INTO contents VALUES(1);"
                      "CREATE TABLE features_config(GEOM_FORMAT INTEGER, GEOM_PRECISION INTEGER, "
                      "GEOM_ORIGIN_X REAL, GEOM_ORIGIN_Y REAL);"
                      "CREATE VIRTUAL TABLE features_geom USING rtree(ID, MINLAT, MAXLAT, MINLON, MAXLON);"
                      "CREATE VIRTUAL TABLE features_text USING fts4(CONTENT, tokenize=SQLiteTokeniserTWDB);"
                      "CREATE TABLE tiles(X INTEGER, Y INTEGER, Z INTEGER, ATTRIBUTES INTEGER, TILE BLOB, "
                      "LABELS BLOB);"
                      "CREATE TABLE tiles_config(MIN_X INTEGER, MIN_Y INTEGER, MIN_Z INTEGER, MAX_X INTEGER, "
                      "MAX_Y INTEGER, MAX_Z INTEGER);";

// Treats a null value like a missing one, so callers have a single case to test. That includes
// nested values, which the reader stores as null. The pointer leads into the feature's own map and
// is valid only as long as that is unchanged.
const GeoJSONValue* FindProperty(const GeoJSONFeature& feature, const char* name)
{
    auto found = feature.properties.find(name);
    if (found == feature.properties.end() || found->second.kind == GeoJSONValue::Null)
        return nullptr;
    return &found->second;
}

// A missing value gives an empty text. Numbers are written in the classic locale, so 12.5 always
// has a point, and a true boolean comes out as "1".
std::string TextOf(const GeoJSONValue* value)
{
    if (value == nullptr)
        return std::string();
    if (value->kind == GeoJSONValue::Text)
        return value->text;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value->number;
    return out.str();
}

// Text is read up to the first character that does not fit a number: "12a" gives 12 and "abc"
// gives 0. A missing value is also 0, so a caller that must tell the two apart has to test the
// pointer first.
double NumberOf(const GeoJSONValue* value)
{
    if (value == nullptr)
        return 0.0;
    if (value->kind == GeoJSONValue::Text)
        return atof(value->text.c_str());
    return value->number;
}

// Runs one or more statements that need no bound values. On failure it prints the status and at
// most the first 120 bytes of the SQL.
NStatus Run(NDBHandle& db, const char* sql)
{
    NStatus err = db.ExecuteStatements(NDBQuery(sql));
    if (err != kNoErr)
        fprintf(stderr, "MakeMapPack: statement failed (%d): %.120s\n", int(err), sql);
    return err;
}

// The searchable text of a feature: its names, places and postcodes (with
// their sectors, which is what a search asks for).
std::string SearchContent(const GeoJSONFeature& feature, const CAddressParser& parser)
{
    // A CONTENT property replaces the whole collected text; nothing else is added to it.
    if (const GeoJSONValue* content = FindProperty(feature, "CONTENT"))
        return TextOf(content);
    std::vector<std::string> pieces;
    // Names also in the parser's normal form ("Horseferry Road" is looked
    // for as "HorseFry Rd").
    for (const char* name :
         {"NAME", "REF:STD", "WITHIN", "LEFT:NAME", "LEFT:WITHIN", "RIGHT:NAME", "RIGHT:WITHIN"})
    {
        const std::string text = TextOf(FindProperty(feature, name));
        pieces.push_back(text);
        // The normal form is added beside the original, not in its place, so both spellings can be
        // found. When the two are equal the text goes in once.
        const std::string normal = parser.NormaliseWords(NString(text.c_str())).GetUTF8();
        if (normal != text)
            pieces.push_back(normal);
    }
    for (const char* name : {"LEFT:POSTAL", "RIGHT:POSTAL"})
    {
        const std::string postal = TextOf(FindProperty(feature, name));
        pieces.push_back(postal);
        pieces.push_back(parser.GetPostcodeSector(NString(postal.c_str())).GetUTF8());
    }
    // Joins the pieces with single spaces and leaves out empty ones. A feature with no names or
    // postcodes ends with an empty text, for which the caller writes no row.
    std::string text;
    for (const std::string& piece : pieces)
    {
        if (piece.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += piece;
    }
    return text;
}

// The order of the steps matters. An old file is deleted first, since the CREATE statements would
// fail on tables that already exist. The tokenizer is registered before the schema that refers to
// it, and the page size is set before the first table, because SQLite does not change it later
// without a rebuild.
NStatus OpenLayerFile(const NFile& file, NDBHandle& db)
{
    NFile target(file);
    if (target.Exists())
        target.Delete();
    NStatus err = db.Open(file);
    if (err == kNoErr)
        err = NDBHandle::GetStatus(RegisterWordTokenizer(db));
    // Without a journal there is no rollback, which makes loading faster but leaves a broken file
    // if a write fails. FinishLayerFile accounts for that by deleting the file on any error.
    if (err == kNoErr)
        err = Run(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096;");
    if (err == kNoErr)
        err = Run(db, kSchema);
    return err;
}

// Closes the database and, when packing, replaces the file by its block file.
NStatus FinishLayerFile(NDBHandle& db, const NFile& plain, const NFile& destination, bool packed, NStatus err)
{
    // VACUUM cannot run inside a transaction, so the writers must have committed by now. ANALYZE
    // stores the statistics SQLite uses to choose among the indexes.
    if (err == kNoErr)
        err = Run(db, "ANALYZE; VACUUM;");
    // Closed in every case, and before the file is read for packing or deleted.
    db.Close();
    if (err == kNoErr && packed)
    {
        NFile target(destination);
        if (target.Exists())
            target.Delete();
        err = CBlockFile().Write(plain, destination);
        // The plain database was only a step on the way, so it goes whether or not packing
        // succeeded.
        NFile(plain).Delete();
    }
    // Leaves no half-written output behind. Without packing both names are the same file.
    if (err != kNoErr)
    {
        NFile(plain).Delete();
        NFile(destination).Delete();
    }
    return err;
}

// When packing, the database is first built beside the target: roads.twdb gives roads.twdb.plain.
// Otherwise it is built in place.
NFile PlainFileFor(const NFile& destination, bool packed)
{
    return packed ? NFile(destination.GetPath() + NString(".plain")) : destination;
}
} // namespace

// Lists the CLASS codes that get a box table of their own besides the common one, so a search for
// one such class need not go through the boxes of all others. Categories without such codes give
// an empty list. The case of the category does not matter.
std::vector<int32_t> GetBusyClasses(const std::string& category)
{
    std::string lower(category);
    // The characters go through unsigned char because tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(tolower(c)); });
    if (lower == "land")
        return {42, 44, 45, 46, 56};
    if (lower == "transport")
        return {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 150, 151};
    return {};
}

// Goes over the features twice: first for the extent of all points, from which the coding origin
// and the summary's bounds follow, then to insert them. The summary is reset at the start, so
// nothing from an earlier layer stays in it.
NStatus WriteFeatureLayer(const std::string& category, const std::vector<GeoJSONFeature>& features,
                          const NFile& destination, bool packed, LayerSummary& summary)
{
    summary = LayerSummary();
    const NFile plain = PlainFileFor(destination, packed);
    NDBHandle db;
    NStatus err = OpenLayerFile(plain, db);

    // Columns with colons keep their quotes.
    std::string columns = "ID, GEOM";
    std::string values = "?1, ?2";
    // ?1 and ?2 are ID and GEOM, so column i of kColumns is bound as i + 3: CLASS is ?3 and the
    // last of the 31 columns is ?33. The binding loop below relies on this offset.
    int position = 3;
    for (const Column& column : kColumns)
    {
        columns += std::string(", \"") + column.name + "\"";
        values += ", ?" + std::to_string(position++);
    }
    const std::vector<int32_t> busy = GetBusyClasses(category);
    // The code is padded to three digits in the table name, so class 5 gets
    // features_geom_class_005. The insert further down must build the name with the same format.
    for (int32_t code : busy)
    {
        if (err == kNoErr)
            err = Run(
                db,
                NStringFormatter::Format(
                    "CREATE VIRTUAL TABLE features_geom_class_%03ld USING rtree(ID, MINLAT, MAXLAT, MINLON, MAXLON);",
                    code)
                    .GetUTF8());
    }
    if (err == kNoErr)
        err = Run(db, ("CREATE TABLE features(ID INTEGER PRIMARY KEY, GEOM BLOB" +
                       [&]
                       {
                           std::string definitions;
                           for (const Column& column : kColumns)
                               definitions += std::string(", \"") + column.name + "\" " +
                                              (column.type == Integer ? "INTEGER"
                                               : column.type == Real  ? "REAL"
                                                                      : "TEXT");
                           return definitions;
                       }() +
                       ");")
                          .c_str());

    // The origin of the coding: the south-west corner of the data, in whole
    // degrees.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    // The limits start the wrong way round, so the first point replaces all four. If no feature
    // has a point, minX stays above maxX, and this is what the test after the loop looks for.
    double maxX = -minX, maxY = -minX;
    for (const GeoJSONFeature& feature : features)
    {
        for (const NPoint64& p : feature.geometry.points)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    CGeometryEncoder codec;
    if (minX <= maxX)
    {
        // Rounds down, also below zero: a corner at -0.13, 51.5 gives the origin -1, 51. It must
        // be set before the first geometry is encoded and before the configuration row is written,
        // so that the row describes the origin really used.
        codec.SetOrigin(NPoint64(floor(minX), floor(minY)));
        // The top left corner pairs the greatest latitude with the least longitude.
        summary.bounds = CCoordinateRect(CCoordinate(maxY, minX, 0.0), CCoordinate(minY, maxX, 0.0));
    }
    if (err == kNoErr)
    {
        NDBQuery config("INSERT INTO features_config VALUES(?1, ?2, ?3, ?4);");
        config.SetInt64(1, codec.GetFormatVersion());
        config.SetInt64(2, codec.GetPrecision());
        config.SetFloat64(3, codec.GetOrigin().x);
        config.SetFloat64(4, codec.GetOrigin().y);
        err = db.Execute(config);
    }
    // One transaction around all inserts; otherwise SQLite would commit after every row.
    if (err == kNoErr)
        err = Run(db, "BEGIN;");

    const CAddressParser parser;
    // One statement object is used for all features. Every parameter is bound again on each pass,
    // with null for missing properties, so no value of the previous feature can slip into the next
    // row.
    NDBQuery insert(NString(("INSERT INTO features(" + columns + ") VALUES(" + values + ");").c_str()));
    NDBQuery box("INSERT INTO features_geom VALUES(?1, ?2, ?3, ?4, ?5);");
    NDBQuery text("INSERT INTO features_text(ROWID, CONTENT) VALUES(?1, ?2);");
    int64_t nextID = 1;
    for (const GeoJSONFeature& feature : features)
    {
        if (err != kNoErr)
            break;
        // An "ID" property wins over the feature's id, and the running number is used only if both
        // are missing. That number stays one above the highest ID so far: after a feature with 7,
        // one without an ID gets 8. The ID is the primary key, so a repeated one fails the insert
        // and with it the layer.
        int64_t id = feature.hasID ? feature.id : nextID;
        if (const GeoJSONValue* given = FindProperty(feature, "ID"))
            id = int64_t(NumberOf(given));
        nextID = std::max(nextID, id + 1);
        // A missing CLASS gives 0 here, which is in none of the busy lists, while the column
        // itself is stored as null.
        const int32_t code = int32_t(NumberOf(FindProperty(feature, "CLASS")));

        insert.SetInt64(1, id);
        insert.SetData(2, feature.geometry.points.empty() ? NData() : codec.EncodeParts(feature.geometry));
        for (int i = 0; i < int(std::size(kColumns)); i++)
        {
            const GeoJSONValue* value = FindProperty(feature, kColumns[i].name);
            if (value == nullptr)
                insert.SetNull(i + 3);
            else if (kColumns[i].type == Integer)
                insert.SetInt64(i + 3, int64_t(NumberOf(value)));
            else if (kColumns[i].type == Real)
                insert.SetFloat64(i + 3, NumberOf(value));
            else
                insert.SetString(i + 3, NString(TextOf(value).c_str()));
        }
        err = db.Execute(insert);

        // A feature without geometry gets no box.
        const std::vector<NPoint64>& points = feature.geometry.points;
        if (err == kNoErr && !points.empty())
        {
            // Starts from the first point, which the test above guarantees. The values are bound
            // in the order of the table's columns, latitude before longitude, so y comes before x.
            double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
            for (const NPoint64& p : points)
            {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            // Set anew for each feature, because the previous one may have left the statement
            // pointing at a class table.
            box.SetSQL("INSERT INTO features_geom VALUES(?1, ?2, ?3, ?4, ?5);");
            box.SetInt64(1, id);
            box.SetFloat64(2, y0);
            box.SetFloat64(3, y1);
            box.SetFloat64(4, x0);
            box.SetFloat64(5, x1);
            err = db.Execute(box);
            // A feature of a busy class is entered a second time, in its class table. The common
            // table still holds every feature with points, so a search there misses nothing. The
            // statement runs without binding again and so counts on SetSQL keeping the five
            // values.
            if (err == kNoErr && std::find(busy.begin(), busy.end(), code) != busy.end())
            {
                box.SetSQL(NStringFormatter::Format(
                    "INSERT INTO features_geom_class_%03ld VALUES(?1, ?2, ?3, ?4, ?5);", code));
                err = db.Execute(box);
            }
        }
        const std::string content = SearchContent(feature, parser);
        if (err == kNoErr && !content.empty())
        {
            // The row takes the feature's ID as its ROWID, so a match in the text table leads
            // straight to the row in features.
            text.SetInt64(1, id);
            text.SetString(2, NString(content.c_str()));
            err = db.Execute(text);
        }
        summary.featureCount++;
    }
    if (err == kNoErr)
        err = Run(db, "COMMIT;");
    // Built after the load, since indexing finished rows once costs less than updating three
    // indexes at each insert.
    if (err == kNoErr)
        err = Run(db, "CREATE INDEX features_start ON features(\"START:ID\");"
                      "CREATE INDEX features_end ON features(\"END:ID\");"
                      "CREATE INDEX features_class ON features(CLASS);");
    // Reached after errors as well, because it closes the database and removes the files.
    return FinishLayerFile(db, plain, destination, packed, err);
}

// The zoom and the column come from the folder names and the row from the file name: 3/4/2.png is
// stored as X 4, Y 2, Z 3. The file's bytes go into TILE unchanged, whatever the image format.
// Only the tile count of the summary is filled in, not its bounds.
NStatus WriteTileLayer(const NFile& folder, const NFile& destination, bool packed, LayerSummary& summary)
{
    summary = LayerSummary();
    const NFile plain = PlainFileFor(destination, packed);
    NDBHandle db;
    NStatus err = OpenLayerFile(plain, db);
    if (err == kNoErr)
        err = Run(db, "BEGIN;");
    // Start values that any tile number from 0 up replaces, for the minimum and the maximum alike.
    int32_t minX = INT32_MAX, minY = INT32_MAX, minZ = INT32_MAX, maxX = -1, maxY = -1, maxZ = -1;
    NDBQuery insert("INSERT INTO tiles VALUES(?1, ?2, ?3, 0, ?4, NULL);");
    // Z/X/Y.ext
    for (const NFile& zoom : folder.GetChildren())
    {
        for (const NFile& column : zoom.GetChildren())
        {
            for (const NFile& tile : column.GetChildren())
            {
                // After a failed insert the loops run on but do nothing more, so the first error
                // is the one kept. Folders inside a column folder are passed over.
                if (err != kNoErr || !tile.IsFile())
                    continue;
                const int32_t z = atoi(zoom.GetName().GetUTF8());
                const int32_t x = atoi(column.GetName().GetUTF8());
                // atoi stops at the dot, so "345.png" gives 345 and the extension need not be
                // removed.
                const int32_t y = atoi(tile.GetName().GetUTF8());
                std::ifstream in(tile.GetPath().GetUTF8(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                insert.SetInt64(1, x);
                insert.SetInt64(2, y);
                insert.SetInt64(3, z);
                insert.SetData(4, NData(NIndex(bytes.size()), bytes.data()));
                err = db.Execute(insert);
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                minZ = std::min(minZ, z);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
                maxZ = std::max(maxZ, z);
                summary.tileCount++;
            }
        }
    }
    // An empty folder gets no row, which keeps the start values above from being stored as if they
    // were real limits.
    if (err == kNoErr && summary.tileCount > 0)
    {
        NDBQuery config("INSERT INTO tiles_config VALUES(?1, ?2, ?3, ?4, ?5, ?6);");
        config.SetInt64(1, minX);
        config.SetInt64(2, minY);
        config.SetInt64(3, minZ);
        config.SetInt64(4, maxX);
        config.SetInt64(5, maxY);
        config.SetInt64(6, maxZ);
        err = db.Execute(config);
    }
    // The commit comes first, so that the VACUUM in FinishLayerFile finds no open transaction.
    if (err == kNoErr)
        err = Run(db, "COMMIT; CREATE INDEX tiles_xyz ON tiles(X, Y, Z);");
    return FinishLayerFile(db, plain, destination, packed, err);
}
