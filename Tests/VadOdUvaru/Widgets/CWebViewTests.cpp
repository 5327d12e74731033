// The web view in a real window under Xvfb (the WebViewXvfb test): pages
// from a loopback server and a local file, clicked links handed over, and
// links of other schemes refused.
#include "CWebView.h"
#include "LoopbackHTTPServer.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Counts what the system's opener was handed for a scheme.
class SchemeWatcher : public QObject
{
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void Open(const QUrl&) { opened++; }
};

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

// Every link handed over: the page stays and the server is not asked. A
// link of another scheme is neither handed over nor passed to the system's
// opener; the http click after it shows that it was handled.
TEST_F(CWebViewTest, DelegatesLinksAndRefusesOtherSchemes)
{
    SchemeWatcher watcher;
    QDesktopServices::setUrlHandler("twik", &watcher, "Open");
    mServer->Serve("/page.html", LinkPage("twik://open/library", mServer->GetURL("/other.html")));
    mView->SetLinkDelegationPolicy(kWebViewDelegateAllLinks);
    EXPECT_EQ(mView->GetLinkDelegationPolicy(), kWebViewDelegateAllLinks);
    const QString page = mServer->GetURL("/page.html");
    ASSERT_TRUE(LoadAndWait(*mView, [&] { mView->SetURL(NString(page.toUtf8().constData())); }));
    EXPECT_EQ(mView->GetURL(), NString(page.toUtf8().constData()));

    // The first clicks may come before the page takes input.
    QSignalSpy clicked(mView.get(), &CWebView::linkClicked);
    for (int attempt = 0; attempt < 20 && clicked.isEmpty(); ++attempt)
    {
        Click(*mView, 150);
        clicked.wait(1000);
    }
    ASSERT_EQ(clicked.count(), 1);
    Click(*mView, 50);
    Click(*mView, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 2; }, 20000));
    for (const QList<QVariant>& arguments : clicked)
    {
        EXPECT_EQ(arguments.at(0).toUrl(), QUrl(mServer->GetURL("/other.html")));
    }
    EXPECT_EQ(watcher.opened, 0);
    EXPECT_EQ(mView->url(), QUrl(page));
    EXPECT_FALSE(mServer->GetRequests().contains("/other.html"));
    QDesktopServices::unsetUrlHandler("twik");

    struct Case
    {
        const char* url;
        bool linkClick;
        bool ownLoad;
        bool accepted;
    } cases[] = {
        {"https://a.org/", false, false, true},      {"javascript:alert(1)", true, false, false},
        {"ftp://a.org/f", true, false, false},       {"file:///etc/passwd", true, false, false},
        {"file:///etc/passwd", false, false, false}, {"twik://open", false, true, false},
        {"http://a.org/", false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mView->AcceptNavigation(QUrl(c.url), c.linkClick, c.ownLoad), c.accepted) << c.url;
    }
    EXPECT_EQ(clicked.count(), 2);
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

#include "CWebViewTests.moc"
