// A sheet with the application's icon, a bold major text, a minor text and a
// button box (Ok at first) whose accepted and rejected signals accept and
// reject the sheet.
#pragma once

#include "CSheet.h"
#include "NString.h"

class CLabel;
class QDialogButtonBox;

class CSheetMessage : public CSheet
{
    Q_OBJECT

public:
    // A free dialog when the parent is null.
    explicit CSheetMessage(QWidget* parent = nullptr);
    ~CSheetMessage() override = default;

    void SetMajorText(const NString& text);
    void SetMinorText(const NString& text);
    NString GetMajorText() const;
    NString GetMinorText() const;

    QDialogButtonBox* GetButtonBox() const { return mButtonBox; }
    CLabel* GetIconLabel() const { return mIconLabel; }
    CLabel* GetMajorLabel() const { return mMajorLabel; }
    CLabel* GetMinorLabel() const { return mMinorLabel; }

private:
    CLabel* mIconLabel;
    CLabel* mMajorLabel;
    CLabel* mMinorLabel;
    QDialogButtonBox* mButtonBox;
};
