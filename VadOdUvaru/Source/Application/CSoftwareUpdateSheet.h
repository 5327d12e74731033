// The progress sheet of a running download: the library's progress sheet
// over the parent window, run modally until the update ends it.
#pragma once

#include "CSoftwareUpdateProgress.h"

#include <QPointer>

class CSheetProgress;
class QWidget;

class CSoftwareUpdateSheet : public CSoftwareUpdateProgress
{
public:
    explicit CSoftwareUpdateSheet(QWidget* parent);
    ~CSoftwareUpdateSheet() override;

    void SetMessage(const NString& message) override;
    void SetDetail(const NString& detail) override;
    void SetProgress(float progress) override;
    void SetCancelEnabled(bool enabled) override;
    NStatus Run() override;
    void End(NStatus status) override;
    bool IsEnded() const override { return mEnded; }

private:
    QPointer<CSheetProgress> mSheet;
    bool mEnded = false;
    NStatus mStatus = 0;
};
