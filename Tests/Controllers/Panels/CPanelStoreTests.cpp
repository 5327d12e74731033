// The store panel. Offscreen: what a clicked link may do and the search
// address. In a real window under Xvfb (the StorePanelXvfb test), against a
// small store site served from the test over loopback HTTP and HTTPS: first
// activation, the store commands and search, links of every kind, failed and
// stalled loads, and Basic-auth challenges with the credentials sheet.
#include "CPanelStore.h"

#include "AppTestSupport.h"
#include "CCommandAction.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CProgressBar.h"
#include "CScrollArea.h"
#include "CSearchField.h"
#include "CSheetWebAuth.h"
#include "CStackedWidget.h"
#include "CStatusBar.h"
#include "CToolBarLibrary.h"
#include "CWebView.h"
#include "CWindowLibrary.h"
#include "CFeatureLibrary.h"
#include "LoopbackHTTPServer.h"
#include "NPreferences.h"
#include "QtConversions.h"

#include <QAuthenticator>
#include <QDesktopServices>
#include <QDirIterator>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
NString N(const QString& text) { return ToNString(text); }

bool InRealWindow() { return getenv("TW_XVFB") != nullptr; }

// What the system's opener was handed, scheme by scheme.
class OpenerWatcher : public QObject
{
    Q_OBJECT

public:
    OpenerWatcher()
    {
        for (const char* scheme : {"http", "https", "mailto", "twik", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenerWatcher() override
    {
        for (const char* scheme : {"http", "https", "mailto", "twik", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// The link rows of the store's home page: each a block 48 pixels high below
// a header 60 pixels high.
constexpr int kHeaderHeight = 60;
constexpr int kRowHeight = 48;
int RowY(int row) { return kHeaderHeight + row * kRowHeight + kRowHeight / 2; }

QByteArray StorePage(const QString& title, const QStringList& links, const QStringList& names)
{
    QString rows;
    for (int i = 0; i < links.size(); ++i)
        rows += "<a style=\"display:block;box-sizing:border-box;height:" + QString::number(kRowHeight) +
                "px;padding:14px 20px;border-bottom:1px solid #d8dde3;color:#1c4f86;text-decoration:none;"
                "font:15px sans-serif;background:" +
                (i % 2 == 0 ? "#ffffff" : "#f4f7fa") + "\" href=\"" + links[i] + "\">" + names[i] + "</a>";
    return ("<html><head><meta charset=\"utf-8\"><title>" + title +
            "</title></head><body style=\"margin:0;background:#eef1f4\">"
            "<div style=\"box-sizing:border-box;height:" +
            QString::number(kHeaderHeight) +
            "px;padding:16px 20px;background:#24466b;color:white;font:bold 20px sans-serif\">" + title +
            "</div>" + rows + "</body></html>")
        .toUtf8();
}

void ClickAt(CWebView* view, int y)
{
    QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(120, y));
}

// Clicks until the condition holds: the first clicks can come before the
// page takes input.
bool ClickUntil(CWebView* view, int y, const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        ClickAt(view, y);
        if (QTest::qWaitFor(done, 1000))
            return true;
    }
    return false;
}

ActionFunctor Command(CPanelStore& panel, int32_t id)
{
    CCommandAction action(id, nullptr);
    return panel.GetCommandAction(&action);
}

// The panel in a window of its own with a status bar below it.
class StoreHost
{
public:
    StoreHost() : panel(new CPanelStore())
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel, 1);
        layout->addWidget(statusBar);
        window.resize(760, 520);
        window.show();
    }

    // As the library window does, the panel leaves the status bar first.
    ~StoreHost()
    {
        if (panel != nullptr && panel->IsActive())
            panel->PanelDeactivated();
    }

    void Activate()
    {
        activation.statusBar = statusBar;
        panel->PanelActivated(&activation);
    }

    bool WaitSettled()
    {
        return QTest::qWaitFor([this] { return panel->GetLoadState() >= CPanelStore::kLoadDone; }, 20000) &&
               QTest::qWaitFor([this] { return !panel->GetPageStack()->IsTransitioning(); }, 5000);
    }

    QWidget window;
    CStatusBar* statusBar = new CStatusBar(&window);
    QPointer<CPanelStore> panel;
    LibraryPanelActivation activation;
};

class CPanelStoreXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!InRealWindow())
            GTEST_SKIP() << "runs under Xvfb as StorePanelXvfb";
        ASSERT_TRUE(server.IsListening());
    }

