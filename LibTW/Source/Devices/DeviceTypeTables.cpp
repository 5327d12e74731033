/*
 * Maps what a unit reports about itself to a catalogue type number, using constant tables that are
 * built on first use. Garmin disks are looked up by a part number packed into an integer and then,
 * for some, by exact description; TomTom disks go by exact model text, and Garmin USB units by
 * product number and, for some, a text within the description. A lookup that finds nothing gives
 * the general type of its family, so callers get a usable number for unknown units too.
 */
#include "DeviceTypeTables.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
struct NamedType
{
    const char* name; // null: any description
    int32_t type;
};

// The types are tried in order and the first match wins, so an entry with a null name has to be
// the last of its row.
struct PartRow
{
    const char* partNumber;
    std::vector<NamedType> types;
};

// Part numbers in the units' own text form; a row with names needs an exact
// description.
const std::vector<PartRow>& GetGarminDiskRows()
{
    static const std::vector<PartRow> rows = {
        {"006-B0404-00", {{nullptr, 20089}}},
        {"006-B0412-00", {{nullptr, 20089}}},
        {"006-B0481-00", {{nullptr, 20089}}},
        {"006-B0520-00", {{nullptr, 20089}}},
        {"006-B0539-00", {{nullptr, 20089}}},
        {"006-B0566-00", {{nullptr, 20089}}},
        {"006-B0743-00", {{nullptr, 20089}}},
        {"006-B1036-00", {{nullptr, 20089}}},
        {"006-B0476-00", {{nullptr, 20063}}},
        {"006-B0580-00", {{"zumo 450", 20092}, {"zumo 550", 20093}}},
        {"006-B0596-00", {{nullptr, 20121}}},
        {"006-B0625-00", {{nullptr, 20103}}},
        {"006-B0660-00", {{nullptr, 20062}}},
        {"006-B0661-00", {{nullptr, 20100}}},
        {"006-B0723-00", {{nullptr, 20120}}},
        {"006-B0726-00", {{nullptr, 20106}}},
        {"006-B0754-00", {{nullptr, 20122}}},
        {"006-B0795-00", {{"Oregon 300", 20110}, {"Oregon 400t", 20096}}},
        {"006-B0827-00", {{nullptr, 20105}}},
        {"006-B0851-00", {{nullptr, 20104}}},
        {"006-B0870-00", {{"n\xC3\xBCvi 765", 20095}}},
        {"006-B0896-00",
         {{"Oregon 450", 20111}, {"Oregon 450t", 20097}, {"Oregon 550", 20098}, {"Oregon 550t", 20128}}},
        {"006-B0924-00", {{nullptr, 20099}}},
        {"006-B0960-00", {{"Dakota 10", 20101}, {"Dakota 20", 20102}}},
        {"006-B0972-00",
         {{"n\xC3\xBCvi 1300", 20123},
          {"n\xC3\xBCvi 1390", 20125},
          {"n\xC3\xBCvi 1440", 20107},
          {"n\xC3\xBCvi 1450", 20126},
          {"n\xC3\xBCvi 1490", 20108}}},
        {"006-B1020-00", {{nullptr, 20112}}},
        {"006-B1101-00", {{nullptr, 20109}}},
        {"006-B1104-00", {{nullptr, 20124}}},
        {"006-B1113-00", {{"GPSMAP 62", 20115}, {"GPSMAP 62s", 20094}, {"GPSMAP 62st", 20116}}},
        {"006-B1132-00", {{nullptr, 20127}}},
        {"006-B1275-00", {{"Montana 600", 20117}, {"Montana 650", 20118}, {"Montana 650t", 20119}}},
    };
    return rows;
}

// The rows keyed by the number their text reads as.
const std::map<int64_t, const PartRow*>& GetGarminDiskTable()
{
    // Holds pointers into the static rows, which stay valid because that vector is const and never
    // reallocates. Keys come from the same parser that callers use for a unit's text, so both
    // sides agree on the packing. Two rows with the same part number would leave only the later
    // one reachable.
    static const std::map<int64_t, const PartRow*> table = []
    {
        std::map<int64_t, const PartRow*> built;
        for (const PartRow& row : GetGarminDiskRows())
            built[ParseGarminPartNumber(row.partNumber)] = &row;
        return built;
    }();
    return table;
}
} // namespace

