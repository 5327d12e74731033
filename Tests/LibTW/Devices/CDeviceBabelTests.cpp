/*
 * Runs whole device transfers through GPSBabel, either the installed program or a shell script in
 * its place. A FileDevice supplies format and port and logs when tracking stops and starts. A
 * TransferRun ties it to a server of its own, starts the transfer on the server's pool and serves
 * the main loop until the end. Scripts leave files such as "args", "pid" and "up" in their folder,
 * from which the tests learn what the program was given and how far it got. A fake and its path
 * setting must therefore outlive the run that uses them.
 */
#include "../EncoderTestSupport.h"
#include "../FeatureTestSupport.h"
#include "../GPSBabelTestSupport.h"
#include "CDeviceBabel.h"
#include "CDeviceTransfer.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTaskTransferFile.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NFileUtilities.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace
{
using EncoderTestSupport::Decoded;

// A "device" that GPSBabel reaches as a file in a format of its own choice:
// "gpx" and a file stand for a unit and its port.
class FileDevice : public CLocationDevice, public CDeviceBabel
{
public:
    FileDevice(const std::string& portPath, const std::string& formatName = "gpx")
        : CLocationDevice(nullptr, NDictionary()), port(portPath), format(formatName)
    {
    }
    // The transfer is deleted here, while the members and overrides of this class still exist. In
    // a base destructor the virtual calls would no longer reach them.
    ~FileDevice() override { DeleteTransfer(); }

    NThreadTask* Transfer(CDeviceTransfer* transfer) override { return CreateTransferTask(transfer); }
    NString GetBabelFormat() const override { return format.c_str(); }
    NString GetBabelPort() const override { return port.c_str(); }
    // A test clears the flag to have the port refused without having to change its name.
    bool IsBabelPortAllowed() const override { return allowed; }

    bool IsTracking() const override { return tracking; }
    void StopTracking() override
    {
        // The log keeps the order of the calls, which the tracking flag alone could not show after
        // a stop and a restart.
        events.push_back("stop");
        tracking = false;
    }
    void StartTracking() override
    {
        events.push_back("start");
        tracking = true;
    }

    std::string port;
    std::string format;
    bool allowed = true;
    bool tracking = false;
    std::vector<std::string> events;
};

// Runs one transfer of the device on a server's pool to its end, serving the
// main loop meanwhile.
struct TransferRun
{
    explicit TransferRun(FileDevice& device) : server(nullptr, false)
    {
        transfer = device.NewTransfer();
        // The device's transfer, but on this test's own server.
        transfer->SetTask(nullptr);
        // The replacement must exist before its task is made, because the task is created for this
        // very transfer and reports to it.
        replacement = std::make_unique<CDeviceTransfer>(&server);
        replacement->SetTask(device.Transfer(replacement.get()));
        recorder.Listen(replacement.get());
        // The callback stores a pointer to this object, so a TransferRun must stay where it is
        // while the transfer lives. Returning kNoErr lets the transfer go on.
        replacement->SetProgressCallback(
            [this](int32_t phase, float value)
            {
                phases.push_back(phase);
                values.push_back(value);
                return kNoErr;
            });
    }

    NStatus Run(int32_t direction, int32_t content, const std::vector<CLibraryObject*>& items = {})
    {
        CDeviceTransfer& t = *replacement;
        t.SetDirection(direction);
        t.SetContent(content);
        t.SetItems(items, false);
        // Start returns while the work goes on in the pool. The transfer needs a main loop to
        // finish, so this thread has to run one instead of merely blocking.
        t.Start();
        EXPECT_TRUE(NMainLoop::RunUntil([&] { return !t.IsRunning(); }, 60.0));
        // The transfer may count as stopped slightly before its task has left the pool. Waiting
        // here keeps the task from touching the device or the script folder after the test has
        // moved on.
        EXPECT_TRUE(server.GetPool().WaitForTasks(30.0));
        return t.GetResult();
    }

    // The order of these members matters, as they are destroyed in reverse: the recorder goes
    // before the transfer it listens to, and the transfer before its server.
    CLocationServer server;
    // Not deleted here; the destructor of the device calls DeleteTransfer.
    CDeviceTransfer* transfer = nullptr;
    std::unique_ptr<CDeviceTransfer> replacement;
    MessageRecorder recorder;
    std::vector<int32_t> phases;
    std::vector<float> values;
};

// The fake program: records its arguments, one a line, in "$D/args".
const char* kRecordArguments = "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$D/args\"; done\n";

// Text after the last newline is dropped, so "a\nb" gives just "a". The recording script ends each
// argument with a newline, so none is lost.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The value after an option in the recorded arguments.
std::string ArgumentAfter(const FakeGPSBabel& fake, const std::string& option)
{
    std::vector<std::string> lines = Lines(fake.Folder().Read("args"));
    // Written as n + 1 < size because size - 1 would wrap round to a huge value for an empty list.
    // An option that is missing or comes last gives an empty string.
    for (size_t n = 0; n + 1 < lines.size(); n++)
        if (lines[n] == option)
            return lines[n + 1];
    return std::string();
}

// The name goes into the XML as it is, so it must not contain characters such as & or <.
std::string OneWaypointGPX(const std::string& name)
{
    return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
           "<wpt lat=\"51.5\" lon=\"-0.1\"><name>" +
           name + "</name></wpt></gpx>\n";
}
} // namespace

