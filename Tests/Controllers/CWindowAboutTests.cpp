/*
 * Checks the texts, the fixed size, the lifetime and the links of the About window.
 * CWindowAbout::Get hands out one shared window that is destroyed after closing, but only when
 * deferred deletions are processed, so the tests do that by hand before they look whether it is
 * gone or ask for the next one. The functions that open a link and ask about it are static; the
 * fixture replaces them with recorders, and the tests read from opened and asked what would have
 * happened.
 */
#include "AppTestSupport.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "CWindowAbout.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the links the window would open, and answers the question about
// unusual schemes with a given answer.
class AboutTest : public ::testing::Test
{
protected:
    AboutTest()
    {
        CWindowAbout::SetLinkOpener(
            [this](const QUrl& url)
            {
                opened.push_back(url.toString().toStdString());
                // True reports success, and the tests expect OpenLink to return true for a link
                // that was opened.
                return true;
            });
        CWindowAbout::SetLinkConfirmer(
            [this](const QUrl& url)
            {
                asked.push_back(url.toString().toStdString());
                return answer;
            });
    }
    ~AboutTest() override
    {
        // Both functions hold a pointer to this fixture and would outlive it, so they are taken
        // out here.
        CWindowAbout::SetLinkOpener({});
        CWindowAbout::SetLinkConfirmer({});
    }

    // No event loop runs between the steps of a test, so a window waiting for deletion would stay
    // alive. The null receiver covers the waiting objects of the whole thread.
    static void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    AppTestFolder folder;
    std::vector<std::string> opened;
    std::vector<std::string> asked;
    // Links with unusual schemes are refused until a test sets this to true.
    bool answer = false;
};
} // namespace

TEST_F(AboutTest, TextsBreakBeforeTheFirstProductName)
{
    // The name takes the place of %@, and the space before the first "Tarnwick" becomes the break.
    // A second "Tarnwick" keeps its space, and without a space in front, as in the last case,
    // nothing is broken.
    struct Case
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%@. Tarnwick is free.", "N.<br>Tarnwick is free."},
        {"%@ Tarnwick and Tarnwick", "N<br>Tarnwick and Tarnwick"},
        {"%@ without the name", "N without the name"},
        {"%@Tarnwick", "NTarnwick"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CWindowAbout::MakeInfoText(c.format, "N")), c.expected) << c.format;

    EXPECT_EQ(Text(CWindowAbout::MakeHeaderText()), "Tarnwick 3.5-p");
    CWindowAbout* window = CWindowAbout::Get();
    EXPECT_EQ(Text(window->GetHeaderLabel()->GetText()), "Tarnwick 3.5-p");
    EXPECT_NE(Text(window->GetInfoLabel()->GetText()).find("<br>Tarnwick"), std::string::npos);
    EXPECT_EQ(window->windowTitle().toStdString(), "About Tarnwick");
    EXPECT_EQ(window->GetHomeButton()->text().toStdString(), "Tarnwick Home Page");
    EXPECT_EQ(window->GetLicencesButton()->text().toStdString(), "Licences");
    window->close();
    DeleteClosedWindows();
}

TEST_F(AboutTest, OneFixedWindowAsHighAsThePictureAndItsBar)
{
    const QImage background = LoadBundleImage("AboutBackground", "png");
    ASSERT_FALSE(background.isNull());
    // A QPointer becomes null when its window is destroyed, so the end of the window can be tested
    // without touching freed memory.
    QPointer<CWindowAbout> window = CWindowAbout::Get();
    EXPECT_EQ(CWindowAbout::Get(), window.data());
    // The bar adds 55 pixels below the picture: a picture of 400 by 300 would give a window of 400
    // by 355.
    EXPECT_EQ(window->size(), QSize(background.width(), background.height() + 55));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Closing destroys it; the next request builds a new one.
    window->close();
    DeleteClosedWindows();
    EXPECT_TRUE(window.isNull());
    QPointer<CWindowAbout> next = CWindowAbout::Get();
    ASSERT_FALSE(next.isNull());
    next->close();
    DeleteClosedWindows();
}

TEST_F(AboutTest, ButtonsOpenTheHomePageAndTheLicencesThenClose)
{
    QPointer<CWindowAbout> window = CWindowAbout::Get();
    window->show();
    // The click both opens the link and closes the window; the window is gone only after the
    // deferred deletion.
    window->GetHomeButton()->click();
    DeleteClosedWindows();
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://tarnwick.example.org/");

    window = CWindowAbout::Get();
    window->show();
    window->GetLicencesButton()->click();
    DeleteClosedWindows();
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(opened.size(), 2u);
    // The expected link is built from the resolved file, since the resource folder differs between
    // installations.
    const NFile licences = CWindowAbout::GetLicencesFile("Licences/Licences.html");
    ASSERT_TRUE(licences.IsFile());
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(ToQString(licences.GetPath())).toString().toStdString());
    EXPECT_TRUE(asked.empty());
}

TEST_F(AboutTest, LicencesPathStaysInsideTheResources)
{
    EXPECT_TRUE(CWindowAbout::GetLicencesFile("Licences/Licences.html").IsFile());
    // The form of the path counts as well as its target: an empty path, a leading slash, a ".."
    // step and a doubled slash are refused. The last path is well formed but names no file.
    for (const char* path : {"", "/etc/passwd", "../Resources/Licences/Licences.html",
                             "Licences/../../x.html", "Licences//Licences.html", "Licences/Absent.html"})
        EXPECT_FALSE(CWindowAbout::GetLicencesFile(path).IsValid()) << path;
}

TEST_F(AboutTest, OnlyWebMailAndFileLinksOpenWithoutAsking)
{
    for (const char* link :
         {"http://a.example/", "https://a.example/x", "mailto:me@a.example", "file:///tmp/a"})
        EXPECT_TRUE(CWindowAbout::OpenLink(QUrl(link))) << link;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(opened.size(), 4u);

    const std::vector<std::string> unusual = {"ftp://a.example/", "javascript:alert(1)",
                                              "twik://view?&lat=1"};
    for (const std::string& link : unusual)
        EXPECT_FALSE(CWindowAbout::OpenLink(QUrl(QString::fromStdString(link)))) << link;
    // Each link was asked about once and in order, and the count of opened links below stays at 4.
    EXPECT_EQ(asked, unusual);
    EXPECT_EQ(opened.size(), 4u);

    answer = true;
    EXPECT_TRUE(CWindowAbout::OpenLink(QUrl("ftp://a.example/")));
    EXPECT_EQ(opened.back(), "ftp://a.example/");
    // An empty address is refused even though the answer is now yes.
    EXPECT_FALSE(CWindowAbout::OpenLink(QUrl()));
}