int64_t ParseGarminPartNumber(const NString& text)
{
    // Eight hexadecimal digits are 32 bits, which unsigned long holds on every platform.
    unsigned long first = 0, second = 0, third = 0;
    // Text after the third field is ignored. The 0 for unreadable text matches no row, since they
    // all begin with 006, so such a unit ends up with the general disk type.
    if (sscanf(text.GetUTF8(), "%8lx-%8lx-%8lx", &first, &second, &third) != 3)
        return 0;
    // "006-B0404-00" gives 0x60000000 | 0x0B040400 | 0 = 0x6B040400. The shifts leave 8 bits for
    // the third field and 20 for the second, so fields of two and five digits do not overlap.
    // Changing them changes every key, and any part number held as an integer elsewhere would no
    // longer match.
    uint64_t value = (uint64_t(first) << 28) | (uint64_t(second) << 8) | uint64_t(third);
    return int64_t(value);
}

int32_t GetGarminDiskType(int64_t partNumber, const NString& description)
{
    const auto& table = GetGarminDiskTable();
    auto found = table.find(partNumber);
    // The general type 20089 is also the listed type of several rows, so that result does not show
    // whether the part number was known.
    if (found == table.end())
        return kDeviceTypeGarminDisk;
    // Names are compared byte by byte as UTF-8, which is why the table spells the accented letter
    // as its two bytes. For 006-B0580-00, "zumo 550" gives 20093, but "Zumo 550" matches neither
    // entry and falls through to the general type.
    std::string text = description.GetUTF8();
    for (const NamedType& entry : found->second->types)
        if (entry.name == nullptr || text == entry.name)
            return entry.type;
    return kDeviceTypeGarminDisk;
}

int32_t GetTomTomDiskType(const NString& model)
{
    static const std::map<std::string, int32_t> table = {
        {"GO 500", 30002},
        {"GO 710", 30008},
        {"GO 720", 30007},
        {"GO 730", 30009},
        {"GO 740 LIVE", 30010},
        {"GO 750 LIVE", 30011},
        {"GO 910", 30003},
        {"GO 920", 30012},
        {"ONE", 30001},
        {"RIDER", 30004},
        {"XL LIVE IQ Routes Edition", 30013},
        {"ONE XXL IQ Routes", 30014},
    };
    // The whole text must match, including case: "GO 740 LIVE" gives 30010, while "GO 740" gives
    // the general 30005, which no row uses.
    auto found = table.find(model.GetUTF8());
    return found != table.end() ? found->second : kDeviceTypeTomTomDisk;
}

int32_t GetGarminUSBType(int32_t model, const NString& description)
{
    // Products whose type depends on the description: the first text it
    // contains decides, else the fallback.
    struct Choice
    {
        const char* contains;
        int32_t type;
    };
    // Each list ends with a null entry, which matches any description; it must stay last, as
    // entries after it would never be reached.
    static const std::map<int32_t, std::vector<Choice>> chosen = {
        {291, {{"GPSMap60CS", 20045}, {"GPSMap76CS", 20049}, {nullptr, kDeviceTypeGarminUSB}}},
        {292,
         {{"GPSMap60CSX", 20046},
          {"GPSMap60CX", 20047},
          {"GPSMap76CSX", 20050},
          {nullptr, kDeviceTypeGarminUSB}}},
        {484, {{"Forerunner205", 20023}, {"Forerunner305", 20025}, {nullptr, kDeviceTypeGarminUSB}}},
        {694, {{"eTrex Vista HCx", 20021}, {nullptr, 20011}}},
    };
    // Products with one type whatever the description says. None of them is also in the table
    // above, which is consulted first and would hide it.
    static const std::map<int32_t, int32_t> fixed = {
        {210, 20073}, {231, 20064}, {260, 20057}, {273, 20037}, {283, 20024}, {285, 20055}, {289, 20114},
        {315, 20018}, {381, 20071}, {382, 20082}, {404, 20076}, {421, 20019}, {450, 20003}, {463, 20065},
        {481, 20084}, {520, 20001}, {577, 20072}, {695, 20021}, {786, 20016}, {811, 20113},
    };
    auto choices = chosen.find(model);
    if (choices != chosen.end())
    {
        // The caller in the USB device passes the unit's whole listing line, hence a search within
        // the text rather than a comparison. Product 292 with "GPSMap60CX" in its line fails the
        // first entry, matches the second and gives 20047. Because of the closing null entry, this
        // loop returns for every product that has a list.
        for (const Choice& choice : choices->second)
            if (choice.contains == nullptr || description.Contains(NString(choice.contains)))
                return choice.type;
    }
    auto found = fixed.find(model);
    return found != fixed.end() ? found->second : kDeviceTypeGarminUSB;
}
