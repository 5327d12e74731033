/*
 * Checks what the encoders share: the list and registration of types, XML reading with a tree kept
 * from the probe, number and text helpers, progress and the factories that choose an encoder. Two
 * small subclasses reach the base class, one for encoding and XML, the other for keeping parsed
 * data. The factory tests build sample data for each format, identify the encoder by its class and
 * compare the count of live encoders before and after, so that a probe or failed import that
 * leaves one behind is noticed.
 */
#include "CFeatureEncoder.h"

#include "CEncoderCSV.h"
#include "CEncoderGPX.h"
#include "CEncoderItn.h"
#include "CEncoderKML.h"
#include "CEncoderLoc.h"
#include "CEncoderOv2.h"
#include "CEncoderURL.h"
#include "CFeature.h"
#include "CFeatureWaypoint.h"
#include "CommaLocale.h"
#include "EncoderTestSupport.h"
#include "NUTIRegistry.h"
#include "NXMLNode.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>

using namespace EncoderTestSupport;

namespace
{
// A minimal encoder over the base, for the shared operations.
class TestEncoder : public CFeatureEncoder
{
public:
    bool CanEncode(const NUTI&) const override { return false; }
    // Goes through the shared XML probe, which may keep the tree it parsed; the tests on reuse
    // depend on this.
    bool CanDecode(const NData& data) override { return CanDecodeXML(data, "doc"); }
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override
    {
        // The callback runs per object and appends to the text, or appends nothing for objects the
        // format cannot hold. Here each waypoint gives one line "w", which makes the output easy
        // to count.
        return EncodeObjects(output, objects,
                             [](CLibraryObject* object, std::string& text)
                             {
                                 if (object->IsClass(kLibraryClassWaypoint))
                                     text += "w\n";
                             });
    }
    // A stub that reports success, since the tests call DecodeXML directly.
    NStatus Decode(const NData&, std::vector<CFeature*>&) override { return kNoErr; }
};

} // namespace

TEST(CFeatureEncoder, SupportedTypesInDialogOrder)
{
    // The flag adds only public.kmz, which comes fourth; without it public.itn moves up to index
    // 3.
    std::vector<NUTI> without = CFeatureEncoder::GetSupportedTypes(false);
    std::vector<NUTI> with = CFeatureEncoder::GetSupportedTypes(true);
    ASSERT_EQ(without.size(), 6u);
    ASSERT_EQ(with.size(), 7u);
    const char* expected[] = {"public.csv", "public.gpx", "public.kml", "public.kmz",
                              "public.itn", "public.loc", "public.ov2"};
    for (size_t n = 0; n < with.size(); n++)
        EXPECT_EQ(with[n].GetIdentifier(), NString(expected[n])) << n;
    EXPECT_EQ(without[3].GetIdentifier(), NString("public.itn"));
}

TEST(CFeatureEncoder, RegisterTypesRegistersOnce)
{
    // The second call must change nothing. A repeated registration would show up below as a second
    // parent of public.itn.
    CFeatureEncoder::RegisterTypes();
    CFeatureEncoder::RegisterTypes();
    NUTIRegistry* registry = NUTIRegistry::Get();
    EXPECT_EQ(registry->GetDescription("public.loc"), NString("GeoCaching LOC"));
    EXPECT_EQ(registry->GetTag("public.loc", kNUTITagKindMIMEType), NString("application/xml-loc"));
    EXPECT_EQ(registry->GetDescription("public.ov2"), NString("TomTom POI"));
    EXPECT_EQ(registry->GetTag("public.itn", kNUTITagKindFileExtension), NString("itn"));
    EXPECT_EQ(registry->FindByTag(kNUTITagKindFileExtension, "ov2"), NString("public.ov2"));
    ASSERT_EQ(registry->GetParents("public.itn").size(), 1u);
    EXPECT_EQ(registry->GetParents("public.itn")[0], NString("public.data"));
    // Conformance comes from the registered parents, so this holds only once the types are
    // registered.
    EXPECT_TRUE(NUTI("public.loc").ConformsTo(NUTI("public.xml")));
}

