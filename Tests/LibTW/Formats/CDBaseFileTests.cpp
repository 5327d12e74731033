/*
 * Checks how dBase tables are read and searched. The tables come from two places: fixtures, copied
 * once per process into a temporary folder, and byte strings assembled here, which a test can
 * damage before writing them out. A test attaches a file with SetFile and goes straight to the
 * getters or to SelectOne and Select, which answer with record numbers counted from 0. Foreign or
 * damaged input is expected to show as no records, empty text, zero or an empty selection. The
 * last test holds a packed copy against the plain table.
 */
#include "CBlockFile.h"
#include "CDBaseFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct FieldSpec
{
    std::string name; // up to 11 bytes
    char type;
    uint8_t length;
};

// A version-3 table in file form.
std::string MakeTable(const std::vector<FieldSpec>& fields, const std::vector<std::string>& records,
                      uint8_t version = 3)
{
    // A record starts with one flag byte, the blank written below, so the sum starts at 1 and the
    // first field sits at offset 1. Fields of 3 and 2 bytes give 6.
    uint16_t recordLength = 1;
    for (const FieldSpec& f : fields)
        recordLength = uint16_t(recordLength + f.length);
    // 32 bytes of header, 32 per field and the closing 0x0D: two fields give 97, which is where
    // record 0 starts.
    uint16_t headerLength = uint16_t(32 + 32 * fields.size() + 1);
    std::string out(32, '\0');
    out[0] = char(version);
    uint32_t count = uint32_t(records.size());
    for (int i = 0; i < 4; i++)
        out[size_t(4 + i)] = char((count >> (8 * i)) & 0xFF);
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength & 0xFF);
    out[11] = char(recordLength >> 8);
    for (const FieldSpec& f : fields)
    {
        std::string d(32, '\0');
        // Replacing as many bytes as are put in keeps the descriptor at 32. A name of 11 bytes
        // fills 0 to 10 and leaves no zero before the type at 11.
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        out += d;
    }
    out += '\x0D';
    // The caller pads each record to the sum of the field lengths; nothing checks it, and the test
    // of hostile headers passes a shorter one on purpose.
    for (const std::string& r : records)
        out += " " + r;
    out += '\x1A';
    return out;
}

// A private copy of the fixture: tables are opened without sharing, so tests
// running at the same time in other processes must not open one file.
std::string Fixture(const char* name)
{
    static const TempFolder copies;
    const std::string copy = copies / name;
    // Later calls get the first call's copy, so a test that changed it would change it for the
    // others in this process too.
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(std::string(TW_FIXTURES) + "/DBase/" + name, copy);
    return copy;
}
} // namespace

TEST(CDBaseFile, ReadsShapelibTable)
{
    CDBaseFile table;
    table.SetFile(NFile(Fixture("shapelib.dbf").c_str()));
    ASSERT_EQ(table.GetRecordCount(), 5u);
    std::map<NString, CDBaseField> fields = table.GetFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields["NAME"].type, 'C');
    EXPECT_EQ(fields["NAME"].offset, 1);
    EXPECT_EQ(fields["NAME"].length, 12);
    EXPECT_EQ(fields["VALUE"].type, 'N');
    // 1 + 12 for NAME; the 8 bytes of VALUE then put LONGNAME89 at 21.
    EXPECT_EQ(fields["VALUE"].offset, 13);
    EXPECT_EQ(fields["LONGNAME89"].offset, 21);
    EXPECT_FALSE(table.HasField("name"));

    // The values dbfdump prints for the same file.
    EXPECT_EQ(Text(table.GetString(0, "NAME")), "Main Street");
    // With false the padding stays: 11 characters in a field of 12 leave one blank.
    EXPECT_EQ(Text(table.GetString(0, "NAME", false)), "Main Street ");
    EXPECT_EQ(Text(table.GetString(1, "NAME")), "  Lead"); // leading blanks stay
    EXPECT_TRUE(table.GetString(2, "NAME").IsEmpty());
    EXPECT_DOUBLE_EQ(table.GetNumber(0, "VALUE"), 12.5);
    EXPECT_DOUBLE_EQ(table.GetNumber(1, "VALUE"), -12.5);
    // The fraction is dropped towards zero; rounding down would give -13.
    EXPECT_EQ(table.GetInt(1, "VALUE"), -12);
    EXPECT_EQ(table.GetInt64(3, "VALUE"), 1234567);
    EXPECT_EQ(Text(table.GetString(3, "LONGNAME89")), "yz");
}

