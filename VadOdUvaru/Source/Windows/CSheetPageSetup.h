// Qt's page-setup dialog as a window-modal sheet; it deletes itself when
// closed.
#pragma once

#include "CDialogSheet.h"

#include <QPageSetupDialog>

class CSheetPageSetup : public CDialogSheet<QPageSetupDialog>
{
    Q_OBJECT

public:
    CSheetPageSetup(QPrinter* printer, QWidget* parent) : CDialogSheet(printer, parent) {}
    ~CSheetPageSetup() override = default;
};
