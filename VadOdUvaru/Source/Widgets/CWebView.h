// A web view addressed by strings. Link clicks can be handed to the owner
// (linkClicked) instead of being followed; navigations to schemes other
// than http and https are refused, except the local files and pages that
// the owner loads itself. JavaScript is off unless the owner turns it on.
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QUrl>
#include <QWebEngineView>

class QAuthenticator;
class CWebPage;

// Link delegation policies: follow every link, hand over links that leave
// the current host, hand over every web link, hand over every link whatever
// its scheme (the owner decides what each may do).
inline constexpr int kWebViewDontDelegateLinks = 0;
inline constexpr int kWebViewDelegateExternalLinks = 1;
inline constexpr int kWebViewDelegateAllLinks = 2;
inline constexpr int kWebViewDelegateEveryScheme = 3;

class CWebView : public QWebEngineView, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CWebView(QWidget* parent = nullptr);
    ~CWebView() override;

    NString GetURL() const;
    // Loads the URL made from the text.
    void SetURL(const NString& url);
    // Loads a local file path or a URL given as text.
    void LoadURL(const NString& pathOrURL);

    int GetLinkDelegationPolicy() const { return mPolicy; }
    void SetLinkDelegationPolicy(int policy) { mPolicy = policy; }

    void SetJavaScriptEnabled(bool enabled);

    // The decision on one navigation of the main frame: true to follow it.
    // A clicked link that is handed over is reported through linkClicked.
    bool AcceptNavigation(const QUrl& url, bool isLinkClick, bool isOwnLoad);

    // Turns the engine's sandbox off when the process runs as root, where
    // the engine cannot start it; call before the first view is made.
    static void PrepareEngine();

signals:
    void linkClicked(const QUrl& url);
    void authenticationRequired(const QUrl& url, QAuthenticator* authenticator);

private:
    CWebPage* mPage = nullptr;
    int mPolicy = kWebViewDontDelegateLinks;
    QUrl mOwnLoad;
};
