// Test support for serial units: pseudo-terminals standing for serial ports,
// put into the serial port list for one scope, and an in-memory store of
// device identities.
#pragma once

#include "CLocationDevice.h"
#include "CSerialDeviceManager.h"
#include "NPropertyStore.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

// A pseudo-terminal: the test holds the controlling side; the port side's
// path stands for a serial port.
class TestPort
{
public:
    TestPort()
    {
        char name[256] = {0};
        if (openpty(&mMaster, &mSlave, name, nullptr, nullptr) == 0)
            mPath = name;
    }
    ~TestPort() { Close(); }
    TestPort(const TestPort&) = delete;
    TestPort& operator=(const TestPort&) = delete;

    const std::string& Path() const { return mPath; }
    int Master() const { return mMaster; }
    // Both sides go: a program reading the port sees it vanish.
    void Close()
    {
        if (mMaster >= 0)
            close(mMaster);
        if (mSlave >= 0)
            close(mSlave);
        mMaster = mSlave = -1;
    }
    void Write(const std::string& text) const
    {
        if (mMaster >= 0)
            (void)!write(mMaster, text.data(), text.size());
    }

private:
    int mMaster = -1;
    int mSlave = -1;
    std::string mPath;
};

// The serial port list holds exactly the given paths (the machine's own
// ports are left out) for the life of the object; paths can be changed.
class ScopedSerialPorts
{
public:
    explicit ScopedSerialPorts(std::vector<std::string> paths = {}) : mPaths(std::make_shared<Paths>())
    {
        mPaths->paths = std::move(paths);
        std::shared_ptr<Paths> shared = mPaths;
        CSerialDeviceManager::Get().SetExtraEnumerator(
            [shared]
            {
                std::lock_guard<std::mutex> hold(shared->lock);
                SerialPortList ports;
                for (const std::string& path : shared->paths)
                    ports.push_back({path.c_str(), "Test port", {}});
                return ports;
            },
            false);
    }
    ~ScopedSerialPorts() { CSerialDeviceManager::Get().SetExtraEnumerator({}, true); }

    void Set(std::vector<std::string> paths)
    {
        std::lock_guard<std::mutex> hold(mPaths->lock);
        mPaths->paths = std::move(paths);
    }

private:
    struct Paths
    {
        std::mutex lock;
        std::vector<std::string> paths;
    };
    std::shared_ptr<Paths> mPaths;
};

// Stored identities kept in memory for the life of the object.
class ScopedIdentityStore
{
public:
    ScopedIdentityStore() { CLocationDevice::SetIdentityStore(&mStore); }
    ~ScopedIdentityStore() { CLocationDevice::SetIdentityStore(nullptr); }
    NPropertyStore& Store() { return mStore; }

private:
    NPropertyStore mStore;
};

// A serial device dictionary.
inline NDictionary SerialDictionary(int32_t type, const std::string& path, int32_t speed = 4800,
                                    int32_t appID = 7, const char* name = "")
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassSerial);
    properties.SetValue(kDeviceTypeKey, type);
    properties.SetValue(kDevicePathKey, NString(path.c_str()));
    properties.SetValue(kDeviceSerialSpeedKey, speed);
    properties.SetValue(kDeviceSerialAppIDKey, appID);
    properties.SetValue(kDeviceNameKey, NString(name));
    return properties;
}
