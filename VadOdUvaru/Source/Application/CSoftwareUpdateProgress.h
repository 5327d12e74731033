// What the software update shows while it downloads and verifies: a
// message, a detail line, a progress value and a Cancel button. The update
// drives it; the window behind it (a progress sheet, or a stand-in) runs it.
#pragma once

#include "NString.h"
#include "NTypes.h"

#include <functional>

class CSoftwareUpdateProgress
{
public:
    virtual ~CSoftwareUpdateProgress() = default;

    virtual void SetMessage(const NString& message) = 0;
    virtual void SetDetail(const NString& detail) = 0;
    // 0 to 1, or negative while the length of the work is unknown.
    virtual void SetProgress(float progress) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;

    // Runs until End, then returns End's status.
    virtual NStatus Run() = 0;
    virtual void End(NStatus status) = 0;
    virtual bool IsEnded() const = 0;

    // Called when the user presses Cancel.
    void SetCancelHandler(const std::function<void()>& handler) { mCancel = handler; }
    void Cancel()
    {
        if (mCancel)
        {
            mCancel();
        }
    }

private:
    std::function<void()> mCancel;
};
