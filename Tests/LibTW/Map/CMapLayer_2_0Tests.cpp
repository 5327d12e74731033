/*
 * Runs the finds of the format 2.0 layer and compares the results with independent readers of the
 * same data: ogrinfo on the GeoJSON sources and the sqlite3 tool on the built files. The SQL tests
 * call static helpers and open no file; the fixture tests use a prebuilt region; the area tests
 * build their own layers with the map pack tool. Finds take class indexes, the files store class
 * codes, and the Get...Code functions connect the two. Results arrive through a callback that is
 * called at most once and not at all when nothing is found, so many tests count calls as well as
 * records.
 */
#include "CMapLayer_2_0.h"

#include "CommaLocale.h"
#include "MapPackSupport.h"
#include "SQLiteToolSupport.h"

#include "NDictionary.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include <set>

namespace
{
// The grid's origin in degrees and the size of one cell, a thousandth of a degree in both
// directions.
constexpr double kLon0 = -0.130, kLat0 = 51.490, kUnit = 0.001;

// A box on the fixture grid: cells [i0, i1] x [j0, j1], edges half a cell in.
CCoordinateRect GridBox(double i0, double j0, double i1, double j1)
{
    // Row numbers grow northwards, so j1 gives the top edge. GridBox(3, 2, 10, 9) spans latitude
    // 51.4925 to 51.4995 and longitude -0.1265 to -0.1195. The half cell keeps the edges off the
    // multiples of the unit, where rounding could make two programs disagree about a feature that
    // just touches.
    return CCoordinateRect(CCoordinate(kLat0 + (j1 + 0.5) * kUnit, kLon0 + (i0 + 0.5) * kUnit, 0.0),
                           CCoordinate(kLat0 + (j0 + 0.5) * kUnit, kLon0 + (i1 + 0.5) * kUnit, 0.0));
}

// One degree high and two wide, far larger than the fixture's grid, so a find over it is limited
// by class alone.
const CCoordinateRect kEverything(CCoordinate(52.0, -1.0, 0.0), CCoordinate(51.0, 1.0, 0.0));

// The class indexes 0 to count - 1, in ascending order; a count of 0 gives none.
std::vector<int32_t> Range(int32_t count)
{
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < count; i++)
        indexes.push_back(i);
    return indexes;
}

// A layer of a synthetic city of 1,500 roads that the tool makes in the
// folder: the category's layer from the GeoJSON source, as Layers/<name>.twdb
// of a region (its path in file).
std::unique_ptr<CMapLayer_2_0> MakeSyntheticLayer(const TempFolder& folder, const char* category,
                                                  const char* source, const char* name, std::string& file)
{
    const std::string region = folder / "City.twregion";
    file = region + "/Contents/Resources/Layers/" + name + ".twdb";
    std::filesystem::create_directories(region + "/Contents/Resources/Layers");
    // The first run writes the GeoJSON sources and the second turns one of them into the database,
    // so the order is fixed. If the first fails the second does not start, and the caller gets
    // null to assert on.
    if (!RunProgram({TW_MAKEMAPPACK, "synthetic", folder.Path(), "1500"}).Succeeded() ||
        !RunProgram({TW_MAKEMAPPACK, "layer", category, folder / source, file}).Succeeded())
        return nullptr;
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("synthetic.") + NString(name));
    description.SetValue(kMapLayerCategoryKey, NString(category));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString(name));
    // The layer reads a file inside the given folder, so callers declare the folder before the
    // layer and it is destroyed after it.
    return std::make_unique<CMapLayer_2_0>(nullptr, NBundle(NFile(region.c_str())), description);
}

// The bytes as upper-case hex digits, as the sqlite3 tool's hex() writes them.
std::string HexOf(const NData& data)
{
    std::string hex;
    for (NIndex i = 0; i < data.GetSize(); i++)
    {
        // Two digits and the terminating zero. The byte 10 becomes "0A", with its leading zero
        // kept so that the text lines up with the tool's.
        char digits[3];
        snprintf(digits, sizeof(digits), "%02X", *data.GetBytes(i));
        hex += digits;
    }
    return hex;
}

// Statement texts run by a layer.
struct Statements
{
    explicit Statements(CMapLayer* layer)
    {
        // The cast is unchecked, so the layer must really be a CMapLayer_2_0. The observer keeps
        // this object's address and is not removed afterwards: the object must not move, and the
        // layer must run no statement once it is gone.
        static_cast<CMapLayer_2_0*>(layer)->SetStatementObserver([this](const NString& sql)
                                                                 { texts.push_back(sql.GetUTF8()); });
    }
    std::vector<std::string> texts;
};

// The number of features of the source in the box, as ogrinfo counts them.
int OgrCount(const std::string& source, const CCoordinateRect& box, const std::string& where)
{
    // Filled as west, south, east, north, the order that -spat expects. Six decimals are also what
    // BuildAreaClause writes, so both programs see the same edges.
    char spat[4][32];
    snprintf(spat[0], 32, "%.6f", box.GetTopLeft().GetLongitude());
    snprintf(spat[1], 32, "%.6f", box.GetBottomRight().GetLatitude());
    snprintf(spat[2], 32, "%.6f", box.GetBottomRight().GetLongitude());
    snprintf(spat[3], 32, "%.6f", box.GetTopLeft().GetLatitude());
    const ProgramRun run = RunProgram({"ogrinfo", "-ro", "-so", "-al", "-spat", spat[0], spat[1], spat[2],
                                       spat[3], "-where", where, MapSource(source)});
    const std::string& output = run.output;
    const size_t found = output.find("Feature Count: ");
    // A failed run or an output without a count gives -1, which no real count can equal, so it
    // shows up as a mismatch and not as an empty box.
    if (!run.Succeeded() || found == std::string::npos)
        return -1;
    // The label "Feature Count: " is 15 characters long, so the number starts right after it.
    return atoi(output.c_str() + found + 15);
}

// The caller wraps its find in a lambda that takes the callback, so one helper serves all record
// types. No call at all counts as 0; more than one is reported, because a find must deliver its
// records in a single list.
template <typename Record, typename Find> int CountFound(Find find)
{
    int count = 0, calls = 0;
    find(
        [&](const std::vector<Record>& records)
        {
            calls++;
            count += int(records.size());
        });
    EXPECT_LE(calls, 1);
    return count;
}

class CMapLayer_2_0Test : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the region
    // being there.
    void SetUp() override { ASSERT_TRUE(MapPackFixture::Get().IsBuilt()); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing
    // layer is reported by its identifier.
    CMapLayer* Layer(const char* identifier)
    {
        CMapLayer* layer = mRegion.Find(identifier);
        EXPECT_NE(layer, nullptr) << identifier;
        return layer;
    }
    // gtest builds a new fixture object for each test, so this region is built anew with it.
    MapTestRegion mRegion;
};
} // namespace

