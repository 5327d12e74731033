/*
 * Turns a ring of fading spokes by a phase that a repeating timer moves on. Every change of the
 * stopped flag, the animating flag or the visibility goes through UpdateTimer, which alone starts
 * the timer.
 */
#include "CProgressIndicator.h"

#include "CCanvasQt.h"

#include <QPainter>

CProgressIndicator::CProgressIndicator(QWidget* parent) : CWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The timer's callback uses this object, so it must be gone first.
CProgressIndicator::~CProgressIndicator() { mTimer.RemoveTimer(); }

void CProgressIndicator::SetStopped(bool stopped)
{
    mStopped = stopped ? 1 : 0;
    UpdateTimer();
    update();
}

void CProgressIndicator::SetPhase(float phase)
{
    mPhase = phase;
    update();
}

void CProgressIndicator::SetAnimating(bool animating)
{
    mAnimating = animating;
    UpdateTimer();
}

void CProgressIndicator::setVisible(bool visible)
{
    // Must come first, since UpdateTimer asks isVisible.
    CWidget::setVisible(visible);
    UpdateTimer();
}

void CProgressIndicator::UpdateTimer()
{
    double interval = mStopped == 0 ? 1.0 / 24.0 : 0.0;
    if (!mAnimating || !isVisible())
        interval = 0.0;
    mTimer.RemoveTimer();
    mInterval = 0.0;
    // The interval is recorded only if a timer was really made, so it stays 0 on failure.
    if (interval > 0.0 && mTimer.AddTimer([this](NTimerState) { Tick(); }, interval, interval) != 0)
        mInterval = interval;
}

void CProgressIndicator::Tick()
{
    if (mStopped != 0)
        return;
    mPhase += 1.0f / 12.0f;
    if (mPhase > 1.0f)
        mPhase = 0.0f;
    update();
}

void CProgressIndicator::paintEvent(QPaintEvent*)
{
    if (mStopped != 0)
        return;
    const float size = float(std::min(width(), height()));
    const float inner = size * 0.265625f;
    const float outer = size * 0.453125f;
    CCanvasQt canvas(this, true);
    canvas.SetAntiAlias(true);
    // At size 16 the spokes run from 4.25 to 7.25 with width 1.375. The round cap adds 0.6875,
    // which still ends inside the half size of 8.
    canvas.SetLineWidth(size * 0.0859375f);
    canvas.SetLineCap(kCCanvasLineCapRound);
    canvas.Translate(float(width()) * 0.5f, float(height()) * 0.5f);
    // A phase of 0.25 turns the ring by 90 degrees, on top of the fixed 180.
    canvas.Rotate(double(mPhase) * 12.0 * 30.0 + 180.0);
    static const int kAlphas[] = {235, 210, 185, 160, 135, 120, 105, 90, 80, 70, 65, 60};
    for (int alpha : kAlphas)
    {
        canvas.SetStrokeColor(NColor(0.0f, 0.0f, 0.0f, float(alpha) / 255.0f));
        canvas.BeginPath();
        canvas.MoveTo(0.0f, inner);
        canvas.LineTo(0.0f, outer);
        canvas.StrokePath();
        // Twelve steps of 30 degrees close the circle, each spoke fainter than the one before.
        canvas.Rotate(-30.0);
    }
}
