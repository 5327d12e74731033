// Mix-in of the widget library's animations: a completion function, called
// with true when the animation runs to its end and with false when it is
// stopped, and a start that knows about empty groups.
#pragma once

#include "NTypes.h"

#include <QAbstractAnimation>

#include <cstdint>
#include <functional>

using CAnimationCompletion = std::function<void(bool finished)>;

// Start modes.
inline constexpr int32_t kCAnimationKeepWhenStopped = 0;
inline constexpr int32_t kCAnimationDeleteWhenStopped = 1;

class CAbstractAnimation
{
public:
    virtual ~CAbstractAnimation() = default;

    // Mode 0 keeps the object after it stops, 1 lets Qt delete it then; a
    // group without animations is not started (0); any other mode starts
    // nothing and gives mode - 1.
    NStatus Start(int32_t mode);

    // Stops the animation, then calls the completion with false.
    void Stop();

    // The length in seconds (for a group, of all its animations).
    double GetDuration() { return GetQtAnimation()->duration() * 0.001; }

    // Stores the function; when it is not empty, the animation's finished
    // signal calls it with true.
    void SetCompletion(const CAnimationCompletion& completion);

protected:
    virtual QAbstractAnimation* GetQtAnimation() = 0;

    // True for a group that holds no animation.
    virtual bool IsEmptyGroup() const { return false; }

    // Connects finished() to the class's FinishedAnimation() slot, once.
    virtual void ConnectFinished() = 0;

    // The finished slot of each animation class calls this.
    void CallCompletion(bool finished);

private:
    CAnimationCompletion mCompletion;
};
