#include "NTextUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(const NString& s) { return s.GetUTF8(); }
} // namespace

TEST(NTextUtilities, Entities)
{
    struct Case
    {
        const char* text;
        const char* encoded;
    } encoding[] = {
        {"a<b & c", "a&lt;b &amp; c"},
        {"&lt;", "&amp;lt;"},
        {"\"it's\" >", "&quot;it&apos;s&quot; &gt;"},
        {"é<ü", "é&lt;ü"},
        {"plain", "plain"},
    };
    for (const Case& c : encoding)
    {
        EXPECT_EQ(Text(NTextUtilities::EncodeEntities(c.text)), c.encoded);
        EXPECT_EQ(Text(NTextUtilities::DecodeEntities(c.encoded)), c.text); // round trip
    }

    struct Decode
    {
        const char* text;
        const char* decoded;
    } decoding[] = {
        {"&#60;tag&#62;", "<tag>"},
        {"&amp;lt;", "&lt;"}, // decoded once
        {"&amp;amp;", "&amp;"},
        {"caf&#233; caf&#xE9; caf&#XE9;", "café café café"},
        {"&#128512;", "😀"},
        {"&#34;&#38;&#39;", "\"&'"},
        {"&bogus; & &#; &#xZZ; &#0; &#xD800; &#99999999;", "&bogus; & &#; &#xZZ; &#0; &#xD800; &#99999999;"},
        {"a &amp", "a &amp"},
    };
    for (const Decode& c : decoding)
        EXPECT_EQ(Text(NTextUtilities::DecodeEntities(c.text)), c.decoded) << c.text;

    NDictionary extras;
    extras.SetValue("©", NString("&copy;"));
    extras.SetValue("\xC2\xA0", NString("&nbsp;"));
    EXPECT_EQ(Text(NTextUtilities::EncodeEntities("© a<b", extras)), "&copy; a&lt;b");
    EXPECT_EQ(Text(NTextUtilities::DecodeEntities("&copy;&nbsp;&lt;", extras)), "©\xC2\xA0<");

    NDictionary decode = NTextUtilities::GetEntityTable(extras, false);
    EXPECT_EQ(decode.GetSize(), 12);
    EXPECT_EQ(Text(decode.GetKeys(true).front()), "&#34;"); // ascending key order
    EXPECT_EQ(Text(decode.GetString("&copy;")), "©");
    EXPECT_EQ(NTextUtilities::GetEntityTable().GetSize(), 5);
    EXPECT_EQ(Text(NTextUtilities::GetEntityTable(extras).GetString("©")), "&copy;");
    EXPECT_EQ(Text(NTextUtilities::GetEntityTable().GetString("&")), "&amp;");
}

TEST(NTextUtilities, HexDump)
{
    uint8_t bytes[20];
    for (int n = 0; n < 20; n++)
        bytes[n] = uint8_t(0x41 + n);
    bytes[1] = 0xE9;
    bytes[2] = 0x20;

    NString dump = NTextUtilities::GetHexDump(20, bytes);
    NStringList lines = dump.Split("\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetSize() + 1, 79);
    EXPECT_EQ(lines[1].GetSize() + 1, 79);
    EXPECT_EQ(Text(lines[0]),
              "00000000  41 E9 20 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50  A..DEFGHIJKLMNOP");
    EXPECT_EQ(Text(lines[1]),
              "00000010  51 52 53 54                                         QRST            ");

    NData line = NTextUtilities::GetHexDumpLine(16, 4, 12, bytes, '>', false);
    EXPECT_EQ(line.GetSize(), 81);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.GetBytes()), 12), "> 00000010  ");

    EXPECT_EQ(Text(NTextUtilities::GetHexDump(3, bytes, 0, true)), "41E920");
    EXPECT_EQ(Text(NTextUtilities::GetHexDump(0, bytes)), "");
}

TEST(NTextUtilities, StringListsAndLineEndings)
{
    EXPECT_TRUE(NTextUtilities::MakeStringList(nullptr).empty());
    NStringList list = NTextUtilities::MakeStringList("a", "é", static_cast<const char*>(nullptr));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Text(list[1]), "é");

    struct Case
    {
        const char* text;
        const char* ending;
        const char* expected;
    } cases[] = {
        {"a\r\nb\rc\nd", "\r\n", "a\r\nb\r\nc\r\nd"},
        {"a\r\nb\rc\nd", "\n", "a\nb\nc\nd"},
        {"\r\r\n\n", "\r", "\r\r\r"},
        {"é\r\n", "\n", "é\n"},
        {"none", "\r\n", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(NTextUtilities::ConvertLineEndings(c.text, c.ending)), c.expected) << c.text;
}
