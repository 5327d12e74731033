/*
 * Checks the operations that feature encoders share through their base class: the list and
 * registration of file types, XML reading, number and text helpers, and the encoding loop with its
 * progress calls. A small TestEncoder makes the base usable. Its CanDecode probes the data and may
 * leave a parsed tree behind, which a later DecodeXML can take over if the bytes are still the
 * same. Trees returned by DecodeXML belong to the caller, so the tests delete them.
 */
#include "CFeatureEncoder.h"

#include "CFeature.h"
#include "CFeatureWaypoint.h"
#include "NUTIRegistry.h"
#include "NXMLNode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
// The size comes from the string, so the data holds no terminating zero and may contain any bytes.
NData MakeData(const std::string& text)
{
    return NData(NIndex(text.size()), text.data());
}

// A minimal encoder over the base, for the shared operations.
class TestEncoder : public CFeatureEncoder
{
public:
    bool CanEncode(const NUTI&) const override { return false; }
    bool CanDecode(const NData& data) override { return CanDecodeXML(data, "doc"); }
    NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) override
    {
        // EncodeObjects runs the loop and hands each object to the function, which appends to a
        // common text. The output is replaced when the loop succeeds.
        return EncodeObjects(output, objects,
                             [](CLibraryObject* object, std::string& text)
                             {
                                 if (object->IsClass(kLibraryClassWaypoint))
                                     text += "w\n";
                             });
    }
    NStatus Decode(const NData&, std::vector<CFeature*>&) override { return kNoErr; }
};

// Restores the numeric locale when the test ends.
class CommaLocale
{
public:
    CommaLocale()
    {
        // With a null locale the call just reports the current one. The result has to be copied,
        // because the next setlocale may overwrite that string.
        const char* previous = setlocale(LC_ALL, nullptr);
        mSaved = previous != nullptr ? previous : "C";
        // A null result means that the locale is not installed; the old one then stays in force.
        mActive = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    // Runs on early returns too, so that the comma locale cannot leak into later tests of the same
    // process.
    ~CommaLocale() { setlocale(LC_ALL, mSaved.c_str()); }
    bool IsActive() const { return mActive; }

private:
    std::string mSaved;
    bool mActive = false;
};
} // namespace

// The flag adds one entry, "public.kmz", in fourth place. Without it the later types move up,
// which is why index 3 is then "public.itn".
TEST(CFeatureEncoder, SupportedTypesInDialogOrder)
{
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

// Registration may be requested repeatedly. A second round must not add a second parent, which the
// count of one below would reveal.
TEST(CFeatureEncoder, RegisterTypesRegistersOnce)
{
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
    EXPECT_TRUE(NUTI("public.loc").ConformsTo(NUTI("public.xml")));
}

TEST(CFeatureEncoder, DecodeXMLFindsOrRefusesTheRoot)
{
    TestEncoder encoder;
    NData gpx = MakeData("<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    // Starts with a value that is neither expected result, so the check shows that DecodeXML
    // really sets the status.
    NStatus status = 1;
    EXPECT_EQ(encoder.DecodeXML(gpx, "loc", status), nullptr);
    EXPECT_EQ(status, kNErrMalformed);

    NXMLNode* root = encoder.DecodeXML(gpx, "gpx", status);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(status, kNoErr);
    // The root has been detached from its document, so deleting the root is enough and nothing
    // else still refers to it.
    EXPECT_EQ(root->GetParent(), nullptr);
    // Given a name, GetNodeValue reads that attribute; without one it reads the content of the
    // node.
    EXPECT_EQ(CFeatureEncoder::GetNodeValue(root, "version"), NString("1.1"));
    delete root;

    // An empty root name asks for the whole document node instead of a particular element.
    NXMLNode* document = encoder.DecodeXML(gpx, NString(), status);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsType(kNXMLNodeDocument));
    delete document;

    EXPECT_EQ(encoder.DecodeXML(MakeData("<gpx><wpt></gpx>"), "gpx", status), nullptr);
    EXPECT_EQ(status, kNErrMalformed);
}

TEST(CFeatureEncoder, ProbedTreeIsReusedOnlyForTheSameBytes)
{
    TestEncoder encoder;
    // The digit 1 stands at offset 8 of this text, which is the byte that is overwritten further
    // down.
    NData data = MakeData("<doc a=\"1\"/>");
    ASSERT_TRUE(encoder.CanDecode(data));
    NStatus status = 1;
    NXMLNode* root = encoder.DecodeXML(data, "doc", status);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(status, kNoErr);
    delete root;

    // A change to the bytes after the probe is seen by the next read.
    ASSERT_TRUE(encoder.CanDecode(data));
    *data.GetMutableBytes(8) = '2';
    // The size and the buffer are the same as at the probe, so a check of those alone would return
    // the old tree with "1".
    root = encoder.DecodeXML(data, "doc", status);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CFeatureEncoder::GetNodeValue(root, "a"), NString("2"));
    delete root;

    EXPECT_FALSE(encoder.CanDecode(MakeData("<other/>")));
    EXPECT_FALSE(encoder.CanDecode(MakeData("not xml")));
}

