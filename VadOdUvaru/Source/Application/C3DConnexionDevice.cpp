/*
 * Passes a 3D mouse driver's events on as broadcasts. Open() connects the backend and, if it has a
 * descriptor, a socket notifier whose signal runs ReadEvents().
 */
#include "C3DConnexionDevice.h"

#include "C3DMouseSpnav.h"

#include <QCoreApplication>
#include <QSocketNotifier>

C3DConnexionDevice& C3DConnexionDevice::Get()
{
    static C3DConnexionDevice device(std::make_unique<C3DMouseSpnav>());
    return device;
}

C3DConnexionDevice::C3DConnexionDevice(std::unique_ptr<C3DMouseBackend> backend)
    : mBackend(std::move(backend))
{
}

C3DConnexionDevice::~C3DConnexionDevice() { Close(); }

bool C3DConnexionDevice::IsAvailable()
{
    if (mOpen)
        return true;
    if (mBackend == nullptr || !mBackend->Open())
        return false;
    mBackend->Close();
    return true;
}

bool C3DConnexionDevice::Open()
{
    if (mOpen)
        return true;
    if (mBackend == nullptr || !mBackend->Open())
        return false;
    mOpen = true;
    const int descriptor = mBackend->GetDescriptor();
    // A socket notifier needs Qt's event loop; without an application or a descriptor,
    // ReadEvents() has to be called by other means.
    if (descriptor >= 0 && QCoreApplication::instance() != nullptr)
    {
        mNotifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    }
    return true;
}

void C3DConnexionDevice::Close()
{
    // The notifier goes first, so that it never watches a descriptor the backend has closed.
    mNotifier.reset();
    if (!mOpen)
        return;
    mOpen = false;
    mBackend->Close();
}

void C3DConnexionDevice::ReadEvents()
{
    C3DMouseEvent event;
    // mOpen is tested before each poll, so reading ends once a listener's call has closed the
    // device.
    while (mOpen && mBackend->PollEvent(event))
        BroadcastMessage(event.kind == kC3DMouseButton ? kMsg3DMouseButton : kMsg3DMouseMotion, &event);
}
