/*
 * Archives values as XML or as a compressed binary form, reads them back and checks both the exact
 * bytes and the restored values. The helpers Archive and Unarchive use a fresh encoder for each
 * call, so what passes between them is the archive data alone. The binary form is the XML text
 * behind a short header, which lets one test compare the two directly. Damaged, oversized or too
 * deeply nested input must come back as an invalid variant. The last test registers its own class
 * to reach the keyed readers and writers that run inside an object.
 */
#include "NArray.h"
#include "NBitVector.h"
#include "NByteSwap.h"
#include "NColor.h"
#include "NData.h"
#include "NDate.h"
#include "NDictionary.h"
#include "NEncoder.h"
#include "NFile.h"
#include "NNumber.h"
#include "NPoint.h"
#include "NRange.h"
#include "NRectangle.h"
#include "NShape.h"
#include "NSize.h"
#include "NTransform.h"
#include "NURL.h"
#include "NUTI.h"
#include "NVector.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// The size is taken from the string, so contents with zero bytes survive.
NData Bytes(const std::string& text) { return NData(NIndex(text.size()), text.data()); }

// Empty data is answered first, so that GetBytes(0) is not asked for a byte that does not exist.
std::string Text(const NData& data)
{
    return data.IsEmpty()
               ? std::string()
               : std::string(reinterpret_cast<const char*>(data.GetBytes(0)), size_t(data.GetSize()));
}

NData Archive(const NVariant& value, NEncoderFormat format)
{
    NEncoder encoder;
    return encoder.Archive(value, format);
}

NVariant Unarchive(const NData& data)
{
    NEncoder encoder;
    return encoder.Unarchive(data);
}

std::string ArchiveXML(const NVariant& value) { return Text(Archive(value, kNEncoderFormatXML)); }
} // namespace

TEST(NEncoder, RegistersTheFrameworkClasses)
{
    for (const char* name :
         {"NArray", "NBitVector", "NColor", "NData", "NDate", "NDictionary", "NFile", "NNumber", "NPoint",
          "NRange", "NRectangle", "NShape", "NSize", "NString", "NTransform", "NURL", "NUTI", "NVector"})
        EXPECT_TRUE(NEncoder::IsRegistered(name)) << name;
    EXPECT_FALSE(NEncoder::IsRegistered("NNothing"));
    // A plain int16_t can be archived as a number. A boolean or an invalid variant cannot stand on
    // its own as the root, although a boolean is accepted as a value inside a dictionary.
    EXPECT_TRUE(NEncoder::CanEncode(NVariant(int16_t(3))));
    EXPECT_FALSE(NEncoder::CanEncode(NVariant(true)));
    EXPECT_FALSE(NEncoder::CanEncode(NVariant()));
}

