/*
 * Pins down the argument lists that CGPSBabelInterface builds for gpsbabel and the way it reads
 * back progress text and exit codes. The functions are called on the class itself and the tests
 * start no program. Lists are flattened with Join and compared as one text, so order counts; the
 * odd path is checked by index instead, since joining hides where an argument ends.
 */
#include "../GPSBabelTestSupport.h"
#include "CGPSBabelInterface.h"

#include <gtest/gtest.h>

namespace
{
std::string Join(const NStringVector& arguments)
{
    std::string joined;
    for (const NString& argument : arguments)
        joined += (joined.empty() ? "" : " ") + Text(argument);
    return joined;
}
} // namespace

TEST(CGPSBabelInterface, TransferCommandLinesFollowContentAndDirection)
{
    // Content is a set of bits: 1 adds -r, 2 adds -t and 4 adds -w, in that order, so 5 gives "-r
    // -w". Bit 8 adds nothing: 7 | 8 gives the same switches as 7. The direction swaps the ends:
    // to the host, the port is the input and the GPX file the output.
    struct Case
    {
        int32_t content;
        int32_t direction;
        const char* expected;
    } cases[] = {
        {0, kTransferToHost, "-s -vs -i garmin -f /dev/ttyUSB0 -o gpx -F /t/a.gpx"},
        {1, kTransferToHost, "-s -vs -r -i garmin -f /dev/ttyUSB0 -o gpx -F /t/a.gpx"},
        {2, kTransferToHost, "-s -vs -t -i garmin -f /dev/ttyUSB0 -o gpx -F /t/a.gpx"},
        {4, kTransferToHost, "-s -vs -w -i garmin -f /dev/ttyUSB0 -o gpx -F /t/a.gpx"},
        {7, kTransferToHost, "-s -vs -r -t -w -i garmin -f /dev/ttyUSB0 -o gpx -F /t/a.gpx"},
        {5, kTransferToDevice, "-s -vs -r -w -i gpx -f /t/a.gpx -o garmin -F /dev/ttyUSB0"},
        {7 | 8, kTransferToDevice, "-s -vs -r -t -w -i gpx -f /t/a.gpx -o garmin -F /dev/ttyUSB0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Join(CGPSBabelInterface::GetTransferArguments(c.content, c.direction, "garmin",
                                                                "/dev/ttyUSB0", "gpx", "/t/a.gpx")),
                  c.expected)
            << c.content << "/" << c.direction;

    // A path with blanks and quotes stays one argument.
    NStringVector odd = CGPSBabelInterface::GetTransferArguments(2, kTransferToHost, "gpx",
                                                                 "/t/my \"unit\" ;x", "gpx", "/t/b c.gpx");
    // With one content switch the input path is at index 6: -s, -vs, -t, -i, gpx, -f, path.
    EXPECT_EQ(Text(odd[6]), "/t/my \"unit\" ;x");
    EXPECT_EQ(Text(odd.back()), "/t/b c.gpx");
    for (const NString& argument : odd)
        EXPECT_NE(Text(argument), "-c") << "the character-set option is never passed";
}

TEST(CGPSBabelInterface, OtherCommandLinesFormatsAndNames)
{
    EXPECT_EQ(Text(CGPSBabelInterface::GetNMEAFormat(4800)), "nmea,baud=4800");
    EXPECT_EQ(Join(CGPSBabelInterface::GetTrackingArguments({"-i", "nmea,baud=4800", "-f", "/dev/ttyUSB1"})),
              "-T -i nmea,baud=4800 -f /dev/ttyUSB1 -o nmea -F -");
    EXPECT_EQ(Join(CGPSBabelInterface::GetEraseArguments("dg-100", "/dev/ttyUSB2")),
              "-t -i dg-100,erase_only -f /dev/ttyUSB2");
    EXPECT_EQ(Join(CGPSBabelInterface::GetUSBScanArguments()), "-i garmin -f usb:list");
    EXPECT_EQ(Join(CGPSBabelInterface::GetUSBReportArguments()), "-D9 -i garmin -f usb:list");
    EXPECT_EQ(Text(CGPSBabelInterface::GetUSBPort("3-1.2")), "usb:os:3-1.2");

    // The pointer serves as the key for the name; two live objects have different addresses, so
    // their names must differ.
    int owner = 0;
    std::string name = Text(CGPSBabelInterface::GetTemporaryFileName(&owner));
    EXPECT_EQ(name.rfind("TW_GPSBabel_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".gpx");
    EXPECT_NE(name, Text(CGPSBabelInterface::GetTemporaryFileName(&name)));

    EXPECT_EQ(Text(CGPSBabelInterface::GetProgramPath()), "gpsbabel");
    {
        // The override lasts until the end of this block, after which the bare name is back.
        ScopedGPSBabelPath path("/opt/babel/bin/gpsbabel");
        EXPECT_EQ(Text(CGPSBabelInterface::GetProgramPath()), "/opt/babel/bin/gpsbabel");
    }
    EXPECT_EQ(Text(CGPSBabelInterface::GetProgramPath()), "gpsbabel");
}

TEST(CGPSBabelInterface, ProgressPiecesAndExitStatuses)
{
    // Blanks before a number and text after the third are let through, negative numbers too; a
    // missing number, as in 5//100, fails the whole piece. The three numbers are compared only
    // where reads is true.
    struct Piece
    {
        const char* text;
        bool reads;
        int32_t percent, count, total;
    } pieces[] = {
        {"5/5/100", true, 5, 5, 100},   {"  42/84/200", true, 42, 84, 200},
        {"100/3/3\n", true, 100, 3, 3}, {"-1/0/-7", true, -1, 0, -7},
        {"5/5", false, 0, 0, 0},        {"5//100", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},        {"", false, 0, 0, 0},
        {"5/ 5/100", true, 5, 5, 100},  {"9/9/99 of all", true, 9, 9, 99},
    };
    for (const Piece& p : pieces)
    {
        int32_t percent = 0, count = 0, total = 0;
        std::string text = p.text;
        EXPECT_EQ(
            CGPSBabelInterface::ParseProgress(text.data(), text.data() + text.size(), percent, count, total),
            p.reads)
            << p.text;
        if (p.reads)
        {
            EXPECT_EQ(percent, p.percent) << p.text;
            EXPECT_EQ(count, p.count) << p.text;
            EXPECT_EQ(total, p.total) << p.text;
        }
    }

    // The exit code decides first, and the text matters only for code 1: the phrase with code 0 is
    // still success and with code 2 a plain failure. The phrase may sit inside a longer text, but
    // its case must match, as the capitalised line shows.
    struct Exit
    {
        int32_t code;
        const char* error;
        NStatus status;
    } exits[] = {
        {0, "", 0},
        {0, "Exclusive access is denied", 0},
        {1, "xx: Exclusive access is denied\n", kGPSBabelDeviceInUse},
        {1, "device not opened for exclusive access", kGPSBabelDeviceInUse},
        {1, "another process has device opened for exclusive access", kGPSBabelDeviceInUse},
        {1, "ANOTHER PROCESS HAS DEVICE OPENED FOR EXCLUSIVE ACCESS", kGPSBabelFailed},
        {1, "Unknown option '-c'.", kGPSBabelFailed},
        {2, "another process has device opened for exclusive access", kGPSBabelFailed},
        {-1, "", kGPSBabelFailed},
        {137, "", kGPSBabelFailed},
    };
    for (const Exit& e : exits)
        EXPECT_EQ(CGPSBabelInterface::GetExitStatus(e.code, e.error), e.status) << e.code << " " << e.error;
}
