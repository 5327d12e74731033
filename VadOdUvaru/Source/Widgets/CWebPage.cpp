/*
 * Sorts navigations by frame and cause: clicks and main frame requests go to the view's
 * AcceptNavigation, while other subframe loads are judged here by scheme.
 */
#include "CWebPage.h"

#include "CWebView.h"

CWebPage::CWebPage(CWebView* view, QObject* parent) : QWebEnginePage(parent), mView(view) {}

bool CWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool isLinkClick = type == NavigationTypeLinkClicked;
    const bool isOwnLoad = type == NavigationTypeTyped;
    // An embedded frame filling itself from a data URL passes; one asking for a file URL does not.
    if (!isMainFrame && !isLinkClick)
    {
        const QString scheme = url.scheme();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
               scheme == QLatin1String("about") || scheme == QLatin1String("data");
    }
    return mView->AcceptNavigation(url, isLinkClick, isOwnLoad);
}
