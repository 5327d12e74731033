// The dialog that offers a newer version: the application's icon, a header,
// the version line, the release notes and the Skip, Later and Update
// buttons. Like every dialog of the library it deletes itself when closed.
#pragma once

#include "CDialog.h"
#include "NDictionary.h"

class CSoftwareUpdate;
class CPushButton;

class CSoftwareUpdateDialog : public CDialog
{
    Q_OBJECT

public:
    CSoftwareUpdateDialog(CSoftwareUpdate* update, const NDictionary& entry, QWidget* parent = nullptr);
    ~CSoftwareUpdateDialog() override = default;

    CPushButton* GetSkipButton() const { return mSkip; }
    CPushButton* GetLaterButton() const { return mLater; }
    CPushButton* GetUpdateButton() const { return mUpdateButton; }

private:
    CSoftwareUpdate* mSoftwareUpdate;
    NDictionary mEntry;
    CPushButton* mSkip = nullptr;
    CPushButton* mLater = nullptr;
    CPushButton* mUpdateButton = nullptr;
};
