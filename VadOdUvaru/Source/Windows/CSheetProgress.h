// The sheet shown over a window while a long operation runs: a message, a
// progress bar, a Cancel button and a hidden detail line. It appears only
// when the operation is still running after a delay; the wait cursor covers
// the time before that.
#pragma once

#include "CSheet.h"
#include "NString.h"
#include "NTimer.h"

class CLabel;
class CProgressBar;
class CPushButton;
class CWindow;

class CSheetProgress : public CSheet
{
    Q_OBJECT

public:
    explicit CSheetProgress(QWidget* parent = nullptr);
    ~CSheetProgress() override;

    // Shows the sheet once the delay (seconds) has passed, unless it was
    // closed before; with no delay at once and without a wait cursor.
    void ShowAfterDelay(double delay);

    // Shows the sheet when it is due and not yet shown.
    void CheckShow();

    // A negative fraction shows a busy bar, else 0 to 1; with repaintNow the
    // bar repaints at once. Shows the sheet when it is due.
    void SetProgress(float fraction, bool repaintNow = false);

    void SetMessage(const NString& message);
    void SetDetail(const NString& detail);

    CLabel* GetMessageLabel() const { return mMessageLabel; }
    CLabel* GetDetailLabel() const { return mDetailLabel; }
    CPushButton* GetCancelButton() const { return mCancelButton; }
    CProgressBar* GetProgressBar() const { return mProgressBar; }

    // Ends the progress (no later show, no wait cursor) and closes the sheet;
    // returns what close() returns.
    bool Close();

    // The wait cursor of the delay is on.
    bool IsBusyCursor() const { return mBusyCursor; }

    void AttachToWindow() override;
    void DetachFromWindow() override;

private:
    void SetBusyCursor(bool on);
    void EndProgress();

    NTimer mTimer;
    CWindow* mWindow;
    double mShowTime;
    bool mBusyCursor;
    int32_t mCursorPushes;
    bool mClosed;
    CLabel* mMessageLabel;
    CLabel* mDetailLabel;
    CPushButton* mCancelButton;
    CProgressBar* mProgressBar;
};