TEST(CDBaseFile, ReadsGdalTable)
{
    CDBaseFile table;
    table.SetFile(NFile(Fixture("gdal.dbf").c_str()));
    ASSERT_EQ(table.GetRecordCount(), 3u);
    EXPECT_EQ(Text(table.GetString(1, "name")), "Beta");
    EXPECT_EQ(table.GetInt(1, "count"), -3);
    EXPECT_EQ(table.GetInt(2, "count"), 42);
}

TEST(CDBaseFile, NumbersAndLogicals)
{
    // Stray characters do not stop the parser. A sign counts even between digits and a later one
    // replaces it, so "1-2" is -12 and "+-+3.25" is 3.25; a second point is skipped, so "1.2.3" is
    // 1.23; blanks alone give 0.
    struct NumberCase
    {
        const char* bytes;
        double value;
    } numbers[] = {
        {" -12.50", -12.5},
        {"1-2", -12},
        {"     ", 0.0},
        {"+-+3.25", 3.25},
        {"1.2.3", 1.23},
        {"0.1", 0.1},
        {"12345678901.5", 12345678901.5},
    };
    // Compared exactly, without a tolerance: 0.1 must come out as the very double the literal
    // gives.
    for (const NumberCase& c : numbers)
        EXPECT_EQ(CDBaseFile::ParseNumber(reinterpret_cast<const uint8_t*>(c.bytes), strlen(c.bytes)),
                  c.value)
            << c.bytes;

    TempFolder folder;
    folder.Write("t.dbf", MakeTable({{"B", 'L', 1}}, {"?", "y", "N", "T", "x"}));
    CDBaseFile table;
    table.SetFile(folder.File("t.dbf"));
    // "?" reads as false and not set, while an unknown letter such as "x" reads as false but set.
    struct LogicalCase
    {
        bool value;
        bool isSet;
    } logicals[] = {{false, false}, {true, true}, {false, true}, {true, true}, {false, true}};
    for (uint32_t i = 0; i < 5; i++)
    {
        // Starts as true so that record 0 shows GetBool clearing it.
        bool isSet = true;
        EXPECT_EQ(table.GetBool(i, "B", &isSet), logicals[i].value) << i;
        EXPECT_EQ(isSet, logicals[i].isSet) << i;
    }
    CDBaseCondition isTrue{"B", kCDBaseEquals, {}, 0.0, true, {}, nullptr};
    EXPECT_EQ(table.SelectOne(isTrue), (std::vector<uint32_t>{1, 3}));
    isTrue.logicalValue = false;
    // Selecting is stricter than GetBool: "?" in record 0 counts as false, but "x" in record 4
    // matches neither true nor false.
    EXPECT_EQ(table.SelectOne(isTrue), (std::vector<uint32_t>{0, 2}));
}

