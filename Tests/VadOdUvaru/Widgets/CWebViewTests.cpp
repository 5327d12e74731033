// The web view in a real window under Xvfb (the WebViewXvfb test): pages
// from a loopback server and a local file, clicked links handed over, and
// links of other schemes refused.
#include "CWebView.h"
#include "LoopbackHTTPServer.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
bool InRealWindow() { return getenv("TW_XVFB") != nullptr; }

// Two links, each a full-width block 100 pixels high.
QByteArray LinkPage(const QString& first, const QString& second)
{
    const QString style = "style=\"display:block;width:100%;height:100px;background:#8ac\"";
    return ("<html><body style=\"margin:0\"><a id=\"first\" " + style + " href=\"" + first + "\">first</a>" +
            "<a id=\"second\" " + style + " href=\"" + second + "\">second</a></body></html>")
        .toUtf8();
}

bool LoadAndWait(CWebView& view, const std::function<void()>& load)
{
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    load();
    return finished.wait(20000) && finished.takeFirst().at(0).toBool();
}

void Click(CWebView& view, int y)
{
    QWidget* target = view.focusProxy() != nullptr ? view.focusProxy() : &view;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
}

class CWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!InRealWindow())
        {
            GTEST_SKIP() << "runs under Xvfb as WebViewXvfb";
        }
        GetTestApplication();
        mServer = std::make_unique<LoopbackHTTPServer>(false);
        ASSERT_TRUE(mServer->IsListening());
        mView = std::make_unique<CWebView>();
        mView->resize(400, 300);
        mView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    }

    std::unique_ptr<LoopbackHTTPServer> mServer;
    std::unique_ptr<CWebView> mView;
};
} // namespace

// Every link handed over: the page stays, the server is not asked.
TEST_F(CWebViewTest, DelegatesClickedLinks)
{
    mServer->Serve("/page.html", LinkPage(mServer->GetURL("/next.html"), mServer->GetURL("/other.html")));
    mView->SetLinkDelegationPolicy(kWebViewDelegateAllLinks);
    EXPECT_EQ(mView->GetLinkDelegationPolicy(), kWebViewDelegateAllLinks);
    ASSERT_TRUE(LoadAndWait(*mView, [&]
                            { mView->SetURL(NString(mServer->GetURL("/page.html").toUtf8().constData())); }));
    EXPECT_EQ(mView->GetURL(), NString(mServer->GetURL("/page.html").toUtf8().constData()));

    QSignalSpy clicked(mView.get(), &CWebView::linkClicked);
    Click(*mView, 150);
    ASSERT_TRUE(clicked.wait(20000));
    EXPECT_EQ(clicked.takeFirst().at(0).toUrl(), QUrl(mServer->GetURL("/other.html")));
    EXPECT_EQ(mServer->GetRequests(), QStringList{"/page.html"});
}

// A file: link on a web page is neither followed nor handed over; the http
// link after it is followed, which shows the first click was handled.
TEST_F(CWebViewTest, RefusesOtherSchemes)
{
    TempFolder folder;
    folder.Write("secret.html", "<html><body>secret</body></html>");
    const QString fileLink = QUrl::fromLocalFile(QString::fromStdString(folder / "secret.html")).toString();
    mServer->Serve("/page.html", LinkPage(fileLink, mServer->GetURL("/next.html")));
    mServer->Serve("/next.html", QByteArray("<html><body>next</body></html>"));
    QSignalSpy clicked(mView.get(), &CWebView::linkClicked);
    ASSERT_TRUE(LoadAndWait(*mView, [&]
                            { mView->SetURL(NString(mServer->GetURL("/page.html").toUtf8().constData())); }));

    QSignalSpy finished(mView.get(), &QWebEngineView::loadFinished);
    Click(*mView, 50);
    Click(*mView, 150);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(mView->url(), QUrl(mServer->GetURL("/next.html")));
    EXPECT_EQ(clicked.count(), 0);

    struct Case
    {
        const char* url;
        bool linkClick;
        bool ownLoad;
        bool accepted;
    } cases[] = {
        {"https://a.org/", true, false, true},       {"javascript:alert(1)", true, false, false},
        {"ftp://a.org/f", true, false, false},       {"file:///etc/passwd", true, false, false},
        {"file:///etc/passwd", false, false, false}, {"twik://open", false, false, false},
        {"http://a.org/", false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mView->AcceptNavigation(QUrl(c.url), c.linkClick, c.ownLoad), c.accepted) << c.url;
    }
    EXPECT_EQ(clicked.count(), 0);
}

// A local file loads by its path; external links are handed over only when
// they leave the host.
TEST_F(CWebViewTest, LoadsLocalFilesAndDelegatesExternalLinks)
{
    TempFolder folder;
    folder.Write("notes.html", "<html><body><h1>Release notes</h1></body></html>");
    ASSERT_TRUE(LoadAndWait(*mView, [&] { mView->LoadURL(NString((folder / "notes.html").c_str())); }));
    EXPECT_EQ(mView->url(), QUrl::fromLocalFile(QString::fromStdString(folder / "notes.html")));

    mView->SetLinkDelegationPolicy(kWebViewDelegateExternalLinks);
    QSignalSpy clicked(mView.get(), &CWebView::linkClicked);
    EXPECT_TRUE(mView->AcceptNavigation(QUrl::fromLocalFile(QString::fromStdString(folder / "notes.html")),
                                        false, true));
    EXPECT_FALSE(mView->AcceptNavigation(QUrl("https://elsewhere.org/"), true, false));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toUrl(), QUrl("https://elsewhere.org/"));
}
