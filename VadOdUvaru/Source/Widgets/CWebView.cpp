/*
 * Loads pages for an owner and rules on where they may navigate. SetURL and LoadURL record the
 * address in mOwnLoad before they start it, and the page then calls back into AcceptNavigation,
 * which compares local and about targets with that record. Clicked links follow the delegation
 * policy instead and may end as a linkClicked signal.
 */
#include "CWebView.h"

#include "CWebPage.h"
#include "NSystemUtilities.h"
#include "QtConversions.h"

#include <QAuthenticator>
#include <QFileInfo>
#include <QWebEngineSettings>

#include <cstdlib>

namespace
{
bool IsWebScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}
} // namespace

void CWebView::PrepareEngine()
{
    if (NSystemUtilities::IsSuperUser())
    {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
}

CWebView::CWebView(QWidget* parent) : QWebEngineView(parent)
{
    PrepareEngine();
    mPage = new CWebPage(this, this);
    QWebEngineSettings* settings = mPage->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    setPage(mPage);
    connect(mPage, &QWebEnginePage::authenticationRequired, this, &CWebView::authenticationRequired);
}

CWebView::~CWebView()
{
    // The page goes before the view that it reports to.
    setPage(nullptr);
    delete mPage;
}

NString CWebView::GetURL() const { return ToNString(url().toString()); }

void CWebView::SetURL(const NString& text)
{
    mOwnLoad = QUrl(ToQString(text));
    load(mOwnLoad);
}

void CWebView::LoadURL(const NString& pathOrURL)
{
    const QString text = ToQString(pathOrURL);
    QUrl address(text);
    if (address.scheme().isEmpty() || QFileInfo(text).isAbsolute())
    {
        address = QUrl::fromLocalFile(text);
    }
    mOwnLoad = address;
    load(mOwnLoad);
}

void CWebView::SetJavaScriptEnabled(bool enabled)
{
    mPage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

bool CWebView::AcceptNavigation(const QUrl& target, bool isLinkClick, bool isOwnLoad)
{
    if (isLinkClick)
    {
        // This test has to precede the scheme check, or links such as mailto would be refused
        // without reaching the owner.
        if (mPolicy == kWebViewDelegateEveryScheme)
        {
            emit linkClicked(target);
            return false;
        }
        if (!IsWebScheme(target))
        {
            return false;
        }
        // Hosts are compared whole, so a subdomain counts as leaving, and from a blank page, whose
        // host is empty, so does a link to any named host.
        const bool leavesHost = target.host() != url().host();
        if (mPolicy == kWebViewDelegateAllLinks || (mPolicy == kWebViewDelegateExternalLinks && leavesHost))
        {
            emit linkClicked(target);
            return false;
        }
        return true;
    }
    if (IsWebScheme(target))
    {
        return true;
    }
    // A local file or an empty page that the owner asked for itself.
    const bool ownScheme = target.isLocalFile() || target.scheme() == QLatin1String("about");
    return isOwnLoad && ownScheme && target == mOwnLoad;
}
