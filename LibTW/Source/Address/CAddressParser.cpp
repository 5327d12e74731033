/*
 * Turns a typed address into a house number, a postcode, a street and further words, and compares
 * the result with streets from map data. Parse cuts the number and the postcode out of its own
 * copy of the text, abbreviates the rest and splits it at commas. MatchAddress checks that result
 * against a candidate's name and then its two sides, with the map text abbreviated the same way;
 * InterpolatePosition turns a number into a fraction of the polyline. The shared word tables must
 * be prepared before text is abbreviated, which the constructor sees to.
 */
#include "CAddressParser.h"

#include "NMathUtilities.h"
#include "NMutexLock.h"
#include "StLock.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A full name and the abbreviation written in its place. The last row of each table has an empty
// full name, which ends the loops over it, so new rows go before it. The tables are not const
// because the lower-case form is added at run time.
struct AddressWordEntry
{
    AddressWordEntry(const char* abbreviation_, const char* fullName_)
        : abbreviation(abbreviation_), fullName(fullName_)
    {
    }
    NString abbreviation;
    NString fullName;
    // The lower-case UTF-8 form of the full name, filled by PrepareTables.
    std::string lowerFullName;
};

// US states, the federal district and territories: abbreviation, full name.
AddressWordEntry USStateTable[] = {
    {"AL", "Alabama"},
    {"AK", "Alaska"},
    {"AS", "American Samoa"},
    {"AZ", "Arizona"},
    {"AR", "Arkansas"},
    {"CA", "California"},
    {"CO", "Colorado"},
    {"CT", "Connecticut"},
    {"DE", "Delaware"},
    {"DC", "District Of Columbia"},
    {"FM", "Fed. States Of Micronesia"},
    {"FL", "Florida"},
    {"GA", "Georgia"},
    {"GU", "Guam"},
    {"HI", "Hawaii"},
    {"ID", "Idaho"},
    {"IL", "Illinois"},
    {"IN", "Indiana"},
    {"IA", "Iowa"},
    {"KS", "Kansas"},
    {"KY", "Kentucky"},
    {"LA", "Louisiana"},
    {"ME", "Maine"},
    {"MH", "Marshall Islands"},
    {"MD", "Maryland"},
    {"MA", "Massachusetts"},
    {"MI", "Michigan"},
    {"MN", "Minnesota"},
    {"MS", "Mississippi"},
    {"MO", "Missouri"},
    {"MT", "Montana"},
    {"NE", "Nebraska"},
    {"NV", "Nevada"},
    {"NH", "New Hampshire"},
    {"NJ", "New Jersey"},
    {"NM", "New Mexico"},
    {"NY", "New York"},
    {"NC", "North Carolina"},
    {"ND", "North Dakota"},
    {"MP", "Northern Mariana Islands"},
    {"OH", "Ohio"},
    {"OK", "Oklahoma"},
    {"OR", "Oregon"},
    {"PW", "Palau"},
    {"PA", "Pennsylvania"},
    {"PR", "Puerto Rico"},
    {"RI", "Rhode Island"},
    {"SC", "South Carolina"},
    {"SD", "South Dakota"},
    {"TN", "Tennessee"},
    {"TX", "Texas"},
    {"UT", "Utah"},
    {"VT", "Vermont"},
    {"VI", "Virgin Islands"},
    {"VA", "Virginia"},
    {"WA", "Washington"},
    {"WV", "West Virginia"},
    {"WI", "Wisconsin"},
    {"WY", "Wyoming"},
    {"", ""},
};