TEST(CFeatureEncoder, DecodeXMLFindsOrRefusesTheRoot)
{
    TestEncoder encoder;
    NData gpx = MakeData("<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    // Neither of the expected codes, so each check proves that DecodeXML wrote the status.
    NStatus status = 1;
    EXPECT_EQ(encoder.DecodeXML(gpx, "loc", status), nullptr);
    EXPECT_EQ(status, kNErrMalformed);

    // The caller owns the returned node, hence the unique_ptr. The root comes back without a
    // parent, so it can be deleted on its own.
    const std::unique_ptr<NXMLNode> root(encoder.DecodeXML(gpx, "gpx", status));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(status, kNoErr);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(CFeatureEncoder::GetNodeValue(root.get(), "version"), NString("1.1"));

    // An empty root name asks for no particular root and returns the whole document node.
    const std::unique_ptr<NXMLNode> document(encoder.DecodeXML(gpx, NString(), status));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsType(kNXMLNodeDocument));

    EXPECT_EQ(encoder.DecodeXML(MakeData("<gpx><wpt></gpx>"), "gpx", status), nullptr);
    EXPECT_EQ(status, kNErrMalformed);
}

TEST(CFeatureEncoder, ProbedTreeIsReusedOnlyForTheSameBytes)
{
    TestEncoder encoder;
    NData data = MakeData("<doc a=\"1\"/>");
    // The probe parses the data, and the DecodeXML that follows may take over that tree; either
    // way the caller must get a usable root.
    ASSERT_TRUE(encoder.CanDecode(data));
    NStatus status = 1;
    std::unique_ptr<NXMLNode> root(encoder.DecodeXML(data, "doc", status));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(status, kNoErr);

    // A change to the bytes after the probe is seen by the next read.
    ASSERT_TRUE(encoder.CanDecode(data));
    *data.GetMutableBytes(8) = '2';
    root.reset(encoder.DecodeXML(data, "doc", status));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CFeatureEncoder::GetNodeValue(root.get(), "a"), NString("2"));

    EXPECT_FALSE(encoder.CanDecode(MakeData("<other/>")));
    EXPECT_FALSE(encoder.CanDecode(MakeData("not xml")));
}

TEST(CFeatureEncoder, ExternalEntitiesAreNotLoaded)
{
    TestEncoder encoder;
    // The entity x names a local file, and the document uses it as its content.
    NData data =
        MakeData("<?xml version=\"1.0\"?>\n<!DOCTYPE doc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                 "<doc>&x;</doc>");
    NStatus status = 0;
    const std::unique_ptr<NXMLNode> root(encoder.DecodeXML(data, "doc", status));
    // Refusing the document and returning a root are both accepted; what matters is that no text
    // of the named file appears in the node.
    if (root != nullptr)
    {
        EXPECT_FALSE(CFeatureEncoder::GetNodeValue(root.get()).Contains("root:"));
    }
}

TEST(CFeatureEncoder, NodeNumbersKeepDoublePrecisionInACommaLocale)
{
    CommaLocale locale;
    // Fails instead of skipping, because under a locale with decimal points this test would prove
    // nothing.
    if (!locale.IsActive())
        GTEST_FAIL() << "de_DE.UTF-8 is not installed (locales-all)";
    NXMLNode node(kNXMLNodeElement, "wpt");
    node.SetAttribute("lat", "51.123456");
    // White space around a number is ignored, and all ten decimals must survive, which a detour
    // through float would not allow.
    node.SetAttribute("lon", " -0.1234567891 ");
    // Gives 0, not 12 or 12.5: the number ends at the comma and the remaining text makes the whole
    // value invalid, even while the comma is the locale's decimal mark.
    node.SetAttribute("bad", "12,5");
    node.SetAttribute("nan", "nan");
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "lat"), 51.123456);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "lon"), -0.1234567891);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "bad"), 0.0);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "nan"), 0.0);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "missing"), 0.0);
    // A null node reads like a missing attribute, so callers need no check of their own before
    // asking for a number.
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(nullptr, "lat"), 0.0);

    std::string text;
    CFeatureEncoder::AppendFixed(text, 51.5, 8);
    EXPECT_EQ(text, "51.50000000");
}

TEST(CFeatureEncoder, TextHelpers)
{
    // Each ]]> is cut between its brackets and its >, so that the first section ends after ]] and
    // a new one begins with >. Joined by a parser, the pieces give the old text. The second one,
    // at the very end of the text, is split too.
    EXPECT_EQ(CFeatureEncoder::EscapeCData("a]]>b]]>"), NString("a]]]]><![CDATA[>b]]]]><![CDATA[>"));
    EXPECT_EQ(CFeatureEncoder::EscapeCData("plain"), NString("plain"));
    // The pair CR LF counts as one line break and a lone CR or LF as one each. Four lines
    // therefore come out, with no empty line between a and b.
    NStringList lines = CFeatureEncoder::GetLines(MakeData("a\r\nb\rc\nd"), kNStringEncodingUTF8);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], NString("b"));
    EXPECT_EQ(lines[3], NString("d"));
    EXPECT_EQ(CFeatureEncoder::GetNodeName(nullptr), NString());
    EXPECT_EQ(CFeatureEncoder::GetNodeValue(nullptr), NString());
}

