// The process-wide 3D mouse. It opens the driver's connection when asked;
// without a driver (no spacenavd running) it stays closed and the feature
// is simply absent. While open, every event of the device goes to the
// listeners as 'm3dm' (motion) or 'm3db' (button) with a C3DMouseEvent.
#pragma once

#include "C3DMouseBackend.h"
#include "NBroadcaster.h"

#include <memory>

class QSocketNotifier;

inline constexpr NBroadcastMsg kMsg3DMouseMotion = 'm3dm';
inline constexpr NBroadcastMsg kMsg3DMouseButton = 'm3db';

class C3DConnexionDevice : public NBroadcaster
{
public:
    // Made on first use over the system's driver, destroyed at exit.
    static C3DConnexionDevice& Get();

    explicit C3DConnexionDevice(std::unique_ptr<C3DMouseBackend> backend);
    C3DConnexionDevice(const C3DConnexionDevice&) = delete;
    C3DConnexionDevice& operator=(const C3DConnexionDevice&) = delete;
    ~C3DConnexionDevice() override;

    // Whether a driver answers now (a connection is tried and closed again
    // when the device is not open).
    bool IsAvailable();
    bool Open();
    bool IsOpen() const { return mOpen; }
    void Close();

    // Broadcasts every waiting event; run when the driver's descriptor is
    // readable.
    void ReadEvents();

private:
    std::unique_ptr<C3DMouseBackend> mBackend;
    std::unique_ptr<QSocketNotifier> mNotifier;
    bool mOpen = false;
};