TEST(CMapLayer_2_0SQLTest, AreaClauseAndClassLists)
{
    // In force while the clauses are written: the numbers in the SQL must keep their decimal
    // points, since a comma would split one number into two.
    CommaLocale comma;
    // All four edges are exact binary fractions, so the expected text does not hang on rounding.
    // The clause is an overlap test: a feature's box qualifies when its top reaches the southern
    // edge, its bottom the northern one, and likewise for west and east.
    const CCoordinateRect area(CCoordinate(51.5, -0.25, 0.0), CCoordinate(51.25, 0.125, 0.0));
    EXPECT_EQ(
        std::string(CMapLayer_2_0::BuildAreaClause(area).GetUTF8()),
        "features.ID = features_geom.ID AND features.ID IN (SELECT ID FROM features_geom WHERE features_geom.MAXLAT >= 51.250000 AND features_geom.MINLAT <= 51.500000 AND features_geom.MAXLON >= -0.250000 AND features_geom.MINLON <= 0.125000 ) ");
    // Class 42 gives the table name features_geom_class_042, padded to three digits.
    const std::string perClass =
        CMapLayer_2_0::BuildAreaClause(area, CMapLayer_2_0::GetClassTableName(42)).GetUTF8();
    // The dot matters: without it the search would also match the start of
    // features_geom_class_042.
    EXPECT_EQ(perClass.find("features_geom."), std::string::npos);
    EXPECT_NE(perClass.find("features.ID = features_geom_class_042.ID"), std::string::npos);
    EXPECT_NE(perClass.find("SELECT ID FROM features_geom_class_042 WHERE features_geom_class_042.MAXLAT"),
              std::string::npos);
    EXPECT_EQ(CMapLayer_2_0::BuildClassList({5, 10, 15}), NString("5, 10, 15"));
    EXPECT_EQ(CMapLayer_2_0::BuildClassList({0}), NString("0"));
}

TEST(CMapLayer_2_0SQLTest, ClassTables)
{
    // Index -> code of every Find; 0 matches nothing, -1 is left out.
    struct Case
    {
        int32_t (*code)(int32_t);
        int32_t index, want;
    };
    // Most rows test the ends of a table and the first index past it. Land runs evenly from index
    // 0, code 20, to index 37, code 57. Points of interest do not: 15, 16 and 17 give 37, 35 and
    // 36, so their codes cannot be computed from the index.
    const Case cases[] = {
        {CMapLayer_2_0::GetLandmassCode, 0, 20},    {CMapLayer_2_0::GetLandmassCode, 5, 32},
        {CMapLayer_2_0::GetLandmassCode, 8, 42},    {CMapLayer_2_0::GetLandmassCode, 9, 0},
        {CMapLayer_2_0::GetShorelineCode, 1, 10},   {CMapLayer_2_0::GetShorelineCode, 2, 0},
        {CMapLayer_2_0::GetWaterCode, 2, 15},       {CMapLayer_2_0::GetWaterCode, 7, 0},
        {CMapLayer_2_0::GetBordersCode, 3, 20},     {CMapLayer_2_0::GetBordersCode, -1, 0},
        {CMapLayer_2_0::GetLandCode, 0, 20},        {CMapLayer_2_0::GetLandCode, 37, 57},
        {CMapLayer_2_0::GetLandCode, 38, -1},       {CMapLayer_2_0::GetPOICode, 14, 34},
        {CMapLayer_2_0::GetPOICode, 15, 37},        {CMapLayer_2_0::GetPOICode, 16, 35},
        {CMapLayer_2_0::GetPOICode, 17, 36},        {CMapLayer_2_0::GetPOICode, 21, 45},
        {CMapLayer_2_0::GetPOICode, 25, 44},        {CMapLayer_2_0::GetPOICode, 113, 134},
        {CMapLayer_2_0::GetPOICode, 114, 133},      {CMapLayer_2_0::GetPOICode, 123, 142},
        {CMapLayer_2_0::GetPOICode, 150, 170},      {CMapLayer_2_0::GetPOICode, 151, 0},
        {CMapLayer_2_0::GetPlacesCode, 0, 5},       {CMapLayer_2_0::GetPlacesCode, 11, 60},
        {CMapLayer_2_0::GetPlacesCode, 12, 0},      {CMapLayer_2_0::GetTransportCode, 9, 50},
        {CMapLayer_2_0::GetTransportCode, 10, 100}, {CMapLayer_2_0::GetTransportCode, 13, 103},
        {CMapLayer_2_0::GetTransportCode, 14, 150}, {CMapLayer_2_0::GetTransportCode, 15, 151},
        {CMapLayer_2_0::GetTransportCode, 16, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code(c.index), c.want) << c.index;
    // The POI table is a one-to-one map.
    std::set<int32_t> codes;
    // Two indexes with the same code would leave fewer than 151 entries in the set.
    for (int32_t i = 0; i < 151; i++)
        codes.insert(CMapLayer_2_0::GetPOICode(i));
    EXPECT_EQ(codes.size(), 151u);
}

TEST(CMapLayer_2_0SQLTest, ColumnDecoding)
{
    struct Case
    {
        int32_t (*decode)(int32_t);
        std::vector<std::pair<int32_t, int32_t>> values;
    };
    // Pairs of stored and delivered values. The last pairs show what becomes of a number outside
    // the known ones, and it differs by column: a surface of 9 becomes the highest value 3, a
    // direction of 4 becomes 1, and a number range of 4 becomes 0. Charge also swaps its first
    // two: 0 is delivered as 1 and 1 as 0.
    const Case cases[] = {
        {CMapLayer_2_0::DecodeDirection, {{0, 0}, {3, 3}, {4, 1}, {-1, 1}}},
        {CMapLayer_2_0::DecodeCharge, {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, 1}}},
        {CMapLayer_2_0::DecodeSurface, {{0, 0}, {2, 2}, {3, 3}, {9, 3}}},
        {CMapLayer_2_0::DecodeRouteLink, {{0, 0}, {5, 5}, {6, 6}, {7, 6}}},
        {CMapLayer_2_0::DecodeRouteEdge, {{0, 0}, {1, 1}, {2, 1}}},
        {CMapLayer_2_0::DecodeType, {{20, 1}, {21, 2}, {22, 0}, {0, 0}}},
        {CMapLayer_2_0::DecodeNumberFormat, {{0, 0}, {1, 1}, {2, 0}}},
        {CMapLayer_2_0::DecodeNumberRange, {{0, 0}, {3, 3}, {4, 0}}},
    };
    for (const Case& c : cases)
        for (const auto& [stored, delivered] : c.values)
            EXPECT_EQ(c.decode(stored), delivered) << stored;
}

