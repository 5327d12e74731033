// A compass: a dial with a needle turned to a heading. The needle is hidden
// and the dial faded while the widget is disabled (no heading known).
#pragma once

#include "CWidget.h"

#include <QImage>

class CWidgetCompass : public CWidget
{
    Q_OBJECT

public:
    // Loads the dial "DeviceCompassBase.png" and the needle
    // "DeviceCompassNeedle.png"; heading 0.
    explicit CWidgetCompass(QWidget* parent = nullptr);
    ~CWidgetCompass() override = default;

    // Degrees clockwise from the needle as drawn; repaints.
    void SetHeading(double heading);
    double GetHeading() const { return mHeading; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mDial;
    QImage mNeedle;
    double mHeading = 0.0;
};