TEST(CDBaseFile, NamesAndVersions)
{
    TempFolder folder;
    folder.Write("long.dbf", MakeTable({{"ELEVENCHARS", 'C', 3}, {"AB", 'C', 2}}, {"xyzpq"}));
    CDBaseFile table;
    table.SetFile(folder.File("long.dbf"));
    EXPECT_TRUE(table.HasField("ELEVENCHARS"));
    EXPECT_EQ(Text(table.GetString(0, "AB")), "pq");

    folder.Write("v8f.dbf", MakeTable({{"A", 'C', 1}}, {"x"}, 0x8F));
    CDBaseFile other;
    other.SetFile(folder.File("v8f.dbf"));
    EXPECT_EQ(other.GetRecordCount(), 1u);

    folder.Write("v4.dbf", MakeTable({{"A", 'C', 1}}, {"x"}, 4));
    CDBaseFile foreign;
    foreign.SetFile(folder.File("v4.dbf"));
    // A version that is not accepted leaves a table that can still be asked anything: the calls
    // below return empty results, and an unknown field has length 0.
    EXPECT_EQ(foreign.GetRecordCount(), 0u);
    EXPECT_TRUE(foreign.GetFields().empty());
    EXPECT_TRUE(foreign.Select({}, kCDBaseOr).empty());
    EXPECT_EQ(foreign.GetFieldInfo("A").length, 0);
}

TEST(CDBaseFile, HostileHeadersStayInsideTheFile)
{
    TempFolder folder;
    // The header claims a million records and a field wider than the record.
    std::string bytes = MakeTable({{"A", 'C', 4}, {"B", 'N', 200}}, {"abcd12"});
    // The count is little-endian, so these two bytes make it 0x0F0040, or 983104.
    bytes[4] = char(0x40);
    bytes[6] = char(0x0F);
    bytes[10] = 7; // record length 7: field B reaches past it
    folder.Write("bad.dbf", bytes);
    CDBaseFile table;
    table.SetFile(folder.File("bad.dbf"));
    // The count is cut to what the file holds: 105 bytes less 97 of header leave 8, room for one
    // record of 7.
    EXPECT_EQ(table.GetRecordCount(), 1u);
    EXPECT_EQ(Text(table.GetString(0, "A")), "abcd");
    EXPECT_EQ(table.GetNumber(0, "B"), 0.0);
    EXPECT_TRUE(table.GetString(5, "A").IsEmpty());
    EXPECT_TRUE(table.GetString(0, "MISSING").IsEmpty());
    CDBaseCondition missing{"MISSING", kCDBaseEquals, "x", 0.0, false, {}, nullptr};
    EXPECT_TRUE(table.SelectOne(missing).empty());

    // Header length beyond the file; a file shorter than a header.
    bytes[8] = char(0xFF);
    // Makes the header length 0x7FFF, 32767 bytes, in a file of 105.
    bytes[9] = char(0x7F);
    folder.Write("bad2.dbf", bytes);
    CDBaseFile second;
    second.SetFile(folder.File("bad2.dbf"));
    EXPECT_EQ(second.GetRecordCount(), 0u);
    folder.Write("short.dbf", std::string("\x03\x01", 2));
    CDBaseFile shortTable;
    shortTable.SetFile(folder.File("short.dbf"));
    EXPECT_EQ(shortTable.GetRecordCount(), 0u);
}