// Street types, unit designators and compass words, in replacement order.
AddressWordEntry StreetTypeTable[] = {
    {"Aly", "Alley"},
    {"Anx", "Annex"},
    {"Apt", "Apartment"},
    {"Arc", "Arcade"},
    {"Ave", "Avenue"},
    {"Bch", "Beach"},
    {"Bg", "Burg"},
    {"Bgs", "Burgs"},
    {"Bldg", "Building"},
    {"Blf", "Bluff"},
    {"Blfs", "Bluffs"},
    {"Blvd", "Boulevard"},
    {"Bnd", "Bend"},
    {"Br", "Branch"},
    {"Brg", "Bridge"},
    {"Brk", "Brook"},
    {"Brks", "Brooks"},
    {"Bsmt", "Basement"},
    {"Btm", "Bottom"},
    {"Byp", "Bypass"},
    {"Byu", "Bayoo"},
    {"Cir", "Circle"},
    {"Cirs", "Circles"},
    {"Clb", "Club"},
    {"Clf", "Cliff"},
    {"Clfs", "Cliffs"},
    {"Cmn", "Common"},
    {"Cor", "Corner"},
    {"Cors", "Corners"},
    {"Cp", "Camp"},
    {"Cpe", "Cape"},
    {"Cres", "Crescent"},
    {"Crk", "Creek"},
    {"Crse", "Course"},
    {"Crst", "Crest"},
    {"Cswy", "Causeway"},
    {"Ct", "Court"},
    {"Ctr", "Center"},
    {"Ctrs", "Centers"},
    {"Cts", "Courts"},
    {"Curv", "Curve"},
    {"Cv", "Cove"},
    {"Cvs", "Coves"},
    {"Cyn", "Canyon"},
    {"Dept", "Department"},
    {"Dl", "Dale"},
    {"Dm", "Dam"},
    {"Dr", "Drive"},
    {"Drs", "Drives"},
    {"Dv", "Divide"},
    {"E", "East"},
    {"Est", "Estate"},
    {"Ests", "Estates"},
    {"Expy", "Expressway"},
    {"Ext", "Extension"},
    {"Exts", "Extensions"},
    {"Fl", "Floor"},
    {"Fld", "Field"},
    {"Flds", "Fields"},
    {"Fls", "Falls"},
    {"Flt", "Flat"},
    {"Flts", "Flats"},
    {"Frd", "Ford"},
    {"Frds", "Fords"},
    {"Frg", "Forge"},
    {"Frgs", "Forges"},
    {"Frk", "Fork"},
    {"Frks", "Forks"},
    {"Frnt", "Front"},
    {"Frst", "Forest"},
    {"Fry", "Ferry"},
    {"Ft", "Fort"},
    {"Fwy", "Freeway"},
    {"Gdn", "Garden"},
    {"Gdns", "Gardens"},
    {"Gln", "Glen"},
    {"Glns", "Glens"},
    {"Grn", "Green"},
    {"Grns", "Greens"},
    {"Grv", "Grove"},
    {"Grvs", "Groves"},
    {"Gtwy", "Gateway"},
    {"Hbr", "Harbor"},
    {"Hbrs", "Harbors"},
    {"Hl", "Hill"},
    {"Hls", "Hills"},
    {"Hngr", "Hangar"},
    {"Holw", "Hollow"},
    {"Hts", "Heights"},
    {"Hvn", "Haven"},
    {"Hwy", "Highway"},
    {"Inlt", "Inlet"},
    {"Is", "Island"},
    {"Iss", "Islands"},
    {"Jct", "Junction"},
    {"Jcts", "Junctions"},
    {"Knl", "Knoll"},
    {"Knls", "Knolls"},
    {"Ky", "Key"},
    {"Kys", "Keys"},
    {"Lbby", "Lobby"},
    {"Lck", "Lock"},
    {"Lcks", "Locks"},
    {"Ldg", "Lodge"},
    {"Lf", "Loaf"},
    {"Lgt", "Light"},
    {"Lgts", "Lights"},
    {"Lk", "Lake"},
    {"Lks", "Lakes"},
    {"Ln", "Lane"},
    {"Lndg", "Landing"},
    {"Lowr", "Lower"},
    {"Mdw", "Meadow"},
    {"Mdws", "Meadows"},
    {"Ml", "Mill"},
    {"Mls", "Mills"},
    {"Mnr", "Manor"},
    {"Mnrs", "Manors"},
    {"Msn", "Mission"},
    {"Mt", "Mount"},
    {"Mtn", "Mountain"},
    {"Mtns", "Mountains"},
    {"Mtwy", "Motorway"},
    {"N", "North"},
    {"Nck", "Neck"},
    {"Ofc", "Office"},
    {"Opas", "Overpass"},
    {"Orch", "Orchard"},
    {"Park", "Parks"},
    {"Pass", "Pass"},
    {"Path", "Path"},
    {"Ph", "Penthouse"},
    {"Pkwy", "Parkway"},
    {"Pkwy", "Parkways"},
    {"Pl", "Place"},
    {"Pln", "Plain"},
    {"Plns", "Plains"},
    {"Plz", "Plaza"},
    {"Pne", "Pine"},
    {"Pnes", "Pines"},
    {"Pr", "Prairie"},
    {"Prt", "Port"},
    {"Prts", "Ports"},
    {"Psge", "Passage"},
    {"Pt", "Point"},
    {"Pts", "Points"},
    {"Radl", "Radial"},
    {"Ramp", "Ramp"},
    {"Rd", "Road"},
    {"Rdg", "Ridge"},
    {"Rdgs", "Ridges"},
    {"Rds", "Roads"},
    {"Riv", "River"},
    {"Rm", "Room"},
    {"Rnch", "Ranch"},
    {"Row", "Row"},
    {"Rpd", "Rapid"},
    {"Rpds", "Rapids"},
    {"Rst", "Rest"},
    {"Rte", "Route"},
    {"S", "South"},
    {"Shl", "Shoal"},
    {"Shls", "Shoals"},
    {"Shr", "Shore"},
    {"Shrs", "Shores"},
    {"Skwy", "Skyway"},
    {"Smt", "Summit"},
    {"Spc", "Space"},
    {"Spg", "Spring"},
    {"Spgs", "Springs"},
    {"Spur", "Spurs"},
    {"Sq", "Square"},
    {"Sqs", "Squares"},
    {"St", "Saint"},
    {"St", "Street"},
    {"Sta", "Station"},
    {"Ste", "Suite"},
    {"Stra", "Stravenue"},
    {"Strm", "Stream"},
    {"Sts", "Streets"},
    {"Ter", "Terrace"},
    {"Tpke", "Turnpike"},
    {"Trak", "Track"},
    {"Trce", "Trace"},
    {"Trfy", "Trafficway"},
    {"Trl", "Trail"},
    {"Trlr", "Trailer"},
    {"Trwy", "Throughway"},
    {"Tunl", "Tunnel"},
    {"Un", "Union"},
    {"Uns", "Unions"},
    {"Upas", "Underpass"},
    {"Uppr", "Upper"},
    {"Via", "Viaduct"},
    {"Vis", "Vista"},
    {"Vl", "Ville"},
    {"Vlg", "Village"},
    {"Vlgs", "Villages"},
    {"Vly", "Valley"},
    {"Vlys", "Valleys"},
    {"Vw", "View"},
    {"Vws", "Views"},
    {"W", "West"},
    {"Walk", "Walks"},
    {"Wl", "Well"},
    {"Wls", "Wells"},
    {"Xing", "Crossing"},
    {"Xrd", "Crossroad"},
    {"", ""},
};