TEST(CMapLayer_2_0SQLTest, HouseNumbers)
{
    using V = std::vector<int32_t>;
    // The fourth argument selects the numbers: 2 keeps even ones, 3 odd ones and 1 all of them.
    // The direction follows the two ends, so 5 to 1 counts down.
    EXPECT_EQ(CMapLayer_2_0::ExpandHouseNumbers(0, 2, 10, 2, NString()), (V{2, 4, 6, 8, 10}));
    EXPECT_EQ(CMapLayer_2_0::ExpandHouseNumbers(0, 5, 1, 1, NString()), (V{5, 4, 3, 2, 1}));
    // The start 10 is even and odd numbers are wanted, so the list begins at 9.
    EXPECT_EQ(CMapLayer_2_0::ExpandHouseNumbers(0, 10, 1, 3, NString()), (V{9, 7, 5, 3, 1}));
    // With a first argument of 1 the text lists the numbers between the two ends. The 0 in it is
    // dropped, which leaves 3, 5, 7, 9.
    EXPECT_EQ(CMapLayer_2_0::ExpandHouseNumbers(1, 3, 9, 0, NString("5;0;7")), (V{3, 5, 7, 9}));
    // Hostile spans are cut, keeping the start.
    const V huge = CMapLayer_2_0::ExpandHouseNumbers(0, 1, 2000000000, 1, NString());
    ASSERT_EQ(huge.size(), size_t(kMapHouseNumberSpanMax));
    EXPECT_EQ(huge.front(), 1);
    // The two ends lie 4,000,000,000 apart, more than a 32-bit integer can hold, so the span has
    // to be worked out in a wider type before it is cut.
    const V down = CMapLayer_2_0::ExpandHouseNumbers(0, 2000000000, -2000000000, 2, NString());
    ASSERT_EQ(down.size(), size_t(kMapHouseNumberSpanMax));
    EXPECT_EQ(down.front(), 2000000000);

    // Sides.
    const StreetRecord usa = CMapLayer_2_0::MakeHouseNumberSide(
        0, true, NString("10001"), NString("Manhattan,New York,NY,USA"), 0, 1, 99, 3, NString());
    // The place text is split at its commas and the tail is dropped by country: here "USA" goes
    // and the state stays, while in the British record below both "England" and "UK" go.
    EXPECT_EQ(usa.words, (NStringList{NString("Manhattan"), NString("New York"), NString("NY")}));
    EXPECT_EQ(usa.numberKind, 1);
    // The stored 3 is delivered as 2, and the odd numbers from 1 to 99 are 50 in number. Below, a
    // stored 1 is delivered as 3.
    EXPECT_EQ(usa.parity, 2);
    EXPECT_EQ(usa.first, 1);
    EXPECT_EQ(usa.numbers().size(), 50u);
    const StreetRecord uk = CMapLayer_2_0::MakeHouseNumberSide(
        1, true, NString("SW1P 2AA"), NString("Westminster,London,England,UK"), 1, 3, 9, 1, NString("5"));
    EXPECT_EQ(uk.words, (NStringList{NString("Westminster"), NString("London")}));
    EXPECT_EQ(uk.numberKind, 2);
    EXPECT_EQ(uk.parity, 3);
    // With a first argument of 1 the side passed as false is absent; with 2 it is present even
    // without a postcode or place.
    EXPECT_FALSE(
        CMapLayer_2_0::MakeHouseNumberSide(1, false, NString(), NString(), 0, 1, 9, 1, NString()).present);
    EXPECT_TRUE(
        CMapLayer_2_0::MakeHouseNumberSide(2, false, NString(), NString(), 0, 1, 9, 1, NString()).present);
    const StreetRecord unnumbered =
        CMapLayer_2_0::MakeHouseNumberSide(0, false, NString(), NString(), 0, 0, 9, 2, NString());
    // A range that starts at 0 means a side without numbers: the 9 at its other end is ignored and
    // both ends read -1.
    EXPECT_EQ(unnumbered.numberKind, 0);
    EXPECT_EQ(unnumbered.parity, 0);
    EXPECT_EQ(unnumbered.first, -1);
    EXPECT_EQ(unnumbered.last, -1);

    // Each "geoc" in the identifier becomes "tnet", also when it stands twice, and the rest is
    // kept.
    EXPECT_EQ(CMapLayer_2_0::GetTransportSiblingIdentifier(NString("city.geoc.1")), NString("city.tnet.1"));
    EXPECT_EQ(CMapLayer_2_0::GetTransportSiblingIdentifier(NString("uk____geoc.geoc.x")),
              NString("uk____tnet.tnet.x"));
}

TEST(CMapLayer_2_0SQLTest, SearchWordsAreMatchedAsText)
{
    // Each word goes into its own quotes, so the full-text search takes it as a word to find and
    // not as an operator.
    EXPECT_EQ(CMapLayer_2_0::BuildMatchText(NString("Lambeth Bridge")), NString("\"Lambeth\" \"Bridge\""));
    // The user's own quotes are removed first, since they would end the added ones early. OR and
    // NEAR are kept as ordinary words, the minus stays inside the quotes of "-c", and the lone
    // star is dropped.
    EXPECT_EQ(CMapLayer_2_0::BuildMatchText(NString("\"a OR b\" -c NEAR *")),
              NString("\"a\" \"OR\" \"b\" \"-c\" \"NEAR\""));
    // Input without a single usable word gives the empty text.
    EXPECT_EQ(CMapLayer_2_0::BuildMatchText(NString(" \" * - ")), NString());
}

