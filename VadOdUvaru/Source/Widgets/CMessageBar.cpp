/*
 * Runs a queue of notices through four states: hidden, showing, shown, hiding. AnimateMessage
 * starts the growing or shrinking, and FinishedAnimation settles the state and sets the timer that
 * calls AnimateMessage again. The animation drives the scale property, and each change repaints
 * the band. The front of the queue is the notice on show and stays there until its band has shrunk
 * away.
 */
#include "CMessageBar.h"

#include "CFontQt.h"
#include "CPropertyAnimation.h"
#include "QtConversions.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <atomic>

namespace
{
// Shared by all message bars; atomic, so threads may read and set it without a lock.
std::atomic<double> gTimeScale{1.0};

struct KindColours
{
    QColor bandTop, bandBottom, stripeTop, stripeBottom;
};

QColor RGBF(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }

KindColours GetKindColours(int32_t kind)
{
    switch (kind)
    {
    case CMessageBar::kKindBlue:
        return {RGBF(0.29, 0.39, 0.84), RGBF(0.19, 0.29, 0.68), RGBF(0.19, 0.29, 0.74),
                RGBF(0.09, 0.19, 0.61)};
    case CMessageBar::kKindRed:
        return {RGBF(0.84, 0, 0), RGBF(0.68, 0, 0), RGBF(0.75, 0, 0), RGBF(0.61, 0, 0)};
    // An unknown kind is drawn as green.
    default:
        return {RGBF(0.19, 0.84, 0), RGBF(0.16, 0.68, 0), RGBF(0.17, 0.75, 0), RGBF(0.14, 0.61, 0)};
    }
}

QLinearGradient VerticalGradient(const QRectF& band, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return gradient;
}
} // namespace

CMessageBar::CMessageBar(QWidget* parent)
    : CWidget(parent), mAnimation(new CPropertyAnimation(this, "scale", this)), mState(kStateHidden),
      mScale(0.0f)
{
    mAnimation->SetDuration(kAnimationTime * GetTimeScale());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(mAnimation, &QAbstractAnimation::finished, this, &CMessageBar::FinishedAnimation);
}

CMessageBar::~CMessageBar()
{
    // The timer's callback holds this object's pointer, so it must not fire once destruction has
    // begun.
    mTimer.RemoveTimer();
    mAnimation->stop();
}

void CMessageBar::ShowMessage(const NString& text, int32_t kind)
{
    mQueue.push_back({text, kind});
    // The state is also hidden in the gap between notices. A notice arriving then cuts the gap
    // short, and the oldest one waiting is shown at once.
    if (mState == kStateHidden)
        AnimateMessage();
}

void CMessageBar::SetScale(float scale)
{
    mScale = scale;
    update();
}

NString CMessageBar::GetCurrentText() const { return mQueue.empty() ? NString() : mQueue.front().text; }

// Zero and negative factors fall back to 1.
void CMessageBar::SetTimeScale(double factor) { gTimeScale = factor > 0.0 ? factor : 1.0; }

double CMessageBar::GetTimeScale() { return gTimeScale; }

void CMessageBar::AnimateMessage()
{
    switch (mState)
    {
    case kStateHidden:
        mTimer.RemoveTimer();
        if (mQueue.empty())
            return;
        mState = kStateShowing;
        mAnimation->setEndValue(1.0f);
        break;
    case kStateShown:
        mState = kStateHiding;
        mAnimation->setEndValue(0.0f);
        break;
    // While the band is moving, the call is ignored; FinishedAnimation takes the next step.
    default:
        return;
    }
    // Set again at each start, so a changed time scale applies from the next animation on.
    mAnimation->SetDuration(kAnimationTime * GetTimeScale());
    mAnimation->start();
}

void CMessageBar::FinishedAnimation()
{
    mTimer.RemoveTimer();
    if (mState == kStateHiding)
    {
        mState = kStateHidden;
        // Dropped only now, because painting reads the front notice while the band shrinks. At
        // factor 1 the next one starts 0.25 + 4 + 0.25 + 0.75 = 5.25 seconds after this one did.
        if (!mQueue.empty())
            mQueue.erase(mQueue.begin());
        if (!mQueue.empty())
            mTimer.AddTimer([this](NTimerState) { AnimateMessage(); }, kGapTime * GetTimeScale());
    }
    else if (mState == kStateShowing)
    {
        mState = kStateShown;
        mTimer.AddTimer([this](NTimerState) { AnimateMessage(); }, kShownTime * GetTimeScale());
    }
}

void CMessageBar::paintEvent(QPaintEvent*)
{
    if (mState == kStateHidden || mQueue.empty() || mScale <= 0.0f)
        return;

    const Message& message = mQueue.front();
    const KindColours colours = GetKindColours(message.kind);
    const float barHeight = float(height());
    const float bandHeight = mScale * barHeight;
    // The band hangs on the bottom edge: with height 20 and scale 0.5 it covers y from 10 to 20.
    const QRectF band(0.0, barHeight - bandHeight, width(), bandHeight);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(mScale);
    painter.fillRect(band, VerticalGradient(band, colours.bandTop, colours.bandBottom));

    // Diagonal stripes at 45 degrees, every 60 pixels, clipped to the band.
    painter.save();
    painter.setClipRect(band);
    QPen stripe(QBrush(VerticalGradient(band, colours.stripeTop, colours.stripeBottom)), 20.0, Qt::SolidLine,
                Qt::FlatCap, Qt::BevelJoin);
    painter.setPen(stripe);
    // Each line starts 20 above the band and ends 20 below it, so the clip hides the flat ends. A
    // band 20 high gives a run of 60, from y -20 to 40.
    const double run = band.height() + 40.0;
    for (double x = band.left() - 20.0; x <= band.right(); x += 60.0)
        painter.drawLine(QPointF(x, band.top() - 20.0), QPointF(x + run, band.top() - 20.0 + run));
    painter.restore();

    // The text centred in the band, elided at the right when it is too long,
    // over its shadow one pixel up.
    painter.setFont(CFontQt(4).GetQFont());
    const QFontMetrics metrics(painter.font());
    const int margin = 8;
    // The width is kept at 0 or more when the bar is narrower than both margins.
    const QString text = metrics.elidedText(ToQString(message.text), Qt::ElideRight,
                                            std::max(0, int(band.width()) - 2 * margin));
    painter.setPen(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.8f));
    painter.drawText(band.translated(0.0, -1.0), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, text);
}
