// The crash-report set-up: the per-version report folder, the handler's
// bookkeeping, reports written by child processes that crash, and sending
// only with consent to an https address.
#include "CBugReporter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{
CBugReporterSettings Settings(const char* reportURL = "https://reports.example.invalid/submit")
{
    return CBugReporterSettings{"Tarnwick", "3.1", reportURL, "https://example.invalid/privacy"};
}

std::string ReadAll(const NFile& file)
{
    std::ifstream in(file.GetPath().GetUTF8());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A user whose data folder is a temporary one.
struct User
{
    TempFolder home;
    ScopedEnv data{"XDG_DATA_HOME", home / "data"};
    std::string ReportFolder() const { return home / "data/Tarnwick/Crash Reports/Tarnwick 3.1"; }
};
} // namespace

TEST(CBugReporter, SettingsPrepareTheReportFolderOfTheVersion)
{
    User user;
    CBugReporter reporter;
    EXPECT_FALSE(reporter.GetReportFolder().IsValid());
    reporter.SetInfo(Settings());
    EXPECT_EQ(reporter.GetReportFolder().GetPath(), NString(user.ReportFolder().c_str()));
    EXPECT_TRUE(reporter.GetReportFolder().IsDirectory());
    // Setting the settings does not install the handler.
    EXPECT_FALSE(CBugReporter::IsInstalled());

    // A name that is not one folder name leaves the earlier folder.
    reporter.SetInfo(CBugReporterSettings{"../Elsewhere", "1.0", "", ""});
    EXPECT_EQ(reporter.GetReportFolder().GetPath(), NString(user.ReportFolder().c_str()));
    EXPECT_FALSE(NFile((user.home / "Elsewhere").c_str()).Exists());
    CBugReporter fresh;
    fresh.SetInfo(CBugReporterSettings{"Tarnwick", "../../x", "", ""});
    EXPECT_FALSE(fresh.GetReportFolder().IsValid());
}

TEST(CBugReporter, EnablingInstallsOnceAndDisablingRemoves)
{
    User user;
    CBugReporter reporter;
    reporter.SetInfo(Settings());
    struct sigaction before = {};
    sigaction(SIGSEGV, nullptr, &before);

    reporter.SetEnabled(true);
    reporter.SetEnabled(true);
    EXPECT_TRUE(reporter.IsEnabled());
    EXPECT_TRUE(CBugReporter::IsInstalled());
    struct sigaction during = {};
    sigaction(SIGSEGV, nullptr, &during);
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);

    // One disabling is enough, and the earlier handler is back.
    reporter.SetEnabled(false);
    EXPECT_FALSE(CBugReporter::IsInstalled());
    struct sigaction after = {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    reporter.SetEnabled(false);
    EXPECT_FALSE(reporter.IsEnabled());
}

TEST(CBugReporter, ChildrenThatCrashLeaveAReport)
{
    // The child is forked, so it writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case
    {
        int signal;
        const char* name;
    };
    const Case cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}};
    for (const Case& c : cases)
    {
        User user;
        EXPECT_EXIT(
            {
                CBugReporter reporter;
                reporter.SetInfo(Settings());
                reporter.SetEnabled(true);
                raise(c.signal);
                std::_Exit(0);
            },
            // Killed by the signal, or ended by the handler it was handed on to.
            [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");

        CBugReporter reader;
        reader.SetInfo(Settings());
        const std::vector<NFile> reports = reader.GetPendingReports();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        const std::string text = ReadAll(reports[0]);
        EXPECT_EQ(text.rfind("Tarnwick 3.1 crashed\n", 0), 0u) << text;
        EXPECT_NE(text.find("Signal: " + std::to_string(c.signal) + " (" + c.name + ")\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Backtrace:\n"), std::string::npos) << text;
        // At least the handler's own frame and the test's below it.
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 4) << text;
    }
}

TEST(CBugReporter, SendsOnlyWithConsentToAnHttpsAddress)
{
    User user;
    CBugReporter reporter;
    reporter.SetInfo(Settings());
    const std::string folder = user.ReportFolder();
    std::ofstream(folder + "/Crash 100-1.crash") << "one";
    std::ofstream(folder + "/Crash 200-2.crash") << "two";
    std::ofstream(folder + "/notes.txt") << "not a report";
    ASSERT_EQ(reporter.GetPendingReports().size(), 2u);

    std::vector<std::string> sent;
    auto upload = [&](const NFile& report, const NString& address)
    {
        sent.push_back(report.GetName().GetUTF8() + std::string(" to ") + address.GetUTF8());
        return report.GetName() != NString("Crash 200-2.crash");
    };
    // Nothing leaves by default.
    EXPECT_FALSE(reporter.GetSendReports());
    EXPECT_EQ(reporter.SendPendingReports(upload), 0u);
    EXPECT_TRUE(sent.empty());

    // Consent to a plain-http or odd address still sends nothing.
    reporter.SetSendReports(true);
    for (const char* address :
         {"http://reports.example.invalid/submit", "ftp://x", "https://", "", "reports"})
    {
        reporter.SetInfo(Settings(address));
        EXPECT_FALSE(reporter.CanSendReports()) << address;
        EXPECT_EQ(reporter.SendPendingReports(upload), 0u);
    }
    EXPECT_TRUE(sent.empty());

    reporter.SetInfo(Settings());
    EXPECT_EQ(reporter.SendPendingReports(upload), 1u);
    EXPECT_EQ(sent,
              (std::vector<std::string>{"Crash 100-1.crash to https://reports.example.invalid/submit",
                                        "Crash 200-2.crash to https://reports.example.invalid/submit"}));
    // The delivered one is gone; the other waits for the next time.
    const std::vector<NFile> left = reporter.GetPendingReports();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].GetName(), NString("Crash 200-2.crash"));
}
