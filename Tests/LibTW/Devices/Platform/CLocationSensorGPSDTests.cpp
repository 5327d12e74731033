#include "CLocationSensorGPSD.h"

#include "CDeviceSystem.h"
#include "CLocationBeacon.h"
#include "../DeviceTestSupport.h"
#include "../NMEATestSupport.h"
#include "NThread.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The program on the search path, with the system folders where gpsd lives
// added; empty when missing.
std::string FindProgram(const std::string& name, const std::string& searchPath)
{
    size_t start = 0;
    while (start <= searchPath.size())
    {
        size_t end = searchPath.find(':', start);
        std::string folder =
            searchPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string path = folder + "/" + name;
        if (!folder.empty() && access(path.c_str(), X_OK) == 0)
            return path;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::string();
}

int FreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// gpsfake replaying an NMEA log into the gpsd it starts on a loopback port,
// both in a process group of their own, which goes at the end.
class ReplayDaemon
{
public:
    ReplayDaemon(const std::string& gpsfake, const std::string& searchPath, int port, const std::string& log)
    {
        // Everything the child needs is made before the fork.
        std::vector<std::string> arguments = {gpsfake, "-q", "-n", "-c", "0.05", "-P", std::to_string(port),
                                              log};
        std::vector<std::string> environment = {"PATH=" + searchPath};
        for (char** variable = environ; *variable != nullptr; variable++)
            if (strncmp(*variable, "PATH=", 5) != 0)
                environment.push_back(*variable);
        std::vector<char*> argv, envp;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        mGroup = fork();
        if (mGroup != 0)
            return;
        setpgid(0, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ~ReplayDaemon()
    {
        if (mGroup <= 0)
            return;
        kill(-mGroup, SIGTERM);
        kill(mGroup, SIGTERM);
        // Await the exit; a group that does not go within 10 s is killed.
        int status = 0;
        bool ended =
            NThread::WaitFor([&] { return waitpid(mGroup, &status, WNOHANG) == mGroup; }, 10.0, 0.02);
        if (!ended)
        {
            kill(-mGroup, SIGKILL);
            waitpid(mGroup, &status, 0);
        }
        // The daemon itself, should it outlive gpsfake.
        kill(-mGroup, SIGKILL);
    }
    ReplayDaemon(const ReplayDaemon&) = delete;
    ReplayDaemon& operator=(const ReplayDaemon&) = delete;

    bool IsRunning() const { return mGroup > 0 && kill(mGroup, 0) == 0; }

private:
    pid_t mGroup = -1;
};

using CLocationSensorGPSDTest = DeviceTest;
} // namespace

TEST_F(CLocationSensorGPSDTest, ReplayedPositionsReachTheSystemDevicesBeacon)
{
    const char* path = getenv("PATH");
    std::string searchPath = std::string(path != nullptr ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    std::string gpsfake = FindProgram("gpsfake", searchPath);
    if (gpsfake.empty() || FindProgram("gpsd", searchPath).empty())
        GTEST_SKIP() << "gpsd and gpsfake are needed";

    int port = FreeLoopbackPort();
    ASSERT_NE(port, 0);
    std::string portText = std::to_string(port);
    ReplayDaemon daemon(gpsfake, searchPath, port, DevicesFixturePath("gpsd-replay.nmea"));

    // The daemon answers once gpsfake has started it.
    std::unique_ptr<CLocationSensor> sensor;
    ASSERT_TRUE(NThread::WaitFor(
        [&]
        {
            sensor = std::make_unique<CLocationSensorGPSD>("127.0.0.1", portText.c_str());
            return sensor->IsAvailable() || !daemon.IsRunning();
        },
        30.0, 0.05));
    ASSERT_TRUE(sensor->IsAvailable());

    CDeviceSystem device(nullptr, NDictionary(), std::move(sensor));
    ASSERT_TRUE(device.GetSensor()->IsStarted());
    CLocationBeacon* beacon = device.GetBeacon();
    // The first fixes of a replay may lack the vertical estimate.
    auto complete = [&]
    {
        LocationFix fix = beacon->GetLocation();
        return beacon->IsValid() && (fix.flags & kLocationFixAccuracy) != 0 && fix.accuracy[1] != 0.0f;
    };
    ASSERT_TRUE(NMainLoop::RunUntil(complete, 30.0));

    // The log walks north-east from 52°12' N 21°00' E at 120.5 m above sea
    // level; gpsd's error estimates (from the log's dilutions of precision,
    // 0.9 horizontal and 1.5 vertical) come with the positions.
    LocationFix fix = beacon->GetLocation();
    EXPECT_NEAR(fix.position.GetLatitude(), 52.2, 0.0002);
    EXPECT_NEAR(fix.position.GetLongitude(), 21.0, 0.0002);
    EXPECT_NEAR(fix.position.GetAltitude(), 120.5, 0.01);
    EXPECT_NEAR(fix.accuracy[0], 17.1f, 0.05f);
    EXPECT_NEAR(fix.accuracy[1], 34.5f, 0.05f);

    // Later positions follow.
    double first = fix.position.GetLatitude();
    ASSERT_TRUE(
        NMainLoop::RunUntil([&] { return beacon->GetLocation().position.GetLatitude() != first; }, 30.0));
}
