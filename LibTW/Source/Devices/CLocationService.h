// A location service: listens to the device monitor for arrivals and
// removals, makes device objects from arrived device dictionaries and
// registers them with its location server. Devices are keyed by
// "DevicePath"; a repeated path replaces the earlier device. Main thread.
#pragma once

#include "NDictionary.h"
#include "NListener.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CDeviceMonitor;
class CLocationDevice;
class CLocationServer;
class CLocationService;

// Makes a device of one kind from a device dictionary, or returns null when
// the dictionary is not of that kind.
using LocationDeviceCreator = std::function<CLocationDevice*(CLocationService*, const NDictionary&)>;

class CLocationService : public NListener
{
public:
    // The server that registers the devices (null: the process's server);
    // the creators tried by CreateFromCreators, in order.
    explicit CLocationService(CLocationServer* server = nullptr,
                              std::vector<LocationDeviceCreator> creators = {});
    CLocationService(const CLocationService&) = delete;
    CLocationService& operator=(const CLocationService&) = delete;
    // Stops listening; devices are not deleted here.
    ~CLocationService() override;

    // 'dvad' → AddDevice, 'dvrm' → RemoveDeviceForDictionary (value: the
    // device dictionary); other messages are ignored.
    void DoMessage(NBroadcastMsg message, void* param) override;
    // Listens to the server's device monitor.
    virtual void Start();
    // Stops listening, then removes every device it made.
    virtual void Stop();
    // The device for the dictionary, or null; each kind decides.
    virtual CLocationDevice* CreateDevice(const NDictionary& properties) = 0;

    // Makes the device of an arrived dictionary (an earlier device of the
    // same "DevicePath" is removed first) and registers it.
    void AddDevice(const NDictionary& properties);
    // Removes the device of the dictionary's "DevicePath", when this service
    // made one: 'ldrm', then it is deleted. Unknown paths are ignored.
    void RemoveDeviceForDictionary(const NDictionary& properties);
    // Removes a device this service made (found by itself: its path may have
    // changed since).
    void RemoveDevice(CLocationDevice* device);

    CLocationServer* GetServer() const;
    // The devices this service made, by path.
    std::vector<CLocationDevice*> GetServiceDevices() const;

    const std::vector<LocationDeviceCreator>& GetCreators() const { return mCreators; }
    void SetCreators(std::vector<LocationDeviceCreator> creators) { mCreators = std::move(creators); }

protected:
    // When "DeviceClass" is the class: the first device the creators make.
    CLocationDevice* CreateFromCreators(const NDictionary& properties, int32_t deviceClass);

private:
    CLocationServer* mServer;
    std::vector<LocationDeviceCreator> mCreators;
    std::map<NString, CLocationDevice*> mDevices;
    CDeviceMonitor* mMonitor = nullptr;
};