TEST(CFeatureEncoder, ProgressStopsEncodingAndLeavesOutputAlone)
{
    TestEncoder encoder;
    // With an interval of 0 the progress function gets its update even in a run over only two
    // objects.
    encoder.SetProgressInterval(0.0);
    // Returns 5 for updates and 0 for other states. A result other than 0 stops the run and
    // becomes the status of Encode.
    encoder.SetProgressFunction([](NProgressState state, float)
                                { return state == kNProgressUpdate ? 5 : 0; });
    // These live on the stack, so the encoder must only read them and not take them over.
    CFeatureWaypoint a, b;
    std::vector<CLibraryObject*> objects = {&a, &b};
    NData output = MakeData("old");
    EXPECT_EQ(encoder.Encode(output, objects), 5);
    // Still the three bytes of "old": the output is replaced after a complete run and left alone
    // when it is stopped.
    EXPECT_EQ(output.GetSize(), 3);

    encoder.SetProgressFunction({});
    // With an empty progress function the run completes, and the result replaces the old content
    // instead of being added to it.
    EXPECT_EQ(encoder.Encode(output, objects), kNoErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(output.GetBytes()), size_t(output.GetSize())),
              "w\nw\n");
    std::vector<CLibraryObject*> none;
    // An empty list is not a success here: the shared encoding answers kNErrMemory.
    EXPECT_EQ(encoder.Encode(output, none), kNErrMemory);
}

// The factories over all encoders ----------------------------------------------

namespace
{
// Names the encoder by its actual class, since the factories return only a base pointer. A null
// pointer is "none", while a class not listed here shows up as "other" instead of passing for one
// of the known kinds.
std::string EncoderKind(CFeatureEncoder* encoder)
{
    if (encoder == nullptr)
        return "none";
    if (dynamic_cast<CEncoderGPX*>(encoder) != nullptr)
        return "gpx";
    if (dynamic_cast<CEncoderKML*>(encoder) != nullptr)
        return "kml";
    if (dynamic_cast<CEncoderLoc*>(encoder) != nullptr)
        return "loc";
    if (dynamic_cast<CEncoderCSV*>(encoder) != nullptr)
        return "csv";
    if (dynamic_cast<CEncoderItn*>(encoder) != nullptr)
        return "itn";
    if (dynamic_cast<CEncoderOv2*>(encoder) != nullptr)
        return "ov2";
    if (dynamic_cast<CEncoderURL*>(encoder) != nullptr)
        return "url";
    return "other";
}

// Low byte first; the cast to unsigned keeps the shifts well defined for negative values.
void PutInt32(std::string& out, int32_t value)
{
    for (int n = 0; n < 4; n++)
        out += char((uint32_t(value) >> (8 * n)) & 0xFF);
}

// One OV2 point record: type 2, total length, longitude and latitude in
// 1e-5 degrees, the name and its NUL.
std::string Ov2Point(int32_t lon, int32_t lat, const std::string& name, int32_t length = -1)
{
    std::string record(1, '\x02');
    // The default of -1 means the true length, 14 bytes plus the name, so 18 for "Good". A length
    // of 0 or more is written as it stands, which lets tests state a false one; 0 is therefore a
    // real value and not a request for the default.
    PutInt32(record, length >= 0 ? length : int32_t(14 + name.size()));
    PutInt32(record, lon);
    PutInt32(record, lat);
    record += name;
    record += '\0';
    return record;
}
} // namespace

