// Qt's page-setup dialog as a window-modal sheet; it deletes itself when
// closed.
#pragma once

#include "CAbstractSheet.h"

#include <QPageSetupDialog>

class QPrinter;

class CSheetPageSetup : public QPageSetupDialog, public CAbstractSheet
{
    Q_OBJECT

public:
    CSheetPageSetup(QPrinter* printer, QWidget* parent);
    ~CSheetPageSetup() override = default;

    // Attaches to the window and opens the dialog window-modal.
    void BeginSheet();

    void setVisible(bool visible) override;

public slots:
    void SheetFinished();
};