// Set once both tables and gLowerTable are complete. A thread that reads true with acquire order
// may use them without a lock, as nothing changes them afterwards.
std::atomic<bool> gTablesPrepared{false};
uint8_t gLowerTable[256];

// Works byte by byte, so a plain byte search can look for lowerFullName in the result. It reads
// gLowerTable, which must be filled first.
std::string GetLowerBytes(const char* text)
{
    std::string lower(text);
    // Indexed through uint8_t, since a plain char may be signed and a UTF-8 byte above 0x7F would
    // give a negative index.
    for (char& c : lower)
        c = char(gLowerTable[uint8_t(c)]);
    return lower;
}

// Replaces every occurrence of each full name, in table order, by its
// abbreviation, ignoring case. The replacements are not bounded by words and
// each one changes the text that later entries see.
void AbbreviateWords(NString& text, const AddressWordEntry* table)
{
    // The lowered copy lets the loop pass over names that do not occur without calling ReplaceAll.
    std::string lower = GetLowerBytes(text.GetUTF8());
    for (const AddressWordEntry* entry = table; !entry->fullName.IsEmpty(); entry++)
    {
        if (lower.find(entry->lowerFullName) == std::string::npos)
            continue;
        text.ReplaceAll(entry->fullName, entry->abbreviation, kNStringNoCase);
        // Taken again because the old copy no longer agrees with the text: the Virginia row turns
        // "West Virginia" into "West VA", and the later West Virginia row must then find nothing.
        lower = GetLowerBytes(text.GetUTF8());
    }
}

