// The sheet that shows the licence text of a map package before it is
// installed and lets the user agree or decline; Enter declines. The text is
// local HTML shown without scripts or network, and its links open outside
// the application only for the web and mail schemes.
#pragma once

#include "CSheet.h"
#include "NFile.h"

#include <QUrl>

#include <functional>

class CLocalTextBrowser;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class CSheetAssetEULA : public CSheet
{
    Q_OBJECT

public:
    // Opens a link in the desktop's program; true when it started.
    using LinkOpener = std::function<bool(const QUrl& url)>;

    explicit CSheetAssetEULA(QWidget* parent = nullptr);
    ~CSheetAssetEULA() override = default;

    // Shows the licence file and begins the sheet over its window; the
    // caller then runs it, and a result of 1 means the user agreed.
    void Show(const NFile& file);

    CLocalTextBrowser* GetWebView() const { return mWebView; }
    QDialogButtonBox* GetButtonBox() const { return mButtonBox; }
    QPushButton* GetAgreeButton() const { return mAgree; }
    QPushButton* GetDisagreeButton() const { return mDisagree; }

    // True for the schemes a licence link may open outside: http, https
    // and mailto.
    static bool IsOpenableLink(const QUrl& url);

    // An empty opener restores the desktop's.
    static void SetLinkOpener(const LinkOpener& opener);

public slots:
    // An openable link goes to the desktop's program, an anchor of the page
    // scrolls to it, anything else is ignored; the sheet stays open.
    void LinkClicked(const QUrl& url);

private:
    CLocalTextBrowser* mWebView;
    QDialogButtonBox* mButtonBox;
    QPushButton* mAgree;
    QPushButton* mDisagree;
};
