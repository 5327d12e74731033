// A main window of the library: it deletes itself when closed, answers the
// zoom and minimise commands and shows a progress source on its task-bar
// button (when the desktop has one).
#pragma once

#include "CAbstractWindow.h"
#include "NAttributes.h"

#include <QMainWindow>
#include <QPointer>

#include <QProgressBar>

class CWindow : public QMainWindow, public NAttributes, public CAbstractWindow
{
    Q_OBJECT

public:
    // A top-level window (no parent) with delete-on-close set.
    explicit CWindow(Qt::WindowFlags flags = Qt::WindowFlags());
    ~CWindow() override;

    // The progress bar whose value drives the task-bar progress, or null.
    void SetProgressBar(QProgressBar* source);
    QProgressBar* GetProgressBar() const { return mProgressSource; }

public slots:
    // Toggles the maximised state.
    void Zoom();
    void Minimize();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void UpdatedProgressValue();

private:
    QPointer<QProgressBar> mProgressSource;
};
