// The widget library's application object: a QApplication with the data-log
// mix-in, the shared printer, the keyboard modifiers, the application icon
// and the task-bar progress (none on this desktop). Main thread only.
#pragma once

#include "CDataLog.h"
#include "CTaskbarList.h"

#include <QApplication>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QSocketNotifier;

// System image-list kinds, by icon size.
inline constexpr int32_t kImageListLarge = 0;      // up to 32
inline constexpr int32_t kImageListSmall = 1;      // up to 16
inline constexpr int32_t kImageListExtraLarge = 2; // up to 48
inline constexpr int32_t kImageListJumbo = 4;      // larger

class CApplication : public QApplication, public CDataLogger
{
    Q_OBJECT

public:
    // The modifiers held now (Shift, Control and Alt).
    using KeyStateFunction = std::function<Qt::KeyboardModifiers()>;

    // Builds the application from the command line, seeds the random
    // generator and quits when the last window closes.
    CApplication(int& argc, char** argv);
    ~CApplication() override;

    // The running application when it is a CApplication, else null.
    static CApplication* Get();

    // The printer shared by printing and page set-up.
    QPrinter* GetPrinter();

    // The task-bar progress, null when the desktop has none.
    CTaskbarList* GetTaskbarList() const { return mTaskbarList.get(); }
    void SetTaskbarList(std::unique_ptr<CTaskbarList> taskbarList);

    // Shift, Control and Alt held at the moment of the call (only those three
    // bits); the key state comes from the window system unless replaced.
    Qt::KeyboardModifiers GetKeyboardModifiers() const;
    void SetKeyStateFunction(const KeyStateFunction& keyState);

    // The application's icon at the size: the bundle's own icon images, the
    // smallest that covers the size, scaled down only when it is both wider
    // and taller; the null image when there is none.
    QImage GetApplicationIcon(const QSize& size) const;

    // The image-list kind for an icon size, by the larger side.
    static int32_t GetImageListKind(const QSize& size);

    // The random seed for a time in seconds: the whole seconds times
    // 4294967295, reduced to 32 bits.
    static uint32_t GetRandomSeed(double seconds);

    // Repaints a widget now; repaints a window and delivers pending events.
    static void RepaintWidget(QWidget* widget);
    static void RepaintWindow(QWidget* widget);

    // The native handle of the widget's top-level window.
    static WId GetNativeHandle(QWidget* widget);

public slots:
    // Brings the application to the front: the active window, else the
    // first visible top-level window.
    void Activate();

    // Serves the framework's main-thread loop from Qt's event loop: calls
    // queued by worker threads and the thread timers run whenever its
    // descriptor is readable, and framework waits that pump process Qt's
    // events. The program calls it before its event loop starts; tests that
    // drive the framework loop themselves leave it off.
    void ServeMainLoop();

private:
    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<QSocketNotifier> mMainLoopNotifier;
    std::unique_ptr<CTaskbarList> mTaskbarList;
    KeyStateFunction mKeyState;
};