TEST(CFeatureEncoder, ExternalEntitiesAreNotLoaded)
{
    TestEncoder encoder;
    NData data =
        MakeData("<?xml version=\"1.0\"?>\n<!DOCTYPE doc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                 "<doc>&x;</doc>");
    NStatus status = 0;
    NXMLNode* root = encoder.DecodeXML(data, "doc", status);
    // Both outcomes are accepted: the document may be refused, or it may be read with the entity
    // left out. What must not appear is the content of the file.
    if (root != nullptr)
    {
        EXPECT_FALSE(CFeatureEncoder::GetNodeValue(root).Contains("root:"));
    }
    delete root;
}

// In this locale the C library's number functions expect a comma, so "51.123456" would stop at the
// point and give 51. The node functions must read and write a point regardless.
TEST(CFeatureEncoder, NodeNumbersKeepDoublePrecisionInACommaLocale)
{
    CommaLocale locale;
    // A missing locale fails the test instead of skipping it, as without a comma locale the checks
    // would prove nothing.
    if (!locale.IsActive())
        GTEST_FAIL() << "de_DE.UTF-8 is not installed (locales-all)";
    NXMLNode node(kNXMLNodeElement, "wpt");
    node.SetAttribute("lat", "51.123456");
    node.SetAttribute("lon", " -0.1234567891 ");
    node.SetAttribute("bad", "12,5");
    node.SetAttribute("nan", "nan");
    // Compared for exact equality, which a detour through float would break. Blanks around a
    // number are ignored.
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "lat"), 51.123456);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "lon"), -0.1234567891);
    // Text that is not wholly a finite number gives 0, so "12,5" becomes neither 12 nor 12.5.
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "bad"), 0.0);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "nan"), 0.0);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(&node, "missing"), 0.0);
    EXPECT_EQ(CFeatureEncoder::GetNodeNumber(nullptr, "lat"), 0.0);

    std::string text;
    CFeatureEncoder::AppendFixed(text, 51.5, 8);
    EXPECT_EQ(text, "51.50000000");
}

TEST(CFeatureEncoder, TextHelpers)
{
    // "]]>" would close a CDATA section early. It is split between two sections, so "]]" ends the
    // first and ">" begins the next, and a reader joins them again.
    EXPECT_EQ(CFeatureEncoder::EscapeCData("a]]>b]]>"), NString("a]]]]><![CDATA[>b]]]]><![CDATA[>"));
    EXPECT_EQ(CFeatureEncoder::EscapeCData("plain"), NString("plain"));
    // A carriage return with a line feed counts as one line end, and each of them alone counts as
    // well, so the text has four lines and no empty one.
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
    // With no minimum time between updates, even a run over two objects makes a progress call.
    encoder.SetProgressInterval(0.0);
    encoder.SetProgressFunction([](NProgressState state, float)
                                { return state == kNProgressUpdate ? 5 : 0; });
    CFeatureWaypoint a, b;
    std::vector<CLibraryObject*> objects = {&a, &b};
    NData output = MakeData("old");
    // The nonzero value from the progress function stops the loop and becomes the result. The
    // output keeps its three old bytes, so nothing half written gets out.
    EXPECT_EQ(encoder.Encode(output, objects), 5);
    EXPECT_EQ(output.GetSize(), 3);

    encoder.SetProgressFunction({});
    EXPECT_EQ(encoder.Encode(output, objects), kNoErr);
    // The bytes have no terminating zero, so the string is built with an explicit size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(output.GetBytes()), size_t(output.GetSize())),
              "w\nw\n");
    std::vector<CLibraryObject*> none;
    // An empty list is an error and not an empty success, so callers need to expect this status
    // when there is nothing to encode.
    EXPECT_EQ(encoder.Encode(output, none), kNErrMemory);
}