// Compares whole documents character by character, so a change to indentation, attribute order or
// the final newline fails here.
TEST(NEncoder, GoldenXMLOfADictionary)
{
    NDictionary dictionary;
    // The markup characters in the text must come out as entities.
    dictionary.SetValue("name", NString("Tarn & <Wick>"));
    EXPECT_EQ(ArchiveXML(NVariant(dictionary)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                "<encoder version=\"1.0\">\n"
                                                "\t<object class=\"NDictionary\" key=\"root\">\n"
                                                "\t\t<string key=\"name\">Tarn &amp; &lt;Wick&gt;</string>\n"
                                                "\t</object>\n"
                                                "</encoder>\n");

    // A framework class is written as an object whose fields are keyed children, here two plain
    // numbers.
    EXPECT_EQ(ArchiveXML(NVariant(NRange(3, 4))), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<encoder version=\"1.0\">\n"
                                                  "\t<object class=\"NRange\" key=\"root\">\n"
                                                  "\t\t<number key=\"location\">3</number>\n"
                                                  "\t\t<number key=\"size\">4</number>\n"
                                                  "\t</object>\n"
                                                  "</encoder>\n");

    // An empty string has no text child; a shape writes its flag and arrays.
    EXPECT_NE(ArchiveXML(NVariant(NString())).find("<string key=\"value\"></string>"), std::string::npos);
    // The points are written as one flat list of coordinates: 0, 0, 1, 0, 1, 1. Key 5 is therefore
    // the last y value, 1; three points kept as pairs would have no key 5.
    std::string shape = ArchiveXML(NVariant(NShape({{0, 0}, {1, 0}, {1, 1}}, {0})));
    EXPECT_NE(shape.find("<bool key=\"64\">false</bool>"), std::string::npos);
    EXPECT_NE(shape.find("<object class=\"NArray\" key=\"points\">"), std::string::npos);
    EXPECT_NE(shape.find("<number key=\"5\">1</number>"), std::string::npos);
}

// The layout checked here is eight bytes of magic, a four-byte big-endian length of the XML, and
// the zlib stream from offset 12 to the end.
TEST(NEncoder, BinaryFormIsMagicLengthAndOneZlibStream)
{
    NVariant value(NString("hello"));
    // A large archive is packed in pieces: still one stream.
    std::string longText;
    // Varying numbers keep the lines from being identical, and the text ends up at no less than
    // 300000 bytes.
    for (int n = 0; longText.size() < 300000; n++)
        longText += "label " + std::to_string(n * 7919 % 100003) + " at " + std::to_string(n) + "\n";
    for (const NVariant& archived : {value, NVariant(NString(longText.c_str()))})
    {
        std::string xml = ArchiveXML(archived);
        NData binary = Archive(archived, kNEncoderFormatBinary);
        // The reads below touch offsets 8 to 12, so a shorter archive has to stop the test here.
        ASSERT_GT(binary.GetSize(), 12);
        EXPECT_EQ(memcmp(binary.GetBytes(0), "NeNc0001", 8), 0);
        uint32_t size;
        // Copied out bytewise because the buffer promises no alignment for a uint32_t; the byte
        // order is converted afterwards.
        memcpy(&size, binary.GetBytes(8), 4);
        EXPECT_EQ(NByteSwap::BigToNative32(size), xml.size());

        // The buffer is exactly as long as the XML, so a stream that inflates to more makes
        // uncompress fail. One that inflates to less leaves zero bytes behind, and the comparison
        // catches it.
        std::string inflated(xml.size(), '\0');
        uLongf inflatedSize = uLongf(inflated.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &inflatedSize, binary.GetBytes(12),
                             uLong(binary.GetSize() - 12)),
                  Z_OK);
        EXPECT_EQ(inflated, xml);
        EXPECT_EQ(Unarchive(binary), archived);
    }

    // Binary is the default; incompressible contents still make a zlib stream.
    EXPECT_EQ(Text(NEncoder().Archive(value)), Text(Archive(value, kNEncoderFormatBinary)));
    std::string noise;
    uint32_t state = 1;
    // A fixed seed makes the noise the same on every run. The unsigned state wraps at 32 bits and
    // its top byte is used; the first state is 0x41C67EA6, which gives 0x41.
    for (int n = 0; n < 3000; n++)
        noise += char((state = state * 1103515245 + 12345) >> 24);
    NData data = Bytes(noise);
    NVariant back = Unarchive(Archive(NVariant(data), kNEncoderFormatBinary));
    ASSERT_TRUE(back.IsType<NData>());
    EXPECT_EQ(Text(*back.GetValue<NData>()), noise);
}

