// The page of a CWebView: asks the view about every navigation.
#pragma once

#include <QWebEnginePage>

class CWebView;

class CWebPage : public QWebEnginePage
{
public:
    CWebPage(CWebView* view, QObject* parent);
    ~CWebPage() override = default;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    CWebView* mView;
};