TEST_F(CMapLayer_2_0Test, FindsByClassIndex)
{
    CMapLayer* water = Layer("city.water.1");
    // Attached before the first find, so that the statement counts below start from zero.
    Statements waterSQL(water);
    std::vector<WaterResult> found;
    int calls = 0;
    water->FindWater(kEverything, {0, 2},
                     [&](const std::vector<WaterResult>& records)
                     {
                         calls++;
                         found = records;
                     });
    // Both classes are read by one statement: index 0 becomes code 5 and index 2 becomes code 15.
    ASSERT_EQ(waterSQL.texts.size(), 1u);
    EXPECT_NE(waterSQL.texts[0].find("features.CLASS IN (5, 15)"), std::string::npos);
    EXPECT_EQ(calls, 1);
    // Six of class 5 and six of class 15; class 12 is never delivered.
    ASSERT_EQ(found.size(), 12u);
    for (const WaterResult& record : found)
    {
        EXPECT_TRUE(record.classIndex == 0 || record.classIndex == 2);
        EXPECT_EQ(record.layer, water);
    }
    // Index 7 is past the end of the water table and becomes code 0, so a statement runs but
    // matches no row. The empty list that follows runs no statement, so the count stops at two,
    // and neither find calls back.
    water->FindWater(kEverything, {7}, [&](const std::vector<WaterResult>&) { calls++; });
    EXPECT_NE(waterSQL.texts.back().find("features.CLASS IN (0)"), std::string::npos);
    water->FindWater(kEverything, {}, [&](const std::vector<WaterResult>&) { calls++; });
    EXPECT_EQ(waterSQL.texts.size(), 2u);
    EXPECT_EQ(calls, 1);

    CMapLayer* poi = Layer("city.poi.1");
    std::vector<POIResult> pois;
    // Index 15 stands for code 37, but the records carry the index that was asked for, not the
    // code.
    poi->FindPOI(kEverything, {15}, [&](const std::vector<POIResult>& records) { pois = records; });
    ASSERT_EQ(pois.size(), 2u);
    EXPECT_EQ(pois[0].classIndex, 15);
    EXPECT_TRUE(pois[0].position.IsSet());

    CMapLayer* land = Layer("city.land.1");
    Statements landSQL(land);
    std::vector<LandResult> lands;
    calls = 0;
    land->FindLand(kEverything, {22, 3},
                   [&](const std::vector<LandResult>& records)
                   {
                       calls++;
                       lands = records;
                   });
    // Index 22, code 42, has a class table of its own, while index 3, code 23, is read through the
    // shared index. That takes two statements, whose rows still arrive in one callback.
    ASSERT_EQ(landSQL.texts.size(), 2u);
    EXPECT_NE(landSQL.texts[0].find("FROM features, features_geom_class_042  WHERE"), std::string::npos);
    EXPECT_NE(landSQL.texts[1].find("features.CLASS IN (23)"), std::string::npos);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lands.size(), 5u); // three of 42, two of 23
    for (const LandResult& record : lands)
        EXPECT_FALSE(record.geometry.IsEmpty());
    // Index 40 has no land code and is left out. Nothing remains to ask for, so no statement runs,
    // unlike the water index 7, which became 0.
    land->FindLand(kEverything, {40}, [&](const std::vector<LandResult>&) { calls++; });
    EXPECT_EQ(landSQL.texts.size(), 2u);

    CMapLayer* roads = Layer("city.tnet.1");
    Statements roadSQL(roads);
    std::vector<TransportResult> transport;
    roads->FindTransport(kEverything, {12}, [&](const std::vector<TransportResult>& r) { transport = r; });
    // Code 102 has no class table and is read through the shared index; index 0, code 5, further
    // down uses its own table.
    ASSERT_EQ(roadSQL.texts.size(), 1u);
    EXPECT_NE(roadSQL.texts[0].find("FROM features, features_geom  WHERE features.CLASS IN (102)"),
              std::string::npos);
    ASSERT_EQ(transport.size(), 1u);
    EXPECT_EQ(transport[0].name, NString("Strutton Ground"));
    EXPECT_EQ(transport[0].reference, NString("A3212"));
    EXPECT_EQ(transport[0].classIndex, 12);
    roads->FindTransport(kEverything, {0}, [&](const std::vector<TransportResult>& r) { transport = r; });
    EXPECT_NE(roadSQL.texts[1].find("FROM features, features_geom_class_005  WHERE"), std::string::npos);
    EXPECT_EQ(transport.size(), 2u);
}

// Many class tables at once are read through the shared index in one
// statement; the records and their order are those of one statement per table.
TEST_F(CMapLayer_2_0Test, ManyClassTablesReadAsOneStatementInTheSameOrder)
{
    CMapLayer* roads = Layer("city.tnet.1");
    // Mixes indexes that have a class table with ones that do not, out of numeric order, so that
    // the order of the result can be told from both the index order and the ID order.
    const std::vector<int32_t> asked = {9, 3, 0, 1, 12, 14, 2};
    std::vector<int64_t> expected;
    std::vector<int32_t> rest;
    for (int32_t index : asked)
    {
        // Indexes without a class table are set aside and asked for together after the loop,
        // because their rows come after those of all class tables whatever their place in the
        // list.
        if (!CMapLayer_2_0::HasTransportClassTable(CMapLayer_2_0::GetTransportCode(index)))
        {
            rest.push_back(index);
            continue;
        }
        roads->FindTransport(kEverything, {index},
                             [&](const std::vector<TransportResult>& found)
                             {
                                 for (const TransportResult& road : found)
                                     expected.push_back(road.id);
                             });
    }
    roads->FindTransport(kEverything, rest,
                         [&](const std::vector<TransportResult>& found)
                         {
                             for (const TransportResult& road : found)
                                 expected.push_back(road.id);
                         });
    // With too few rows any order would pass the comparison.
    ASSERT_GT(expected.size(), 3u);

    // Attached only now, so the finds that built the expected list are not among the recorded
    // statements.
    Statements roadSQL(roads);
    std::vector<int64_t> merged;
    roads->FindTransport(kEverything, asked,
                         [&](const std::vector<TransportResult>& found)
                         {
                             for (const TransportResult& road : found)
                                 merged.push_back(road.id);
                         });
    // One statement, and it names the shared index although several of the classes have tables.
    ASSERT_EQ(roadSQL.texts.size(), 1u);
    EXPECT_NE(roadSQL.texts[0].find("FROM features, features_geom  WHERE features.CLASS IN ("),
              std::string::npos);
    EXPECT_EQ(merged, expected);
}