    void TearDown() override { CPanelStore::SetAddresses(NString(), NString()); }

    void UseStore(LoopbackHTTPServer& store)
    {
        CPanelStore::SetAddresses(N(store.GetURL("/index.html")), N(store.GetURL("/search?q=%@")));
    }

    int Requests(const QString& path) const { return int(server.GetRequests().count(path)); }

    AppTestFolder test;
    LoopbackHTTPServer server{false};
};
} // namespace

TEST(CPanelStore, LinkActionsAndSearchAddresses)
{
    const QUrl home("https://store.example/index.html");
    const struct
    {
        const char* link;
        CStoreLinkAction action;
    } cases[] = {
        {"https://store.example/packs/uk.html?x=1", CStoreLinkAction::kLoadInside},
        {"https://STORE.example/", CStoreLinkAction::kLoadInside},
        {"https://store.example:443/a", CStoreLinkAction::kLoadInside},
        {"http://store.example/packs/uk.html", CStoreLinkAction::kOpenOutside},
        {"https://store.example:8443/a", CStoreLinkAction::kOpenOutside},
        {"https://other.example/", CStoreLinkAction::kOpenOutside},
        {"https://store.example.evil.example/", CStoreLinkAction::kOpenOutside},
        {"mailto:sales@store.example", CStoreLinkAction::kOpenOutside},
        {"twik://view?&lat=51.5&lon=-0.12&zoom=12", CStoreLinkAction::kOpenRequest},
        {"TWIK://store", CStoreLinkAction::kOpenRequest},
        {"file:///etc/passwd", CStoreLinkAction::kRefuse},
        {"javascript:alert(1)", CStoreLinkAction::kRefuse},
        {"smb://store.example/share", CStoreLinkAction::kRefuse},
        {"data:text/html,hi", CStoreLinkAction::kRefuse},
        {"", CStoreLinkAction::kRefuse},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CPanelStore::GetLinkAction(QUrl(QString::fromUtf8(c.link)), home), c.action) << c.link;
    }
    // A store whose home is not a web address keeps nothing inside.
    EXPECT_EQ(CPanelStore::GetLinkAction(QUrl("file:///etc/x"), QUrl("file:///etc/index.html")),
              CStoreLinkAction::kRefuse);

    const NString format("https://store.example/search?q=%@&lang=en");
    EXPECT_EQ(std::string(CPanelStore::MakeSearchAddress(format, NString("a&b #c?d/ü%")).GetUTF8()),
              "https://store.example/search?q=a%26b%20%23c%3Fd%2F%C3%BC%25&lang=en");
    EXPECT_EQ(std::string(CPanelStore::MakeSearchAddress(format, NString()).GetUTF8()),
              "https://store.example/search?q=&lang=en");

    // The addresses are the string table's unless set.
    EXPECT_TRUE(CPanelStore::GetHomeAddress().StartsWith(NString("https://")));
    EXPECT_NE(std::string(CPanelStore::GetSearchAddress().GetUTF8()).find("%@"), std::string::npos);
    CPanelStore::SetAddresses(NString("http://127.0.0.1:1/"), NString("http://127.0.0.1:1/s?%@"));
    EXPECT_EQ(std::string(CPanelStore::GetHomeAddress().GetUTF8()), "http://127.0.0.1:1/");
    CPanelStore::SetAddresses(NString(), NString());
    EXPECT_TRUE(CPanelStore::GetHomeAddress().StartsWith(NString("https://")));
}

