/*
 * Checks how the one shared logger builds a line, passes it to a replaceable output function and
 * keeps threads apart. The fixture installs Capture, which collects lines in gLines; single tests
 * swap in outputs that chain, that log again, or that write to the file named by VELA_LOG. Logger
 * settings and clock outlive a test, so TearDown resets them, while SetUp empties the collected
 * lines.
 */
#include "NDebug.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"
#include "NWinSystem.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Written only under the log lock.
std::vector<std::string> gLines;
std::vector<std::string> gChained;
// Must be set before Chained is installed, which calls it without a null check.
NDebugOutputFunction gPrevious = nullptr;

void Capture(const char* line) { gLines.push_back(line); }

// What a data log does: its own record, then the previous output.
void Chained(const char* line)
{
    gChained.push_back(line);
    gPrevious(line);
}

void Recursing(const char* line)
{
    gLines.push_back(line);
    // Runs while the outer line is still being written, so this call has to return without waiting
    // for the log lock or calling the output again.
    NDebug::Get().LogFormat(__FILE__, __LINE__, "nested");
}

// Shown as 12345 in the lines: milliseconds are cut, not rounded to 12346.
double FixedClock() { return 12.3456; }

class NDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLines.clear();
        gChained.clear();
        NDebug::Get().SetOutput(Capture);
    }
    void TearDown() override
    {
        // Null brings back the standard output, NWinSystem::LogOutput.
        NDebug::Get().SetOutput(nullptr);
        NDebug::Get().SetFullPath(false);
        NTimeUtilities::SetUpTimeClock(nullptr);
    }
};
} // namespace

TEST_F(NDebugTest, LineFormat)
{
    NTimeUtilities::SetUpTimeClock(FixedClock);
    NDebug::Get().Log("C:\\src\\NFile.cpp", 12, "x");
    NDebug::Get().LogFormat("/home/me/Source/NData.cpp", -3, "%d-%s", 7, "y");
    // A path that ends in a separator is kept whole, as its file name would be empty.
    NDebug::Get().Log("Source/", 1, "z");
    NDebug::Get().SetFullPath(true);
    NDebug::Get().Log("/a/b.cpp", 2, "w");
    EXPECT_EQ(gLines, (std::vector<std::string>{"[12345] NFile.cpp:12: x\n", "[12345] NData.cpp:-3: 7-y\n",
                                                "[12345] Source/:1: z\n", "[12345] /a/b.cpp:2: w\n"}));
}

TEST_F(NDebugTest, FileNameOfAPath)
{
    const char* cases[][2] = {{"C:\\src\\NFile.cpp", "NFile.cpp"}, {"/x/y/z.cpp", "z.cpp"}, {"a\\b/c", "c"},
                              {"plain.cpp", "plain.cpp"},          {"dir/", "dir/"},        {"", ""}};
    for (const auto& one : cases)
        EXPECT_STREQ(NDebug::GetFileName(one[0]), one[1]) << one[0];
}

TEST_F(NDebugTest, ChainedOutputPassesEveryLineOn)
{
    gPrevious = NDebug::Get().GetOutput();
    EXPECT_EQ(gPrevious, Capture);
    NDebug::Get().SetOutput(Chained);
    NDebug::Get().Log("f.cpp", 1, "one");
    NDebug::Get().Log("f.cpp", 2, "two");
    EXPECT_EQ(gChained.size(), 2u);
    EXPECT_EQ(gLines, gChained);
    NDebug::Get().SetOutput(nullptr);
    EXPECT_EQ(NDebug::Get().GetOutput(), &NWinSystem::LogOutput);
}

TEST_F(NDebugTest, LoggingInsideTheOutputIsDropped)
{
    NDebug::Get().SetOutput(Recursing);
    NDebug::Get().Log("f.cpp", 1, "outer");
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_NE(gLines[0].find("outer"), std::string::npos);
}

TEST_F(NDebugTest, LongFormattedMessagesAreCutAtACharacter)
{
    std::string text;
    for (int n = 0; n < 700; n++)
        text += "\xC3\xA9";
    NDebug::Get().LogFormat("f.cpp", 1, "%s%s", "ab", text.c_str());
    ASSERT_EQ(gLines.size(), 1u);
    std::string message = gLines[0].substr(gLines[0].find(": ") + 2);
    message.pop_back();
    // The input has 2 + 700 * 2 = 1402 bytes. What is kept is "ab" and 510 whole characters of two
    // bytes; a 1023rd byte would be half of the next one.
    EXPECT_EQ(message.size(), 1022u);
    EXPECT_EQ(message.substr(0, 4), "ab\xC3\xA9");
    EXPECT_EQ(message.substr(message.size() - 2), "\xC3\xA9");
}

TEST_F(NDebugTest, TwoThreadsNeverInterleave)
{
    auto writer = [](const char* tag)
    {
        for (int n = 0; n < 300; n++)
            NDebug::Get().LogFormat("t.cpp", n, "%s%s%s", tag, tag, tag);
    };
    std::thread first(writer, "aaaaaaaaaaaaaaaa");
    std::thread second(writer, "bbbbbbbbbbbbbbbb");
    first.join();
    second.join();
    // gLines is read only after both joins, when no writer is left.
    ASSERT_EQ(gLines.size(), 600u);
    // A tag of 16 letters printed three times makes 48; a mixed line would fail to match.
    std::regex whole(R"(\[\d+\] t\.cpp:\d+: (a{48}|b{48})\n)");
    for (const std::string& line : gLines)
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
}

TEST_F(NDebugTest, VelaLogAppendsAfterExistingText)
{
    // A writable array, because mkstemp puts the real name over the six X characters.
    char path[] = "/tmp/velalogXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    close(fd);
    setenv("VELA_LOG", path, 1);
    // Comes after setenv so that the new path is picked up; SetOutput(nullptr) then replaces the
    // fixture's Capture.
    NWinSystem::ResetLogOutput();
    NDebug::Get().SetOutput(nullptr);
    NTimeUtilities::SetUpTimeClock(FixedClock);
    NDebug::Get().Log("a.cpp", 1, "first");
    NDebug::Get().Log("a.cpp", 2, "second");
    unsetenv("VELA_LOG");
    // Reset again once the variable is gone, so that later lines do not go to this file.
    NWinSystem::ResetLogOutput();
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    EXPECT_EQ(text.str(), "old\n[12345] a.cpp:1: first\n[12345] a.cpp:2: second\n");
    unlink(path);
}