TEST(CDeviceBabel, LibraryDataSentToADeviceAndReceivedBackAreEqual)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    TempFolder folder;
    // The port is a plain file: the first run writes it and the second reads the same file back.
    FileDevice device(folder / "unit.gpx");

    CFeatureWaypoint pub;
    pub.SetName("The Bell");
    pub.SetCoordinate(CCoordinate(51.1234567, -1.7654321, 120.5));
    CFeatureWaypoint mill;
    mill.SetName("Mill");
    mill.SetCoordinate(CCoordinate(51.2, -1.8, 0.0));
    CFeatureRoute route;
    route.SetName("Walk");
    // Three segments of one coordinate each, which must come back as three route points in the
    // same order.
    route.InsertSegments({new CRouteSegment(CCoordinate(51.0, -1.0)),
                          new CRouteSegment(CCoordinate(51.01, -1.02)),
                          new CRouteSegment(CCoordinate(51.03, -1.05))},
                         kSegmentIndexEnd);
    CFeatureTrack track;
    track.SetName("Run");
    auto* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    for (int n = 0; n < 50; n++)
    {
        auto* sample = new CTrackSample();
        // Latitude, longitude, altitude and time all change with each sample, so a swapped or lost
        // sample shows up in the comparison.
        sample->SetCoordinate(CCoordinate(50.0 + n * 0.0001, 7.0 + n * 0.0002, 10.0 + n));
        sample->SetTime(NDate(600000000.0 + n * 5.0));
        samples.push_back(sample);
    }
    // The vector keeps its pointers for the comparison at the end, so the track has to live until
    // then.
    segment->SetSamples(samples);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    const int32_t all = kTransferContentRoutes | kTransferContentTracks | kTransferContentWaypoints;
    {
        // The inner scope ends the first run, with its transfer and server, before the second one
        // starts on the same device.
        TransferRun run(device);
        EXPECT_EQ(run.Run(kTransferToDevice, all, {&pub, &mill, &route, &track}), 0);
        EXPECT_EQ(run.recorder.Count(kMsgDeviceTransferStopped), 1u);
        ASSERT_FALSE(run.phases.empty());
        EXPECT_EQ(run.phases.front(), kDeviceTransferBegin);
        EXPECT_EQ(run.phases.back(), kDeviceTransferEnd);
    }
    EXPECT_NE(folder.Read("unit.gpx").find("The Bell"), std::string::npos);
    EXPECT_TRUE(device.events.empty()) << "no tracking, none started";

    TransferRun back(device);
    ASSERT_EQ(back.Run(kTransferToHost, all), 0);
    std::vector<CLibraryObject*> received = back.replacement->GetItems();
    std::vector<CFeatureWaypoint*> waypoints;
    std::vector<CFeatureRoute*> routes;
    std::vector<CFeatureTrack*> tracks;
    for (CLibraryObject* object : received)
    {
        // The items arrive as general library objects in one list. The cast relies on a transfer
        // delivering features, and the class test then decides which list each one joins.
        auto* feature = static_cast<CFeature*>(object);
        if (feature->IsClass(kLibraryClassWaypoint))
            waypoints.push_back(static_cast<CFeatureWaypoint*>(feature));
        else if (feature->IsClass(kLibraryClassRoute))
            routes.push_back(static_cast<CFeatureRoute*>(feature));
        else if (feature->IsClass(kLibraryClassTrack))
            tracks.push_back(static_cast<CFeatureTrack*>(feature));
    }
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(Text(waypoints[0]->GetName()), "The Bell");
    // The tolerance fits the seven decimals of the input; 1e-7 degrees of latitude is about a
    // centimetre.
    EXPECT_NEAR(waypoints[0]->GetCoordinate().GetLatitude(), 51.1234567, 1e-7);
    EXPECT_NEAR(waypoints[0]->GetCoordinate().GetLongitude(), -1.7654321, 1e-7);
    EXPECT_NEAR(waypoints[0]->GetCoordinate().GetAltitude(), 120.5, 1e-6);
    EXPECT_EQ(Text(waypoints[1]->GetName()), "Mill");

    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(Text(routes[0]->GetName()), "Walk");
    std::vector<CRoutePoint*> points = routes[0]->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[2]->GetCoordinate().GetLatitude(), 51.03, 1e-9);
    EXPECT_NEAR(points[2]->GetCoordinate().GetLongitude(), -1.05, 1e-9);

    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(Text(tracks[0]->GetName()), "Run");
    std::vector<CTrackSample*> got = tracks[0]->GetSamples();
    // Must stop the test if the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), samples.size());
    for (size_t n = 0; n < got.size(); n++)
    {
        EXPECT_NEAR(got[n]->GetCoordinate().GetLatitude(), samples[n]->GetCoordinate().GetLatitude(), 1e-9);
        EXPECT_NEAR(got[n]->GetCoordinate().GetLongitude(), samples[n]->GetCoordinate().GetLongitude(), 1e-9);
        EXPECT_NEAR(got[n]->GetCoordinate().GetAltitude(), samples[n]->GetCoordinate().GetAltitude(), 1e-6);
        EXPECT_NEAR(got[n]->GetTime().GetTimeInterval(), samples[n]->GetTime().GetTimeInterval(), 1e-3);
    }
}

