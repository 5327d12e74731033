/*
 * Gives a window its sheet, fading, saved geometry and placement. The operations on the widget
 * find it through GetWindowWidget and leave things as they are when that is null. Sheets and
 * window point at each other, and whichever dies first clears the other's pointer.
 */
#include "CAbstractWindow.h"

#include "CAbstractSheet.h"
#include "CCommandCentre.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

CAbstractWindow::CAbstractWindow() { SetUndoManager(this); }

CAbstractWindow::~CAbstractWindow()
{
    // In CDialog the QDialog base is destroyed after this one and deletes child sheets then; their
    // destructors would otherwise use this dead window.
    for (CAbstractSheet* sheet : mOwnedSheets)
        sheet->mOwnerWindow = nullptr;
    mOwnedSheets.clear();
    mSheet = nullptr;

    // The derived parts of the window are gone already, so the chain is
    // asked again once the destruction has finished.
    if (QCoreApplication::instance() != nullptr)
        CCommandCentre::Get()->ScheduleRetrack();
}

QWidget* CAbstractWindow::GetWindowWidget() const
{
    // The result is also null in this class's destructor, where the object no longer has its
    // derived type.
    return dynamic_cast<QWidget*>(const_cast<CAbstractWindow*>(this));
}

void CAbstractWindow::SetSheet(CAbstractSheet* sheet)
{
    // Replacing one sheet by another calls SheetBegan alone, without SheetEnded for the first.
    mSheet = sheet;
    if (sheet != nullptr)
        SheetBegan();
    else
        SheetEnded();
}

void CAbstractWindow::BringToFront()
{
    QWidget* window = GetWindowWidget();
    if (window == nullptr)
        return;
    window->show();
    // Only the minimised bit is cleared, so a window that was also maximised returns maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

void CAbstractWindow::SetVisible(bool visible, bool fade)
{
    QWidget* window = GetWindowWidget();
    if (window == nullptr)
        return;

    if (!mFade.isNull())
    {
        // Stopping before the end does not emit finished, so the old fade cannot hide the window
        // after a new request to show it.
        mFade->stop();
        delete mFade.data();
    }

    if (!fade || (!visible && window->isHidden()))
    {
        window->setVisible(visible);
        // An interrupted fade leaves the opacity part way, hence the reset even without a new
        // fade.
        window->setWindowOpacity(1.0);
        return;
    }

    auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
    // Seconds become milliseconds: 0.25 gives 250.
    animation->setDuration(int(mFadeDuration * 1000.0));
    animation->setStartValue(visible ? 0.0 : 1.0);
    animation->setEndValue(visible ? 1.0 : 0.0);
    QObject::connect(animation, &QAbstractAnimation::finished, window,
                     [window, visible]()
                     {
                         if (!visible)
                             window->hide();
                         // The opacity returns to 1 after hiding, so the faded window does not
                         // flash up and the next plain show is opaque.
                         window->setWindowOpacity(1.0);
                     });
    mFade = animation;
    if (visible)
    {
        // Set before show(), or the window would appear at full opacity before the first step.
        window->setWindowOpacity(0.0);
        window->show();
    }
    // The animation deletes itself at the end, which empties the QPointer mFade and so turns
    // IsFading false.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

NDictionary CAbstractWindow::SaveState() const
{
    NDictionary state;
    if (QWidget* window = GetWindowWidget())
        state.SetValue(kWindowGeometryKey, ToNData(window->saveGeometry()));
    return state;
}

NStatus CAbstractWindow::RestoreState(const NDictionary& state)
{
    QWidget* window = GetWindowWidget();
    if (window != nullptr && state.HasKey(kWindowGeometryKey))
        window->restoreGeometry(ToQByteArray(state.GetData(kWindowGeometryKey)));
    return 0;
}

void CAbstractWindow::PlaceOnScreen(NRectangleKind kind)
{
    QWidget* window = GetWindowWidget();
    if (window == nullptr)
        return;
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;

    // The frame includes title bar and borders, and move() positions the frame of a top-level
    // window, so both speak of the same rectangle.
    QRect frame = window->frameGeometry();
    NRectangle placed(ToNSize(frame.size()));
    placed.AlignInside(ToNRectangle(screen->availableGeometry()), kind);
    window->move(ToQPoint(placed.origin));
}