TEST_F(CMapLayer_2_0Test, CountsPerBoxMatchOgrinfo)
{
    struct Source
    {
        const char* layer;
        const char* file;
        const char* where;
    };
    // Each condition limits the source to the codes its layer can deliver. The water source, for
    // one, also holds class 12, which no index stands for and which ogrinfo would otherwise count.
    const Source sources[] = {
        {"city.landmass.1", "landmass.geojson", "CLASS IN (20,21,22,30,31,32,40,41,42)"},
        {"city.shore.1", "shoreline.geojson", "CLASS IN (5,10)"},
        {"city.water.1", "water.geojson", "CLASS IN (5,10,15)"},
        {"city.borders.1", "borders.geojson", "CLASS IN (5,10,15,20)"},
        {"city.land.1", "land.geojson", "CLASS >= 20 AND CLASS <= 57"},
        {"city.poi.1", "poi.geojson", "CLASS >= 20"},
        {"city.places.1", "places.geojson", "CLASS >= 5"},
        {"city.tnet.1", "roads.geojson", "CLASS >= 5"},
    };
    // The whole grid first, then boxes inside it and along its edges, and last one only a cell or
    // so across.
    const CCoordinateRect boxes[] = {GridBox(-1, -1, 28, 18), GridBox(3, 2, 10, 9), GridBox(12, 0, 27, 6),
                                     GridBox(0, 10, 8, 17), GridBox(20, 14, 21, 15)};
    int nonEmpty = 0;
    for (const Source& source : sources)
    {
        CMapLayer* layer = Layer(source.layer);
        for (const CCoordinateRect& box : boxes)
        {
            // Starts at -2 because OgrCount gives -1 on failure: a kind missing from the switch
            // can then match neither a count nor a failed run.
            int found = -2;
            switch (layer->GetKind())
            {
            case kLayerKindLandmass:
                found = CountFound<LandmassResult>([&](auto cb) { layer->FindLandmass(box, Range(9), cb); });
                break;
            case kLayerKindShoreline:
                found =
                    CountFound<ShorelineResult>([&](auto cb) { layer->FindShoreline(box, Range(2), cb); });
                break;
            case kLayerKindWater:
                found = CountFound<WaterResult>([&](auto cb) { layer->FindWater(box, Range(3), cb); });
                break;
            case kLayerKindBorders:
                found = CountFound<BorderResult>([&](auto cb) { layer->FindBorders(box, Range(4), cb); });
                break;
            case kLayerKindLand:
                found = CountFound<LandResult>([&](auto cb) { layer->FindLand(box, Range(38), cb); });
                break;
            case kLayerKindPointOfInterest:
                found = CountFound<POIResult>([&](auto cb) { layer->FindPOI(box, Range(151), cb); });
                break;
            case kLayerKindPlaces:
                found = CountFound<PlaceResult>([&](auto cb) { layer->FindPlaces(box, Range(12), cb); });
                break;
            case kLayerKindTransport:
                found =
                    CountFound<TransportResult>([&](auto cb) { layer->FindTransport(box, Range(16), cb); });
                break;
            default:
                break;
            }
            EXPECT_EQ(found, OgrCount(source.file, box, source.where)) << source.layer;
            nonEmpty += found > 0 ? 1 : 0;
        }
    }
    // Two readers that both find nothing agree as well. Of the 40 pairs of source and box, more
    // than 20 must therefore hold features.
    EXPECT_GT(nonEmpty, 20);
}

TEST_F(CMapLayer_2_0Test, AreaConditionMatchesTheSQLiteTool)
{
    // The plain land file read by the sqlite3 tool with the same condition.
    CMapLayer* land = Layer("city.land.1");
    const std::string file = MapPackFixture::Get().LayerPath("Land");
    const CCoordinateRect boxes[] = {GridBox(3, 2, 10, 9), GridBox(0, 0, 28, 18), GridBox(20, 14, 21, 15)};
    for (const CCoordinateRect& box : boxes)
    {
        const int found = CountFound<LandResult>([&](auto cb) { land->FindLand(box, Range(38), cb); });
        // The condition comes from BuildAreaClause, so the tool answers the same question as the
        // layer through its own reading of the file.
        const std::string sql = std::string("SELECT count(*) FROM features, features_geom WHERE ") +
                                CMapLayer_2_0::BuildAreaClause(box).GetUTF8() + ";";
        // The tool ends its output with a line break, hence the one added to the number.
        EXPECT_EQ(std::to_string(found) + "\n", RunSQLite(file, sql));
    }
    // A box of equal corners finds the boxes holding that point.
    const CCoordinate inside(51.490 + 0.0005 * 0 + 0.0005, -0.130 + 0.0005, 0.0);
    std::vector<LandResult> atPoint;
    // Both corners are latitude 51.4905, longitude -0.1295, the numbers written into the statement
    // below. Since the comparisons include equality, a box without extent still finds the areas
    // around it.
    land->FindLand(CCoordinateRect(inside, inside), Range(38),
                   [&](const std::vector<LandResult>& r) { atPoint = r; });
    const std::string sql = std::string(
        "SELECT count(*) FROM features_geom WHERE MINLAT <= 51.4905 AND MAXLAT >= 51.4905 AND MINLON <= -0.1295 AND MAXLON >= -0.1295;");
    EXPECT_EQ(std::to_string(atPoint.size()) + "\n", RunSQLite(file, sql));
}

// A synthetic city of 1,500 roads, large enough that the spatial
// index order differs from the ID order: the finds deliver the rows, in the
// order, that the written area condition gives in the sqlite3 tool.
TEST(CMapLayer_2_0AreaTest, RowsAndOrderOfTheWrittenCondition)
{
    const TempFolder folder;
    std::string file;
    const std::unique_ptr<CMapLayer_2_0> made =
        MakeSyntheticLayer(folder, "Transport", "roads.geojson", "Roads", file);
    ASSERT_NE(made, nullptr);
    CMapLayer_2_0& layer = *made;

    const CCoordinateRect box(CCoordinate(51.03, -0.99, 0.0), CCoordinate(51.01, -0.97, 0.0));
    // Fields are joined with bars in the same order as describe writes them below, so the two
    // texts can be compared whole. The reference column needs quotes because of the colon in its
    // name.
    const char* const columns =
        "SELECT features.ID || '|' || features.CLASS || '|' || features.NAME || '|' || "
        "features.\"REF:STD\" || '|' || hex(features.GEOM)";
    std::string expected;
    // The find delivers the class tables first, in the order of their indexes, and the classes
    // without a table last. The expected text is put together in that same order, since the
    // comparison covers the order of the rows too.
    for (int32_t code : {5, 10, 15, 20, 25, 30, 35, 40, 45, 50})
    {
        const std::string table = CMapLayer_2_0::GetClassTableName(code).GetUTF8();
        expected +=
            RunSQLite(file, std::string(columns) + " FROM features, " + table + " WHERE " +
                                CMapLayer_2_0::BuildAreaClause(box, NString(table.c_str())).GetUTF8() + ";");
    }
    expected +=
        RunSQLite(file, std::string(columns) +
                            " FROM features, features_geom WHERE features.CLASS IN (100, 101, 102, 103) "
                            "AND " +
                            CMapLayer_2_0::BuildAreaClause(box).GetUTF8() + ";");

    const auto describe = [](const TransportResult& road)
    {
        return std::to_string(road.id) + "|" +
               std::to_string(CMapLayer_2_0::GetTransportCode(road.classIndex)) + "|" + road.name.GetUTF8() +
               "|" + road.reference.GetUTF8() + "|" + HexOf(road.geometry) + "\n";
    };
    std::string found;
    int calls = 0;
    std::vector<TransportResult> kept;
    layer.FindTransport(box, Range(16),
                        [&](const std::vector<TransportResult>& roads)
                        {
                            calls++;
                            // Copies the records out of the callback's list, for the check after
                            // the second find.
                            kept = roads;
                            for (const TransportResult& road : roads)
                            {
                                found += describe(road);
                                EXPECT_EQ(road.layer, &layer);
                            }
                        });
    EXPECT_EQ(calls, 1);
    // Enough rows for a difference in order to show.
    EXPECT_GT(std::count(found.begin(), found.end(), '\n'), 150);
    EXPECT_EQ(found, expected);

    // Records kept by the caller keep their geometry through later finds,
    // whose rows reuse the memory the first find read into.
    layer.FindTransport(CCoordinateRect(CCoordinate(51.02, -0.98, 0.0), CCoordinate(51.0, -0.96, 0.0)),
                        Range(16), [](const std::vector<TransportResult>&) {});
    std::string again;
    for (const TransportResult& road : kept)
        again += describe(road);
    EXPECT_EQ(again, expected);
}