// The word as literal pattern text: every ASCII character that is neither a
// letter, a digit nor a blank gets a backslash, so nothing typed by the user
// acts as pattern syntax.
NString EscapePatternText(const NString& word)
{
    std::string escaped;
    for (const char* p = word.GetUTF8(); *p != 0; p++)
    {
        const uint8_t c = uint8_t(*p);
        // Bytes of multi-byte UTF-8 characters pass through whole, and isalnum sees only 0 to 127.
        // Blanks stay bare because MatchWords replaces them later; after a backslash, that
        // replacement would read as a literal backslash and a letter b instead of a word boundary.
        if (c < 0x80 && !std::isalnum(c) && c != ' ')
            escaped += '\\';
        escaped += char(c);
    }
    return NString(escaped.data(), NIndex(escaped.size()), kNStringEncodingUTF8);
}

// A negative location marks a group that took no part in the match. A present range can still be
// empty, so some callers test IsEmpty as well.
bool IsPresent(const NRange& range) { return range.GetLocation() >= 0; }

constexpr NStringFlags kPattern = kNStringPattern;
constexpr NStringFlags kPatternNoCase = kNStringPattern | kNStringNoCase;
} // namespace

CAddressParser::CAddressParser() { PrepareTables(); }

// Does its work once, however many parsers are made and on whichever threads. The first check
// avoids the lock when the tables are ready; the second stops a thread that waited for the lock
// from filling them again.
void CAddressParser::PrepareTables()
{
    if (gTablesPrepared.load(std::memory_order_acquire))
        return;
    static NMutexLock lock;
    StLock guard(lock);
    // Relaxed order is enough here, since taking the lock already makes the previous holder's
    // writes visible.
    if (gTablesPrepared.load(std::memory_order_relaxed))
        return;
    // Must come before the loops below, which lower the names through this table. Bytes from 0x80
    // up map to themselves, which keeps UTF-8 sequences intact.
    for (int c = 0; c < 256; c++)
        gLowerTable[c] = uint8_t(c < 0x80 ? std::tolower(c) : c);
    for (AddressWordEntry* entry = USStateTable; !entry->fullName.IsEmpty(); entry++)
        entry->lowerFullName = GetLowerBytes(entry->fullName.GetUTF8());
    for (AddressWordEntry* entry = StreetTypeTable; !entry->fullName.IsEmpty(); entry++)
        entry->lowerFullName = GetLowerBytes(entry->fullName.GetUTF8());
    // Stored last and with release order, so a thread that sees true also sees the table writes
    // above.
    gTablesPrepared.store(true, std::memory_order_release);
}

// Takes a number only at the start of the text and only when a blank or comma follows: "10 Downing
// St" gives 10 and leaves "Downing St", while "221B Baker St" gives -1. The text is unchanged
// whenever -1 is returned.
int32_t CAddressParser::FindHouseNumber(NString& text) const
{
    const NRangeList found = text.FindAll("^\\s*(\\d+)[\\s,]", kPatternNoCase);
    if (found.size() < 2 || !IsPresent(found[0]) || !IsPresent(found[1]))
        return -1;
    // More than nine digits is no house number (and would not fit).
    const NString digits = text.GetString(found[1]);
    if (digits.GetSize() > 9)
        return -1;
    // Removes the leading blanks and the separator along with the digits. The digits were copied
    // out first because the ranges refer to the text as it was before this call.
    text.Remove(found[0]);
    return int32_t(strtol(digits.GetUTF8(), nullptr, 10));
}

