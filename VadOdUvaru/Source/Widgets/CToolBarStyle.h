// The tool bar's style: the extension (overflow) button is as wide as its
// image.
#pragma once

#include "CProxyStyle.h"

#include <QSize>

class CToolBarStyle : public CProxyStyle
{
    Q_OBJECT

public:
    // The extent is the larger side of the image size.
    CToolBarStyle(QObject* parent, const QSize& imageSize);
    ~CToolBarStyle() override = default;

    int GetExtensionExtent() const { return mExtensionExtent; }

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    int mExtensionExtent;
};
