/*
 * Delays a progress sheet so that short operations never show it. ShowAfterDelay notes when the
 * sheet is due, and both the timer and each SetProgress call go through CheckShow, which shows it
 * once that time has come. While attached, the sheet lends its bar to the window for the task-bar
 * display. Close and DetachFromWindow both lead to EndProgress, which takes back cursor, timer and
 * bar.
 */
#include "CSheetProgress.h"

#include "CFontQt.h"
#include "CLabel.h"
#include "CProgressBar.h"
#include "CPushButton.h"
#include "CWindow.h"
#include "NTimeUtilities.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>

CSheetProgress::CSheetProgress(QWidget* parent)
    : CSheet(parent), mWindow(nullptr), mShowTime(0.0), mBusyCursor(false), mCursorPushes(0), mClosed(false),
      mMessageLabel(new CLabel(this)), mDetailLabel(new CLabel(this)),
      mCancelButton(new CPushButton(ToNString(GetBundleQString("ButtonCancel", "Cancel", "VadOdUvaru")),
                                    kCPushButtonDefault, this)),
      mProgressBar(new CProgressBar(this))
{
    setMinimumWidth(340);
    setMaximumWidth(360);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    SetFixedSize(true);

    // Ignored widths keep a long message from pushing the sheet past its 340 to 360 pixels.
    mMessageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mDetailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = mDetailLabel->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f));
    mDetailLabel->setPalette(palette);
    mDetailLabel->setFont(CFontQt(2).GetQFont());
    mDetailLabel->hide();

    mProgressBar->setTextVisible(false);
    mProgressBar->SetProgress(-1.0f);

    QGridLayout* grid = new QGridLayout(this);
    grid->addWidget(mMessageLabel, 0, 0, 1, 2);
    grid->addWidget(mProgressBar, 1, 0);
    grid->addWidget(mCancelButton, 1, 1);
    grid->addWidget(mDetailLabel, 2, 0, 1, 2);
}

CSheetProgress::~CSheetProgress()
{
    // The window may be going away around the sheet: it forgets the bar by
    // itself.
    SetBusyCursor(false);
    mTimer.RemoveTimer();
}

void CSheetProgress::ShowAfterDelay(double delay)
{
    // Lifts an earlier Close, so the same sheet can be scheduled again. The window stays null when
    // the parent is not a CWindow, and the task-bar steps are then skipped.
    mClosed = false;
    mWindow = dynamic_cast<CWindow*>(parent());
    mShowTime = NTimeUtilities::GetUpTime() + delay;
    if (delay > 0.0)
    {
        SetBusyCursor(true);
        mTimer.RemoveTimer();
        mTimer.AddTimer([this](NTimerState) { CheckShow(); }, delay);
    }
    else
        BeginSheet();
}

void CSheetProgress::CheckShow()
{
    if (isVisible() || mClosed)
        return;
    // With a delay of 2.0 asked at an up time of 100.0, a call at 101.5 does nothing and one at
    // 102.0 shows the sheet.
    if (NTimeUtilities::GetUpTime() >= mShowTime)
    {
        SetBusyCursor(false);
        ShowAfterDelay(0.0);
    }
}

void CSheetProgress::SetProgress(float fraction, bool repaintNow)
{
    mProgressBar->SetProgress(fraction);
    if (repaintNow)
        mProgressBar->repaint();
    // An operation that keeps the event loop busy also holds up the timer, so progress calls check
    // the time as well.
    CheckShow();
}

void CSheetProgress::SetMessage(const NString& message) { mMessageLabel->SetText(message); }

void CSheetProgress::SetDetail(const NString& detail) { mDetailLabel->SetText(detail); }

bool CSheetProgress::Close()
{
    // A sheet that was never shown has no window to detach from, so the pending timer and wait
    // cursor are ended here.
    if (!isVisible())
        EndProgress();
    mClosed = true;
    return close();
}

void CSheetProgress::AttachToWindow()
{
    CSheet::AttachToWindow();
    if (mWindow != nullptr)
        mWindow->SetProgressBar(mProgressBar);
}

void CSheetProgress::DetachFromWindow()
{
    // The bar is withdrawn while the window is still attached, the reverse of the order in
    // AttachToWindow.
    EndProgress();
    CSheet::DetachFromWindow();
}

void CSheetProgress::SetBusyCursor(bool on)
{
    if (on)
    {
        // A repeated request must not push a second cursor, since each push needs its own restore.
        if (mBusyCursor)
            return;
        mBusyCursor = true;
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++mCursorPushes;
        return;
    }
    mBusyCursor = false;
    // Only the sheet's own wait cursor is taken off, and only from the top;
    // one still under another component's cursor is retried later.
    QCursor* cursor = QApplication::overrideCursor();
    // The count outlives the flag: if another cursor lies on top, the flag is already false but
    // the count stays 1, and a later call with false removes the cursor once it is on top again.
    if (mCursorPushes > 0 && cursor != nullptr && cursor->shape() == Qt::WaitCursor)
    {
        QApplication::restoreOverrideCursor();
        --mCursorPushes;
    }
}

void CSheetProgress::EndProgress()
{
    SetBusyCursor(false);
    mTimer.RemoveTimer();
    // Clearing the pointer makes a second run harmless, as when Close is followed by a detach.
    if (mWindow != nullptr)
    {
        mWindow->SetProgressBar(nullptr);
        mWindow = nullptr;
    }
}
