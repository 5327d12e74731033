/*
 * Drives the string operations through tables of inputs and expected results: comparing, finding,
 * replacing, splitting, trimming, changing case and editing. Helpers turn strings, ranges and
 * piece lists into std::string, so one comparison covers a whole result and a failure prints
 * readably. Searches are literal by default and use regular expressions with kNStringPattern;
 * locations and sizes count characters, not bytes, which is why many inputs hold accents or emoji.
 * The tests build their own strings, but compiled patterns go into a cache that outlives a single
 * call. The last test checks long texts against a simple reference search.
 */
#include "NString.h"
#include "NRegex.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(const NString& s) { return s.GetUTF8(); }

// The length comes from the std::string, so no terminator is searched for.
NString Str(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }

// Writes each range as "(location,size)", so order, count and unmatched groups such as "(-1,0)"
// all show in one string.
std::string Ranges(const NRangeList& ranges)
{
    std::string out;
    for (const NRange& r : ranges)
        out += "(" + std::to_string(r.GetLocation()) + "," + std::to_string(r.GetSize()) + ")";
    return out;
}

// The brackets make empty pieces visible: "a,,b" split at commas reads "[a][][b]".
std::string Pieces(const NStringList& pieces)
{
    std::string out;
    for (const NString& p : pieces)
        out += "[" + Text(p) + "]";
    return out;
}
} // namespace

TEST(NStringOperations, CompareCharacters)
{
    // With kNStringNoCase, é and É still differ, and U+00E9 is above U+00C9, hence 1. With
    // kNStringNumeric a run of digits compares as a number, so "file9" comes before "file10"
    // although "9" is above "1".
    struct Case
    {
        const char* a;
        const char* b;
        NStringFlags flags;
        NComparison expected;
    } cases[] = {
        {"abc", "abd", 0, -1},
        {"abc", "ab", 0, 1},
        {"", "a", 0, -1},
        {"abc", "ABD", kNStringNoCase, -1},
        {"abc", "ABC", kNStringNoCase, 0},
        {"é", "É", kNStringNoCase, 1}, // only A to Z fold
        {"éa", "éb", 0, -1},
        {"file9", "file10", kNStringNumeric, -1},
        {"file10", "file9", kNStringNumeric, 1},
        {"a01b", "a1b", kNStringNumeric, -1},
        {"a1", "a01", kNStringNumeric, -1},
        {"x12y", "x12z", kNStringNumeric, -1},
        // Runs of 20 and more digits compare by length, not by a wrapped value.
        {"n99999999999999999999", "n100000000000000000000", kNStringNumeric, -1},
        {"n18446744073709551617", "n18446744073709551616", kNStringNumeric, 1},
        {"Fé9", "fé10", kNStringNoCase | kNStringNumeric, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NString(c.a).CompareCharacters(NString(c.b), c.flags), c.expected) << c.a << " / " << c.b;
        // Swapping the operands must negate the result, so each row also checks the opposite
        // order; sorting depends on this symmetry.
        EXPECT_EQ(NString(c.b).CompareCharacters(NString(c.a), c.flags), -c.expected) << c.b << " / " << c.a;
    }
    // Compare is the flag-less comparison, whatever the stored encodings.
    EXPECT_EQ(NString("b").Compare(NString("é")), -1);
    EXPECT_LT(NString("abc"), NString("abd"));
    EXPECT_TRUE(NString("ABC").IsEqual("abc", kNStringNoCase));
    EXPECT_FALSE(NString("ABC").IsEqual("abc"));
    EXPECT_TRUE(NString("é") == Str("\xC3\xA9"));
}

