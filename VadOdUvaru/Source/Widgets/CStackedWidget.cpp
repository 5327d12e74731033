/*
 * Runs page changes one after another by animating pictures of the pages instead of the pages
 * themselves. A request joins the queue, and StartNext takes steps from it until one needs
 * animating. It then grabs both pages and shows the overlay, which repaints through
 * PaintTransition as the progress changes. The old page stays current underneath until
 * EndTransition switches pages and calls StartNext again.
 */
#include "CStackedWidget.h"

#include "CPropertyAnimation.h"

#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

// The picture of a running transition, laid over the pages.
class CStackedWidget::Overlay : public QWidget
{
public:
    // The overlay is a plain child of the stack and is not added as a page, so page indexes do not
    // count it.
    explicit Overlay(CStackedWidget* owner) : QWidget(owner), mOwner(owner)
    {
        // Spares Qt erasing the background, which holds only because PaintTransition fills the
        // whole rectangle first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        mOwner->PaintTransition(painter);
    }

private:
    CStackedWidget* mOwner;
};

CStackedWidget::CStackedWidget(QWidget* parent) : QStackedWidget(parent), mOverlay(new Overlay(this)) {}

CStackedWidget::~CStackedWidget()
{
    if (mAnimation != nullptr)
    {
        // As a child the animation would otherwise live until the base destructor, when the
        // members its handlers use are gone; disconnecting first keeps those handlers from running
        // during the deletion.
        mAnimation->disconnect(this);
        delete mAnimation;
        mAnimation = nullptr;
    }
}

void CStackedWidget::resizeEvent(QResizeEvent* event)
{
    QStackedWidget::resizeEvent(event);
    mOverlay->setGeometry(contentsRect());
}

void CStackedWidget::TransitionToIndex(int index, int transition)
{
    QWidget* page = widget(index);
    if (page != nullptr)
        TransitionToWidget(page, transition);
}

void CStackedWidget::TransitionToWidget(QWidget* page, int transition)
{
    if (page == nullptr || indexOf(page) < 0)
        return;
    mQueue.push_back(Step{page, transition});
    if (mAnimation == nullptr)
        StartNext();
}

int CStackedWidget::GetCurrentIndex() const
{
    // Newest request first: with page 0 shown, a change to 1 running and 2 queued, the result is
    // 2. Pages deleted or removed in the meantime are passed over.
    for (auto step = mQueue.rbegin(); step != mQueue.rend(); ++step)
        if (step->page != nullptr && indexOf(step->page) >= 0)
            return indexOf(step->page);
    if (mTarget != nullptr && indexOf(mTarget) >= 0)
        return indexOf(mTarget);
    return currentIndex();
}

QPixmap CStackedWidget::GrabPage(QWidget* page)
{
    // A page not shown yet may have neither its size nor its children laid out, so both are
    // settled before the picture is taken.
    page->setGeometry(contentsRect());
    if (page->layout() != nullptr)
        page->layout()->activate();
    return page->grab();
}

void CStackedWidget::StartNext()
{
    while (!mQueue.empty())
    {
        Step step = mQueue.front();
        mQueue.pop_front();
        // The page was checked when it was queued, but may have been deleted or removed while it
        // waited.
        if (step.page == nullptr || indexOf(step.page) < 0)
            continue;

        QWidget* from = currentWidget();
        bool animate = from != nullptr && from != step.page && isVisible() && mDuration > 0.0 &&
                       (mKind == kCTransitionSlide || mKind == kCTransitionFade);
        // Steps that need no animation are done at once and the loop goes on, so
        // FinishedTransition can be sent before TransitionToWidget returns, even when the page
        // asked for was already showing.
        if (!animate)
        {
            setCurrentWidget(step.page);
            continue;
        }

        mTarget = step.page;
        mTransition = step.transition;
        // Copied so that a call of SetTransitionKind affects later steps and not the running one.
        mRunningKind = mKind;
        mProgress = 0.0;
        mFrom = GrabPage(from);
        mTo = GrabPage(step.page);
        mOverlay->setGeometry(contentsRect());
        mOverlay->raise();
        mOverlay->show();

        mAnimation = new QVariantAnimation(this);
        mAnimation->setStartValue(0.0);
        mAnimation->setEndValue(1.0);
        mAnimation->setDuration(CPropertyAnimation::ToMilliseconds(mDuration));
        mAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(mAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value)
                {
                    mProgress = value.toDouble();
                    mOverlay->update();
                });
        connect(mAnimation, &QAbstractAnimation::finished, this, &CStackedWidget::EndTransition);
        mAnimation->start();
        return;
    }
    emit FinishedTransition();
}

void CStackedWidget::EndTransition()
{
    // This runs from the animation's own finished signal, so the deletion is put off until control
    // is back in the event loop.
    mAnimation->deleteLater();
    mAnimation = nullptr;
    // The page changes while the overlay still covers the stack; hiding the overlay first could
    // show the old page again for a moment.
    if (mTarget != nullptr && indexOf(mTarget) >= 0)
        setCurrentWidget(mTarget);
    mTarget = nullptr;
    mOverlay->hide();
    mFrom = QPixmap();
    mTo = QPixmap();
    StartNext();
}

void CStackedWidget::PaintTransition(QPainter& painter)
{
    int w = mOverlay->width(), h = mOverlay->height();
    double p = mProgress;
    painter.fillRect(mOverlay->rect(), palette().window());
    if (mRunningKind == kCTransitionFade)
    {
        // The old page stays opaque and the new one gains opacity over it; the direction plays no
        // part in a fade.
        painter.drawPixmap(0, 0, mFrom);
        painter.setOpacity(p);
        painter.drawPixmap(0, 0, mTo);
        return;
    }
    switch (mTransition)
    {
    case kCTransitionFromLeft:
        // Both positions use the same rounded offset, so the pictures meet without a gap: with w =
        // 400 and p = 0.25 the old page is at 100 and the new one at -300.
        painter.drawPixmap(int(p * w), 0, mFrom);
        painter.drawPixmap(int(p * w) - w, 0, mTo);
        break;
    case kCTransitionCover:
        painter.drawPixmap(0, 0, mFrom);
        painter.drawPixmap(0, h - int(p * h), mTo);
        break;
    case kCTransitionUncover:
        // The drawing order is the reverse of the cover case, as here the old page moves on top.
        painter.drawPixmap(0, 0, mTo);
        painter.drawPixmap(0, int(p * h), mFrom);
        break;
    // Any other value slides in from the right: with w = 400 and p = 0.25 the old page is at -100
    // and the new one at 300.
    default:
        painter.drawPixmap(-int(p * w), 0, mFrom);
        painter.drawPixmap(w - int(p * w), 0, mTo);
        break;
    }
}