// Thousands of rows from each of two class tables, IDs scattered over the
// grid, with more distinct names than a find's first text table holds, short
// and long ones, and references shared by many rows: each table's rows come
// in ID order, with the names, references and geometry of the sqlite3 tool.
// A find run from inside the callback leaves the list being read intact.
TEST(CMapLayer_2_0AreaTest, ManyRowsOfTwoClassTablesAsTheSQLiteToolReadsThem)
{
    const TempFolder folder;
    // 80 by 80 gives 6,400 roads, one for each grid position.
    constexpr int kSide = 80;
    constexpr int kRoads = kSide * kSide;
    std::string geojson = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (int i = 0; i < kRoads; i++)
    {
        const int x = i % kSide, y = i / kSide;
        // 7919 and 6400 share no factor, so the remainders run through 0 to 6399 once each and the
        // IDs 1 to 6400 are unique. Neighbours get distant IDs: roads 0, 1 and 2 become 1, 1520
        // and 3039.
        const int id = (i * 7919) % kRoads + 1;
        // Seven of every nine roads have code 40 and two have code 45, so both class tables fill
        // up and their rows are interleaved across the grid.
        const int code = i % 9 < 7 ? 40 : 45;
        char name[64];
        // Two thirds of the roads get a name of their own, long or short; the rest share 50 names.
        // That makes 4,317 different names among 6,400 roads, with repeated ones scattered between
        // them.
        if (i % 3 == 0)
            snprintf(name, sizeof(name), "Long Street Name Number %05d", i);
        else if (i % 3 == 1)
            snprintf(name, sizeof(name), "R%d", i);
        else
            snprintf(name, sizeof(name), "Mid Road %d", i % 50);
        char feature[512];
        // The references repeat after seven roads. Each road is 0.0004 degrees long on a spacing
        // of 0.0005, so neighbours in a row do not touch. The comma goes before each feature but
        // the first, which keeps the JSON valid.
        snprintf(feature, sizeof(feature),
                 "%s{\"type\":\"Feature\",\"properties\":{\"ID\":%d,\"CLASS\":%d,\"NAME\":\"%s\","
                 "\"REF:STD\":\"A%d\"},\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
                 "[[%.5f,%.5f],[%.5f,%.5f]]}}",
                 i == 0 ? "" : ",", id, code, name, i % 7, -0.5 + x * 0.0005, 51.5 + y * 0.0005,
                 -0.5 + x * 0.0005 + 0.0004, 51.5 + y * 0.0005);
        geojson += feature;
    }
    geojson += "]}";
    folder.Write("roads.geojson", geojson);
    const std::string region = folder / "Grid.twregion";
    const std::string file = region + "/Contents/Resources/Layers/Roads.twdb";
    std::filesystem::create_directories(region + "/Contents/Resources/Layers");
    ASSERT_TRUE(
        RunProgram({TW_MAKEMAPPACK, "layer", "Transport", folder / "roads.geojson", file}).Succeeded());
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("grid.tnet.1"));
    description.SetValue(kMapLayerCategoryKey, NString("Transport"));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString("Roads"));
    CMapLayer_2_0 layer(nullptr, NBundle(NFile(region.c_str())), description);

    // Reaches beyond the grid, which ends near latitude 51.54 and longitude -0.46, so all the
    // roads must be delivered.
    const CCoordinateRect box(CCoordinate(51.6, -0.6, 0.0), CCoordinate(51.4, -0.4, 0.0));
    std::string expected;
    // Table 40 before table 45, the order of the indexes 7 and 8 asked for below.
    for (int32_t code : {40, 45})
    {
        const std::string table = CMapLayer_2_0::GetClassTableName(code).GetUTF8();
        expected +=
            RunSQLite(file, "SELECT features.ID || '|' || features.CLASS || '|' || features.NAME || '|' || "
                            "features.\"REF:STD\" || '|' || hex(features.GEOM) FROM features, " +
                                table + " WHERE " +
                                CMapLayer_2_0::BuildAreaClause(box, NString(table.c_str())).GetUTF8() + ";");
    }
    const auto describe = [](const std::vector<TransportResult>& roads)
    {
        std::string text;
        for (const TransportResult& road : roads)
            text += std::to_string(road.id) + "|" +
                    std::to_string(CMapLayer_2_0::GetTransportCode(road.classIndex)) + "|" +
                    road.name.GetUTF8() + "|" + road.reference.GetUTF8() + "|" + HexOf(road.geometry) + "\n";
        return text;
    };
    const std::vector<int32_t> classes = {7, 8}; // codes 40 and 45
    std::string found, afterInner, inner;
    layer.FindTransport(box, classes,
                        [&](const std::vector<TransportResult>& roads)
                        {
                            // The list is written out before and after the inner find. If that
                            // find reused the memory of the list still being read, the second text
                            // would differ.
                            found = describe(roads);
                            // A smaller box on the same layer and thread, run while the outer
                            // callback has not returned yet.
                            layer.FindTransport(
                                CCoordinateRect(CCoordinate(51.52, -0.5, 0.0), CCoordinate(51.5, -0.48, 0.0)),
                                classes,
                                [&](const std::vector<TransportResult>& some) { inner = describe(some); });
                            afterInner = describe(roads);
                        });
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), kRoads);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(afterInner, expected);
    // The inner find must have delivered rows, or it could not have disturbed anything.
    EXPECT_FALSE(inner.empty());
    // The next find on the thread overwrites the kept list in place.
    std::string again;
    layer.FindTransport(box, classes,
                        [&](const std::vector<TransportResult>& roads) { again = describe(roads); });
    EXPECT_EQ(again, expected);
}