// Each value goes through both formats and is then judged by a matcher of its own, as the classes
// differ in how they compare.
TEST(NEncoder, EveryClassRoundTripsInBothFormats)
{
    NDictionary inner;
    inner.SetValue("flag", NVariant(true));
    inner.SetValue("count", NVariant(int32_t(42)));
    // A parser turns a raw carriage return into a line feed, so the "\r\n" comes back intact only
    // if the writer escapes it. The quotes and angle brackets test escaping in the same string.
    inner.SetValue("text", NVariant(NString("caf\xC3\xA9 \"&<'>\"\r\n\t")));
    // The length 4 is needed because the first byte is zero and would end a C string at once.
    inner.SetValue("bytes", NVariant(Bytes(std::string("\0\1\2\xFF", 4))));
    NArray list;
    list.AppendValue(NVariant(1.5));
    list.AppendValue(NVariant(NString("two")));
    list.AppendValue(NVariant(inner));
    NDictionary outer;
    outer.SetValue("list", NVariant(list));
    // The key holds markup and quotes too, so attribute values need escaping as much as text does.
    outer.SetValue("key & <\"quoted\">", NVariant(NColor(0.25f, 0.5f, 0.75f, 1.0f)));

    // Sets bits 0, 3, 6, 9, 12 and 15 of 16.
    NBitVector bits;
    for (int n = 0; n < 16; n++)
        bits.AppendBit(n % 3 == 0);

    // The matcher is a std::function and not a plain pointer because the bit vector's lambda
    // captures the expected value.
    struct Case
    {
        const char* name;
        NVariant value;
        std::function<bool(const NVariant&)> matches;
    };
    // Nearly all matchers test the type before they dereference GetValue, so a value decoded as
    // the wrong class fails the check and does not crash. Values such as 2^60, 0.1 and 3.5e8 +
    // 0.25 are compared exactly, so the written digits must be enough to restore every bit.
    const Case cases[] = {
        {"NString", NVariant(NString("a\xC3\xA9 ]]> -->")),
         [](const NVariant& v)
         { return v.IsType<NString>() && *v.GetValue<NString>() == NString("a\xC3\xA9 ]]> -->"); }},
        {"NData", NVariant(Bytes("\x01\x02xyz")),
         [](const NVariant& v) { return v.IsType<NData>() && Text(*v.GetValue<NData>()) == "\x01\x02xyz"; }},
        {"NNumber int", NVariant(int64_t(1) << 60),
         [](const NVariant& v)
         { return v.IsType<NNumber>() && v.GetValue<NNumber>()->GetInt64() == (int64_t(1) << 60); }},
        {"NNumber double", NVariant(NNumber(0.1)),
         [](const NVariant& v) { return v.IsType<NNumber>() && v.GetValue<NNumber>()->GetFloat64() == 0.1; }},
        {"NRange", NVariant(NRange(-1, 0)),
         [](const NVariant& v)
         { return v.IsType<NRange>() && v.GetValue<NRange>()->Compare(NRange(-1, 0)) == 0; }},
        {"NColor", NVariant(NColor(0.1f, 0.2f, 0.3f, 0.4f)),
         [](const NVariant& v) {
             // None of these components has an exact binary form, so the floats must be written
             // with enough digits to come back identical.
             return v.IsType<NColor>() && v.GetValue<NColor>()->Compare(NColor(0.1f, 0.2f, 0.3f, 0.4f)) == 0;
         }},
        {"NDate", NVariant(NDate(3.5e8 + 0.25)),
         [](const NVariant& v)
         { return v.IsType<NDate>() && v.GetValue<NDate>()->GetTimeInterval() == 3.5e8 + 0.25; }},
        {"NBitVector", NVariant(bits),
         [bits](const NVariant& v)
         { return v.IsType<NBitVector>() && v.GetValue<NBitVector>()->Compare(bits) == 0; }},
        {"NPoint", NVariant(NPoint(1.5f, 2.0f)),
         [](const NVariant& v) { return v.IsType<NPoint>() && *v.GetValue<NPoint>() == NPoint(1.5f, 2.0f); }},
        {"NPoint64", NVariant(NPoint64(1.5, 2.0)),
         [](const NVariant& v)
         { return v.IsType<NPoint64>() && *v.GetValue<NPoint64>() == NPoint64(1.5, 2.0); }},
        {"NSize", NVariant(NSize(3, 4)),
         [](const NVariant& v) { return v.IsType<NSize>() && *v.GetValue<NSize>() == NSize(3, 4); }},
        {"NRectangle64", NVariant(NRectangle64(1, 2, 3, 4.125)),
         [](const NVariant& v)
         { return v.IsType<NRectangle64>() && *v.GetValue<NRectangle64>() == NRectangle64(1, 2, 3, 4.125); }},
        {"NVector", NVariant(NVector(-1, 0)),
         [](const NVariant& v) { return v.IsType<NVector>() && *v.GetValue<NVector>() == NVector(-1, 0); }},
        {"NShape", NVariant(NShape({{0, 0}, {1, 0}, {1, 1}}, {0})),
         [](const NVariant& v) {
             // Both the points and the second list must be restored for the comparison to hold.
             return v.IsType<NShape>() && *v.GetValue<NShape>() == NShape({{0, 0}, {1, 0}, {1, 1}}, {0});
         }},
        {"NShape64", NVariant(NShape64({{0, 0}, {2, 3}}, {0, 1})),
         [](const NVariant& v) {
             // Checked as NShape64, so the archive must also keep the precision variant: decoding
             // to NShape would fail the type test.
             return v.IsType<NShape64>() && *v.GetValue<NShape64>() == NShape64({{0, 0}, {2, 3}}, {0, 1});
         }},
        {"NShape empty", NVariant(NShape()),
         [](const NVariant& v) { return v.IsType<NShape>() && v.GetValue<NShape>()->IsEmpty(); }},
        {"NTransform", NVariant(NTransform()),
         [](const NVariant& v) { return v.IsType<NTransform>() && v.GetValue<NTransform>()->IsIdentity(); }},
        {"NTransform64", NVariant(NTransform64(1, 2, 3, 4, 5, 6.5)),
         [](const NVariant& v) {
             // Six different values, so swapped components would be noticed; the fraction in the
             // last one shows that it is not cut to an integer.
             return v.IsType<NTransform64>() &&
                    *v.GetValue<NTransform64>() == NTransform64(1, 2, 3, 4, 5, 6.5);
         }},
        {"NFile", NVariant(NFile("/tmp/a b/c.gpx")),
         [](const NVariant& v)
         { return v.IsType<NFile>() && v.GetValue<NFile>()->GetPath() == NString("/tmp/a b/c.gpx"); }},
        {"NURL", NVariant(NURL("https://example.org/a?b=1&c=<2>")),
         [](const NVariant& v) {
             // The query contains an ampersand and angle brackets, which must be escaped in the
             // XML and restored unchanged.
             return v.IsType<NURL>() &&
                    v.GetValue<NURL>()->GetText() == NString("https://example.org/a?b=1&c=<2>");
         }},
        {"NUTI", NVariant(NUTI("public.gpx")),
         [](const NVariant& v)
         { return v.IsType<NUTI>() && v.GetValue<NUTI>()->GetIdentifier() == NString("public.gpx"); }},
        {"NDictionary", NVariant(outer),
         [](const NVariant& v)
         {
             // Here the null test takes the place of IsType: a result of another class ends the
             // matcher before any getter runs.
             const NDictionary* d = v.GetValue<NDictionary>();
             if (d == nullptr || d->GetSize() != 2)
                 return false;
             NArray l = d->GetArray("list");
             // The nested dictionary was appended third, so it sits at index 2.
             NDictionary i = l.GetDictionary(2);
             // Elements are checked by position, so the array must keep its order, while
             // dictionary entries are looked up by key.
             return l.GetSize() == 3 && l.GetFloat64(0) == 1.5 && l.GetString(1) == NString("two") &&
                    i.GetBoolean("flag") && i.GetInt32("count") == 42 &&
                    i.GetString("text") == NString("caf\xC3\xA9 \"&<'>\"\r\n\t") &&
                    Text(i.GetData("bytes")) == std::string("\0\1\2\xFF", 4) &&
                    d->GetColor("key & <\"quoted\">").Compare(NColor(0.25f, 0.5f, 0.75f, 1.0f)) == 0;
         }},
    };
    for (const Case& c : cases)
        for (NEncoderFormat format : {kNEncoderFormatXML, kNEncoderFormatBinary})
        {
            // The archive is checked for being non-empty and for its detected format before it is
            // decoded, so a writing failure is told apart from a reading one.
            NData archive = Archive(c.value, format);
            ASSERT_FALSE(archive.IsEmpty()) << c.name;
            EXPECT_EQ(NEncoder::GetFormat(archive), format) << c.name;
            EXPECT_TRUE(c.matches(Unarchive(archive))) << c.name << " format " << format << "\n"
                                                       << ArchiveXML(c.value);
        }
}

