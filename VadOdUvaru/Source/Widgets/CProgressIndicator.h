// A small spinning indicator of twelve spokes, turned 24 times a second
// while it is visible, not stopped and allowed to animate; otherwise it has
// no timer.
#pragma once

#include "CWidget.h"
#include "NTimer.h"

class CProgressIndicator : public CWidget
{
    Q_OBJECT

public:
    explicit CProgressIndicator(QWidget* parent = nullptr);
    ~CProgressIndicator() override;

    // A stopped indicator draws nothing and does not turn.
    void SetStopped(bool stopped);
    bool IsStopped() const { return mStopped != 0; }

    // 0 to 1: one turn.
    void SetPhase(float phase);
    float GetPhase() const { return mPhase; }

    void SetAnimating(bool animating);
    bool IsAnimating() const { return mAnimating; }

    // The period of the running timer in seconds, 0 when none runs.
    double GetTimerInterval() const { return mInterval; }

    // One step: the phase moves on by a twelfth (wrapping to 0 past 1).
    void Tick();

    QSize sizeHint() const override { return QSize(16, 16); }
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTimer();

    NTimer mTimer;
    int32_t mStopped = 0;
    float mPhase = 0.0f;
    bool mAnimating = true;
    double mInterval = 0.0;
};
