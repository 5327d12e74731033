#include "CPanelStore.h"

#include "CAppShell.h"
#include "CAppTheme.h"
#include "CBezelWidget.h"
#include "CCommandAction.h"
#include "CLabel.h"
#include "CProgressBar.h"
#include "CScrollArea.h"
#include "CSheetWebAuth.h"
#include "CStackedWidget.h"
#include "CStatusBar.h"
#include "CWebView.h"
#include "NBundle.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace
{
constexpr NBroadcastMsg kMsgPanelSheetOpen = 'psop';
constexpr NBroadcastMsg kMsgPanelSheetShut = 'pscl';

// The engine's error code of an aborted navigation.
constexpr int kAbortedError = -3;

// Stack transitions.
constexpr int kTransitionToPage = 2;

NString& HomeOverride()
{
    static NString address;
    return address;
}

NString& SearchOverride()
{
    static NString address;
    return address;
}

NString ApplicationString(const char* key) { return GetMainBundleString(key, NString(), "Application"); }

QColor Grey(double level, double blue) { return QColor::fromRgbF(float(level), float(level), float(blue)); }

bool IsHTTP(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

CPanelStore::CPanelStore(QWidget* parent)
    : CLibraryPanel(parent), mStack(new CStackedWidget(this)), mLoadingPage(new CScrollArea(mStack)),
      mWebView(new CWebView(mStack)), mProgressBar(new CProgressBar())
{
    mStack->SetTransitionKind(kCTransitionFade);
    GetLayout()->addWidget(mStack);

    // The loading page: the store's picture in a bezel with the loading text.
    auto* bezel = new CBezelWidget();
    bezel->SetMode(kCBezelFramed);
    bezel->SetImage(LoadBundleImage("StoreBackground.png", NString()), true);
    bezel->SetBorderGradient({{0.0, Grey(0.7, 0.71)}, {0.98, Grey(0.7, 0.71)}, {1.0, Grey(0.85, 0.86)}});
    auto* bezelLayout = new QHBoxLayout(bezel);
    bezelLayout->setContentsMargins(16, 16, 16, 22);
    mLoadingLabel = CAppTheme::Instance()->CreateHeaderLabel(bezel, 0, kCCanvasAlignCenter);
    mLoadingLabel->setTextFormat(Qt::PlainText);
    mLoadingLabel->SetText(CAppShell::GetString("StoreLoading"));
    bezelLayout->addWidget(mLoadingLabel, 1, Qt::AlignBottom);

    // The bezel's rounded corners show the page's grey behind them.
    auto* backdrop = new QWidget();
    QPalette palette = backdrop->palette();
    palette.setColor(QPalette::Window, Grey(0.96, 0.96));
    backdrop->setPalette(palette);
    backdrop->setAutoFillBackground(true);
    auto* backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->addWidget(bezel, 0, Qt::AlignCenter);
    mLoadingPage->setWidget(backdrop);
    mLoadingPage->setWidgetResizable(true);
    mLoadingPage->setFrameShape(QFrame::NoFrame);
    mLoadingPage->setPalette(palette);
    mStack->addWidget(mLoadingPage);

    mWebView->hide();
    mWebView->setContextMenuPolicy(Qt::NoContextMenu);
    mWebView->SetLinkDelegationPolicy(kWebViewDelegateEveryScheme);
    mStack->addWidget(mWebView);

    mProgressBar->hide();
    mProgressBar->setTextVisible(false);
    mProgressBar->setAttribute(Qt::WA_MacMiniSize);
    mProgressBar->setRange(0, 100);
    mProgressBar->setFixedWidth(140);

    mStack->setCurrentWidget(mLoadingPage);

    mLoadTimer.setSingleShot(true);
    connect(&mLoadTimer, &QTimer::timeout, this, &CPanelStore::LoadTimedOut);
    connect(mWebView->page(), &QWebEnginePage::loadingChanged, this, &CPanelStore::LoadingChanged);
    connect(mWebView, &QWebEngineView::loadProgress, this, &CPanelStore::LoadProgress);
    connect(mWebView, &CWebView::linkClicked, this, &CPanelStore::LoadContent);
    connect(mWebView, &CWebView::authenticationRequired, this, &CPanelStore::RequestAuth);
}

CPanelStore::~CPanelStore()
{
    if (IsActive())
        PanelDeactivated();
    mLoadTimer.stop();
    if (mAuthPending)
    {
        // The engine is inside a credentials request of this view: the view
        // goes once that request has returned.
        mStack->removeWidget(mWebView);
        mWebView->disconnect(this);
        mWebView->hide();
        mWebView->setParent(nullptr);
    }
    delete mProgressBar.data();
}

// Addresses -----------------------------------------------------------------

void CPanelStore::SetAddresses(const NString& home, const NString& search)
{
    HomeOverride() = home;
    SearchOverride() = search;
}

NString CPanelStore::GetHomeAddress()
{
    return HomeOverride().IsEmpty() ? ApplicationString("URLStoreHome") : HomeOverride();
}

NString CPanelStore::GetSearchAddress()
{
    return SearchOverride().IsEmpty() ? ApplicationString("URLStoreSearch") : SearchOverride();
}

NString CPanelStore::MakeSearchAddress(const NString& format, const NString& text)
{
    const QByteArray encoded = QUrl::toPercentEncoding(ToQString(text));
    NString address;
    address.Format(format, NString(encoded.constData()));
    return address;
}

CStoreLinkAction CPanelStore::GetLinkAction(const QUrl& link, const QUrl& home)
{
    if (!link.isValid())
        return CStoreLinkAction::kRefuse;
    const QString scheme = link.scheme().toLower();
    // The store's own site: its scheme, host and port.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    if (IsHTTP(scheme) && scheme == home.scheme() && !link.host().isEmpty() && link.host() == home.host() &&
        link.port(defaultPort) == home.port(defaultPort))
        return CStoreLinkAction::kLoadInside;
    if (IsHTTP(scheme) || scheme == QLatin1String("mailto"))
        return CStoreLinkAction::kOpenOutside;
    if (scheme == QLatin1String("twik"))
        return CStoreLinkAction::kOpenRequest;
    return CStoreLinkAction::kRefuse;
}

// Activation and commands -----------------------------------------------------

void CPanelStore::PanelActivated(LibraryPanelActivation* activation)
{
    CLibraryPanel::PanelActivated(activation);
    mStatusBar = activation != nullptr ? activation->statusBar : nullptr;
    PlaceProgressBar();
    if (mLoadState == kLoadNone || mLoadState == kLoadFailed)
        LoadHome();
}

void CPanelStore::PlaceProgressBar()
{
    if (mStatusBar == nullptr)
        return;
    // The base's position label is placed when the bar is free; the store
    // has no map, so its progress takes that place.
    QWidget* placed = mStatusBar->GetWidget();
    if (placed == nullptr || placed == GetHoverLabel())
    {
        mStatusBar->ReplaceWidget(mProgressBar);
        mProgressBar->setVisible(mLoadState == kLoadRunning);
    }
}

void CPanelStore::PanelDeactivated()
{
    CLibraryPanel::PanelDeactivated();
    if (mStatusBar != nullptr && mStatusBar->GetWidget() == mProgressBar)
    {
        mStatusBar->ReplaceWidget(nullptr);
        mProgressBar->hide();
    }
    mStatusBar = nullptr;
}

ActionFunctor CPanelStore::GetCommandAction(CCommandAction* action)
{
    if (action == nullptr)
        return {};
    switch (action->GetCommandID())
    {
    // Without a step in that direction the command does nothing.
    case kCommandStoreBack:
        return [this]
        {
            if (!mWebView->history()->canGoBack())
                return;
            LoadStarted();
            mWebView->back();
        };
    case kCommandStoreForwards:
        return [this]
        {
            if (!mWebView->history()->canGoForward())
                return;
            LoadStarted();
            mWebView->forward();
        };
    case kCommandStoreHome:
        return [this] { LoadHome(); };
    case kCommandStoreReload:
        return [this]
        {
            if (mWebView->url().isEmpty())
                LoadHome();
            else
            {
                LoadStarted();
                mWebView->reload();
            }
        };
    default:
        return CLibraryPanel::GetCommandAction(action);
    }
}

// Loading -------------------------------------------------------------------------

void CPanelStore::Search(const NString& text) { LoadAddress(MakeSearchAddress(GetSearchAddress(), text)); }

void CPanelStore::LoadHome() { LoadAddress(GetHomeAddress()); }

void CPanelStore::LoadAddress(const NString& address)
{
    // The engine reports no start while an earlier load (one given up after
    // its time limit) still counts as running there, so the panel starts
    // its own count here.
    LoadStarted();
    mWebView->LoadURL(address);
}

void CPanelStore::LoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status())
    {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        LoadStarted();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        LoadFinished(true);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An aborted navigation (a link handed on) is no failure.
        if (info.errorCode() == kAbortedError)
            LoadStopped();
        else
            LoadFinished(false);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        LoadStopped();
        break;
    }
}