TEST(CFeatureEncoder, DecoderProbeOrder)
{
    // 7C is the code of the bar character, so the longitude is stored as three bars and a zero
    // byte. With the bars in the name, the record looks much like a line of ITN.
    const std::string pipeLon = Ov2Point(0x7C7C7C, 5150000, "A|B|C");
    struct Case
    {
        std::string data;
        const char* kind;
    } cases[] = {
        {"<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>", "gpx"},
        {"<kml><Placemark><Point><coordinates>2,1</coordinates></Point></Placemark></kml>", "kml"},
        {"<loc><waypoint><coord lat=\"1\" lon=\"2\"/></waypoint></loc>", "loc"},
        {"1,2,Cafe\n100|200|Name|0|\n", "csv"}, // CSV is asked before ITN
        {"100|200|Name|0|\n", "itn"},
        {pipeLon, "ov2"}, // binary with "|" bytes is not taken for ITN
        {"just words", "none"},
        {std::string("\x00\x01", 2), "none"},
    };
    // Order matters in this table: the data with both a CSV and an ITN line goes to CSV, while the
    // ITN line alone goes to ITN.
    for (const Case& c : cases)
    {
        // Taken before the factory runs. Afterwards exactly one more encoder may exist if one was
        // found, and none otherwise, so the candidates that refused the data must be gone.
        int64_t live = CFeatureEncoder::GetLiveCount();
        const std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateDecoder(MakeData(c.data)));
        EXPECT_EQ(EncoderKind(encoder.get()), c.kind) << c.data;
        EXPECT_EQ(CFeatureEncoder::GetLiveCount(), live + (encoder != nullptr ? 1 : 0)) << c.data;
    }
}

TEST(CFeatureEncoder, EncoderForEachType)
{
    struct Case
    {
        const char* type;
        const char* kind;
    } cases[] = {{"public.gpx", "gpx"}, {"public.kml", "kml"}, {"public.kmz", "kml"}, {"public.loc", "loc"},
                 {"public.csv", "csv"}, {"public.itn", "itn"}, {"public.ov2", "ov2"}, {"public.png", "none"}};
    CFeatureEncoder::RegisterTypes();
    for (const Case& c : cases)
    {
        // The caller owns the result, which is null for a type that no encoder writes, such as
        // public.png. Both public.kml and public.kmz lead to the KML encoder.
        const std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateEncoder(NUTI(c.type)));
        EXPECT_EQ(EncoderKind(encoder.get()), c.kind) << c.type;
    }
}

TEST(CFeatureEncoder, FailedFileImportsKeepNothing)
{
    TempFolder folder;
    const std::string fixtures = FixturePath("");
    // The second length is close to the largest 32-bit value. The first record takes 18 bytes, and
    // 18 + 0x7FFFFFF0 no longer fits a signed 32-bit integer, so a bounds check that adds in that
    // type would overflow. The valid first record must not be imported either.
    std::string lyingOv2 = Ov2Point(100000, 5100000, "Good") + Ov2Point(200000, 5200000, "Liar", 0x7FFFFFF0);
    folder.Write("lying.ov2", lyingOv2);
    // A length of 0 gives a reader nothing to advance by, so it has to end in a failure and not in
    // a loop.
    folder.Write("zero.ov2", Ov2Point(100000, 5100000, "Zero", 0));
    const char unknown[] = "\x05\x06\x07 not any format";
    // The size minus one leaves out the zero byte that ends the literal.
    folder.Write("unknown.bin", std::string(unknown, sizeof(unknown) - 1));
    struct Case
    {
        std::string path;
        NStatus status; // 0: any failure
    } cases[] = {
        {folder / "unknown.bin", kNErrNotSupported},
        {fixtures + "GPX/truncated.gpx", 0},
        {fixtures + "KML/corrupt.kmz", 0},
        {folder / "lying.ov2", 0},
        {folder / "zero.ov2", 0},
        {folder / "missing.gpx", kNErrNotFound},
    };
    for (const Case& c : cases)
    {
        // Compared again after the import: the encoder chosen for the file must be destroyed on
        // the failing paths too.
        int64_t live = CFeatureEncoder::GetLiveCount();
        NStatus status = kNoErr;
        Decoded decoded;
        decoded.features = DecodeFeaturesFromFile(NFile(c.path.c_str()), &status);
        EXPECT_TRUE(decoded.features.empty()) << c.path;
        if (c.status != 0)
            EXPECT_EQ(status, c.status) << c.path;
        else
            EXPECT_NE(status, kNoErr) << c.path;
        EXPECT_EQ(CFeatureEncoder::GetLiveCount(), live) << c.path;
    }

    // A good file as a counter-check, so that the empty results above cannot come from an import
    // that fails on everything. The status starts at 1 to show that success is really written.
    NStatus status = 1;
    Decoded decoded;
    decoded.features = DecodeFeaturesFromFile(NFile((fixtures + "GPX/gpx10.gpx").c_str()), &status);
    EXPECT_EQ(status, kNoErr);
    EXPECT_EQ(decoded.size(), 3u);
}