// The land areas of the same city, asked through two class tables and the
// shared index (a statement each) and for all classes at once (one statement
// over the shared index): either way the rows, their geometry and their order
// are those of the written condition, statement by statement, in the sqlite3
// tool.
TEST(CMapLayer_2_0AreaTest, LandRowsAndOrderOfTheWrittenCondition)
{
    const TempFolder folder;
    std::string file;
    const std::unique_ptr<CMapLayer_2_0> layer =
        MakeSyntheticLayer(folder, "Land", "land.geojson", "Land", file);
    ASSERT_NE(layer, nullptr);
    // The loop asks IsClassTableUsed before the first find, and a find is what would otherwise
    // open the file.
    layer->EnsureOpen();

    const CCoordinateRect box(CCoordinate(51.03, -0.99, 0.0), CCoordinate(51.01, -0.97, 0.0));
    const std::string columns = "SELECT features.ID || '|' || features.CLASS || '|' || hex(features.GEOM)";
    // The short list is out of numeric order and gives the codes 44, 20 and 42, so it shows that
    // tables are read in the order asked. The full range takes the path with a single statement.
    for (const std::vector<int32_t>& asked : {std::vector<int32_t>{24, 0, 22}, Range(38)})
    {
        std::vector<int32_t> tables;
        std::string rest;
        for (int32_t index : asked)
        {
            const int32_t code = CMapLayer_2_0::GetLandCode(index);
            // Codes without a class table go into the condition for the shared index. A code that
            // has a table which this layer does not use goes into neither list, so no rows are
            // expected for it.
            if (!CMapLayer_2_0::HasLandClassTable(code))
                rest += (rest.empty() ? "" : ", ") + std::to_string(code);
            else if (layer->IsClassTableUsed(code))
                tables.push_back(code);
        }
        // Without at least one class table in use, the order between tables and shared index would
        // not be tested.
        ASSERT_FALSE(tables.empty());
        std::string expected;
        for (int32_t code : tables)
        {
            const NString table = CMapLayer_2_0::GetClassTableName(code);
            expected += RunSQLite(file, columns + " FROM features, " + table.GetUTF8() + " WHERE " +
                                            CMapLayer_2_0::BuildAreaClause(box, table).GetUTF8() + ";");
        }
        // The shared index comes last, whatever position its classes had in the request.
        expected +=
            RunSQLite(file, columns + " FROM features, features_geom WHERE features.CLASS IN (" + rest +
                                ") AND " + CMapLayer_2_0::BuildAreaClause(box).GetUTF8() + ";");

        std::string found;
        layer->FindLand(box, asked,
                        [&](const std::vector<LandResult>& areas)
                        {
                            for (const LandResult& area : areas)
                            {
                                found += std::to_string(area.id) + "|" +
                                         std::to_string(CMapLayer_2_0::GetLandCode(area.classIndex)) + "|" +
                                         HexOf(area.geometry) + "\n";
                            }
                        });
        EXPECT_GT(std::count(found.begin(), found.end(), '\n'), 3);
        EXPECT_EQ(found, expected) << asked.size() << " classes asked";
    }
}

TEST_F(CMapLayer_2_0Test, Tiles)
{
    CMapLayer* tiles = Layer("city.rast.1");
    std::vector<RasterResult> found;
    int calls = 0;
    auto keep = [&](const std::vector<RasterResult>& records)
    {
        calls++;
        found = records;
    };
    // Each tile here covers the one before it: halving 10, 20 gives 5, 10, and halving again gives
    // 2, 5. With true, one tile is delivered, the deepest one present; 10, 20, 6 is not in the
    // file, so zoom 5 answers.
    tiles->GetTile({{10, 20, 6}, {5, 10, 5}, {2, 5, 4}}, true, keep);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tile, CTileLocation(5, 10, 5));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found[0].tileData.GetBytes()),
                          size_t(found[0].tileData.GetSize())),
              "tile 5 10 5");
    // With false all tiles present are delivered, deepest zoom first and not in the order asked:
    // 2, 5, 4 is asked for first and arrives last.
    tiles->GetTile({{2, 5, 4}, {5, 10, 5}, {6, 10, 5}, {10, 20, 6}}, false, keep);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].tile.z, 5);
    EXPECT_EQ(found[2].tile, CTileLocation(2, 5, 4));
    // A tile listed twice is delivered once.
    tiles->GetTile({{2, 5, 4}, {2, 5, 4}}, false, keep);
    EXPECT_EQ(found.size(), 1u);
    calls = 0;
    tiles->GetTile({}, true, keep);
    tiles->GetTile({{1, 1, 1}}, true, keep);
    EXPECT_EQ(calls, 0);

    std::vector<ElevationResult> images;
    tiles->GetTileImage({{20, 21, 6}}, true, [&](const std::vector<ElevationResult>& r) { images = r; });
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].tile, CTileLocation(20, 21, 6));

    std::vector<RasterLocationResult> listed;
    // The range is given as the lowest x, y and zoom and then the highest. Ending at zoom 5, it
    // leaves out 20, 21, 6 and lists the other three tiles.
    tiles->ListTiles(TileRange{0, 0, 0, 10, 10, 5},
                     [&](const std::vector<RasterLocationResult>& r) { listed = r; });
    EXPECT_EQ(listed.size(), 3u);
    calls = 0;
    // The lowest x, 11, lies above the highest, 10, so the range holds no tile and the callback is
    // not called.
    tiles->ListTiles(TileRange{11, 0, 0, 10, 10, 5},
                     [&](const std::vector<RasterLocationResult>&) { calls++; });
    EXPECT_EQ(calls, 0);

    RasterBoundsResult bounds;
    tiles->GetTileBounds(bounds);
    EXPECT_EQ(bounds.layer, tiles);
    // The limits are taken over all zooms together: x = 2 comes from the tile at zoom 4 and x = 20
    // from the one at zoom 6.
    EXPECT_EQ(bounds.minX, 2);
    EXPECT_EQ(bounds.maxX, 20);
    EXPECT_EQ(bounds.minZ, 4);
    EXPECT_EQ(bounds.maxZ, 6);
    // A file without a tile range leaves the record as it was.
    ElevationBoundsResult untouched;
    // A marker value that shows whether the record was written to.
    untouched.minX = 77;
    Layer("city.land.1")->GetElevationBounds(untouched);
    EXPECT_EQ(untouched.minX, 77);
    EXPECT_EQ(untouched.layer, nullptr);
}

