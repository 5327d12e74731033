// The proxy style of the data browser: no focus frame, alternating colours
// down to the bottom, and item geometry from the browser's delegate.
#pragma once

#include "CProxyStyle.h"

#include <QPointer>

class CDataBrowser;
class CDataBrowserDelegate;

class CDataBrowserStyle : public CProxyStyle
{
    Q_OBJECT

public:
    CDataBrowserStyle(CDataBrowser* view, CDataBrowserDelegate* delegate);

    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int styleHint(QStyle::StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;
    QRect subElementRect(QStyle::SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;

private:
    QPointer<CDataBrowser> mView;
    QPointer<CDataBrowserDelegate> mDelegate;
};
