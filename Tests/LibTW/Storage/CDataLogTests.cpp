/*
 * Drives CDataLog against files in a temporary folder and reads the written text back. A log is
 * enabled by its file being there already, so the tests create an empty one first or leave it out
 * on purpose. Record serves as the output of the shared NDebug object and collects lines in
 * gLines, which shows whether a log hooks into that output, passes lines on and restores the
 * former function when destroyed. NDebug outlives a test, so the tests that set an output clear it
 * at the end.
 */
#include "CDataLog.h"

#include "NDebug.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gLines;

void Record(const char* line) { gLines.push_back(line); }

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Stepping on by one character, not by the match length, also counts overlapping matches: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}
} // namespace

TEST(CDataLog, DisabledWithoutTheFile)
{
    TempFolder folder;
    NDebug::Get().SetOutput(Record);
    {
        CDataLog log(folder.File("Tarnwick.log"), true);
        EXPECT_FALSE(log.IsEnabled());
        EXPECT_EQ(NDebug::Get().GetOutput(), &Record);
        log.LogMessage("nothing %ld", 1);
        log.LogData(NData(10));
    }
    EXPECT_FALSE(folder.File("Tarnwick.log").Exists());
    NDebug::Get().SetOutput(nullptr);
}

TEST(CDataLog, WritesLinesAndTakesTheDebugOutput)
{
    TempFolder folder;
    folder.Write("Tarnwick.log", "");
    gLines.clear();
    NDebug::Get().SetOutput(Record);
    {
        CDataLog log(folder.File("Tarnwick.log"), true);
        ASSERT_TRUE(log.IsEnabled());
        log.LogMessage("hello %@ %ld", NString("world"), 42);
        NDebug::Get().Log("Some/Source.cpp", 12, "debug line");
        std::string text = folder.Read("Tarnwick.log");
        EXPECT_TRUE(std::regex_search(text, std::regex("^\\[[0-9]+\\] hello world 42\n")));
        EXPECT_NE(text.find("Source.cpp:12: debug line\n"), std::string::npos);
        // Record still receives the debug line while the log holds the output, but not the
        // LogMessage text, hence one line and not two.
        ASSERT_EQ(gLines.size(), 1u);
        EXPECT_NE(gLines[0].find("debug line"), std::string::npos);
    }
    // The destroyed log gives the output back.
    EXPECT_EQ(NDebug::Get().GetOutput(), &Record);
    NDebug::Get().Log("x.cpp", 1, "after");
    EXPECT_EQ(Count(folder.Read("Tarnwick.log"), "after"), 0u);
    EXPECT_EQ(gLines.size(), 2u);
    NDebug::Get().SetOutput(nullptr);
}

TEST(CDataLog, DumpsDataInChunksAndFiles)
{
    TempFolder folder;
    folder.Write("Tarnwick.log", "");
    folder.Write("device.bin", "ABCDEFGHIJKLMNOPQ");
    CDataLog log(folder.File("Tarnwick.log"), false);
    // Two and a half chunks of 262144 bytes make 655360 bytes, logged as parts 0, 1 and 2. The
    // empty data after it adds no entry, so the count stays at 3.
    log.LogData(NData(kCDataLogChunkSize * 2 + kCDataLogChunkSize / 2));
    log.LogData(NData());
    std::string text = folder.Read("Tarnwick.log");
    EXPECT_EQ(Count(text, "] Data: "), 3u);
    EXPECT_NE(text.find("Data: 262144 bytes (0)\n"), std::string::npos);
    EXPECT_NE(text.find("Data: 262144 bytes (1)\n"), std::string::npos);
    EXPECT_NE(text.find("Data: 131072 bytes (2)\n"), std::string::npos);

    log.LogFile(folder.File("device.bin"));
    text = folder.Read("Tarnwick.log");
    EXPECT_NE(text.find("File: '" + folder / "device.bin" + "'\n"), std::string::npos);
    EXPECT_NE(text.find("ABCDEFGHIJKLMNOP"), std::string::npos);
}

TEST(CDataLog, SharedLogLivesInTheDataFolder)
{
    TempFolder folder;
    ScopedEnv data("XDG_DATA_HOME", folder.Path());
    EXPECT_EQ(Text(CDataLog::GetDefaultFile().GetPath()), folder / "Tarnwick/Tarnwick.log");
}
