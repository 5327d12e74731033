// Short notices inside the status bar: a coloured band grows up from the
// bottom, stays for four seconds and shrinks away; notices that arrive
// meanwhile wait in a queue and follow one after another.
#pragma once

#include "CWidget.h"
#include "NString.h"
#include "NTimer.h"
#include "NTypes.h"

#include <vector>

class CPropertyAnimation;

class CMessageBar : public CWidget
{
    Q_OBJECT
    Q_PROPERTY(float scale READ GetScale WRITE SetScale)

public:
    // States.
    enum
    {
        kStateHidden = 0,
        kStateShown = 1,
        kStateHiding = 2,
        kStateShowing = 3
    };

    // Kinds: 0 green, 1 blue, 2 red.
    enum
    {
        kKindGreen = 0,
        kKindBlue = 1,
        kKindRed = 2
    };

    // Seconds of the band's growth or shrinking, of a shown notice and of the
    // gap before the next one.
    static constexpr double kAnimationTime = 0.25;
    static constexpr double kShownTime = 4.0;
    static constexpr double kGapTime = 0.75;

    explicit CMessageBar(QWidget* parent = nullptr);
    ~CMessageBar() override;

    // Appends the notice; when nothing is shown, starts showing it.
    void ShowMessage(const NString& text, int32_t kind);

    int32_t GetState() const { return mState; }
    float GetScale() const { return mScale; }
    void SetScale(float scale);

    // The notices waiting, the one on show first.
    NIndex GetQueueSize() const { return NIndex(mQueue.size()); }
    NString GetCurrentText() const;

    // Every duration of every message bar is multiplied by the factor
    // (1 at start), so that the same timing can run faster.
    static void SetTimeScale(double factor);
    static double GetTimeScale();

public slots:
    void FinishedAnimation();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Message
    {
        NString text;
        int32_t kind;
    };

    void AnimateMessage();

    NTimer mTimer;
    CPropertyAnimation* mAnimation;
    int32_t mState;
    float mScale;
    std::vector<Message> mQueue;
};
