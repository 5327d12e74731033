// The window of a running download: message, detail line, progress bar and
// Cancel button in a window-modal dialog over the parent.
#pragma once

#include "CSoftwareUpdateProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class CSoftwareUpdateSheet : public CSoftwareUpdateProgress
{
public:
    explicit CSoftwareUpdateSheet(QWidget* parent);
    ~CSoftwareUpdateSheet() override = default;

    void SetMessage(const NString& message) override;
    void SetDetail(const NString& detail) override;
    void SetProgress(float progress) override;
    void SetCancelEnabled(bool enabled) override;
    NStatus Run() override;
    void End(NStatus status) override;
    bool IsEnded() const override { return mEnded; }

private:
    QDialog mDialog;
    QLabel* mMessage = nullptr;
    QLabel* mDetail = nullptr;
    QProgressBar* mBar = nullptr;
    QPushButton* mCancel = nullptr;
    bool mEnded = false;
    NStatus mStatus = 0;
};
