/*
 * Forwards the update's messages and progress to a progress sheet, and turns the sheet's button
 * and rejection into Cancel calls.
 */
#include "CSoftwareUpdateSheet.h"

#include "CLabel.h"
#include "CPushButton.h"
#include "CSheetProgress.h"

CSoftwareUpdateSheet::CSoftwareUpdateSheet(QWidget* parent) : mSheet(new CSheetProgress(parent))
{
    QObject::connect(mSheet->GetCancelButton(), &CPushButton::clicked, [this] { Cancel(); });
    // Escape or closing the sheet is a Cancel; the update ends it.
    QObject::connect(mSheet.data(), &QDialog::rejected,
                     [this]
                     {
                         if (!mEnded)
                         {
                             Cancel();
                         }
                     });
}

// The parent may have deleted the sheet already. The QPointer is then null and the delete does
// nothing.
CSoftwareUpdateSheet::~CSoftwareUpdateSheet() { delete mSheet.data(); }

void CSoftwareUpdateSheet::SetMessage(const NString& message) { mSheet->SetMessage(message); }

void CSoftwareUpdateSheet::SetDetail(const NString& detail)
{
    mSheet->SetDetail(detail);
    mSheet->GetDetailLabel()->show();
}

void CSoftwareUpdateSheet::SetProgress(float progress) { mSheet->SetProgress(progress); }

void CSoftwareUpdateSheet::SetCancelEnabled(bool enabled) { mSheet->GetCancelButton()->setEnabled(enabled); }

NStatus CSoftwareUpdateSheet::Run()
{
    if (!mEnded && mSheet != nullptr && !mSheet->isVisible())
    {
        mSheet->ShowAfterDelay(0.0);
    }
    // Escape makes exec return although the update is still running, so the sheet is run again
    // until End is called or the sheet is gone.
    while (!mEnded && mSheet != nullptr)
    {
        mSheet->exec();
    }
    return mStatus;
}

void CSoftwareUpdateSheet::End(NStatus status)
{
    // Set before done, so that the loop in Run stops once exec returns.
    mEnded = true;
    mStatus = status;
    if (mSheet != nullptr)
    {
        mSheet->done(QDialog::Accepted);
    }
}