// Cuts the postcode out of the text, or returns an empty string and leaves the text alone. The
// patterns have no word boundaries and match anywhere, so a run of five digits in any position
// satisfies the first form.
NString CAddressParser::FindPostcode(NString& text) const
{
    struct Form
    {
        const char* pattern;
        NStringFlags flags;
        bool uk;
    };
    // Tried in order, the first match wins. The longer forms at the end can
    // only match where their shorter prefixes above have already failed, so
    // in practice they never do: a ZIP+4 code yields its five-digit part.
    static const Form kForms[] = {
        {"\\d{5}", kPattern, false},
        {"([a-z]{1,2}\\d{1,2}[a-z]?)\\s*(\\d[a-z]{2})?", kPatternNoCase, true},
        {"[a-z]\\d[a-z] \\d[a-z]\\d", kPatternNoCase, false},
        {"\\d{4} [a-z]{2}", kPatternNoCase, false},
        {"\\d{4}", kPattern, false},
        {"\\d{2}-\\d{3}", kPattern, false},
        {"\\d{3} \\d{2}", kPattern, false},
        {"\\d{5}-\\d{4}", kPattern, false},
        {"\\d{6}", kPattern, false},
        {"\\d{7}", kPattern, false},
        {"\\d{4}-\\d{3}", kPattern, false},
    };
    for (const Form& form : kForms)
    {
        if (form.uk)
        {
            // Counts only when there is exactly one match.
            const NRangeList found = text.FindAll(form.pattern, form.flags);
            // Each match adds three ranges: the whole and its two groups. In "K1A 0B1" this form
            // matches "K1A " and then "B1", which makes six ranges, so the loop moves on to the
            // next form, which takes the full code.
            if (found.size() != 3 || !IsPresent(found[1]))
                continue;
            NString postcode = text.GetString(found[1]);
            // The second half is optional. Joining with one blank brings "SW1A2AA" to "SW1A 2AA",
            // the spacing that the district and sector patterns need.
            if (IsPresent(found[2]))
            {
                postcode += " ";
                postcode += text.GetString(found[2]);
            }
            text.Remove(found[0]);
            return postcode;
        }
        const NRange found = text.Find(form.pattern, form.flags);
        if (IsPresent(found) && !found.IsEmpty())
        {
            NString postcode = text.GetString(found);
            text.Remove(found);
            return postcode;
        }
    }
    return NString();
}

// Gives the form in which addresses and map names are compared, so both must pass through it:
// "Oxford Street" becomes "OxFrd St". Commas are kept because Parse splits on them afterwards.
NString CAddressParser::NormaliseText(const NString& input) const
{
    NString text = input;
    text.ReplaceAll("-", " ");
    text.ReplaceAll("'", "");
    text.ReplaceAll("\"", "");
    text.Trim();
    if (!text.IsEmpty())
    {
        // States go first: "Rhode Island" becomes "RI" here, whereas the street table would make
        // it "Rhode Is" and the state would no longer be found.
        AbbreviateWords(text, USStateTable);
        AbbreviateWords(text, StreetTypeTable);
    }
    return text;
}

// From "350 Fifth Avenue, New York, NY 10118" come the number 350, the postcode "10118", the
// street "Fifth Ave" and the words "NY" and "NY".
CPostalAddress CAddressParser::Parse(const NString& input) const
{
    CPostalAddress address;
    if (input.IsEmpty())
        return address;

    NString text = input;
    // The order matters. The house number leaves first so that five leading digits are not taken
    // for a postcode, and the postcode leaves before NormaliseText, which would turn the hyphen of
    // "00-950" into a blank and hide it from its pattern.
    address.SetHouseNumber(FindHouseNumber(text));
    address.SetPostcode(FindPostcode(text));

    NStringList parts;
    for (NString part : NormaliseText(text).Split(","))
    {
        part.Trim();
        // A postcode cut from between two commas leaves an empty part, which is dropped here.
        if (!part.IsEmpty())
            parts.push_back(part);
    }
    if (!parts.empty())
    {
        // The first part left is taken as the street whatever it holds: "London" alone gives the
        // street "London" and no words.
        address.SetStreet(parts.front());
        parts.erase(parts.begin());
    }
    address.SetWords(parts);
    return address;
}

// True when the words occur whole and in order, with anything between them. Only the text is
// normalised here, so word must already be in that form, as the parts from Parse are. The word
// "OxFrd St" is found in "Oxford High Street".
bool CAddressParser::MatchWords(const NString& text, const NString& word) const
{
    NString pattern = "\\b";
    pattern += EscapePatternText(word);
    pattern += "\\b";
    // Done after the escaping, so that the syntax inserted here keeps its meaning.
    pattern.ReplaceAll(" ", "\\b.*\\b");
    return NormaliseText(text).Contains(pattern, kPatternNoCase);
}

