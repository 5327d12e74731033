#include "CToolBarStyle.h"

#include <algorithm>

CToolBarStyle::CToolBarStyle(QObject* parent, const QSize& imageSize)
    : CProxyStyle(parent), mExtensionExtent(std::max(imageSize.width(), imageSize.height()))
{
}

int CToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Without an image Qt's own extent stays.
    if (metric == PM_ToolBarExtensionExtent && mExtensionExtent > 0)
        return mExtensionExtent;
    return CProxyStyle::pixelMetric(metric, option, widget);
}
