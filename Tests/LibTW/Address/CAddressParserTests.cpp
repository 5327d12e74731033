/*
 * Checks how postal addresses are formatted, parsed from typed text, matched to a street and
 * placed on a line. Typed text goes through Parse, which yields a CPostalAddress with shortened
 * street and place names. MatchAddress then holds that address against the two sides of a
 * StreetCandidate and fills in the matched address and the chosen StreetRecord.
 * GetHouseNumberFraction turns a house number into a share of a side, and InterpolatePosition
 * turns address, side and polyline into a point. The last test runs parsers in several threads at
 * once, since the replacement tables behind them are shared.
 */
#include "CAddressParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Joins the words with a bar so that the bounds between them show in the comparison: "SpgFld|IL"
// is two words, while an empty list gives an empty string.
std::string Words(const CPostalAddress& a) { return NString::Join(a.GetWords(), "|").GetUTF8(); }

// With the defaults a side carries just a postcode and words. Kind 1 uses first, last and parity
// as a range; kind 2 takes its numbers from the record's numbers function, which the caller sets
// afterwards.
StreetRecord Side(const char* postcode, NStringList words, int32_t kind = 0, int32_t parity = 0,
                  int32_t first = 0, int32_t last = 0)
{
    StreetRecord r;
    r.present = true;
    r.postcode = postcode;
    r.words = words;
    r.numberKind = kind;
    r.parity = parity;
    r.first = first;
    r.last = last;
    return r;
}
} // namespace

// House number -1 stands for none, while 0 is a real number and is printed.
TEST(CPostalAddress, Format)
{
    struct Case
    {
        int32_t number;
        const char* street;
        NStringList words;
        const char* postcode;
        const char* text;
        bool content;
    };
    // Separators depend on which parts are there. A number brings its blank even when nothing
    // follows, so 7 alone gives "7 ", and a postcode alone gives " LS1 4AP". An empty word is
    // dropped together with its comma, as in "0 Mill Lane, Leeds". A number by itself does not
    // count as content, but a word or a postcode does.
    const Case cases[] = {
        {12,
         "High Street",
         {"Springfield", "Kent"},
         "AB1 2CD",
         "12 High Street, Springfield, Kent AB1 2CD",
         true},
        {-1,
         "High Street",
         {"Springfield", "Kent"},
         "AB1 2CD",
         "High Street, Springfield, Kent AB1 2CD",
         true},
        {-1, "", {}, "", "", false},
        {7, "", {}, "", "7 ", false},
        {12, "", {"Springfield"}, "", "12 , Springfield", true},
        {0, "Mill Lane", {"", "Leeds"}, "", "0 Mill Lane, Leeds", true},
        {-1, "", {}, "LS1 4AP", " LS1 4AP", true},
    };
    for (const Case& c : cases)
    {
        CPostalAddress a;
        a.SetHouseNumber(c.number);
        a.SetStreet(c.street);
        a.SetWords(c.words);
        a.SetPostcode(c.postcode);
        EXPECT_STREQ(a.Format().GetUTF8(), c.text);
        EXPECT_EQ(a.HasContent(), c.content) << c.text;
        EXPECT_EQ(a.HasHouseNumber(), c.number != -1);
    }
    CPostalAddress a;
    a.SetStreet("X");
    // Clear has to bring the number back to -1, not to 0, or a cleared address would seem to have
    // house number 0.
    a.Clear();
    EXPECT_FALSE(a.HasContent());
    EXPECT_EQ(a.GetHouseNumber(), -1);
}

