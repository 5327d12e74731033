// Test support for serial units: pseudo-terminals standing for serial ports,
// put into the serial port list for one scope, and an in-memory store of
// device identities.
#pragma once

#include "CLocationDevice.h"
#include "CSerialDeviceManager.h"
#include "NPropertyStore.h"
#include "TempFolder.h"

#include <cstdio>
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

// "$<body>*hh\r\n" with the body's checksum.
inline std::string NMEASentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
    return "$" + body + tail;
}

// A fix a second after the previous one, a little further north, with the
// course given in degrees.
inline std::string NMEAFix(int n, const char* course = "084.4")
{
    char time[32], latitude[32];
    snprintf(time, sizeof(time), "1235%02d", n % 60);
    snprintf(latitude, sizeof(latitude), "4807.%03d", 38 + n % 900);
    return NMEASentence(std::string("GPRMC,") + time + ",A," + latitude + ",N,01131.000,E,022.4," + course +
                        ",230394,003.1,W") +
           NMEASentence(std::string("GPGGA,") + time + "," + latitude +
                        ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}