// Measures how far along the side the number lies. Callers deal with numberKind 0 beforehand, as
// it would be treated as a list here.
float CAddressParser::GetHouseNumberFraction(const CPostalAddress& address, const StreetRecord& record) const
{
    const int32_t n = address.GetHouseNumber();
    const bool odd = (n % 2) != 0;
    if ((record.parity == 1 && odd) || (record.parity == 2 && !odd))
        return -1.0f;

    if (record.numberKind == 1)
    {
        const int32_t lo = std::min(record.first, record.last);
        const int32_t hi = std::max(record.first, record.last);
        if (n < lo || n > hi)
            return -1.0f;
        // A single number has no extent, and the division below would be 0 / 0, so it sits in the
        // middle.
        if (lo == hi)
            return 0.5f;
        // The distance is taken from first, not from lo, because a range may run downwards: 4 in 2
        // to 10 gives 2 / 8 = 0.25, and 4 in 10 to 2 gives 6 / 8 = 0.75. Subtracting as double
        // avoids integer overflow.
        return float(std::fabs(double(n) - double(record.first)) / (double(hi) - double(lo)));
    }

    // Calling an empty std::function throws, so it counts as an empty list. The result is index
    // over size: 8 in {2, 4, 8, 10} gives 2 / 4 = 0.5, and a repeated number counts at its first
    // place.
    const std::vector<int32_t> numbers = record.numbers ? record.numbers() : std::vector<int32_t>();
    for (size_t i = 0; i < numbers.size(); i++)
        if (numbers[i] == n)
            return float(double(i) / double(numbers.size()));
    return -1.0f;
}

// Tests only what the address contains, and fails at once for a record without words. The output
// is written only on success.
bool CAddressParser::MatchStreetRecord(const CPostalAddress& address, const StreetRecord& record,
                                       StreetRecord& matched) const
{
    if (record.words.empty())
        return false;

    if (address.HasPostcode())
    {
        if (record.postcode.IsEmpty())
            return false;
        // The shorter code must begin the longer one, whichever side it comes from, so partial
        // codes match: "SW1A" fits "SW1A 2AA", but "SW1A 1" does not.
        const NString& a = address.GetPostcode();
        const NString& b = record.postcode;
        const NString& shorter = a.GetSize() <= b.GetSize() ? a : b;
        const NString& longer = a.GetSize() <= b.GetSize() ? b : a;
        if (!longer.StartsWith(shorter, kNStringNoCase))
            return false;
    }

    if (address.HasWords())
    {
        const NString text = NString::Join(record.words, " ", true);
        for (const NString& word : address.GetWords())
            if (!MatchWords(text, word))
                return false;
    }

    if (address.HasHouseNumber())
    {
        if (record.numberKind == 0)
            return false;
        const float fraction = GetHouseNumberFraction(address, record);
        // Written as a negated range so that NaN fails too, along with the -1 for a number not on
        // this side.
        if (!(fraction >= 0.0f && fraction <= 1.0f))
            return false;
    }

    matched = record;
    return true;
}

// An address without a street needs a postcode to be compared at all. When neither side is
// present, postcode, words and number go unchecked and matchedSide keeps what the caller passed
// in, which then supplies the postcode and words of the result.
bool CAddressParser::MatchAddress(const CPostalAddress& address, const StreetCandidate& candidate,
                                  CPostalAddress& matched, StreetRecord& matchedSide) const
{
    if (address.HasStreet())
    {
        if (!MatchWords(candidate.name, address.GetStreet()))
            return false;
    }
    else if (!address.HasPostcode())
        return false;

    const StreetRecord& first = candidate.firstSide;
    const StreetRecord& second = candidate.secondSide;
    bool match;
    if (!first.present && !second.present)
        match = true;
    else if (first.present && MatchStreetRecord(address, first, matchedSide))
        match = true;
    else if (!second.present)
        match = false;
    else if (first.present && !address.HasHouseNumber() &&
             (!address.HasPostcode() || first.postcode == second.postcode) &&
             NString::Join(first.words, " ") == NString::Join(second.words, " "))
        // The second side could not tell anything the first did not.
        match = false;
    else
        match = MatchStreetRecord(address, second, matchedSide);

    if (match)
    {
        // A failed call leaves matched as it was. The address is read after Clear, so it must be a
        // different object.
        matched.Clear();
        matched.SetHouseNumber(address.GetHouseNumber());
        matched.SetStreet(candidate.name);
        matched.SetPostcode(GetPostcodeDistrict(matchedSide));
        matched.SetWords(matchedSide.words);
    }
    return match;
}