// Starts from one good archive and spoils a single thing at a time, so that each refusal has one
// cause.
TEST(NEncoder, ForeignAndDamagedArchivesGiveNothing)
{
    std::string xml = ArchiveXML(NVariant(NString("x")));
    ASSERT_TRUE(Unarchive(Bytes(xml)).IsType<NString>());

    // Works on a copy of the good text. The fragment must occur in it: if find gave npos, replace
    // would throw, so these strings have to follow the writer's exact output.
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = xml;
        text.replace(text.find(from), from.size(), to);
        return Bytes(text);
    };
    // Both inputs are cut short: five characters of an XML opening, and seven of the eight magic
    // bytes.
    EXPECT_EQ(NEncoder::GetFormat(Bytes("<?xml")), kNEncoderFormatNone);
    EXPECT_EQ(NEncoder::GetFormat(Bytes("NeNc000")), kNEncoderFormatNone);
    // The XML must start at the very first byte. A byte order mark or a single leading space is
    // enough for a refusal.
    EXPECT_FALSE(Unarchive(Bytes("\xEF\xBB\xBF" + xml)).IsValid());
    EXPECT_FALSE(Unarchive(Bytes(" " + xml)).IsValid());
    // The magic is complete here, but no length or stream follows it.
    EXPECT_FALSE(Unarchive(Bytes("NeNc0001")).IsValid());
    // The version, the root key and the class name are each required to match; a class that is not
    // registered cannot be decoded.
    EXPECT_FALSE(Unarchive(replaced("<encoder version=\"1.0\">", "<encoder version=\"2.0\">")).IsValid());
    EXPECT_FALSE(Unarchive(replaced("key=\"root\"", "key=\"top\"")).IsValid());
    EXPECT_FALSE(Unarchive(replaced("class=\"NString\"", "class=\"NNothing\"")).IsValid());
    // The document is well formed, but its root is a bare string element and not an object with a
    // class.
    EXPECT_FALSE(
        Unarchive(
            Bytes(
                "<?xml version=\"1.0\"?><encoder version=\"1.0\"><string key=\"root\">x</string></encoder>"))
            .IsValid());
    // Cuts the closing tag down to "</enco", so the document never ends properly.
    EXPECT_FALSE(Unarchive(Bytes(xml.substr(0, xml.size() - 5))).IsValid());

    // Letter case matters for booleans.
    NDictionary flags;
    flags.SetValue("b", NVariant(true));
    std::string text = ArchiveXML(NVariant(flags));
    // Only the value's spelling changes, so the archive still decodes as a dictionary. The entry
    // then reads as false, without failing the whole document.
    text.replace(text.find(">true<"), 6, ">True<");
    const NVariant back = Unarchive(Bytes(text));
    ASSERT_TRUE(back.IsType<NDictionary>());
    EXPECT_FALSE(back.GetValue<NDictionary>()->GetBoolean("b"));
}