// Nothing loads before the first activation; it loads the home page once;
// the commands, search and links inside the store change the page; other
// links go to the system's opener (twik links to the application's handler)
// and leave the page as it was; links of other schemes go nowhere.
TEST_F(CPanelStoreXvfb, BrowsesTheStoreAndHandsOtherLinksOn)
{
    OpenerWatcher opener;
    UseStore(server);
    const QString elsewhere = QString(server.GetURL("/elsewhere.html")).replace("127.0.0.1", "localhost");
    const QString twik = "twik://view?&lat=51.5&lon=-0.12&zoom=12";
    const QString httpsSameHost = QString(server.GetURL("/maps.html")).replace("http:", "https:");
    server.Serve("/index.html", StorePage("Tarnwick Map Store",
                                          {"/maps.html", "file:///etc/passwd", elsewhere,
                                           "mailto:sales@store.example", twik, httpsSameHost},
                                          {"Road maps of Europe", "A local file", "Another site",
                                           "Write to the store", "Show a place", "The store over HTTPS"}));
    server.Serve("/maps.html", StorePage("Road maps", {"/index.html"}, {"Back to the store"}));
    server.Serve("/search?q=a%26b%20%23c%2F%C3%BC",
                 StorePage("Search results", {"/maps.html"}, {"Road maps of Europe"}));

    StoreHost host;
    CPanelStore& panel = *host.panel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    EXPECT_EQ(panel.GetLoadState(), CPanelStore::kLoadNone);
    EXPECT_EQ(panel.GetPageStack()->currentWidget(), panel.GetLoadingPage());
    // The four commands are there whatever the history; without one, Back
    // and Forwards do nothing.
    for (int32_t id : {kCommandStoreBack, kCommandStoreForwards, kCommandStoreHome, kCommandStoreReload})
        EXPECT_TRUE(Command(panel, id)) << id;
    Command(panel, kCommandStoreBack)();
    Command(panel, kCommandStoreForwards)();
    QTest::qWait(200);
    EXPECT_TRUE(server.GetRequests().isEmpty());

    bool barShownWhileLoading = false;
    QObject::connect(panel.GetWebView(), &QWebEngineView::loadProgress, &host.window,
                     [&]
                     { barShownWhileLoading = barShownWhileLoading || panel.GetProgressBar()->isVisible(); });
    host.Activate();
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(panel.GetLoadState(), CPanelStore::kLoadDone);
    EXPECT_EQ(server.GetRequests(), QStringList({"/index.html"}));
    EXPECT_EQ(panel.GetPageStack()->currentWidget(), panel.GetWebView());
    EXPECT_TRUE(barShownWhileLoading);
    EXPECT_EQ(host.statusBar->GetWidget(), panel.GetProgressBar());
    EXPECT_FALSE(panel.GetProgressBar()->isVisible());

    // Back to the store: no new load; leaving takes the bar away.
    panel.PanelDeactivated();
    EXPECT_EQ(host.statusBar->GetWidget(), nullptr);
    host.Activate();
    QTest::qWait(300);
    EXPECT_EQ(Requests("/index.html"), 1);

    // A link of the store's own site loads inside.
    CWebView* view = panel.GetWebView();
    ASSERT_TRUE(ClickUntil(view, RowY(0), [&] { return view->url().path() == "/maps.html"; }));
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(Requests("/maps.html"), 1);

    const struct
    {
        int32_t command;
        const char* path;
    } steps[] = {
        {kCommandStoreBack, "/index.html"},
        {kCommandStoreForwards, "/maps.html"},
        {kCommandStoreHome, "/index.html"},
        {kCommandStoreReload, "/index.html"},
    };
    for (const auto& step : steps)
    {
        const int before = Requests("/index.html");
        Command(panel, step.command)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->url().path() == step.path; }, 20000)) << step.command;
        ASSERT_TRUE(host.WaitSettled());
        if (step.command == kCommandStoreHome || step.command == kCommandStoreReload)
        {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Requests("/index.html") == before + 1; }, 5000))
                << step.command;
        }
    }

    // The search text goes into the address percent-encoded.
    panel.Search(NString("a&b #c/ü"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->url().path() == "/search"; }, 20000));
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(Requests("/search?q=a%26b%20%23c%2F%C3%BC"), 1) << server.GetRequests().join(" ").toStdString();
    Command(panel, kCommandStoreHome)();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->url().path() == "/index.html"; }, 20000));
    ASSERT_TRUE(host.WaitSettled());

    // Links that leave the store, in turn: the file link goes nowhere (the
    // click after it shows that it was handled).
    const int indexRequests = Requests("/index.html");
    const QUrl page = view->url();
    const struct
    {
        int row;
        QString expected;
    } outside[] = {
        {1, QString()}, {2, elsewhere}, {3, "mailto:sales@store.example"}, {4, twik}, {5, httpsSameHost}};
    for (const auto& link : outside)
    {
        const qsizetype before = opener.opened.size();
        if (link.expected.isEmpty())
        {
            ClickAt(view, RowY(link.row));
            QTest::qWait(500);
            continue;
        }
        ASSERT_TRUE(ClickUntil(view, RowY(link.row), [&] { return opener.opened.size() > before; }))
            << link.row;
        QTest::qWait(100);
        ASSERT_EQ(opener.opened.size(), before + 1) << link.row;
        EXPECT_EQ(opener.opened.last(), QUrl(link.expected)) << link.row;
    }
    EXPECT_EQ(opener.opened.size(), 4);
    EXPECT_EQ(view->url(), page);
    EXPECT_EQ(Requests("/index.html"), indexRequests);
    EXPECT_EQ(Requests("/elsewhere.html"), 0);
    EXPECT_EQ(panel.GetLoadState(), CPanelStore::kLoadDone);
    EXPECT_TRUE(test.messages.empty());
}

