/*
 * Checks the two stages of reading a Linux mount table: decoding the escapes of a field, and
 * splitting the text into entries while dropping lines that do not parse.
 */
#include "CMountTable.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(CMountTable, UnescapesOctalEscapesOnly)
{
    struct Case
    {
        const char* field;
        std::string text;
    };
    // Three octal digits are needed after the backslash: \040 is 32, a blank. Too few digits, an 8
    // or a lone backslash at the end leave the text as it was.
    for (const Case& c :
         {Case{"/media/u/GARMIN\\040GPS", "/media/u/GARMIN GPS"}, Case{"a\\011b\\012c", "a\tb\nc"},
          Case{"back\\134slash", "back\\slash"}, Case{"short\\04", "short\\04"},
          Case{"not\\08octal", "not\\08octal"}, Case{"end\\", "end\\"}, Case{"", ""}})
        EXPECT_EQ(CMountTable::Unescape(c.field), c.text) << c.field;
}

TEST(CMountTable, ParsesMountsAndSkipsMalformedLinesWithALogLine)
{
    const std::string text =
        "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
        "88 29 8:17 / /media/u/GARMIN\\040GPS rw,nosuid shared:50 master:1 - vfat /dev/sdb1 rw,uid=1000\n"
        "garbage\n"
        "90 29 8:x / /media/bad rw - vfat /dev/sdc1 rw\n"
        "91 29 8:33 / /media/no-separator rw vfat /dev/sdc1 rw\n"
        "\n"
        "92 29 11:0 / /media/u/DVD ro - iso9660 /dev/sr0 ro\n";
    LogCapture capture;
    MountEntryList mounts = CMountTable::Parse(text);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(std::string(mounts[1].mountPoint.GetUTF8()), "/media/u/GARMIN GPS");
    EXPECT_EQ(mounts[1].deviceMajor, 8u);
    EXPECT_EQ(mounts[1].deviceMinor, 17u);
    EXPECT_EQ(std::string(mounts[1].fileSystem.GetUTF8()), "vfat");
    EXPECT_EQ(std::string(mounts[1].source.GetUTF8()), "/dev/sdb1");
    EXPECT_EQ(std::string(mounts[2].mountPoint.GetUTF8()), "/media/u/DVD");
    // The three are the garbage, the device number 8:x and the line without a dash; the empty line
    // is skipped silently.
    EXPECT_EQ(capture.Find("malformed line").size(), 3u);
}
