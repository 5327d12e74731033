/*
 * Paints a dial and, while the widget is enabled, a needle over it turned by the stored heading.
 * Both images are drawn into the same bounds, so they stay aligned at whatever size the layout
 * gives.
 */
#include "CWidgetCompass.h"

#include "CCanvasQt.h"
#include "QtBundle.h"

CWidgetCompass::CWidgetCompass(QWidget* parent)
    : CWidget(parent), mDial(LoadBundleImage("DeviceCompassBase", "png")),
      mNeedle(LoadBundleImage("DeviceCompassNeedle", "png"))
{
}

void CWidgetCompass::SetHeading(double heading)
{
    mHeading = heading;
    update();
}

QSize CWidgetCompass::sizeHint() const { return mDial.isNull() ? QSize(64, 64) : mDial.size(); }

void CWidgetCompass::paintEvent(QPaintEvent*)
{
    CCanvasQt canvas(this, true);
    const NRectangle bounds = GetBounds();
    const float centreX = bounds.origin.x + bounds.size.width / 2.0f;
    const float centreY = bounds.origin.y + bounds.size.height / 2.0f;
    const bool enabled = isEnabled();
    if (!enabled)
        canvas.SetAlpha(0.5f);
    canvas.DrawQImage(mDial, bounds);
    if (!enabled)
        return;
    CCanvasShadow shadow;
    shadow.blur = 3.0f;
    shadow.color = NColor(0.0f, 0.0f, 0.0f, 1.0f);
    canvas.SetShadow(shadow);
    // Turns about the middle of the widget: without the two shifts the needle would swing round
    // the canvas origin.
    canvas.Translate(centreX, centreY);
    canvas.Rotate(mHeading);
    canvas.Translate(-centreX, -centreY);
    canvas.DrawQImage(mNeedle, bounds);
}