TEST(CDeviceBabel, TheTemporaryFileIsPrivateAndGoesWhateverHappens)
{
    // GPSBabel writes a good file but fails: the file is never read, and goes.
    FakeGPSBabel fake(
        std::string(kRecordArguments) +
        "out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = -F ] && out=\"$a\"; prev=\"$a\"; done\n"
        "cat > \"$out\" <<'X'\n" +
        OneWaypointGPX("Ghost") + "X\necho 'GARMIN: no reply' >&2; exit 1");
    // Declared after the fake, so the path setting is undone before the script it points to goes
    // away.
    ScopedGPSBabelPath path(fake.Path());
    FileDevice device("/dev/ttyUSB9", "garmin");
    TransferRun run(device);
    EXPECT_EQ(run.Run(kTransferToHost, kTransferContentWaypoints), kGPSBabelFailed);
    EXPECT_TRUE(run.replacement->GetItems().empty());

    std::string file = ArgumentAfter(fake, "-F");
    ASSERT_FALSE(file.empty());
    // When receiving, the port is the input (-f) and the temporary file the output (-F).
    EXPECT_EQ(ArgumentAfter(fake, "-f"), "/dev/ttyUSB9");
    EXPECT_FALSE(std::filesystem::exists(file));
    // In the private temporary folder of this user, not loose in /tmp.
    std::string folder = std::filesystem::path(file).parent_path().string();
    EXPECT_EQ(folder, Text(NFileUtilities::GetDirectory(kNLocationTemporary).GetPath()));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask keeps the permission bits: the owner may do everything, group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    // Searching backwards from position 0 can match just there, so this tests whether the name
    // starts with the prefix.
    EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("TW_GPSBabel_", 0), 0u);
}

TEST(CDeviceBabel, BadProgramsEndWithAClearStatus)
{
    // Each case pairs a script with the status and the number of items it must lead to. "for a; do
    // out=$a; done" leaves the last argument in out, which is the output file when receiving. In
    // the last case the text breaks off inside the third waypoint, so the two complete ones are
    // kept, and the negative status marks a warning instead of a failure.
    struct Case
    {
        std::string script;
        NStatus result;
        size_t items;
    } cases[] = {
        // dies mid-transfer
        {"printf '10/10/100\\r'; kill -9 $$", kGPSBabelFailed, 0},
        // the unit is held by another program
        {"echo 'another process has device opened for exclusive access' >&2; exit 1", kGPSBabelDeviceInUse,
         0},
        // not a GPX document at all
        {"for a; do out=$a; done; printf 'garbage \\001\\002 <<<' > \"$out\"", kNErrMalformed, 0},
        // good waypoints, then the document breaks off: what came is kept, as a warning
        {"for a; do out=$a; done; cat > \"$out\" <<'X'\n<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"
         "<wpt lat=\"3\" lon=\"4\"><name>B</name></wpt><wpt lat=\"5\nX",
         -kNErrMalformed, 2},
    };
    for (const Case& c : cases)
    {
        FakeGPSBabel fake(c.script);
        ScopedGPSBabelPath path(fake.Path());
        FileDevice device("/dev/ttyUSB9", "garmin");
        TransferRun run(device);
        EXPECT_EQ(run.Run(kTransferToHost, kTransferContentWaypoints), c.result) << c.script;
        EXPECT_EQ(run.replacement->GetItems().size(), c.items) << c.script;
        // Listeners must hear of the end once, however the program failed, or they would wait for
        // ever or finish twice.
        EXPECT_EQ(run.recorder.Count(kMsgDeviceTransferStopped), 1u);
    }

    // A program that is not there.
    ScopedGPSBabelPath missing("/nonexistent/gpsbabel");
    FileDevice device("/dev/ttyUSB9", "garmin");
    TransferRun run(device);
    // A program that cannot be started has its own status, distinct from one that ran and failed.
    EXPECT_EQ(run.Run(kTransferToHost, kTransferContentWaypoints), kGPSBabelNotStarted);
}

