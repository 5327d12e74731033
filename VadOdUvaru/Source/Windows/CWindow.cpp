/*
 * Gives a main window its own deletion on close and mirrors a progress bar on the task bar.
 * SetProgressBar follows one source at a time, and each change of its value passes through
 * UpdatedProgressValue.
 */
#include "CWindow.h"

#include "CApplication.h"

#include <QCloseEvent>
#include <QProgressBar>

#include <algorithm>

CWindow::CWindow(Qt::WindowFlags flags) : QMainWindow(nullptr, flags) { setAttribute(Qt::WA_DeleteOnClose); }

CWindow::~CWindow() { SetProgressBar(nullptr); }

// Exclusive-or flips the maximised bit alone and keeps the other state bits.
void CWindow::Zoom() { setWindowState(windowState() ^ Qt::WindowMaximized); }

void CWindow::Minimize() { setWindowState(Qt::WindowMinimized); }

void CWindow::closeEvent(QCloseEvent* event)
{
    if (!testAttribute(Qt::WA_DeleteOnClose))
    {
        QMainWindow::closeEvent(event);
        return;
    }
    // Cleared first so that the deletion happens here alone. The window is gone when this function
    // returns, so a window not created with new needs the attribute off before it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QMainWindow::closeEvent(event);
    delete this;
}

void CWindow::SetProgressBar(QProgressBar* source)
{
    // Without this, a replaced bar would go on triggering updates.
    if (!mProgressSource.isNull())
        disconnect(mProgressSource.data(), &QProgressBar::valueChanged, this, &CWindow::UpdatedProgressValue);
    mProgressSource = source;
    UpdatedProgressValue();
    if (source != nullptr)
        connect(source, &QProgressBar::valueChanged, this, &CWindow::UpdatedProgressValue);
}

void CWindow::UpdatedProgressValue()
{
    CApplication* application = CApplication::Get();
    CTaskbarList* taskbar = application == nullptr ? nullptr : application->GetTaskbarList();
    if (taskbar == nullptr)
        return;

    QProgressBar* source = mProgressSource.data();
    if (source == nullptr)
    {
        taskbar->SetProgressState(this, kTaskbarProgressNone);
        return;
    }
    // Qt shows an equal minimum and maximum as a busy bar; the test also prevents a division by
    // zero below.
    if (source->minimum() == source->maximum())
    {
        taskbar->SetProgressState(this, kTaskbarProgressIndeterminate);
        return;
    }
    // A reset bar reads below its minimum: that counts as no progress.
    double fraction =
        double(source->value() - source->minimum()) / double(source->maximum() - source->minimum());
    // With a range of 0 to 200, a value of 50 gives 0.25 and so 25 of 100. After a reset the value
    // is -1, and the clamp keeps a negative number out of the unsigned conversion.
    fraction = std::clamp(fraction, 0.0, 1.0);
    taskbar->SetProgressValue(this, uint64_t(fraction * 100.0), 100);
}