namespace
{
// Exposes the parse-once facility.
class KeepingEncoder : public CFeatureEncoder
{
public:
    // The overrides are stubs to make the class concrete. Its purpose is in the using lines, which
    // make KeepParsed and TakeParsed callable from the test.
    bool CanEncode(const NUTI&) const override { return false; }
    bool CanDecode(const NData&) override { return false; }
    NStatus Encode(NData&, const std::vector<CLibraryObject*>&) override { return kNoErr; }
    NStatus Decode(const NData&, std::vector<CFeature*>&) override { return kNoErr; }
    using CFeatureEncoder::KeepParsed;
    using CFeatureEncoder::TakeParsed;
};
} // namespace

TEST(CFeatureEncoder, WhatWasParsedIsHandedOutOnceForTheSameBytesAndType)
{
    KeepingEncoder encoder;
    NData data = MakeData("<doc/>");
    NData same = data;               // shares the bytes
    NData copy = MakeData("<doc/>"); // equal bytes elsewhere
    auto parsed = std::make_shared<std::string>("tree");
    // Watches the object without keeping it alive. Since the shared pointer is moved into the
    // encoder, the watch expires as soon as the encoder lets go.
    std::weak_ptr<std::string> watch = parsed;

    encoder.KeepParsed(data, std::move(parsed));
    // Asking for the wrong type returns null and also drops what was kept, as the expired watch
    // confirms.
    EXPECT_EQ(encoder.TakeParsed<int>(data), nullptr); // another type: dropped
    EXPECT_TRUE(watch.expired());

    encoder.KeepParsed(data, std::make_shared<std::string>("tree"));
    // Equal content is not enough: the copy has its own bytes, so nothing is handed out. The tree
    // is kept anew before the next step, which then does not depend on what this call left behind.
    EXPECT_EQ(encoder.TakeParsed<std::string>(copy), nullptr);
    encoder.KeepParsed(data, std::make_shared<std::string>("tree"));
    // Works because this object shares its bytes with the data the tree was kept for.
    std::shared_ptr<std::string> taken = encoder.TakeParsed<std::string>(same);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, "tree");
    // The first call took the tree away, so a second one gets nothing and the caller has to parse
    // again.
    EXPECT_EQ(encoder.TakeParsed<std::string>(same), nullptr);

    // Bytes that are only referred to may change: nothing is kept for them.
    const char bytes[] = "<doc/>";
    // The false makes the object point at the array instead of copying it.
    NData referring(NIndex(sizeof(bytes) - 1), bytes, false);
    encoder.KeepParsed(referring, std::make_shared<std::string>("tree"));
    EXPECT_EQ(encoder.TakeParsed<std::string>(referring), nullptr);
}

TEST(CFeatureEncoder, NumbersReadAsTheGeneralReadingDoes)
{
    // Each text is read exactly as std::from_chars reads it (after white
    // space and a leading '+'), to the last bit.
    const char* const texts[] = {"51.00000100",
                                 "-1.29999870",
                                 "0.1",
                                 "-0",
                                 "123456789012345",
                                 "1234567890.12345",
                                 "9.999999999999999",
                                 ".5",
                                 "5.",
                                 "-.25",
                                 "  42.75\n",
                                 "+3.5",
                                 "0.000000000000001",
                                 "1e-7",
                                 "2.5E3",
                                 "1234567890123456.5"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const char* begin = text;
        const char* end = text + strlen(text);
        // These loops do by hand what ParseNumber has to do itself: std::from_chars accepts
        // neither leading white space nor a plus sign. Reading end[-1] requires a text that is not
        // empty, which holds for this table.
        while (*begin == ' ')
            begin++;
        while (end[-1] == '\n')
            end--;
        if (*begin == '+')
            begin++;
        double expected = 0.0;
        // Confirms that the reference reading used the whole text, so that the expected value is
        // not that of a mere beginning.
        ASSERT_EQ(std::from_chars(begin, end, expected).ptr, end);
        double value = 0.0;
        ASSERT_TRUE(CFeatureEncoder::ParseNumber(text, text + strlen(text), value));
        // Compares the bytes and not the values, because -0.0 == 0.0 is true and a lost sign in
        // "-0" would go unnoticed.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " vs " << expected;
    }
    // Not numbers, or not whole numbers.
    for (const char* text : {"", "-", ".", "1.2.3", "12a", "--1", "1 2"})
    {
        // A recognisable start value: when ParseNumber refuses a text it must leave the caller's
        // variable as it was, even for "12a" or "1.2.3", which begin with a valid number.
        double value = 7.0;
        EXPECT_FALSE(CFeatureEncoder::ParseNumber(text, text + strlen(text), value)) << text;
        EXPECT_EQ(value, 7.0) << text;
    }
}