TEST(CDBaseFile, Select)
{
    CDBaseFile table;
    table.SetFile(NFile(Fixture("shapelib.dbf").c_str()));
    auto condition = [](const char* field, CDBaseOperator op, const char* text, double number = 0.0)
    { return CDBaseCondition{field, op, text, number, false, {}, nullptr}; };
    // Equality needs the whole value, so "Main" finds record 4 but not 0 or 3, which only begin
    // with it. An empty text is contained in every record. Contains finds nothing in a numeric
    // field, although record 0 holds "   12.50", and the unknown operator 9 selects nothing.
    struct Case
    {
        CDBaseCondition condition;
        std::vector<uint32_t> expected;
    } cases[] = {
        {condition("NAME", kCDBaseEquals, "Main"), {4}}, // shorter value padded with blanks
        {condition("NAME", kCDBaseEquals, "Main Street"), {0}},
        {condition("NAME", kCDBaseContains, "ai"), {0, 3, 4}},
        {condition("NAME", kCDBaseContains, ""), {0, 1, 2, 3, 4}},
        {condition("NAME", kCDBaseBeginsWith, "Main"), {0, 3, 4}},
        {condition("NAME", kCDBaseNotBeginsWith, "Main"), {1, 2}},
        {condition("NAME", kCDBaseBeginsWith, "Main Street and more"), {}},
        {condition("VALUE", kCDBaseEquals, "", 12.5), {0}},      // "   12.50"
        {condition("VALUE", kCDBaseEquals, "", 1234567.0), {3}}, // beyond %g's six digits
        {condition("VALUE", kCDBaseNotBeginsWith, "x"), {0, 1, 2, 3, 4}},
        {condition("VALUE", kCDBaseContains, "1"), {}},
        {condition("NAME", 9, "Main"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.SelectOne(c.condition), c.expected) << Text(c.condition.textValue);

    CDBaseCondition custom = condition("VALUE", kCDBaseCustom, "");
    int calls = 0;
    custom.context = &calls;
    // The lambda captures nothing, so the counter reaches it through the context pointer. The
    // bytes are the raw field, and their length has to come from the field description.
    custom.test = [](const CDBaseField& field, const NString&, const uint8_t* bytes, void* context)
    {
        ++*static_cast<int*>(context);
        return CDBaseFile::ParseNumber(bytes, size_t(field.length)) < 0.0;
    };
    EXPECT_EQ(table.SelectOne(custom), (std::vector<uint32_t>{1}));
    EXPECT_EQ(calls, 5);

    std::vector<CDBaseCondition> two = {condition("NAME", kCDBaseBeginsWith, "Main"),
                                        condition("LONGNAME89", kCDBaseEquals, "abc")};
    // Or appends one condition's matches to the other's, {0, 3, 4} and then {0, 4}, without
    // sorting or removing duplicates. And keeps the records that meet both.
    EXPECT_EQ(table.Select(two, kCDBaseOr), (std::vector<uint32_t>{0, 3, 4, 0, 4}));
    EXPECT_EQ(table.Select(two, kCDBaseAnd), (std::vector<uint32_t>{0, 4}));
    // No conditions select nothing, not everything.
    EXPECT_TRUE(table.Select({}, kCDBaseAnd).empty());
    EXPECT_TRUE(table.Select(two, 2).empty());
    std::vector<uint32_t> candidates = {4, 1};
    // Candidates limit the search: record 0 meets both conditions but is not offered, and record 1
    // is offered but fails.
    EXPECT_EQ(table.Select(two, kCDBaseAnd, &candidates), (std::vector<uint32_t>{4}));
}

// A table kept packed in a block file reads as the plain one does.
TEST(CDBaseFile, ReadsPackedTables)
{
    TempFolder folder;
    CBlockFile writer;
    ASSERT_EQ(writer.Write(NFile(Fixture("shapelib.dbf").c_str()), folder.File("packed.dbf")), kNoErr);
    CBlockFile check;
    check.SetFile(folder.File("packed.dbf"));
    // Without this check the comparison below could pass on a file that was merely copied.
    ASSERT_TRUE(check.IsBlockFile());

    CDBaseFile plain, packed;
    plain.SetFile(NFile(Fixture("shapelib.dbf").c_str()));
    packed.SetFile(folder.File("packed.dbf"));
    ASSERT_EQ(packed.GetRecordCount(), plain.GetRecordCount());
    for (uint32_t i = 0; i < plain.GetRecordCount(); i++)
    {
        EXPECT_EQ(Text(packed.GetString(i, "NAME", false)), Text(plain.GetString(i, "NAME", false))) << i;
        EXPECT_EQ(packed.GetNumber(i, "VALUE"), plain.GetNumber(i, "VALUE")) << i;
    }
    CDBaseCondition condition;
    condition.field = "NAME";
    condition.op = kCDBaseBeginsWith;
    condition.textValue = "Main";
    EXPECT_EQ(packed.SelectOne(condition), plain.SelectOne(condition));
}
