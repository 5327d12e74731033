// A per-widget style that changes a few details of how Qt draws a widget and
// leaves everything else to the application's style: a QProxyStyle over a
// fresh instance of the application's current style. Subclasses override
// drawItemText, drawPrimitive, drawControl, subElementRect, styleHint or
// pixelMetric. A proxy serves the widgets it is installed on; parent it to
// its widget (or, when shared by a widget class, to the application) so
// that it dies with it.
#pragma once

#include <QProxyStyle>

class QWidget;

class CProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit CProxyStyle(QObject* parent = nullptr);
    ~CProxyStyle() override = default;

    // Installs the style on the widget and, when the style has no parent
    // yet, makes the widget its parent.
    void InstallOn(QWidget* widget);
};

// The style to install on a widget with QWidget::setStyle: the proxy itself,
// over its own base style.
QStyle* CreateStyleWrapper(CProxyStyle* style);
