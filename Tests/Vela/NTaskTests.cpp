#include "NMainLoop.h"
#include "NTask.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::string Text(const NString& s) { return s.GetUTF8(); }

int CountOpenFDs()
{
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (readdir(folder) != nullptr)
        count++;
    closedir(folder);
    return count;
}

// Updates until the collected output holds the wanted text.
std::string ReadUntil(NTask& task, const std::string& wanted)
{
    std::string all;
    for (int n = 0; n < 40 && all.find(wanted) == std::string::npos; n++)
    {
        task.Update(0.25);
        all += Text(task.ReadOutput());
    }
    return all;
}
} // namespace

TEST(NTask, ArgumentsReachTheChildUnchanged)
{
    const std::vector<NString> tricky = {"a b", "\"quoted\"", "it's",        "$HOME;echo x|cat&",
                                         "*",   "`id`",       "back\\slash", ""};
    NTask task;
    task.SetCommand("/bin/sh");
    std::vector<NString> arguments = {"-c", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done", "sh"};
    arguments.insert(arguments.end(), tricky.begin(), tricky.end());
    task.SetArguments(arguments);
    std::string output = Text(task.Run(10.0));
    EXPECT_EQ(output, "[a b]\n[\"quoted\"]\n[it's]\n[$HOME;echo x|cat&]\n[*]\n[`id`]\n[back\\slash]\n[]\n");
    EXPECT_EQ(task.GetResult(), 0);

    // Straight to a program found on PATH, with the argument list form.
    EXPECT_EQ(Text(NTask::Execute("printf", "%s|%s", "x y", NString("\"z\""))), "x y|\"z\"");
}

TEST(NTask, CommandLineTextQuotesEveryPart)
{
    NTask task;
    task.SetCommand("/opt/my tool/run");
    task.SetArgumentList("a", "b c", nullptr, "ignored");
    EXPECT_EQ(task.GetArguments().size(), 2u);
    EXPECT_EQ(Text(task.GetCommandLine()), "\"/opt/my tool/run\" \"a\" \"b c\"");
    task.SetArguments({});
    EXPECT_EQ(Text(task.GetCommandLine()), "\"/opt/my tool/run\" \"\"");
}

TEST(NTask, CollectsLargeOutputAndEachByteOnce)
{
    NTask task;
    task.SetCommand("/bin/sh");
    task.SetArgumentList("-c", "head -c 100000 /dev/zero | tr '\\0' x; printf end");
    ASSERT_EQ(task.Launch(), kNoErr);
    task.Wait(30.0);
    std::string first = Text(task.ReadOutput());
    EXPECT_EQ(first.size(), 100003u);
    EXPECT_EQ(first.substr(first.size() - 4), "xend");
    EXPECT_EQ(Text(task.ReadOutput()), "");
}

TEST(NTask, SplitCharactersAreJoinedAndOtherBytesKept)
{
    NTask task;
    task.SetCommand("/bin/sh");
    task.SetArgumentList("-c", "printf 'caf\\303'; sleep 0.2; printf '\\251 \\377!' ; printf 'e' >&2");
    std::string output = Text(task.Run(10.0));
    // The split é arrives whole; the lone 0xFF byte is taken as Latin-1 ÿ.
    EXPECT_EQ(output, "caf\xC3\xA9 \xC3\xBF!");
    EXPECT_EQ(Text(task.ReadError()), "e");
}

TEST(NTask, ExitCodesAndStates)
{
    NTask task;
    task.SetCommand("/bin/sh");
    task.SetArgumentList("-c", "read line; exit 3");
    ASSERT_EQ(task.Launch(), kNoErr);
    EXPECT_TRUE(task.IsRunning());
    EXPECT_EQ(task.GetResult(), 0);
    task.Write("go\n");
    task.Wait(10.0);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(task.GetResult(), 3);
}

TEST(NTask, TerminateGivesAllBitsSet)
{
    NTask task;
    task.SetCommand("sleep");
    task.SetArgumentList("30");
    ASSERT_EQ(task.Launch(), kNoErr);
    task.Wait(0.0);
    EXPECT_TRUE(task.IsRunning());
    task.Terminate();
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(uint32_t(task.GetResult()), 0xFFFFFFFFu);
}

TEST(NTask, InterruptReachesTheProcessGroup)
{
    NTask task;
    task.SetCommand("/bin/sh");
    task.SetArgumentList("-c", "trap 'echo caught; exit 7' INT; echo ready; while :; do sleep 0.05; done");
    ASSERT_EQ(task.Launch(), kNoErr);
    EXPECT_NE(ReadUntil(task, "ready").find("ready"), std::string::npos);
    task.Interrupt();
    task.Wait(10.0);
    EXPECT_EQ(task.GetResult(), 7);
    EXPECT_EQ(Text(task.ReadOutput()), "caught\n");
}

TEST(NTask, MissingProgramIsNotSupported)
{
    NTask task;
    task.SetCommand("/nonexistent/program");
    EXPECT_EQ(task.Launch(), kNErrNotSupported);
    EXPECT_FALSE(task.IsRunning());
    task.SetCommand("no-such-program-on-path");
    EXPECT_EQ(task.Launch(), kNErrNotSupported);
    EXPECT_EQ(Text(task.ReadOutput()), "");
}

TEST(NTask, WriteToCat)
{
    NTask task;
    task.SetCommand("cat");
    ASSERT_EQ(task.Launch(), kNoErr);
    task.Write("h\xC3\xA9llo \"there\"\n");
    EXPECT_EQ(ReadUntil(task, "\n"), "h\xC3\xA9llo \"there\"\n");
    task.Terminate();
    // Writing to a task that has ended does nothing (and no SIGPIPE).
    task.Write("more\n");
}

TEST(NTask, LeavesNoDescriptorsBehind)
{
    NMainLoop::GetFileDescriptor(); // the loop's own descriptors live for the process
    int before = CountOpenFDs();
    for (int n = 0; n < 5; n++)
    {
        NTask task;
        task.SetCommand("/bin/sh");
        task.SetArgumentList("-c", "echo hi");
        EXPECT_EQ(Text(task.Run(10.0)), "hi\n");
    }
    {
        // Destroyed while the child still runs.
        NTask task;
        task.SetCommand("sleep");
        task.SetArgumentList("0.1");
        ASSERT_EQ(task.Launch(), kNoErr);
    }
    EXPECT_EQ(CountOpenFDs(), before);
}