TEST(NEncoder, HostileBinaryArchivesAreRefused)
{
    // The undamaged archive must decode first, or the refusals below would prove nothing.
    NData good = Archive(NVariant(NString("some text worth archiving")), kNEncoderFormatBinary);
    ASSERT_TRUE(Unarchive(good).IsValid());

    // Every truncation fails cleanly.
    for (NIndex size = 0; size < good.GetSize(); size++)
        EXPECT_FALSE(Unarchive(NData(size, good.GetBytes(0))).IsValid()) << size;

    // A declared size that is huge, or that the stream does not fill.
    for (uint32_t declared : {0xFFFFFFFFu, kNEncoderMaxSize + 1, 0x03FFFFFFu, 1u})
    {
        // The header is patched in a copy, with the length at offset 8 in big-endian order as the
        // reader expects. The declared size of 1 covers the opposite error, a stream that holds
        // more than was announced.
        NData bad(good);
        uint32_t big = NByteSwap::NativeToBig32(declared);
        memcpy(bad.GetMutableBytes(8), &big, 4);
        EXPECT_FALSE(Unarchive(bad).IsValid()) << declared;
    }
}

TEST(NEncoder, NestingIsBounded)
{
    // Deeper than the XML reader allows.
    std::string deep = "<?xml version=\"1.0\"?><encoder version=\"1.0\">";
    // Only the outermost element carries the key "root"; every inner one is element 0 of its
    // parent. The text is built by hand because the point is the reader's own limit.
    for (int n = 0; n < 10000; n++)
        deep += "<object class=\"NArray\" key=\"" + std::string(n == 0 ? "root" : "0") + "\">";
    for (int n = 0; n < 10000; n++)
        deep += "</object>";
    deep += "</encoder>";
    EXPECT_FALSE(Unarchive(Bytes(deep)).IsValid());

    // Nested arrays: readable up to the object limit, refused beyond it.
    auto nested = [](int depth)
    {
        NArray array;
        for (int n = 1; n < depth; n++)
        {
            NArray outer;
            outer.AppendValue(NVariant(array));
            array = outer;
        }
        return NVariant(array);
    };
    // Tests both sides of the boundary: exactly kNEncoderMaxDepth levels are accepted and one more
    // is refused.
    EXPECT_TRUE(Unarchive(Archive(nested(kNEncoderMaxDepth), kNEncoderFormatBinary)).IsType<NArray>());
    EXPECT_FALSE(Unarchive(Archive(nested(kNEncoderMaxDepth + 1), kNEncoderFormatBinary)).IsValid());
}