// The expected values show the order of the work: the postcode is cut out, a leading number is
// taken, the rest is split at commas, and names are shortened.
TEST(CAddressParser, Parse)
{
    struct Case
    {
        const char* text;
        int32_t number;
        const char* postcode;
        const char* street;
        const char* words;
    };
    // In "62704-1234" the five digits become the postcode, and the hyphen turns into a blank
    // beside the one already there, hence "Chicago  1234" with two. Quotes and apostrophes vanish,
    // and empty parts between commas yield no words. "Islands" becomes "Iss" because the
    // replacement works inside the word and leaves its last letter. In the eleven-digit case the
    // first five digits are taken as a postcode and "678901" stays in the street.
    const Case cases[] = {
        // The replacements are not word-bounded: "Field", then "Spring".
        {"12 Main Street, Springfield, IL 62704", 12, "62704", "Main St", "SpgFld|IL"},
        {"10 Downing Street, London SW1A 2AA", 10, "SW1A 2AA", "Downing St", "London"},
        {"10 Downing Street, London SW1A   2aa", 10, "SW1A 2aa", "Downing St", "London"},
        {"5 Elm Avenue, Chicago 62704-1234", 5, "62704", "Elm Ave", "Chicago  1234"},
        {"12,Main St", 12, "", "Main St", ""},
        {"Main Street, Springfield", -1, "", "Main St", "SpgFld"},
        {"  7 Rue O'Connell, \"Paris\"", 7, "", "Rue OConnell", "Paris"},
        {"1 North Carolina Road, Arkansas", 1, "", "NC Rd", "AR"},
        {"Apt 4, Long Islands", -1, "", "Apt 4", "Long Iss"},
        {"", -1, "", "", ""},
        {" , , ", -1, "", "", ""},
        // Too many digits for a house number.
        {"12345678901 Long Road", -1, "12345", "678901 Long Rd", ""},
    };
    // One parser serves all the cases in turn, so a result must not depend on the text parsed
    // before it.
    CAddressParser parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const CPostalAddress a = parser.Parse(c.text);
        EXPECT_EQ(a.GetHouseNumber(), c.number);
        EXPECT_STREQ(a.GetPostcode().GetUTF8(), c.postcode);
        EXPECT_STREQ(a.GetStreet().GetUTF8(), c.street);
        EXPECT_EQ(Words(a), c.words);
    }
}

// FindPostcode does two things: it returns the code and cuts it out of the string passed to it.
// The blank before the code stays in the rest.
TEST(CAddressParser, PostcodeForms)
{
    struct Case
    {
        const char* text;
        const char* postcode;
        const char* rest;
    };
    const Case cases[] = {
        {"Ottawa K1A 0B1", "K1A 0B1", "Ottawa "}, // the UK form sees two runs, the Canadian form takes it
        {"Amsterdam 1012 AB", "1012 AB", "Amsterdam "},
        {"Wien 1010", "1010", "Wien "},
        {"Warszawa 00-950", "00-950", "Warszawa "},
        {"Praha 110 00", "110 00", "Praha "},
        {"Nowhere", "", "Nowhere"},
        // Any single letter-digit run counts as a UK postcode (with the blanks
        // after it).
        {"Route B4 East", "B4", "Route East"},
    };
    CAddressParser parser;
    for (const Case& c : cases)
    {
        // A fresh, changeable string for each case, because the call edits its argument.
        NString text = c.text;
        EXPECT_STREQ(parser.FindPostcode(text).GetUTF8(), c.postcode) << c.text;
        EXPECT_STREQ(text.GetUTF8(), c.rest) << c.text;
    }
    // The sector is a shortened code: "SW1A 2AA" gives "SW1A 2". A code with no second part, such
    // as "1010", comes back whole.
    EXPECT_STREQ(parser.GetPostcodeSector("SW1A 2AA").GetUTF8(), "SW1A 2");
    EXPECT_STREQ(parser.GetPostcodeSector("62704-1234").GetUTF8(), "62704-");
    EXPECT_STREQ(parser.GetPostcodeSector("1010").GetUTF8(), "1010");
    EXPECT_STREQ(parser.GetPostcodeSector("").GetUTF8(), "");
}