void CPanelStore::LoadStarted()
{
    if (mLoadState != kLoadRunning)
        mStateBeforeLoad = mLoadState;
    mProgressBar->setValue(0);
    if (mStatusBar != nullptr && mStatusBar->GetWidget() == mProgressBar)
        mProgressBar->show();
    mLoadState = kLoadRunning;
    if (!mAuthPending)
        mLoadTimer.start(int(mLoadTimeout * 1000.0));
}

void CPanelStore::LoadProgress(int percent)
{
    mProgressBar->setValue(percent);
    // The limit counts from the last sign of progress.
    if (mLoadState == kLoadRunning && !mAuthPending)
        mLoadTimer.start(int(mLoadTimeout * 1000.0));
}

void CPanelStore::LoadFinished(bool wasOK)
{
    // A load already ended by its time limit reports its stop here.
    if (mLoadState != kLoadRunning)
        return;
    FinishLoad(wasOK, "StoreLoadRetry");
}

void CPanelStore::LoadStopped()
{
    // A link handed on, or a load given up: the page shown stays as it was.
    if (mLoadState != kLoadRunning)
        return;
    mLoadTimer.stop();
    mProgressBar->hide();
    mLoadState = mStateBeforeLoad;
}

void CPanelStore::LoadTimedOut()
{
    if (mLoadState != kLoadRunning)
        return;
    FinishLoad(false, "StoreLoadTimeout");
    mWebView->stop();
}

