/*
 * Pins down the lookups that turn a part number, a USB model number or a description into a
 * numeric device type. Each table row is one lookup, and several rows differ from a known one by a
 * single detail to show where matching stops and the fallback type begins.
 */
#include "DeviceTypeTables.h"

#include <gtest/gtest.h>

TEST(DeviceTypeTables, GarminPartNumbersReadAsThreeHexFields)
{
    struct Case
    {
        const char* text;
        int64_t value;
    };
    // The fields are shifted by 28, 8 and 0 bits and combined with OR, so "006-B1275-0A" gives
    // 0x6B12750A. Oversized fields overlap: the row of all Fs gives 0x0FFFFFFFFFFFFFFF. A missing
    // field or one that is not hex gives 0.
    const Case cases[] = {
        {"006-B0404-00", (int64_t(0x6) << 28) | (int64_t(0xB0404) << 8)},
        {"006-B1275-0A", (int64_t(0x6) << 28) | (int64_t(0xB1275) << 8) | 0xA},
        {"FFFFFFFF-FFFFFFFF-FFFFFFFF",
         int64_t((uint64_t(0xFFFFFFFF) << 28) | (uint64_t(0xFFFFFFFF) << 8) | 0xFFFFFFFF)},
        {"006-B0404", 0},
        {"", 0},
        {"xyz-1-2", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseGarminPartNumber(c.text), c.value) << c.text;
}

TEST(DeviceTypeTables, GarminDiskTypesByPartNumberAndDescription)
{
    struct Case
    {
        const char* partNumber;
        const char* description;
        int32_t type;
    };
    // Descriptions must match in case and length: "oregon 400t" and "GPSMAP 62st " with its
    // trailing space both fall back to 20089. The \xC3\xBC bytes are a UTF-8 u with umlaut.
    const Case cases[] = {
        {"006-B0404-00", "anything", 20089},
        {"006-B0476-00", "", 20063},
        {"006-B0580-00", "zumo 550", 20093},
        {"006-B0580-00", "zumo 660", 20089},
        {"006-B0795-00", "Oregon 400t", 20096},
        {"006-B0795-00", "oregon 400t", 20089},
        {"006-B0870-00", "n\xC3\xBCvi 765", 20095},
        {"006-B0896-00", "Oregon 550t", 20128},
        {"006-B0972-00", "n\xC3\xBCvi 1490", 20108},
        {"006-B1113-00", "GPSMAP 62st", 20116},
        {"006-B1113-00", "GPSMAP 62st ", 20089},
        {"006-B1275-00", "Montana 650t", 20119},
        {"006-B1132-00", "", 20127},
        {"006-B9999-00", "Oregon 450t", 20089},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGarminDiskType(ParseGarminPartNumber(c.partNumber), c.description), c.type)
            << c.partNumber << " " << c.description;
}

TEST(DeviceTypeTables, TomTomAndGarminUSBTypes)
{
    EXPECT_EQ(GetTomTomDiskType("GO 740 LIVE"), 30010);
    EXPECT_EQ(GetTomTomDiskType("ONE XXL IQ Routes"), 30014);
    EXPECT_EQ(GetTomTomDiskType("RIDER"), 30004);
    // Case matters here too: "rider" gets the same fallback, 30005, as an empty name.
    EXPECT_EQ(GetTomTomDiskType("rider"), 30005);
    EXPECT_EQ(GetTomTomDiskType(""), 30005);

    struct Case
    {
        int32_t model;
        const char* description;
        int32_t type;
    };
    // Text after the product name is tolerated, unlike in the disk table. The model is decisive:
    // "GPSMap60CS" under the unknown model 999 gives the fallback 20091.
    const Case cases[] = {
        {210, "", 20073},
        {291, "GPSMap60CS Software Version 4.00", 20045},
        {291, "GPSMap76CS Software", 20049},
        {291, "GPSMap60", 20091},
        {292, "GPSMap60CSX Software Version 3.70", 20046},
        {292, "GPSMap60CX", 20047},
        {292, "GPSMap76CSX", 20050},
        {484, "Forerunner305 Software Version 2.80", 20025},
        {484, "Forerunner405", 20091},
        {694, "eTrex Vista HCx Software Version 2.60", 20021},
        {694, "eTrex Legend HCx", 20011},
        {695, "", 20021},
        {811, "", 20113},
        {999, "GPSMap60CS", 20091},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGarminUSBType(c.model, c.description), c.type) << c.model << " " << c.description;
}
