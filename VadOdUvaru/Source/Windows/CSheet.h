// A dialog that belongs to one document window and blocks only that window.
#pragma once

#include "CAbstractSheet.h"
#include "CDialog.h"

class CSheet : public CDialog, public CAbstractSheet
{
    Q_OBJECT

public:
    // A window-modal sheet window bound to the parent's window.
    explicit CSheet(QWidget* parent = nullptr);
    ~CSheet() override = default;

    // Attaches to the window, shows the sheet, focuses it and returns at once;
    // the sheet detaches when it finishes.
    void BeginSheet();

public slots:
    void SheetFinished();

protected:
    void showEvent(QShowEvent* event) override;
};
