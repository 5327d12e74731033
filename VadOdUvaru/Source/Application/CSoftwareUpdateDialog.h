// The dialog that offers a newer version: the application's icon, a header,
// the version line, the release notes and the Skip, Later and Update
// buttons.
#pragma once

#include "NDictionary.h"

#include <QDialog>

class CSoftwareUpdate;
class QPushButton;

class CSoftwareUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    CSoftwareUpdateDialog(CSoftwareUpdate* update, const NDictionary& entry, QWidget* parent = nullptr);
    ~CSoftwareUpdateDialog() override = default;

    QPushButton* GetSkipButton() const { return mSkip; }
    QPushButton* GetLaterButton() const { return mLater; }
    QPushButton* GetUpdateButton() const { return mUpdateButton; }

private:
    CSoftwareUpdate* mSoftwareUpdate;
    NDictionary mEntry;
    QPushButton* mSkip = nullptr;
    QPushButton* mLater = nullptr;
    QPushButton* mUpdateButton = nullptr;
};