void CPanelStore::FinishLoad(bool wasOK, const char* failureKey)
{
    mLoadTimer.stop();
    mProgressBar->setValue(100);
    mProgressBar->hide();
    // After a failure the loading page says so; after a success its text
    // has served its turn.
    if (wasOK)
        mLoadingLabel->hide();
    else
    {
        mLoadingLabel->SetText(CAppShell::GetString("StoreLoadFailed"));
        mLoadingLabel->show();
    }
    mStack->TransitionToWidget(wasOK ? static_cast<QWidget*>(mWebView) : mLoadingPage, kTransitionToPage);
    mLoadState = wasOK ? kLoadDone : kLoadFailed;
    if (!wasOK)
        CAppShell::ShowMessage(CAppShell::GetString("StoreLoadFailed"), CAppShell::GetString(failureKey));
}

void CPanelStore::LoadContent(const QUrl& theURL)
{
    switch (GetLinkAction(theURL, QUrl(ToQString(GetHomeAddress()))))
    {
    case CStoreLinkAction::kLoadInside:
        LoadAddress(ToNString(theURL.toString()));
        break;
    case CStoreLinkAction::kOpenOutside:
    case CStoreLinkAction::kOpenRequest:
        // The application handles its own scheme (registered at start-up).
        QDesktopServices::openUrl(theURL);
        break;
    case CStoreLinkAction::kRefuse:
        break;
    }
}

// Credentials -----------------------------------------------------------------

void CPanelStore::RequestAuth(const QUrl& theURL, QAuthenticator* theAuthenticator)
{
    if (theAuthenticator == nullptr)
        return;
    // One challenge at a time, and credentials only over https; an empty
    // authenticator cancels the challenge.
    if (mAuthPending || !CSheetWebAuth::CanOfferCredentials(theURL))
    {
        *theAuthenticator = QAuthenticator();
        return;
    }

    const QPointer<CPanelStore> self(this);
    const QPointer<CWebView> view(mWebView);
    const QPointer<CSheetWebAuth> sheet = new CSheetWebAuth(window());
    auto finished = std::make_shared<bool>(false);
    connect(sheet, &QDialog::finished, sheet, [finished] { *finished = true; });
    connect(sheet, &QDialog::finished, this, &CPanelStore::FinishedAuth);
    mAuthSheet = sheet;
    mAuthPending = true;
    const bool timing = mLoadTimer.isActive();
    mLoadTimer.stop();
    BroadcastMessage(kMsgPanelSheetOpen, nullptr);
    if (!sheet->BeginSheet(theAuthenticator, theURL))
        *finished = true;

    // The engine reads the authenticator when this returns. Only locals are
    // used here: the panel may go while the sheet is open.
    while (!*finished && sheet != nullptr)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::WaitForMoreEvents);
    if (sheet == nullptr || sheet->result() != QDialog::Accepted)
        *theAuthenticator = QAuthenticator();
    delete sheet.data();

    if (self == nullptr)
    {
        if (view != nullptr)
            view->deleteLater();
        return;
    }
    mAuthPending = false;
    mAuthSheet = nullptr;
    BroadcastMessage(kMsgPanelSheetShut, nullptr);
    if (timing && mLoadState == kLoadRunning)
        mLoadTimer.start(int(mLoadTimeout * 1000.0));
}

void CPanelStore::FinishedAuth() { mAuthSheet = nullptr; }
