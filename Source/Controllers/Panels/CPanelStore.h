// The library window's panel of the online map store: the store's web site
// in a web view, with back, forward, home, reload and search. Links on the
// store's own site (same scheme, host and port as the home address) load
// inside the panel; web and mail links open in the user's programs; "twik"
// links go to the application's open-request handler; every other link is
// refused. A load that fails or stalls shows the loading page again with a
// message, and the next activation tries the home page once more. A page
// that asks for credentials gets a sheet, one at a time; the sheet lives on
// the window and outlasts the panel.
#pragma once

#include "CLibraryPanel.h"
#include "CProgressBar.h"
#include "CSheetWebAuth.h"
#include "CStatusBar.h"
#include "NString.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

class CLabel;
class CScrollArea;
class CStackedWidget;
class CWebView;
class QAuthenticator;
class QWebEngineLoadingInfo;

// Command ids of the store.
inline constexpr int32_t kCommandStoreBack = 1300;
inline constexpr int32_t kCommandStoreForwards = 1301;
inline constexpr int32_t kCommandStoreHome = 1302;
inline constexpr int32_t kCommandStoreReload = 1303;

// How long a load may go without progress before it counts as failed.
inline constexpr double kStoreLoadTimeout = 30.0;

// What a clicked link does.
enum class CStoreLinkAction
{
    kLoadInside,  // the store's own page, shown in the panel
    kOpenOutside, // a web or mail link for the user's programs
    kOpenRequest, // a "twik" link for the application's handler
    kRefuse       // any other scheme: nothing happens
};

class CPanelStore : public CLibraryPanel
{
    Q_OBJECT

public:
    // Load states.
    enum LoadState
    {
        kLoadNone = 0,
        kLoadRunning = 1,
        kLoadDone = 2,
        kLoadFailed = 3
    };

    explicit CPanelStore(QWidget* parent = nullptr);
    ~CPanelStore() override;

    // The home and search addresses in place of the string table's (tests);
    // empty texts restore the table's.
    static void SetAddresses(const NString& home, const NString& search);
    static NString GetHomeAddress();
    static NString GetSearchAddress();
    // The search address for the text: the text percent-encoded into the
    // format's "%@".
    static NString MakeSearchAddress(const NString& format, const NString& text);
    // What a click on the link does, the store's home being the address.
    static CStoreLinkAction GetLinkAction(const QUrl& link, const QUrl& home);

    // The stall limit in seconds (tests).
    void SetLoadTimeout(double seconds) { mLoadTimeout = seconds; }

    void Search(const NString& text);
    void LoadHome();

    int GetLoadState() const { return mLoadState; }
    CWebView* GetWebView() const { return mWebView; }
    CStackedWidget* GetPageStack() const { return mStack; }
    CScrollArea* GetLoadingPage() const { return mLoadingPage; }
    CLabel* GetLoadingLabel() const { return mLoadingLabel; }
    CProgressBar* GetProgressBar() const { return mProgressBar.data(); }
    // The open credentials sheet, null when none.
    CSheetWebAuth* GetAuthSheet() const { return mAuthSheet.data(); }

public slots:
    void PanelActivated(LibraryPanelActivation* activation) override;
    void PanelDeactivated() override;
    ActionFunctor GetCommandAction(CCommandAction* action) override;

    // The engine's load reports: started, succeeded, failed, or stopped (a
    // navigation refused or given up, which is no failure).
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void LoadStarted();
    void LoadProgress(int percent);
    void LoadFinished(bool wasOK);
    void LoadStopped();
    void LoadContent(const QUrl& theURL);
    // Asks for credentials for the address and answers the authenticator
    // before it returns (the engine needs the answer then): events are
    // processed, socket notifiers excepted, until the sheet has finished.
    void RequestAuth(const QUrl& theURL, QAuthenticator* theAuthenticator);
    void FinishedAuth();

private:
    void LoadTimedOut();
    void FinishLoad(bool wasOK, const char* failureKey);
    void LoadAddress(const NString& address);
    void PlaceProgressBar();

    int mLoadState = kLoadNone;
    int mStateBeforeLoad = kLoadNone;
    QPointer<CSheetWebAuth> mAuthSheet;
    bool mAuthPending = false;
    CStackedWidget* mStack;
    CScrollArea* mLoadingPage;
    CLabel* mLoadingLabel = nullptr;
    CWebView* mWebView;
    // Owned by the panel; the status bar holds it while the panel is current.
    QPointer<CProgressBar> mProgressBar;
    QPointer<CStatusBar> mStatusBar;
    QTimer mLoadTimer;
    double mLoadTimeout = kStoreLoadTimeout;
};