TEST_F(CMapLayer_2_0Test, RoadNetwork)
{
    CMapLayer* roads = Layer("city.tnet.1");
    // Not opened by the network queries themselves.
    int calls = 0;
    // On a layer not yet opened this answers false without a callback, and GetLink below leaves
    // its record alone.
    EXPECT_FALSE(roads->GetLinksAtNode(105, [&](const std::vector<TransportNeighbourResult>&) { calls++; }));
    TransportInfoLink link;
    roads->GetLink(5, &link, nullptr, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(link.startID, 0);
    EXPECT_FALSE(roads->IsOpened());

    std::vector<TransportIDResult> ids;
    // This find opens the layer, which the network queries after it depend on.
    roads->FindFeatureIDs(kEverything, [&](const std::vector<TransportIDResult>& r) { ids = r; });
    EXPECT_EQ(ids.size(), 14u);

    std::vector<TransportNeighbourResult> links;
    // False together with a callback means a node inside the layer. True, as for node 110 below,
    // marks a node at its edge, and then no links are delivered.
    EXPECT_FALSE(
        roads->GetLinksAtNode(105, [&](const std::vector<TransportNeighbourResult>& r) { links = r; }));
    ASSERT_EQ(links.size(), 2u);
    std::set<int64_t> linkIDs = {links[0].linkID, links[1].linkID};
    EXPECT_EQ(linkIDs, (std::set<int64_t>{5, 6}));
    for (const TransportNeighbourResult& neighbour : links)
        EXPECT_EQ(neighbour.direction, neighbour.linkID == 5 ? 1 : 0); // 4 decodes as 1
    // Node 110 touches link 21 at the layer's edge: true, and nothing.
    calls = 0;
    EXPECT_TRUE(roads->GetLinksAtNode(110, [&](const std::vector<TransportNeighbourResult>&) { calls++; }));
    EXPECT_EQ(calls, 0);

    struct Case
    {
        int64_t id;
        int32_t charge, surface, roadClass, type;
    };
    // The values as delivered, after decoding. Link n runs from node 99 + n to node 100 + n, so
    // link 5 ends at node 105 where link 6 begins, which is why that node has these two links.
    const Case cases[] = {
        {1, 1, 0, 0, 1}, {2, 0, 1, 1, 2}, {3, 2, 2, 2, 0}, {5, 1, 3, 4, 2}, {8, 2, 2, 6, 2}};
    for (const Case& c : cases)
    {
        TransportInfoLink info;
        TransportInfoRoute route;
        TransportInfoFull full;
        roads->GetLink(c.id, &info, &route, &full);
        EXPECT_EQ(info.startID, 99 + c.id);
        EXPECT_EQ(info.endID, 100 + c.id);
        EXPECT_EQ(route.charge, c.charge) << c.id;
        EXPECT_EQ(route.surface, c.surface) << c.id;
        EXPECT_EQ(route.roadClass, c.roadClass) << c.id;
        EXPECT_DOUBLE_EQ(route.distance, 99.0 + double(c.id));
        EXPECT_FLOAT_EQ(route.speed, 30.0f);
        EXPECT_EQ(full.type, c.type) << c.id;
    }
    TransportInfoFull missing;
    missing.type = 9;
    // Null is accepted for the parts that are not wanted. No link has the ID 999, so the record
    // keeps the 9 set beforehand.
    roads->GetLink(999, nullptr, nullptr, &missing);
    EXPECT_EQ(missing.type, 9);
}

TEST_F(CMapLayer_2_0Test, PlaceSearch)
{
    CMapLayer* places = Layer("city.places.1");
    std::vector<AddressResult> found;
    int calls = 0;
    auto keep = [&](const std::vector<AddressResult>& records)
    {
        calls++;
        found = records;
    };
    places->SearchPlaces(NString("Lambeth"), nullptr, keep);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address.GetStreet(), NString("Lambeth"));
    EXPECT_TRUE(found[0].position.IsSet());
    EXPECT_NEAR(found[0].position.GetLatitude(), 51.5, 0.02);
    // FTS syntax and quotes in what a user types are searched as text.
    for (const char* text : {"\"Lambeth\"", "Lambeth\"", "\"Lambeth", "-Lambeth"})
    {
        // Emptied first because a search without a match does not call back, and the last result
        // would pass for a new one.
        found.clear();
        places->SearchPlaces(NString(text), nullptr, keep);
        EXPECT_EQ(found.size(), 1u) << text;
    }
    calls = 0;
    // OR and NEAR are words to be found like the others, so naming two places matches neither of
    // them. The text with SQL in it is also just words.
    for (const char* text : {"Lambeth*", "Lambeth OR Vauxhall", "Lambeth NEAR Vauxhall", "\"", "*",
                             "'; DROP TABLE features; --", "Nowhere", ""})
        places->SearchPlaces(NString(text), nullptr, keep);
    EXPECT_EQ(calls, 0);
    // A cancelled search delivers nothing it had not collected.
    places->SearchPlaces(
        NString("Lambeth"), [] { return true; }, keep);
    EXPECT_EQ(calls, 0);
}

TEST_F(CMapLayer_2_0Test, AddressSearch)
{
    CMapLayer* addresses = Layer("city.geoc.1");
    std::vector<AddressResult> found;
    auto keep = [&](const std::vector<AddressResult>& records) { found = records; };
    addresses->SearchAddresses(NString("10 Horseferry Road, London SW1P 2AB"), nullptr, keep);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address.GetStreet(), NString("Horseferry Road"));
    EXPECT_EQ(found[0].address.GetHouseNumber(), 10);
    // On the street's line in the transport layer beside it.
    NRectangle64 street = Layer("city.tnet.1")->GetFeatureBounds(1);
    // The house lies on the street's line, so its longitude falls between the ends of the street's
    // bounds, with a small margin for rounding. The latitude check takes the street to run from
    // west to east, with the same latitude all along.
    EXPECT_GE(found[0].position.GetLongitude(), street.origin.x - 1e-9);
    EXPECT_LE(found[0].position.GetLongitude(), street.origin.x + street.size.width + 1e-9);
    EXPECT_NEAR(found[0].position.GetLatitude(), street.origin.y, 1e-6);

    // Class 1 reads the left side only: the right side's postcode is not it.
    found.clear();
    addresses->SearchAddresses(NString("3 Marsham Street SW1P 4DF"), nullptr, keep);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    addresses->SearchAddresses(NString("4 Marsham Street SW1P 4DG"), nullptr, keep);
    EXPECT_TRUE(found.empty());
    // Class 3 rows are dropped.
    addresses->SearchAddresses(NString("5 Victoria Street"), nullptr, keep);
    EXPECT_TRUE(found.empty());
    // A hostile house-number span costs no more than the cap.
    addresses->SearchAddresses(NString("7 Strutton Ground"), nullptr, keep);
    addresses->SearchAddresses(NString("\"Strutton\" OR *"), nullptr, keep);

    // Without the transport layer beside it nothing is located.
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("lonely.geoc.1"));
    description.SetValue(kMapLayerCategoryKey, NString("Geocoding"));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString("Addresses"));
    // The same bundle and file as the layer that found the address above, but with no region to
    // look in for the "lonely.tnet.1" that its identifier leads to. House positions come from the
    // street's line in that layer, so the search must deliver nothing.
    CMapLayer_2_0 lonely(nullptr, NBundle(NFile(MapPackFixture::Get().RegionPath().c_str())), description);
    found.clear();
    lonely.SearchAddresses(NString("10 Horseferry Road, London SW1P 2AB"), nullptr, keep);
    EXPECT_TRUE(found.empty());
}
