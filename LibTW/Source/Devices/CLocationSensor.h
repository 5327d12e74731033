// The computer's own location service. A sensor is available when the
// service answered when the sensor was made; Start gives its reports to a
// new receiver (CLocationEvents) with the callback, Stop ends them. The
// system's sensor is gpsd's; tests make their own kinds.
#pragma once

#include "CLocationEvents.h"
#include "NString.h"

#include <memory>

class CLocationSensor
{
public:
    using Callback = CLocationEvents::Callback;

    CLocationSensor(const CLocationSensor&) = delete;
    CLocationSensor& operator=(const CLocationSensor&) = delete;
    // Kinds call Stop in their own destructors, while their side still
    // exists.
    virtual ~CLocationSensor();

    bool IsAvailable() const { return mAvailable; }

    // Makes the receiver, gives it the callback and asks the service for its
    // reports; false (nothing registered) when the sensor is not available
    // or the service refuses.
    bool Start(const Callback& callback);
    // Ends the reports and lets the receiver go. Reports already handed to
    // the main thread still arrive: callbacks check what they touch.
    void Stop();
    bool IsStarted() const { return mStarted; }

    // The receiver while started, else null.
    CLocationEvents* GetEvents() const { return mEvents.get(); }

    // gpsd at the host and port ("localhost", "2947" when empty).
    static std::unique_ptr<CLocationSensor> CreateSystemSensor(const NString& host = NString(),
                                                               const NString& port = NString());

protected:
    explicit CLocationSensor(bool available) : mAvailable(available) {}
    // Kinds that find the service in their constructor.
    void SetAvailable(bool available) { mAvailable = available; }

    // The service's side: start sending reports to the receiver (from any
    // thread) / stop and return once no more are sent.
    virtual bool RegisterReports(CLocationEvents* events) = 0;
    virtual void UnregisterReports() = 0;

private:
    bool mAvailable;
    bool mStarted = false;
    std::shared_ptr<CLocationEvents> mEvents;
};