// A refused connection and a page that stops half-way both end on the
// loading page with a message; the next activation tries the home page again.
TEST_F(CPanelStoreXvfb, FailedAndStalledLoadsShowTheLoadingPageAndRetry)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    CPanelStore::SetAddresses(N(QStringLiteral("http://127.0.0.1:%1/index.html").arg(port)), NString());

    StoreHost host;
    CPanelStore& panel = *host.panel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    const std::string failed = Text(CAppShell::GetString("StoreLoadFailed"));
    host.Activate();
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(panel.GetLoadState(), CPanelStore::kLoadFailed);
    EXPECT_EQ(panel.GetPageStack()->currentWidget(), panel.GetLoadingPage());
    EXPECT_TRUE(panel.GetLoadingLabel()->isVisible());
    EXPECT_EQ(Text(panel.GetLoadingLabel()->GetText()), failed);
    EXPECT_EQ(test.messages,
              std::vector<std::string>({failed + " / " + Text(CAppShell::GetString("StoreLoadRetry"))}));
    EXPECT_FALSE(panel.GetProgressBar()->isVisible());

    // A page that sends half its body and then nothing.
    LoopbackHTTPServer::Answer stalled;
    stalled.body = "<html><body><h1>Half a page";
    stalled.announcedLength = 100000;
    stalled.keepOpen = true;
    server.Serve("/index.html", stalled);
    UseStore(server);
    panel.SetLoadTimeout(1.0);
    panel.PanelDeactivated();
    host.Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetLoadState() == CPanelStore::kLoadRunning; }, 20000));
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(Requests("/index.html"), 1);
    EXPECT_EQ(panel.GetLoadState(), CPanelStore::kLoadFailed);
    EXPECT_EQ(panel.GetPageStack()->currentWidget(), panel.GetLoadingPage());
    ASSERT_EQ(test.messages.size(), 2u);
    EXPECT_EQ(test.messages[1], failed + " / " + Text(CAppShell::GetString("StoreLoadTimeout")));
    QTest::qWait(300);
    const QImage shot = host.window.screen()->grabWindow(host.window.winId()).toImage();
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/StorePanelTimedOut.png");

    // The store is back (at an address of its own: the engine may hold the
    // stalled one's cache entry a while): the next activation shows it.
    server.Serve("/home.html", StorePage("Tarnwick Map Store", {"/maps.html"}, {"Road maps"}));
    CPanelStore::SetAddresses(N(server.GetURL("/home.html")), NString());
    panel.SetLoadTimeout(kStoreLoadTimeout);
    panel.PanelDeactivated();
    host.Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetLoadState() == CPanelStore::kLoadDone; }, 20000));
    ASSERT_TRUE(host.WaitSettled());
    EXPECT_EQ(panel.GetPageStack()->currentWidget(), panel.GetWebView());
    EXPECT_FALSE(panel.GetLoadingLabel()->isVisible());
    EXPECT_EQ(test.messages.size(), 2u);
}