TEST(NEncoder, ReadersWithinAnObject)
{
    // A class of our own exercises the keyed readers and writers.
    struct Pair
    {
        NString name;
        int32_t count = 0;
    };
    // A class is described by three callbacks: one that recognises its values, one that writes the
    // fields, and one that rebuilds a value from them.
    NEncoderClassInfo info;
    info.canEncode = [](const NVariant& value) { return value.IsType<Pair>(); };
    info.encode = [](NEncoder& encoder, const NVariant& value)
    {
        // The order of these calls matters, since the decoder below expects GetKeys to list the
        // keys as they were written.
        encoder.EncodeString("name", value.GetValue<Pair>()->name);
        encoder.EncodeNumber("count", NNumber(value.GetValue<Pair>()->count));
        encoder.EncodeBoolean("flag", true);
        // Empty data is still written, so its key has a kind of its own and can be told from a
        // missing one.
        encoder.EncodeData("empty", NData());
    };
    info.decode = [](NEncoder& encoder)
    {
        // These checks run inside the callback, because the keyed readers refer to the object
        // being decoded at that moment.
        EXPECT_EQ(encoder.GetKeys(), (NStringList{"name", "count", "flag", "empty"}));
        EXPECT_EQ(encoder.GetValueKind("name"), kNEncoderValueString);
        EXPECT_EQ(encoder.GetValueKind("count"), kNEncoderValueNumber);
        EXPECT_EQ(encoder.GetValueKind("flag"), kNEncoderValueBoolean);
        EXPECT_EQ(encoder.GetValueKind("empty"), kNEncoderValueData);
        EXPECT_EQ(encoder.GetValueKind("missing"), kNEncoderValueNone);
        // Reading an absent key falls back to false or an invalid variant; GetValueKind is what
        // tells absence from a stored false.
        EXPECT_FALSE(encoder.DecodeBoolean("missing"));
        EXPECT_TRUE(encoder.DecodeData("empty").IsEmpty());
        EXPECT_FALSE(encoder.DecodeValue("missing").IsValid());
        Pair pair;
        pair.name = encoder.DecodeString("name");
        pair.count = encoder.DecodeNumber("count").GetInt32();
        return NVariant(pair);
    };
    // Registration must come before archiving. It is a static call and not bound to one encoder,
    // so the separate encoders made by Archive and Unarchive both see the class.
    NEncoder::RegisterClass("TestPair", info);
    ASSERT_TRUE(NEncoder::IsRegistered("TestPair"));

    NVariant back = Unarchive(Archive(NVariant(Pair{"p", 7}), kNEncoderFormatXML));
    ASSERT_TRUE(back.IsType<Pair>());
    EXPECT_EQ(back.GetValue<Pair>()->name, NString("p"));
    EXPECT_EQ(back.GetValue<Pair>()->count, 7);
}