// Cuts "SW1A 2AA" to "SW1A". The pattern needs the blank, so "SW1A" alone or "90210" comes back
// whole.
NString CAddressParser::GetPostcodeDistrict(const StreetRecord& record) const
{
    NString postcode = record.postcode;
    if (!postcode.IsEmpty())
    {
        const NRangeList found = postcode.FindAll("([a-z]{1,2}\\d{1,2}[a-z]?) \\d[a-z]*", kPatternNoCase);
        if (found.size() == 2 && IsPresent(found[1]) && !found[1].IsEmpty())
            postcode = postcode.GetString(found[1]);
    }
    return postcode;
}

NString CAddressParser::GetPostcodeSector(const NString& postcode) const
{
    if (postcode.IsEmpty())
        return postcode;
    // Short codes need the pattern: "M1 1AE" has just six characters, so the fallback would keep
    // all of it, where the pattern gives "M1 1".
    const NRangeList found = postcode.FindAll("([a-z]{1,2}\\d{1,2}[a-z]? \\d)[a-z]{2}", kPatternNoCase);
    if (found.size() == 2 && IsPresent(found[1]) && !found[1].IsEmpty())
        return postcode.GetString(found[1]);
    return postcode.GetLeft(6);
}

// A missing number, a side without numbers and a number not on the side all lead to 0.5, the
// middle. The fraction counts from the first point, so the polyline must run the same way as the
// side's numbers.
NPoint64 CAddressParser::InterpolatePosition(const CPostalAddress& address, const StreetRecord& side,
                                             const std::vector<NPoint64>& polyline) const
{
    double fraction = 0.5;
    if (address.HasHouseNumber() && side.numberKind != 0)
        fraction = GetHouseNumberFraction(address, side);
    if (fraction < 0.0 || fraction > 1.0)
        fraction = 0.5;
    return PointAlongPolyline(polyline, fraction);
}

// Normalises each blank-separated piece alone, so names of several words are not abbreviated: "New
// York Avenue" becomes "New York Ave", where NormaliseText gives "NY Ave".
NString CAddressParser::NormaliseWords(const NString& text) const
{
    NStringList pieces;
    for (const NString& piece : text.Split(" "))
        pieces.push_back(NormaliseText(piece));
    return NString::Join(pieces, " ", true);
}

double PolylineLength(const std::vector<NPoint64>& points, bool fast)
{
    double total = 0.0;
    // Starting at 1 gives a length of 0 for no points or one, with no size() - 1 to wrap round.
    for (size_t i = 1; i < points.size(); i++)
    {
        const double squared = points[i].DistanceSquared(points[i - 1]);
        total += fast ? double(NMathUtilities::Sqrt(float(squared))) : std::sqrt(squared);
    }
    return total;
}

// For (0, 0), (3, 0), (3, 4) and a fraction of 0.5 the target is 3.5. The first segment ends at 3,
// so the second gives t = 0.5 / 4 = 0.125 and the point (3, 0.5).
NPoint64 PointAlongPolyline(const std::vector<NPoint64>& points, double fraction)
{
    if (points.size() < 2)
        return NPoint64();
    // The target comes from the same double lengths as the walk, so a
    // fraction of 1 ends on the last point rather than beyond the walk.
    const double target = PolylineLength(points, false) * fraction;
    double sum = 0.0;
    for (size_t i = 1; i < points.size(); i++)
    {
        const NPoint64& a = points[i - 1];
        const NPoint64& b = points[i];
        const double length = std::sqrt(b.DistanceSquared(a));
        // Repeated points make a segment of no length, which would divide by zero below.
        if (length <= 0.0)
            continue;
        if (sum + length >= target)
        {
            // The clamp keeps a negative fraction at the start of the segment.
            const double t = std::clamp((target - sum) / length, 0.0, 1.0);
            return NPoint64(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
        sum += length;
    }
    // Reached when the fraction is above 1 or when all the points coincide.
    return points.back();
}