// The second argument holds the words sought in the first. They must occur as whole words and in
// the same order, but other words may stand between them, and case and abbreviation make no
// difference.
TEST(CAddressParser, MatchWordsTreatsWordsAsText)
{
    CAddressParser parser;
    EXPECT_TRUE(parser.MatchWords("Springfield Illinois", "SpgFld"));
    EXPECT_TRUE(parser.MatchWords("New Port Richey", "new richey"));
    EXPECT_FALSE(parser.MatchWords("Newport", "new"));
    EXPECT_FALSE(parser.MatchWords("Richey Port", "port richey"));

    // Pattern syntax in a typed word is plain text: no error, no match on
    // syntax, and no runaway backtracking.
    EXPECT_FALSE(parser.MatchWords("ab", "a.b"));
    EXPECT_TRUE(parser.MatchWords("O.K. Corral", "O.K"));
    EXPECT_FALSE(parser.MatchWords("a(b", "a(b c"));
    // A steady clock cannot jump when the system time is set, so the limit below measures real
    // elapsed time over both calls.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(parser.MatchWords(NString("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"), "(a+)+$"));
    // A matcher that retried each way of placing the repeated words before noticing that "b" is
    // absent would face a combinatorial number of attempts.
    EXPECT_FALSE(
        parser.MatchWords("a a a a a a a a a a a a a a a a a a a a a a a a", "a a a a a a a a a a a b"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A fraction of -1 means that the number is not on this side. Parity 1 accepts even numbers, 2 odd
// ones and 0 both.
TEST(CAddressParser, HouseNumberFractions)
{
    CAddressParser parser;
    struct Case
    {
        int32_t number;
        StreetRecord record;
        float fraction;
    };
    // In a list the fraction is index over count, so 4 at index 1 of three gives 1/3, and the last
    // entry gives 2/3 and not 1.
    StreetRecord list = Side("", {"x"}, 2);
    list.numbers = [] { return std::vector<int32_t>{2, 4, 6}; };
    // In a range the fraction is (number - first) / (last - first), which also works for
    // descending ranges: (50 - 100) / (2 - 100) is 50/98. A range of one number would divide by
    // zero and gives 0.5 instead. The case of -3 matters because -3 % 2 is -1 in C++, so a test
    // for a remainder of 1 would miss it.
    const Case cases[] = {
        {7, Side("", {"x"}, 1, 1, 2, 20), -1.0f},  // odd number on an even side
        {8, Side("", {"x"}, 1, 2, 1, 21), -1.0f},  // even number on an odd side
        {-3, Side("", {"x"}, 1, 1, -9, 9), -1.0f}, // negative odd numbers are odd too
        {5, Side("", {"x"}, 1, 0, 5, 5), 0.5f},
        {50, Side("", {"x"}, 1, 0, 100, 2), 50.0f / 98.0f},
        {2, Side("", {"x"}, 1, 0, 2, 12), 0.0f},
        {12, Side("", {"x"}, 1, 0, 2, 12), 1.0f},
        {14, Side("", {"x"}, 1, 0, 2, 12), -1.0f},
        {2, list, 0.0f},
        {4, list, 1.0f / 3.0f},
        {6, list, 2.0f / 3.0f},
        {8, list, -1.0f},
    };
    for (const Case& c : cases)
    {
        CPostalAddress a;
        a.SetHouseNumber(c.number);
        EXPECT_FLOAT_EQ(parser.GetHouseNumberFraction(a, c.record), c.fraction) << c.number;
    }
}

TEST(CAddressParser, MatchAddress)
{
    CAddressParser parser;
    StreetCandidate street;
    street.name = "Downing Street";
    // The first side holds the even numbers 2 to 12, the second the odd numbers 1 to 11, so the
    // parity of the returned side tells which one was chosen.
    street.firstSide = Side("SW1A 2AA", {"London", "Westminster"}, 1, 1, 2, 12);
    street.secondSide = Side("SW1A 2AB", {"London", "Westminster"}, 1, 2, 1, 11);

    CPostalAddress matched;
    StreetRecord side;
    EXPECT_TRUE(
        parser.MatchAddress(parser.Parse("10 Downing Street, London SW1A 2AA"), street, matched, side));
    // The match is described in the street's own words, with "Westminster" added although nobody
    // typed it, and the postcode is reduced to its first part.
    EXPECT_STREQ(matched.Format().GetUTF8(), "10 Downing Street, London, Westminster SW1A");
    EXPECT_EQ(side.parity, 1);

    // An odd number falls to the second side.
    EXPECT_TRUE(parser.MatchAddress(parser.Parse("11 Downing St, London"), street, matched, side));
    EXPECT_EQ(side.parity, 2);

    // Each of these fails for a different reason: another street name, a place neither side lists,
    // a number beyond both ranges, and an address with nothing in it.
    EXPECT_FALSE(parser.MatchAddress(parser.Parse("10 Baker Street, London"), street, matched, side));
    EXPECT_FALSE(parser.MatchAddress(parser.Parse("10 Downing Street, Leeds"), street, matched, side));
    EXPECT_FALSE(parser.MatchAddress(parser.Parse("14 Downing Street"), street, matched, side));
    EXPECT_FALSE(parser.MatchAddress(CPostalAddress(), street, matched, side));

    // A postcode alone matches through a side whose postcode it prefixes.
    EXPECT_TRUE(parser.MatchAddress(parser.Parse("SW1A"), street, matched, side));
    // Case is ignored, and the full code singles out the second side, as the first ends in 2AA.
    EXPECT_TRUE(parser.MatchAddress(parser.Parse("sw1a 2ab"), street, matched, side));
    EXPECT_EQ(side.parity, 2);

    // Sides that the address cannot tell apart: the second is not tried.
    StreetCandidate twin = street;
    twin.firstSide.postcode = "SW1A 2AB";
    twin.firstSide.words = {"Leeds"};
    twin.secondSide.words = {"Leeds"};
    EXPECT_FALSE(parser.MatchAddress(parser.Parse("Downing Street, London"), twin, matched, side));

    // No sides: the name decides.
    StreetCandidate bare;
    bare.name = "Downing Street";
    EXPECT_TRUE(parser.MatchAddress(parser.Parse("Downing St"), bare, matched, side));
}

TEST(CAddressParser, PositionsAlongTheStreet)
{
    CAddressParser parser;
    // The total length is 11, so the middle lies at 5.5: the first segment uses up 5, and the
    // remaining 0.5 leads from (3, 4) to (3, 4.5).
    const std::vector<NPoint64> line = {{0, 0}, {3, 4}, {3, 4}, {3, 10}}; // lengths 5, 0, 6
    CPostalAddress none;
    const NPoint64 mid = parser.InterpolatePosition(none, Side("", {"x"}), line);
    EXPECT_NEAR(mid.x, 3.0, 1e-12);
    EXPECT_NEAR(mid.y, 4.5, 1e-12);

    CPostalAddress a;
    a.SetHouseNumber(12);
    // Number 12 is the last of the range 2 to 12, so its fraction is 1 and the result must equal
    // the end point exactly.
    const NPoint64 end = parser.InterpolatePosition(a, Side("", {"x"}, 1, 0, 2, 12), line);
    EXPECT_EQ(end, NPoint64(3, 10));
    a.SetHouseNumber(99); // not on this side: the middle
    EXPECT_NEAR(parser.InterpolatePosition(a, Side("", {"x"}, 1, 0, 2, 12), line).y, 4.5, 1e-12);

    EXPECT_NEAR(PolylineLength(line, false), 11.0, 1e-12);
    EXPECT_NEAR(PolylineLength(line, true), 11.0, 1e-5);
    // The far end is reached whatever rounding does; a zero-length segment at
    // the target yields a real point.
    const std::vector<NPoint64> awkward = {{0.1, 0.1}, {0.2, 0.3}, {0.7, 0.1}, {0.7, 0.1}};
    EXPECT_EQ(PointAlongPolyline(awkward, 1.0), NPoint64(0.7, 0.1));
    // 5/11 of the length falls right on the doubled point, where dividing by the length of the
    // empty segment would give no valid number.
    EXPECT_EQ(PointAlongPolyline(line, 5.0 / 11.0), NPoint64(3, 4));
    // A single point makes no line and gives the default point, whereas two equal points give that
    // point.
    EXPECT_EQ(PointAlongPolyline({NPoint64(5, 5)}, 0.5), NPoint64());
    EXPECT_EQ(PointAlongPolyline({NPoint64(5, 5), NPoint64(5, 5)}, 0.5), NPoint64(5, 5));
}

TEST(CAddressParser, TablesPreparedOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so the vector never moves its strings while they are
    // written. Each thread writes to its own element, so no lock is needed.
    std::vector<std::string> results(8);
    for (size_t i = 0; i < results.size(); i++)
        threads.emplace_back(
            [&results, i]
            {
                CAddressParser parser;
                results[i] = parser.NormaliseText("North Dakota Highway").GetUTF8();
            });
    // The results may be read once all threads are joined, and a std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& t : threads)
        t.join();
    for (const std::string& r : results)
        EXPECT_EQ(r, "ND Hwy");
    // The doubled blank shrinks to one. Here "West" and "Virginia" are shortened separately,
    // unlike "North Dakota" above, which becomes one code.
    EXPECT_STREQ(CAddressParser().NormaliseWords("West  Virginia Street").GetUTF8(), "W VA St");
}