TEST(CDeviceBabel, CancelStopsAHangingProgramWithoutFreezing)
{
    // The process number is written before "up" is created, so once "up" exists the "pid" file can
    // be read. The loop never ends by itself.
    FakeGPSBabel fake(
        "echo $$ > \"$D/pid\"; printf '1/1/100\\r'; touch \"$D/up\"; while :; do sleep 1; done");
    ScopedGPSBabelPath path(fake.Path());
    FileDevice device("/dev/ttyUSB9", "garmin");
    TransferRun run(device);
    CDeviceTransfer& transfer = *run.replacement;
    // The transfer is set up by hand because Run would wait for an end that does not come.
    transfer.SetContent(kTransferContentTracks);
    transfer.Start();
    // Waits until the script is really running; an earlier cancel might hit a transfer whose
    // program had not yet started.
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return fake.Exists("up"); }, 20.0));
    const double start = NTimeUtilities::GetUpTime();
    // Cancel takes effect before it returns: the transfer is already stopped and has its result,
    // with no main loop run in between.
    transfer.Cancel(kNErrCancelled);
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 5.0);
    EXPECT_FALSE(transfer.IsRunning());
    EXPECT_EQ(transfer.GetResult(), kNErrCancelled);
    EXPECT_TRUE(run.server.GetPool().WaitForTasks(10.0));
    // Gives messages still queued by the pool a chance to arrive, so that a second stop message
    // would be counted.
    NMainLoop::RunFor(0.05);
    EXPECT_EQ(run.recorder.Count(kMsgDeviceTransferStopped), 1u);
    EXPECT_EQ(std::count(run.phases.begin(), run.phases.end(), kDeviceTransferEnd), 0);
    // The program is gone.
    int pid = std::stoi(fake.Folder().Read("pid"));
    // Signal 0 sends nothing and just asks whether the process exists. An ended child that nobody
    // has waited for still exists in this sense, so the program must also have been collected.
    EXPECT_TRUE(NThread::WaitFor([pid] { return kill(pid, 0) != 0; }, 5.0));
}

TEST(CDeviceBabel, PortsAndTrackingAroundATransfer)
{
    // A port the device does not allow never reaches the program.
    FakeGPSBabel fake(std::string(kRecordArguments) + "exit 0");
    ScopedGPSBabelPath path(fake.Path());
    {
        FileDevice device("/dev/ttyUSB9", "garmin");
        device.allowed = false;
        TransferRun run(device);
        EXPECT_EQ(run.Run(kTransferToDevice, kTransferContentWaypoints), kNErrNotFound);
        EXPECT_FALSE(fake.Exists("args"));
    }
    {
        // A port that begins with a dash could be taken for an option by the program. It is
        // refused even though the device allows its port here.
        FileDevice device("-oops", "garmin");
        TransferRun run(device);
        EXPECT_EQ(run.Run(kTransferToHost, kTransferContentWaypoints), kNErrNotFound);
        EXPECT_FALSE(fake.Exists("args"));
    }

    // Tracking stops before the program runs and comes back after it.
    FileDevice device("/dev/ttyUSB9", "garmin");
    // Set directly and not through StartTracking, so the log begins empty and holds just what the
    // transfer does.
    device.tracking = true;
    CFeatureWaypoint home;
    home.SetName("Home");
    home.SetCoordinate(CCoordinate(1.0, 2.0));
    TransferRun run(device);
    EXPECT_EQ(run.Run(kTransferToDevice, kTransferContentWaypoints, {&home}), 0);
    EXPECT_EQ(device.events, std::vector<std::string>({"stop", "start"}));
    // When sending, the roles are swapped: the port follows -F with the device's format after -o,
    // and the input is GPX.
    EXPECT_EQ(ArgumentAfter(fake, "-F"), "/dev/ttyUSB9");
    EXPECT_EQ(ArgumentAfter(fake, "-o"), "garmin");
    EXPECT_EQ(ArgumentAfter(fake, "-i"), "gpx");
}
