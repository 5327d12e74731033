/*
 * Extends the Qt application with shared services: a bridge to the main loop driver, the printer,
 * modifier keys, icons and window helpers. ServeMainLoop() lets Qt's event loop dispatch the
 * driver's work and gives the driver a pump that runs Qt's events; the destructor undoes both. The
 * icon methods choose a bundle image by the size asked for.
 */
#include "CApplication.h"

#include "CCommandCentre.h"
#include "NMainLoopDriver.h"
#include "NString.h"
#include "QtBundle.h"

#include <QPrinter>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace
{
// The pixel size of the bundle's icon image for each image-list kind.
int GetIconImageSize(int32_t kind)
{
    switch (kind)
    {
    case kImageListSmall:
        return 16;
    case kImageListLarge:
        return 32;
    case kImageListExtraLarge:
        return 48;
    default:
        return 256;
    }
}
} // namespace

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    std::srand(GetRandomSeed(double(std::time(nullptr))));
    setQuitOnLastWindowClosed(true);
}

CApplication::~CApplication()
{
    if (mMainLoopNotifier)
    {
        // The pump is taken back before the notifier goes, so the driver no longer calls into Qt
        // while the application is being destroyed.
        NMainLoopDriver::SetPumpFunction(nullptr);
        mMainLoopNotifier.reset();
    }
    // The actions go while the application that knows their shortcuts is
    // still whole.
    CCommandCentre::Release();
}

void CApplication::ServeMainLoop()
{
    // A second call changes nothing.
    if (mMainLoopNotifier)
        return;
    mMainLoopNotifier =
        std::make_unique<QSocketNotifier>(NMainLoopDriver::GetFileDescriptor(), QSocketNotifier::Read);
    connect(mMainLoopNotifier.get(), &QSocketNotifier::activated, this, [] { NMainLoopDriver::Dispatch(); });
    // For code that waits inside the driver: Qt's events run for at most the given time, cut to
    // whole milliseconds (0.0155 s is 15), then the driver's own work is dispatched.
    NMainLoopDriver::SetPumpFunction(
        [](double seconds)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(0, int(seconds * 1000.0)));
            NMainLoopDriver::Dispatch();
        });
}

// Null when there is no application or it is of another class.
CApplication* CApplication::Get() { return qobject_cast<CApplication*>(QCoreApplication::instance()); }

QPrinter* CApplication::GetPrinter()
{
    // Made on first use: asking the print system for its printers is slow.
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>();
    return mPrinter.get();
}

void CApplication::SetTaskbarList(std::unique_ptr<CTaskbarList> taskbarList)
{
    mTaskbarList = std::move(taskbarList);
}

Qt::KeyboardModifiers CApplication::GetKeyboardModifiers() const
{
    // Without a key state function the system is asked for the keys held now, not those of the
    // last event Qt handled. Other modifiers, such as Meta, are masked out.
    Qt::KeyboardModifiers held = mKeyState ? mKeyState() : QGuiApplication::queryKeyboardModifiers();
    return held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void CApplication::SetKeyStateFunction(const KeyStateFunction& keyState) { mKeyState = keyState; }

QImage CApplication::GetApplicationIcon(const QSize& size) const
{
    int side = GetIconImageSize(GetImageListKind(size));
    NString name;
    name.Format("ApplicationIcon%d", side);
    QImage icon = LoadBundleImage(name, "png");
    // Images are only scaled down, and only when larger on both sides: 20 x 20 takes the 32 image
    // and shrinks it, while 48 x 16 gets the 48 image as it is.
    if (!icon.isNull() && icon.width() > size.width() && icon.height() > size.height())
        icon = icon.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return icon;
}

int32_t CApplication::GetImageListKind(const QSize& size)
{
    // The larger side decides, so 16 x 40 is extra large.
    int side = std::max(size.width(), size.height());
    if (side <= 16)
        return kImageListSmall;
    if (side <= 32)
        return kImageListLarge;
    if (side <= 48)
        return kImageListExtraLarge;
    return kImageListJumbo;
}

uint32_t CApplication::GetRandomSeed(double seconds)
{
    // Whole seconds as a 64-bit count; the product wraps in unsigned
    // arithmetic, and its low 32 bits are the seed.
    uint64_t whole = 0;
    // NaN, infinity and negative times leave 0. The upper bound is needed because converting a
    // double beyond the range of uint64_t is undefined.
    if (std::isfinite(seconds) && seconds > 0.0)
        whole = seconds >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(seconds);
    // The result is the count negated modulo 2^32: 1 gives 4294967295, 2 gives 4294967294.
    return uint32_t((whole * uint64_t(4294967295u)) & 0xFFFFFFFFu);
}

void CApplication::RepaintWidget(QWidget* widget)
{
    if (widget != nullptr)
        widget->repaint();
}

void CApplication::RepaintWindow(QWidget* widget)
{
    if (widget == nullptr)
        return;
    // repaint() draws at once instead of queuing a paint event. The pending events then run before
    // this returns, so other handlers may be called from here.
    widget->window()->repaint();
    QCoreApplication::processEvents();
}

WId CApplication::GetNativeHandle(QWidget* widget)
{
    // The handle is that of the window holding the widget; winId() creates the native window if
    // there is none yet.
    return widget == nullptr ? 0 : widget->window()->winId();
}

void CApplication::Activate()
{
    QWidget* window = activeWindow();
    // No window is active while another program has the focus; the first visible top-level window
    // is taken then, and without one nothing happens.
    if (window == nullptr)
    {
        for (QWidget* candidate : topLevelWidgets())
            if (candidate->isVisible() && candidate->isWindow())
            {
                window = candidate;
                break;
            }
    }
    if (window == nullptr)
        return;
    window->raise();
    window->activateWindow();
}