TEST(NStringOperations, LiteralFind)
{
    // In "aaab" the candidate at 0 matches "aa" and fails at the third character; the scan must go
    // on from 1, not from the point of failure. The "b" after two emoji is at 3, where UTF-16
    // units would give 5. An empty pattern finds nothing and gives (-1,0).
    struct Case
    {
        const char* text;
        const char* pattern;
        NStringFlags flags;
        NIndex location, size;
    } cases[] = {
        {"aaab", "aab", 0, 1, 3}, // the scan restarts after a failed candidate
        {"abababc", "ababc", 0, 2, 5},
        {"abcb", "b", kNStringBackwards, 3, 1},
        {"xABCx", "abc", kNStringNoCase, 1, 3},
        {"abc", "", 0, -1, 0},
        {"", "a", 0, -1, 0},
        {"ab", "abc", 0, -1, 0},
        {"crème brûlée", "brû", 0, 6, 3},
        {"😀a😀b", "b", 0, 3, 1}, // one index per character, surrogate pairs included
        {"a.c", ".", 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        NRange found = NString(c.text).Find(c.pattern, c.flags);
        EXPECT_EQ(found.GetLocation(), c.location) << c.text << " / " << c.pattern;
        EXPECT_EQ(found.GetSize(), c.size) << c.text << " / " << c.pattern;
    }
    NString text("abcabc");
    // A match must lie wholly inside the range, and its location still counts from the start of
    // the text. The range (1,5) covers "bcabc" and includes the match at 3 to 5; (1,4) cuts off
    // its last character.
    EXPECT_EQ(text.Find("abc", 0, NRange(1, 5)).GetLocation(), 3);
    EXPECT_EQ(text.Find("abc", 0, NRange(1, 4)).GetLocation(), -1);
    EXPECT_EQ(Ranges(NString("banana").FindAll("ana")), "(1,3)"); // matches do not overlap
    EXPECT_TRUE(NString("hello").Contains("ELL", kNStringNoCase));
    EXPECT_FALSE(NString("hello").Contains("ELL"));
}

TEST(NStringOperations, PatternFind)
{
    // FindAll lists the whole match and then its groups. The optional "(b)" took no part in the
    // match, so its range is (-1,0).
    EXPECT_EQ(Ranges(NString("ac").FindAll("(a)(b)?", kNStringPattern)), "(0,1)(0,1)(-1,0)");
    // Backwards gives the last whole match, not its last group.
    NRange last = NString("a1 b2 c3").Find("([a-z])(\\d)", kNStringPattern | kNStringBackwards);
    EXPECT_EQ(last.GetLocation(), 6);
    EXPECT_EQ(last.GetSize(), 2);
    // Matches come last to first, but within each one the whole match still precedes its group.
    EXPECT_EQ(Ranges(NString("a1b2").FindAll("([a-z])\\d", kNStringPattern | kNStringBackwards)),
              "(2,2)(2,1)(0,2)(0,1)");
    // Empty matches move on, so the search ends.
    EXPECT_EQ(Ranges(NString("ab").FindAll("x*", kNStringPattern)), "(0,0)(1,0)(2,0)");
    // After "xx" an empty match at 2 is still allowed, although it touches the end of the match
    // before it.
    EXPECT_EQ(Ranges(NString("xxa").FindAll("x*", kNStringPattern)), "(0,2)(2,0)(3,0)");
    // A pattern that is itself empty finds nothing, unlike "x*", which matches empty text at each
    // position.
    EXPECT_EQ(Ranges(NString("éé").FindAll("", kNStringPattern)), "");
    // Moving on after an empty match must step over é as one character: the end of the text is at
    // 2, though it is byte 3 in UTF-8.
    EXPECT_EQ(Ranges(NString("aé").FindAll("(?=é)|$", kNStringPattern)), "(1,0)(2,0)");
    // Character indices past non-ASCII text.
    EXPECT_EQ(NString("ééxyz").Find("y.", kNStringPattern).GetLocation(), 3);
    // Pattern matching without case also folds È and è, which CompareCharacters does not do for é
    // and É.
    EXPECT_EQ(NString("Crème").Find("CRÈME", kNStringPattern | kNStringNoCase).GetSize(), 5);
    // Multi-line and dot-all.
    EXPECT_EQ(NString("a\nb").Find("^b", kNStringPattern).GetLocation(), 2);
    EXPECT_EQ(NString("a\nb").Find("a.b", kNStringPattern).GetSize(), 3);
    // A pattern that does not compile finds nothing.
    EXPECT_EQ(NString("abc").Find("(", kNStringPattern).GetLocation(), -1);
    // The range holds just "c", so the "b" before it is not found. In the next line the second "b"
    // is reported at 3, counted from the start of the text.
    EXPECT_EQ(NString("abc").Find("b", kNStringPattern, NRange(2, 1)).GetLocation(), -1);
    EXPECT_EQ(NString("abcb").Find("b", kNStringPattern, NRange(2, 2)).GetLocation(), 3);
}

TEST(NStringOperations, PatternCacheCompilesOnce)
{
    NString text("one two three");
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(text.Find("t\\w+", kNStringPattern).GetLocation(), 4);
    // The cache may already hold patterns from other tests, so the size is compared with an
    // earlier reading and not with a fixed number.
    size_t size = NRegex::GetCacheSize();
    text.Find("t\\w+", kNStringPattern);
    EXPECT_EQ(NRegex::GetCacheSize(), size);
    // These patterns are all different and must outnumber kCacheCapacity, so that the size settles
    // at the limit. If the capacity is raised past 200, this loop needs more rounds.
    for (int n = 0; n < 200; n++)
        text.Find(Str("x" + std::to_string(n)), kNStringPattern);
    EXPECT_EQ(NRegex::GetCacheSize(), NRegex::kCacheCapacity);
}

TEST(NStringOperations, Replace)
{
    NString s("banana");
    // Returns the number of replacements. The matches at 1, 3 and 5 are each replaced by a longer
    // text, so later positions shift while the result is built.
    EXPECT_EQ(s.ReplaceAll("a", "xy"), 3);
    EXPECT_EQ(Text(s), "bxynxynxy");

    s = "aaab";
    EXPECT_TRUE(s.Replace("aab", "-"));
    EXPECT_EQ(Text(s), "a-");

    s = "abcb";
    EXPECT_TRUE(s.Replace("b", "X", kNStringBackwards));
    EXPECT_EQ(Text(s), "abcX");
    EXPECT_FALSE(s.Replace("q", "X"));

    // Patterns with capture groups replace whole matches only.
    s = "k1=v1, k2=v2";
    // Two matches with two groups each make six ranges in FindAll, but the count here is 2:
    // replacing the groups as well would edit the same text twice.
    EXPECT_EQ(s.ReplaceAll("(\\w+)=(\\w+)", "*", kNStringPattern), 2);
    EXPECT_EQ(Text(s), "*, *");

    s = "ab";
    // "x*" matches empty text at 0, 1 and 2, so a dash goes before each character and one at the
    // end.
    EXPECT_EQ(s.ReplaceAll("x*", "-", kNStringPattern), 3);
    EXPECT_EQ(Text(s), "-a-b-");

    s = "Crème brûlée";
    EXPECT_EQ(s.ReplaceAll("è", "e"), 1);
    EXPECT_EQ(s.ReplaceAll("û", "u"), 1);
    EXPECT_EQ(s.ReplaceAll("é", "e"), 1);
    EXPECT_EQ(Text(s), "Creme brulee");
    // The text is plain ASCII by now, yet its stored encoding stays UTF-8.
    EXPECT_EQ(s.GetStoredEncoding(), kNStringEncodingUTF8);

    s = "a-b-c";
    // The range covers "b-c", so the dash at 1 is left alone.
    EXPECT_EQ(s.ReplaceAll("-", "+", 0, NRange(2, 3)), 1);
    EXPECT_EQ(Text(s), "a-b+c");

    s = "héllo";
    s.ReplaceRange(NRange(1, 1), "e");
    EXPECT_EQ(Text(s), "hello");
    // A range of size 0 replaces nothing and so inserts; location 5 is the end of the text.
    s.ReplaceRange(NRange(5, 0), "!");
    EXPECT_EQ(Text(s), "hello!");
    s.ReplaceRange(kNRangeAll, "x");
    EXPECT_EQ(Text(s), "x");
}

TEST(NStringOperations, StartsAndEndsWith)
{
    // "xbc" with "a|b" shows that the anchor must hold for the whole alternation: if it applied to
    // "a" alone, the "b" in the middle would count as a match at the start.
    struct Case
    {
        const char* text;
        const char* part;
        NStringFlags flags;
        bool starts, ends;
    } cases[] = {
        {"abc", "ab", 0, true, false},
        {"abc", "bc", 0, false, true},
        {"abc", "abcd", 0, false, false},
        {"ABC", "ab", kNStringNoCase, true, false},
        {"éa", "é", 0, true, false},
        // Anchored at the whole text, not at a line.
        {"a\nb", "b", kNStringNoCase, false, true},
        {"a\nb", "a", kNStringNoCase, true, false},
        {"a\nb", "b", kNStringPattern, false, true},
        {"a\nb", "a", kNStringPattern, true, false},
        {"abc", "a|c", kNStringPattern, true, true},
        {"xbc", "a|b", kNStringPattern, false, false},
        // Text holding "\E" is compared as text.
        {"a\\E.*", "a\\E.", kNStringNoCase, true, false},
        {"ab", "a\\E.", kNStringNoCase, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NString(c.text).StartsWith(c.part, c.flags), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(NString(c.text).EndsWith(c.part, c.flags), c.ends) << c.text << " / " << c.part;
    }
}

TEST(NStringOperations, SplitAndJoin)
{
    // Empty pieces survive between separators but not at the start or the end: "a,b,,c," keeps one
    // "[]" and ",a" gives just "[a]". A run of whitespace separates once. Groups in a separator
    // pattern add no pieces, so "(k)=" yields "[1;][2]".
    struct Case
    {
        const char* text;
        const char* separator;
        NStringFlags flags;
        const char* expected;
    } cases[] = {
        {"a,b,,c,", ",", 0, "[a][b][][c]"},
        {",a", ",", 0, "[a]"},
        {"a \t b\n  c", kNStringWhitespace, 0, "[a][b][c]"},
        {"  a b  ", kNStringWhitespace, 0, "[a][b]"},
        {"abc", ",", 0, "[abc]"},
        {"a.b.c", ".", kNStringPattern, "[a][b][c]"}, // one character is literal
        {"a1b22c", "\\d+", kNStringPattern, "[a][b][c]"},
        {"k=1;k=2", "(k)=", kNStringPattern, "[1;][2]"},
        {"aXbxc", "x", kNStringNoCase, "[a][b][c]"},
        {"é,ü", ",", 0, "[é][ü]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(NString(c.text).Split(c.separator, c.flags)), c.expected) << c.text;

    // An empty part in the middle still has a separator on both sides.
    EXPECT_EQ(Text(NString::Join({"a", "", "b"}, ", ")), "a, , b");
    EXPECT_EQ(Text(NString::Join({"a", ""}, ",", true)), "a,");
    EXPECT_EQ(Text(NString::Join({"é", "b"}, "-")), "é-b");
    EXPECT_EQ(Text(NString::Join({}, ",")), "");
}

TEST(NStringOperations, Trim)
{
    // A literal pattern is removed once per side, so "xxabxx" becomes "xabx", while whitespace and
    // "-+" take the whole run. In "a\n-b-" the dash after the line break stays, because trimming
    // is tied to the ends of the text and not to lines.
    struct Case
    {
        const char* text;
        const char* pattern;
        NStringFlags flags;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {"  ab c \t\n", kNStringWhitespace, 0, "ab c", "ab c \t\n", "  ab c"},
        {" \t ", kNStringWhitespace, 0, "", "", ""},
        {"xxabxx", "x", 0, "xabx", "xabxx", "xxabx"},
        {"XabX", "x", kNStringNoCase, "ab", "abX", "Xab"},
        {"--ab--", "-+", kNStringPattern, "ab", "ab--", "--ab"},
        {"a\n-b-", "-", kNStringPattern, "a\n-b", "a\n-b-", "a\n-b"},
        {"  é ", kNStringWhitespace, 0, "é", "é ", "  é"},
        {"ab.*", ".*", 0, "ab", "ab.*", "ab"},
    };
    for (const Case& c : cases)
    {
        // Trimming edits the string in place, so each variant gets its own copy.
        NString both(c.text), left(c.text), right(c.text);
        both.Trim(c.pattern, c.flags);
        left.TrimLeft(c.pattern, c.flags);
        right.TrimRight(c.pattern, c.flags);
        EXPECT_EQ(Text(both), c.both) << c.text;
        EXPECT_EQ(Text(left), c.left) << c.text;
        EXPECT_EQ(Text(right), c.right) << c.text;
    }
}

TEST(NStringOperations, Transform)
{
    // Case changes touch A to Z alone, so "héllo" becomes "HéLLO". An apostrophe or a hyphen
    // starts a new word, and a sentence start passes over "(" to reach the first letter. Folding
    // drops letters without an ASCII base: of "Ελλάδα Ωmega" the space and "mega" remain.
    struct Case
    {
        const char* text;
        NStringTransform flags;
        const char* expected;
    } cases[] = {
        {"Hello World", kNStringToLower, "hello world"},
        {"héllo", kNStringToUpper, "HéLLO"},
        {"o'neil-smith", kNStringCapitalizeWords, "O'Neil-Smith"},
        {"hi. there? yes", kNStringCapitalizeSentences, "Hi. There? Yes"},
        {"...and! (so)", kNStringCapitalizeSentences, "...And! (So)"},
        {"Crème brûlée", kNStringFoldAccents, "Creme brulee"},
        {"Ελλάδα Ωmega", kNStringFoldAccents, " mega"},
        {"ÀÉÎ", kNStringFoldAccents | kNStringToLower, "AEI"}, // lower comes before folding
        {"ABC", kNStringToLower | kNStringToUpper, "ABC"},
    };
    for (const Case& c : cases)
    {
        NString s(c.text);
        s.Transform(c.flags);
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
    NString s("hello world");
    s.Transform(kNStringToUpper, NRange(6, 5));
    EXPECT_EQ(Text(s), "hello WORLD");
    EXPECT_EQ(Text(NString("MiXé").GetLower()), "mixé");
    EXPECT_EQ(Text(NString("MiXé").GetUpper()), "MIXé");
}

TEST(NStringOperations, SubstringsAndEditing)
{
    NString s("h😀llo");
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_EQ(Text(s.GetString(NRange(1, 2))), "😀l");
    EXPECT_EQ(Text(s.GetString(2)), "llo");
    // Positions and counts beyond the text are clamped: a start of 9 gives an empty string, and
    // GetLeft(99) gives all five characters.
    EXPECT_EQ(Text(s.GetString(9)), "");
    EXPECT_EQ(Text(s.GetLeft(2)), "h😀");
    EXPECT_EQ(Text(s.GetRight(3)), "llo");
    EXPECT_EQ(Text(s.GetLeft(99)), "h😀llo");
    EXPECT_EQ(Text(s.GetRight(0)), "");
    EXPECT_EQ(s.GetString(NRange(2, 3)).GetStoredEncoding(), kNStringEncodingUTF8);

    NString t("abcdef");
    t.Remove(NRange(1, 2));
    EXPECT_EQ(Text(t), "adef");
    t.RemoveLeft(1);
    t.RemoveRight(1);
    EXPECT_EQ(Text(t), "de");
    // Two characters are left, so removing ten empties the string.
    t.RemoveRight(10);
    EXPECT_EQ(Text(t), "");

    NString a("abc");
    NString copy(a);
    a.Append("dé");
    a += NString("!");
    EXPECT_EQ(Text(a), "abcdé!");
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(Text(copy), "abc"); // copy on write
    EXPECT_TRUE(a == NString("abcdé!"));
    // A string built by appending must hash like one made in a single step, because equal strings
    // need equal hashes.
    EXPECT_EQ(a.GetHash(), NString("abcdé!").GetHash());
    EXPECT_EQ(Text(NString("é") + NString("x") + NString("")), "éx");

    NString built;
    for (int n = 0; n < 1000; n++)
        built.Append("ab");
    EXPECT_EQ(built.GetSize(), 2000);
    // Each "b" is at an odd index. The last one, at 1999, has no "a" after it, so the last "ba"
    // starts at 1997.
    EXPECT_EQ(built.Find("ba", kNStringBackwards).GetLocation(), 1997);
}

// Long texts reach the block-wise literal search, including its hand-over to
// memmem on text full of false candidates; the results must equal a plain
// left-to-right search that restarts after each match.
TEST(NStringOperations, LiteralSearchOnLongText)
{
    // Works on bytes, which is enough here: in valid UTF-8 a whole character cannot match in the
    // middle of another. The needle must not be empty, or the search position would never advance.
    auto reference =
        [](const std::string& text, const std::string& needle, const std::string& replacement, NIndex& count)
    {
        std::string out;
        count = 0;
        size_t from = 0;
        for (size_t at; (at = text.find(needle, from)) != std::string::npos;
             from = at + needle.size(), count++)
            out += text.substr(from, at - from) + replacement;
        return out + text.substr(from);
    };
    uint32_t seed = 12345;
    // The fixed seed gives the same texts on each run. The shift drops the low 16 bits, which in
    // this kind of generator repeat with short periods.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::string mixed, uniform(5000, 'a'), accented;
    for (int n = 0; n < 5000; n++)
        mixed += "abc"[next() % 3];
    for (int n = 0; n < 3000; n++)
        accented += next() % 4 == 0 ? "é" : "ab"[next() % 2] + std::string();
    uniform += "b";

    // The text is held by reference, so mixed, uniform and accented must stay alive and unchanged
    // while the table is used. Needles cut from mixed are certain to occur; the one from 4990 ends
    // at the very last character.
    struct Case
    {
        const std::string& text;
        std::string needle;
    } cases[] = {
        {mixed, "ab"},        {mixed, "abc"},    {mixed, "cabba"}, {mixed, mixed.substr(4000, 40)},
        {mixed, "ccccccccc"}, {uniform, "aaab"}, {uniform, "ab"},  {uniform, std::string(300, 'a') + "b"},
        {accented, "éa"},     {accented, "béa"}, {accented, "ab"}, {mixed, mixed.substr(4990)},
    };
    for (const Case& c : cases)
        for (const char* replacement : {"", "-", "<longer replacement>"})
        {
            NIndex expectedCount;
            std::string expected = reference(c.text, c.needle, replacement, expectedCount);
            NString s = Str(c.text);
            EXPECT_EQ(s.ReplaceAll(Str(c.needle), replacement), expectedCount) << c.needle;
            EXPECT_EQ(Text(s), expected) << c.needle;
            // The size is compared with that of a newly built string, so a character count left
            // over from before the replacement would show.
            EXPECT_EQ(s.GetSize(), Str(expected).GetSize()) << c.needle;
        }

    // Positions of the first and last matches, and none past a range.
    NString text = Str(mixed);
    size_t first = mixed.find("cabba"), last = mixed.rfind("cabba");
    // The text is generated, so the needle is first shown to occur; otherwise npos would be
    // converted to an index below.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.Find("cabba").GetLocation(), NIndex(first));
    EXPECT_EQ(text.Find("cabba", kNStringBackwards).GetLocation(), NIndex(last));
    // The range ends one character before the five-character match is complete. Since mixed is
    // plain ASCII, byte offsets and character indices agree.
    EXPECT_EQ(text.Find("cabba", 0, NRange(0, NIndex(first) + 4)).GetLocation(), -1);
    // The text is 5000 times "a" and then "b" at 5000, so "aaab" starts at 4997 after thousands of
    // near matches.
    EXPECT_EQ(Str(uniform).Find("aaab").GetLocation(), 4997);
    EXPECT_EQ(Str(uniform).Find("aaac").GetLocation(), -1);
}
