#include "NArray.h"
#include "NColor.h"
#include "NDate.h"
#include "NFileUtilities.h"
#include "NPropertyList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
NData Fixture(const char* name)
{
    return NFileUtilities::GetFileData(NFile(NString(TW_FIXTURES "/PropertyLists/") + name));
}

NData Bytes(const std::vector<uint8_t>& bytes) { return NData(NIndex(bytes.size()), bytes.data()); }

// A binary list of the objects given (each already encoded), the top object
// being number top, with one-byte offsets and references.
NData MakeBinary(const std::vector<std::vector<uint8_t>>& objects, uint8_t top = 0)
{
    std::vector<uint8_t> out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint8_t> offsets;
    for (const auto& object : objects)
    {
        offsets.push_back(uint8_t(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint8_t table = uint8_t(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    std::vector<uint8_t> trailer(32, 0);
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = uint8_t(objects.size());
    trailer[23] = top;
    trailer[31] = table;
    out.insert(out.end(), trailer.begin(), trailer.end());
    return Bytes(out);
}

// What both fixtures hold, as plistlib wrote it.
void ExpectAllTypes(const NDictionary& d)
{
    EXPECT_EQ(d.GetSize(), 16);
    EXPECT_EQ(d.GetString("String"), NString("plain"));
    EXPECT_EQ(d.GetString("Unicode"), NString("Grüße \u2014 \u65e5\u672c"));
    EXPECT_TRUE(d.GetValue("Empty").IsType<NString>());
    EXPECT_EQ(d.GetString("Long"), NString("xxxxxxxxxxxxxxxxxxxx"));
    for (const auto& [key, number] :
         {std::pair{"Int1", int64_t(200)}, std::pair{"Int2", int64_t(40000)},
          std::pair{"Int4", int64_t(3000000000)}, std::pair{"Int8", int64_t(1) << 40},
          std::pair{"Negative", int64_t(-5)}})
    {
        ASSERT_TRUE(d.GetValue(key).IsType<int64_t>()) << key;
        EXPECT_EQ(*d.GetValue(key).GetValue<int64_t>(), number) << key;
    }
    ASSERT_TRUE(d.GetValue("Real").IsType<double>());
    EXPECT_EQ(d.GetFloat64("Real"), 0.5);
    EXPECT_EQ(*d.GetValue("True").GetValue<bool>(), true);
    EXPECT_EQ(*d.GetValue("False").GetValue<bool>(), false);
    EXPECT_EQ(d.GetData("Data"), NData(8, "\x00\x01\x02hello"));
    EXPECT_EQ(d.GetDate("Date").GetString("yyyy-MM-dd HH:mm:ss", "UTC"), NString("2012-03-04 05:06:07"));
    NArray array = d.GetArray("Array");
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetString(0), NString("a"));
    EXPECT_EQ(array.GetInt64(1), 1);
    EXPECT_EQ(array.GetArray(2).GetFloat64(0), 2.25);
    EXPECT_EQ(array.GetArray(2).GetDictionary(1).GetString("inner"), NString("x"));
    EXPECT_TRUE(d.GetDictionary("Dict").GetDictionary("nested").GetBoolean("deep"));
}
} // namespace

TEST(NPropertyList, ReadsPlistlibFixtures)
{
    NPropertyList plist;
    NData xml = Fixture("AllTypes.xml.plist");
    NData binary = Fixture("AllTypes.binary.plist");
    EXPECT_EQ(plist.GetFormat(xml), kNPropertyListXML);
    EXPECT_EQ(plist.GetFormat(binary), kNPropertyListBinary);
    EXPECT_EQ(plist.GetFormat(NData(5, "<?xml")), kNPropertyListUnknown);
    EXPECT_EQ(plist.GetFormat(NData(7, "bplist0")), kNPropertyListUnknown);
    {
        SCOPED_TRACE("xml");
        ExpectAllTypes(plist.DecodeDictionary(xml));
    }
    {
        SCOPED_TRACE("binary");
        ExpectAllTypes(plist.DecodeDictionary(binary));
    }
    // Our own XML output reads back the same.
    SCOPED_TRACE("round trip");
    ExpectAllTypes(plist.DecodeDictionary(plist.EncodeDictionary(plist.DecodeDictionary(binary))));
}

TEST(NPropertyList, WritesTheXMLLayout)
{
    NDictionary inner;
    inner.SetValue("b", NString("two\n\tlines"));
    NDictionary d;
    d.SetValue("zeta", true);
    d.SetValue("alpha", int32_t(42));
    d.SetValue("mid", inner);
    d.SetValue("when", NDate(352530367.9)); // 2012-03-04 05:06:07.9 UTC
    NPropertyList plist;
    EXPECT_EQ(plist.EncodeString(d),
              NString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n"
                      "<dict>\n"
                      "\t<key>alpha</key>\n"
                      "\t<integer>42</integer>\n"
                      "\t<key>mid</key>\n"
                      "\t<dict>\n"
                      "\t\t<key>b</key>\n"
                      "\t\t<string>two\n\tlines</string>\n"
                      "\t</dict>\n"
                      "\t<key>when</key>\n"
                      "\t<date>2012-03-04T05:06:07Z</date>\n"
                      "\t<key>zeta</key>\n"
                      "\t<true/>\n"
                      "</dict>\n"
                      "</plist>\n"));
    EXPECT_EQ(plist.EncodeDictionary(d, kNPropertyListBinary).GetSize(), 0);

    // The tab inside the string survives; the date comes back rounded.
    NDictionary back = plist.DecodeString(plist.EncodeString(d));
    EXPECT_EQ(back.GetDictionary("mid").GetString("b"), NString("two\n\tlines"));
    EXPECT_EQ(back.GetDate("when").GetTimeInterval(), 352530367.0);

    TempFolder folder;
    EXPECT_EQ(plist.EncodeFile(folder.File("a.plist"), d), kNoErr);
    EXPECT_EQ(plist.DecodeFile(folder.File("a.plist")).GetInt64("alpha"), 42);
    EXPECT_EQ(plist.DecodeFile(folder.File("missing.plist")).GetSize(), 0);
}

TEST(NPropertyList, ArchivesOtherValues)
{
    NDictionary d;
    d.SetValue("colour", NColor(0.25f, 0.5f, 0.75f, 1.0f));
    NPropertyList plist;
    NString text = plist.EncodeString(d);
    EXPECT_TRUE(text.Contains("<data>"));
    NDictionary back = plist.DecodeString(text);
    ASSERT_TRUE(back.GetValue("colour").IsType<NColor>());
    EXPECT_EQ(back.GetColor("colour"), NColor(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST(NPropertyList, ReadsXMLEdgeCases)
{
    NPropertyList plist;
    auto read = [&](const char* body) {
        return plist.DecodeString(NString("<?xml version=\"1.0\"?><plist version=\"1.0\">") + body +
                                  "</plist>");
    };
    // An array root reads as pairs; unknown elements drop their pair.
    NDictionary pairs = read("<array><string>a</string><string>b</string><string>c</string><string>d</string>"
                             "</array>");
    EXPECT_EQ(pairs.GetString("a"), NString("b"));
    EXPECT_EQ(pairs.GetString("c"), NString("d"));
    EXPECT_FALSE(read("<dict><key>k</key><unknown/></dict>").HasKey("k"));
    EXPECT_FALSE(read("<dict><key>k</key><blob>1</blob></dict>").HasKey("k"));

    // Integers are read strictly.
    struct Case
    {
        const char* text;
        int64_t value;
    };
    for (const Case& c : {Case{"2.5", 2}, Case{"abc", 0}, Case{"xyz", 0}, Case{"-17", -17}, Case{" 12 ", 12},
                          Case{"9007199254740993", 9007199254740993}, Case{"18446744073709551615", -1}})
    {
        NDictionary d =
            read((std::string("<dict><key>i</key><integer>") + c.text + "</integer></dict>").c_str());
        EXPECT_EQ(d.GetInt64("i"), c.value) << c.text;
    }
    EXPECT_EQ(read("<dict><key>r</key><real>abc</real></dict>").GetFloat64("r"), 0.0);

    NDictionary dates = read("<dict><key>a</key><date>2012-03-04T05:06:07Z</date>"
                             "<key>b</key><date>2012-03-04</date></dict>");
    EXPECT_EQ(dates.GetDate("a").GetString("yyyy-MM-dd HH:mm:ss", "UTC"), NString("2012-03-04 05:06:07"));
    EXPECT_EQ(dates.GetDate("b").GetTimeInterval(), 0.0);

    // Data that is not an archive stays bytes, even when it is XML.
    NDictionary data = read("<dict><key>d</key><data>PD94bWwgdmVyc2lvbj0iMS4wIj8+PHg+PC94Pg==</data></dict>");
    EXPECT_EQ(data.GetData("d").GetSize(), 28);

    EXPECT_EQ(plist.DecodeString("<?xml version=\"1.0\"?><other/>").GetSize(), 0);
    EXPECT_EQ(plist.DecodeString("<?xml version=\"1.0\"?><plist></plist>").GetSize(), 0);
    EXPECT_EQ(plist.DecodeString("<?xml version=\"1.0\"?><plist><dict>").GetSize(), 0);
}

TEST(NPropertyList, ReadsBinaryEdgeCases)
{
    NPropertyList plist;
    const std::vector<uint8_t> keyA = {0x51, 'a'};

    // Integers of 1, 2, 4 and 8 bytes; 0x13 with eight FF bytes is -1.
    NDictionary ints =
        plist.DecodeDictionary(MakeBinary({{0xD2, 1, 2, 3, 4},
                                           keyA,
                                           {0x51, 'b'},
                                           {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                           {0x12, 0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(ints.GetInt64("a"), -1);
    EXPECT_EQ(ints.GetInt64("b"), 4294967295);

    // A Unicode string of 3 code units; a key that is no string drops its pair.
    NDictionary text = plist.DecodeDictionary(
        MakeBinary({{0xD2, 1, 2, 3, 4}, keyA, {0x10, 7}, {0x63, 0, 'x', 0x00, 0xE9, 0x4E, 0x2D}, {0x09}}));
    EXPECT_EQ(text.GetSize(), 1);
    EXPECT_EQ(text.GetString("a"), NString("x\u00E9\u4E2D"));

    // A top object that is an array, and twenty bytes of signature.
    EXPECT_EQ(plist.DecodeDictionary(MakeBinary({{0xA1, 1}, keyA})).GetSize(), 0);
    EXPECT_EQ(plist.DecodeDictionary(NData(20, "bplist00bplist00bpli")).GetSize(), 0);

    // Hostile input: references out of range, a dictionary that holds
    // itself, a length beyond the data, a huge object count, a table offset
    // beyond the data.
    NDictionary self = plist.DecodeDictionary(MakeBinary({{0xD2, 1, 1, 0, 9}, keyA}));
    EXPECT_FALSE(self.GetValue("a").IsValid());
    EXPECT_FALSE(plist.DecodeDictionary(MakeBinary({{0xD1, 1, 2}, keyA, {0x5F, 0x10, 0xF0, 'x'}}))
                     .GetValue("a")
                     .IsValid());
    NData huge = MakeBinary({{0xD0}});
    uint8_t* trailer = huge.GetMutableBytes(huge.GetSize() - 32);
    for (int i = 8; i < 16; i++)
        trailer[i] = 0xFF;
    EXPECT_EQ(plist.DecodeDictionary(huge).GetSize(), 0);
    NData far = MakeBinary({{0xD0}});
    far.GetMutableBytes(far.GetSize() - 1)[0] = 0xF0;
    EXPECT_EQ(plist.DecodeDictionary(far).GetSize(), 0);
}

TEST(NPropertyList, SharedReferencesDecodeOnce)
{
    // Thirty levels of arrays each holding the next twice: 2^30 paths, read
    // in linear time because each object is decoded once.
    std::vector<std::vector<uint8_t>> objects = {{0xD1, 1, 2}, {0x51, 'a'}};
    for (uint8_t level = 0; level < 30; level++)
        objects.push_back({0xA2, uint8_t(3 + level), uint8_t(3 + level)});
    objects.push_back({0x10, 1});
    NDictionary d = NPropertyList().DecodeDictionary(MakeBinary(objects));
    NArray level = d.GetArray("a");
    for (int n = 0; n < 29; n++)
        level = level.GetArray(1);
    EXPECT_EQ(level.GetInt64(0), 1);
}
