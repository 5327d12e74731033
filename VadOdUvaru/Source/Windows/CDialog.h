// A dialog of the library: it deletes itself when closed and places itself
// on the screen when shown, optionally at a fixed size.
#pragma once

#include "CAbstractWindow.h"

#include <QDialog>

class CDialog : public QDialog, public CAbstractWindow
{
    Q_OBJECT

public:
    explicit CDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDialog() override = default;

    // When set, showing fixes the size to the layout's closest acceptable
    // size and turns the size grip off.
    void SetFixedSize(bool fixed) { mFixedSize = fixed; }
    bool IsFixedSize() const { return mFixedSize; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool mFixedSize = false;
};