namespace
{
// A store over loopback TLS whose certificate the engine accepts for this
// test alone, with pages behind Basic authentication.
class CPanelStoreAuthXvfb : public CPanelStoreXvfb
{
protected:
    void SetUp() override
    {
        CPanelStoreXvfb::SetUp();
        if (IsSkipped())
            return;
        tls = std::make_unique<LoopbackHTTPServer>(true);
        host = std::make_unique<StoreHost>();
        ASSERT_TRUE(tls->IsListening());
        UseStore(*tls);
        tls->Serve("/index.html", StorePage("Tarnwick Map Store", {"/members.html"}, {"Members"}));
        LoopbackHTTPServer::Answer members;
        members.body = "<html><body><h1>Welcome, member</h1></body></html>";
        members.authorization = "Basic " + QByteArray("ann:s3cret pass").toBase64();
        members.realm = "<b>Store</b> members";
        tls->Serve("/members.html", members);
        server.Serve("/members.html", members);
        // Other credentials in another realm: those typed for the members'
        // page, which the engine may send unasked, do not open it.
        LoopbackHTTPServer::Answer vault = members;
        vault.authorization = "Basic " + QByteArray("bob:other").toBase64();
        vault.realm = "Vault";
        tls->Serve("/vault.html", vault);
        QObject::connect(host->panel->GetWebView()->page(), &QWebEnginePage::certificateError, &host->window,
                         [](const QWebEngineCertificateError& error)
                         {
                             if (error.url().host() == "127.0.0.1")
                             {
                                 QWebEngineCertificateError accepted = error;
                                 accepted.acceptCertificate();
                             }
                         });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
        host->Activate();
        ASSERT_TRUE(host->WaitSettled());
        ASSERT_EQ(host->panel->GetLoadState(), CPanelStore::kLoadDone);
    }

    // Calls the step with each new sheet (from the panel's wait for it).
    void OnSheets(const std::function<void(CSheetWebAuth*)>& step)
    {
        QObject::connect(&poll, &QTimer::timeout, &host->window,
                         [this, step]
                         {
                             CSheetWebAuth* sheet =
                                 host->panel != nullptr ? host->panel->GetAuthSheet() : nullptr;
                             if (sheet == nullptr || !sheet->isVisible() || sheet == seen)
                                 return;
                             seen = sheet;
                             ++sheets;
                             step(sheet);
                         });
        poll.start(50);
    }

    std::string PageText()
    {
        std::string text;
        bool done = false;
        host->panel->GetWebView()->page()->toPlainText(
            [&](const QString& plain)
            {
                text = plain.toStdString();
                done = true;
            });
        return QTest::qWaitFor([&] { return done; }, 5000) ? text : std::string();
    }

    std::unique_ptr<LoopbackHTTPServer> tls;
    std::unique_ptr<StoreHost> host;
    QTimer poll;
    QPointer<CSheetWebAuth> seen;
    int sheets = 0;
};

// True when no file below the folder holds the bytes.
bool NoFileHolds(const QString& folder, const QByteArray& bytes)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return false;
    }
    return true;
}
} // namespace

