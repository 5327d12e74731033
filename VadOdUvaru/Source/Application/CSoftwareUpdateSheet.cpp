#include "CSoftwareUpdateSheet.h"

#include "NBundle.h"
#include "QtConversions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CSoftwareUpdateSheet::CSoftwareUpdateSheet(QWidget* parent) : mDialog(parent, Qt::Sheet)
{
    mDialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    mMessage = new QLabel(&mDialog);
    mDetail = new QLabel(&mDialog);
    mBar = new QProgressBar(&mDialog);
    mBar->setRange(0, 1000);
    mBar->setTextVisible(false);
    mCancel =
        new QPushButton(ToQString(GetMainBundleString("ButtonCancel", "Cancel", "VadOdUvaru")), &mDialog);
    mCancel->setMinimumWidth(90);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(mCancel);
    auto* layout = new QVBoxLayout(&mDialog);
    layout->addWidget(mMessage);
    layout->addWidget(mBar);
    layout->addWidget(mDetail);
    layout->addLayout(buttons);
    mDialog.setMinimumWidth(420);

    QObject::connect(mCancel, &QPushButton::clicked, [this] { Cancel(); });
    // Closing the window is a Cancel; the update ends it.
    QObject::connect(&mDialog, &QDialog::rejected,
                     [this]
                     {
                         if (!mEnded)
                         {
                             Cancel();
                         }
                     });
}

void CSoftwareUpdateSheet::SetMessage(const NString& message) { mMessage->setText(ToQString(message)); }

void CSoftwareUpdateSheet::SetDetail(const NString& detail) { mDetail->setText(ToQString(detail)); }

void CSoftwareUpdateSheet::SetProgress(float progress)
{
    if (progress < 0.0f)
    {
        mBar->setRange(0, 0);
    }
    else
    {
        mBar->setRange(0, 1000);
        mBar->setValue(int(std::clamp(progress, 0.0f, 1.0f) * 1000.0f));
    }
}

void CSoftwareUpdateSheet::SetCancelEnabled(bool enabled) { mCancel->setEnabled(enabled); }

NStatus CSoftwareUpdateSheet::Run()
{
    while (!mEnded)
    {
        mDialog.exec();
    }
    return mStatus;
}

void CSoftwareUpdateSheet::End(NStatus status)
{
    mEnded = true;
    mStatus = status;
    mDialog.done(QDialog::Accepted);
}
