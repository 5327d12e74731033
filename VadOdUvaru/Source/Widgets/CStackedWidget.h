// Stacked pages that change with an animated transition. The kind says how
// pages change: 0 slides them, 1 cross-fades them, any other kind changes
// them at once. A transition value gives the direction of a slide: 0 the new
// page pushes in from the left, 1 from the right, 2 it rises over the old one
// from the bottom, 3 the old one drops away to the bottom and uncovers it.
// Transitions asked while one runs are queued and run in turn.
#pragma once

#include "CAbstractWidget.h"
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>

#include <deque>

class QVariantAnimation;

// Transition kinds.
inline constexpr int kCTransitionSlide = 0;
inline constexpr int kCTransitionFade = 1;
inline constexpr int kCTransitionNone = 2;

// Transition values (slide directions).
inline constexpr int kCTransitionFromLeft = 0;
inline constexpr int kCTransitionFromRight = 1;
inline constexpr int kCTransitionCover = 2;
inline constexpr int kCTransitionUncover = 3;

class CStackedWidget : public QStackedWidget, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CStackedWidget(QWidget* parent = nullptr);
    ~CStackedWidget() override;

    void SetTransitionKind(int kind) { mKind = kind; }
    int GetTransitionKind() const { return mKind; }

    // Seconds of one transition (0.3 at start; 0 changes pages at once).
    void SetTransitionDuration(double seconds) { mDuration = seconds; }
    double GetTransitionDuration() const { return mDuration; }

    // Animates to a page; an index outside the pages is ignored.
    void TransitionToIndex(int index, int transition);

    // The target page while a transition runs or is queued.
    int GetCurrentIndex() const;

    // True while transitions are queued or running.
    bool IsTransitioning() const { return mAnimation != nullptr || !mQueue.empty(); }

public slots:
    void TransitionToWidget(QWidget* widget, int transition);

signals:
    // Sent when a transition has ended and no other is queued.
    void FinishedTransition();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Overlay;
    friend class Overlay;

    struct Step
    {
        QPointer<QWidget> page;
        int transition;
    };

    void StartNext();
    void EndTransition();
    QPixmap GrabPage(QWidget* page);
    void PaintTransition(QPainter& painter);

    int mKind = kCTransitionSlide;
    double mDuration = 0.3;
    std::deque<Step> mQueue;

    // The running transition.
    QVariantAnimation* mAnimation = nullptr;
    Overlay* mOverlay = nullptr;
    QPointer<QWidget> mTarget;
    int mTransition = 0;
    int mRunningKind = 0;
    double mProgress = 0.0;
    QPixmap mFrom, mTo;
};