// An https page: the sheet names the site and shows the realm as text, a
// second challenge meanwhile is refused, and the typed credentials open the
// page. Cancel sends nothing and does not ask again. A plain-HTTP challenge
// gets no sheet. The password is nowhere on disk afterwards.
TEST_F(CPanelStoreAuthXvfb, AsksOverHTTPSOnlyAndOneChallengeAtATime)
{
    CPanelStore& panel = *host->panel;
    std::string info, realm;
    bool secondRefused = false;
    OnSheets(
        [&](CSheetWebAuth* sheet)
        {
            if (sheets == 2)
            {
                sheet->reject();
                return;
            }
            info = ToNString(sheet->GetInfoLabel()->text()).GetUTF8();
            realm = ToNString(sheet->GetRealmLabel()->text()).GetUTF8();
            QAuthenticator second;
            second.setRealm("Another");
            panel.RequestAuth(QUrl(tls->GetURL("/vault.html")), &second);
            secondRefused = second.isNull() && panel.GetAuthSheet() == sheet;
            QTest::keyClicks(sheet->GetNameField(), "ann");
            QTest::keyClicks(sheet->GetPasswordField(), "s3cret pass");
            QTest::keyClick(sheet->GetPasswordField(), Qt::Key_Return);
        });

    panel.LoadContent(QUrl(tls->GetURL("/members.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetWebView()->url().path() == "/members.html"; }, 20000));
    ASSERT_TRUE(host->WaitSettled());
    EXPECT_EQ(sheets, 1);
    EXPECT_NE(info.find(tls->GetURL("").toStdString()), std::string::npos) << info;
    EXPECT_EQ(info.find("members.html"), std::string::npos) << info;
    EXPECT_NE(realm.find("<b>Store</b> members"), std::string::npos) << realm;
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(panel.GetAuthSheet(), nullptr);
    EXPECT_NE(PageText().find("Welcome, member"), std::string::npos);
    EXPECT_EQ(tls->GetRequests().count("/members.html"), 2);

    // Cancel: the site's refusal is shown and nothing is asked again.
    panel.LoadContent(QUrl(tls->GetURL("/vault.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetWebView()->url().path() == "/vault.html"; }, 20000));
    ASSERT_TRUE(host->WaitSettled());
    QTest::qWait(300);
    EXPECT_EQ(sheets, 2);
    EXPECT_NE(PageText().find("Members only"), std::string::npos);
    EXPECT_EQ(tls->GetRequests().count("/vault.html"), 1);

    // Plain HTTP: no sheet, no second request with credentials.
    panel.GetWebView()->LoadURL(N(server.GetURL("/members.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests("/members.html") >= 1; }, 20000));
    ASSERT_TRUE(host->WaitSettled());
    QTest::qWait(300);
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(Requests("/members.html"), 1);
    EXPECT_NE(PageText().find("Members only"), std::string::npos);

    NPreferences::Get()->Flush();
    EXPECT_TRUE(NoFileHolds(QString::fromUtf8(getenv("XDG_CONFIG_HOME")), "s3cret pass"));
    EXPECT_TRUE(NoFileHolds(QString::fromStdString(test.Folder().Path()), "s3cret pass"));
}

// The panel goes while its sheet is open: the sheet stays on the window, its
// answer still reaches the engine, and nothing touches the panel afterwards.
TEST_F(CPanelStoreAuthXvfb, TheSheetOutlivesThePanel)
{
    QPointer<CSheetWebAuth> open;
    const QPointer<CWebView> view = host->panel->GetWebView();
    OnSheets(
        [&](CSheetWebAuth* sheet)
        {
            open = sheet;
            poll.stop();
            delete host->panel.data();
            EXPECT_TRUE(open != nullptr && open->isVisible());
            QTest::keyClicks(sheet->GetNameField(), "ann");
            QTest::keyClicks(sheet->GetPasswordField(), "s3cret pass");
            sheet->accept();
        });
    host->panel->LoadContent(QUrl(tls->GetURL("/members.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->panel == nullptr; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return open == nullptr; }, 5000));
    // The panel's web view goes once the engine's request has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view == nullptr; }, 5000));
    QTest::qWait(300);
}

// The store panel in the library window, made by the window's own panel
// factory, showing the loopback store after a search from the window's
// field; the grab is kept in the screenshot folder.
TEST_F(CPanelStoreXvfb, ScreenshotInTheLibraryWindow)
{
    UseStore(server);
    const QStringList packs = {"/packs/britain.html", "/packs/alps.html", "/packs/norway.html",
                               "/packs/iberia.html", "/packs/city.html"};
    server.Serve("/index.html",
                 StorePage("Tarnwick Map Store", packs,
                           {"Great Britain Roads 2027 \u2014 \u00a319", "Alpine Topo 1:25k \u2014 \u20ac29",
                            "Norway Coast and Fjords \u2014 \u20ac24", "Iberia Roads 2027 \u2014 \u20ac19",
                            "City Streets of Europe \u2014 free"}));
    server.Serve("/search?q=alps%20topo", StorePage("Search: alps topo", {packs[1]}, {"Alpine Topo 1:25k"}));

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
    CWindowLibrary::SetLibrary(&library);
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    window->resize(1100, 720);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->SelectPanel(NString("store.home"));
    auto* panel = dynamic_cast<CPanelStore*>(window->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    auto settled = [&]
    {
        return QTest::qWaitFor([&] { return panel->GetLoadState() >= CPanelStore::kLoadDone; }, 20000) &&
               QTest::qWaitFor([&] { return !panel->GetPageStack()->IsTransitioning(); }, 5000);
    };
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->GetLoadState(), CPanelStore::kLoadDone);

    CSearchField* field = window->GetToolBar()->GetSearchField();
    field->SetSearchText(NString("alps topo"));
    field->ApplySearch();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.GetRequests().contains("/search?q=alps%20topo"); }, 20000));
    ASSERT_TRUE(settled());
    field->SetSearchText(NString());
    Command(*panel, kCommandStoreBack)();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->GetWebView()->url().path() == "/index.html"; }, 20000));
    ASSERT_TRUE(settled());
    QTest::qWait(500);

    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/StorePanel.png");
    EXPECT_FALSE(shot.isNull());
    delete window;
    CWindowLibrary::SetLibrary(nullptr);
}

#include "CPanelStoreTests.moc"
