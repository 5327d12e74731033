/*
 * Turns the arrival of a Garmin USB unit into a device in two passes. The first Create enters a
 * ticket for the service and path, queues a scan on a server worker and returns null; the answer
 * comes back to the main thread, where FinishProbe compares the ticket and hands the filled-in
 * dictionary to AddDevice. The second Create finds the serial key there and builds the device from
 * the stored values. The table of tickets has no lock, so it may be touched on the main thread
 * only, while scanning and parsing keep to the worker.
 */
#include "CUSBGarmin.h"

#include "CDataLog.h"
#include "CDiskGarmin.h"
#include "CGPSBabel.h"
#include "CLocationServer.h"
#include "CLocationService.h"
#include "CTaskTransferFile.h"
#include "DeviceTypeTables.h"
#include "NDebug.h"
#include "NThread.h"
#include "NThreadTaskFunctor.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The presence of this key marks a dictionary as already scanned: Create then builds the device
// instead of starting another scan.
const NString kDeviceGarminSerialKey = "GarminSerial";
const NString kDeviceGarminPortKey = "GarminUSBPort";
const NString kDeviceGarminModelKey = "GarminModel";

namespace
{
NString FromUTF8(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

void LogWarning(const std::string& text) { NDebug::Get().Log(__FILE__, __LINE__, FromUTF8(text)); }

// A decimal number of at most the maximum, else false.
bool ReadNumber(const std::string& text, uint64_t maximum, uint64_t& value)
{
    // Twenty digits are as many as UINT64_MAX has, and leading zeros count towards them. The text
    // must be digits only, so a sign or blank fails too.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = 0;
    for (char c : text)
    {
        // Tests before multiplying, so value itself can't wrap. With a maximum of 4294967295 and
        // value 429496729, a next digit 5 passes (4294967290 / 10 = 429496729), while 6 fails
        // (4294967289 / 10 = 429496728). The maximum must be at least 9, or the subtraction would
        // wrap.
        if (value > (maximum - uint64_t(c - '0')) / 10)
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

bool IsNumber(const std::string& text)
{
    uint64_t value = 0;
    return ReadNumber(text, UINT64_MAX, value);
}

// The scans under way, by service and path, each with its ticket.
std::map<std::pair<CLocationService*, std::string>, uint64_t>& GetProbes()
{
    static std::map<std::pair<CLocationService*, std::string>, uint64_t> probes;
    return probes;
}

uint64_t NextTicket()
{
    static uint64_t ticket = 0;
    return ++ticket;
}

// Ends a scan on the main thread. Results other than success and timeout, such as a unit that is
// not listed, end it without any announcement.
void FinishProbe(CLocationService* service, CLocationServer* server, const std::string& path, uint64_t ticket,
                 NStatus status, const NDictionary& probed)
{
    auto& probes = GetProbes();
    auto found = probes.find({service, path});
    // An answer counts only while its own ticket stands. If a path arrives again during a scan,
    // ticket 2 replaces ticket 1; the answer to 1 is then dropped and the entry stays for 2. The
    // service pointer is not used before this test, only compared as part of the key.
    if (found == probes.end() || found->second != ticket)
        return;
    // The entry goes before AddDevice runs, so IsProbing is already false for whatever that call
    // sets off.
    probes.erase(found);
    if (status == kNErrTimeout)
        server->PostScanTimedOut();
    else if (status == kNoErr)
        service->AddDevice(probed);
}
} // namespace

bool CUSBGarmin::IsGarminUSB(const NDictionary& properties)
{
    return properties.GetInt32(kDeviceUSBVendorIDKey) == kVendorGarmin &&
           properties.GetInt32(kDeviceUSBProductIDKey) == kProductGarminUSB;
}

CLocationDevice* CUSBGarmin::Create(CLocationService* service, const NDictionary& properties)
{
    if (!IsGarminUSB(properties))
        return nullptr;
    if (properties.HasKey(kDeviceGarminSerialKey))
        return new CUSBGarmin(service, properties);

    CLocationServer* server = service != nullptr ? service->GetServer() : GetLocationServer();
    std::string path = properties.GetString(kDevicePathKey).GetUTF8();
    uint64_t ticket = NextTicket();
    // Entered before the task is queued, so that no answer can come ahead of its ticket. A newer
    // arrival on the same path overwrites the older ticket.
    GetProbes()[{service, path}] = ticket;
    server->QueueTask(new NThreadTaskFunctor(
        [service, server, path, ticket, properties]
        {
            // The captured dictionary is const inside the lambda, and ProbeUnit has to write the
            // unit's values, so it works on a copy.
            NDictionary probed = properties;
            NStatus status = ProbeUnit(probed);
            (void)NThread::InvokeMain([&] { FinishProbe(service, server, path, ticket, status, probed); });
        }));
    return nullptr;
}

NStatus CUSBGarmin::ProbeUnit(NDictionary& properties)
{
    if (!IsGarminUSB(properties))
        return kNErrNotFound;
    GarminUSBUnits units;
    NStatus status = GetGarminUSB(units);
    if (status != kNoErr)
        return status;
    auto found = units.find(properties.GetString(kDevicePathKey));
    // The lone unit is taken only if its key is all digits. A key in any other form that differs
    // from the path names some other unit. Listed as "0", the unit gets the port "usb:0".
    if (found == units.end() && units.size() == 1 && IsNumber(units.begin()->first.GetUTF8()))
    {
        // GPSBabel on Linux lists units by their index rather than a device
        // path: a single listed unit is the one that arrived, reached as
        // "usb:" and its index.
        found = units.begin();
        properties.SetValue(kDeviceGarminPortKey, NString("usb:") + found->first);
    }
    if (found == units.end())
    {
        if (units.size() > 1)
            LogWarning(std::string("GetGarminUSB: several units listed, none at ") +
                       properties.GetString(kDevicePathKey).GetUTF8());
        return kNErrNotFound;
    }
    // Stored as 64 bits because a serial may use all 32 bits unsigned; the constructor reads it
    // back the same way.
    properties.SetValue(kDeviceGarminSerialKey, int64_t(found->second.serial));
    properties.SetValue(kDeviceGarminModelKey, found->second.model);
    properties.SetValue(kDeviceGarminDescriptionKey, found->second.line);
    return kNoErr;
}

NStatus CUSBGarmin::GetGarminUSB(GarminUSBUnits& units)
{
    units.clear();
    CGPSBabel babel;
    NStatus status = kNoErr;
    NString text = babel.RunAndWait(CGPSBabelInterface::GetUSBScanArguments(), kScanLimit, &status);
    CDataLog::Get().LogMessage("GetGarminUSB scan:\n%@", text);
    // Still running at the limit, or other runs kept it from starting in
    // time: either way the scan did not answer within the limit.
    if (babel.IsRunning() || status == kNErrTimeout || status == kNErrBusy)
    {
        LogWarning("GetGarminUSB: timeout");
        return kNErrTimeout;
    }
    // Other failures keep their own code, so callers can see more than success and timeout. The
    // map is empty then, as it was cleared at the start.
    if (status != kNoErr)
    {
        LogWarning("GetGarminUSB: scan failed (" + std::to_string(status) + ")");
        return status;
    }
    ParseListing(text, units);
    CDataLog::Get().LogMessage("GetGarminUSB: found %d devices", int32_t(units.size()));
    return kNoErr;
}

void CUSBGarmin::ParseListing(const NString& text, GarminUSBUnits& units)
{
    units.clear();
    std::string all = text.GetUTF8();
    for (size_t start = 0; start < all.size();)
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        // Without a final newline, end is the text's size and start passes it by one, which ends
        // the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.size() > kMaxListingLine)
        {
            LogWarning("Ignoring malformed device: [" + line.substr(0, 64) + "...] (" +
                       std::to_string(line.size()) + " bytes)");
            continue;
        }
        std::vector<std::string> pieces;
        // Splits at each single blank, so two blanks in a row give an empty piece, which does not
        // count as a number.
        for (size_t from = 0;;)
        {
            size_t blank = line.find(' ', from);
            pieces.push_back(
                line.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
            if (blank == std::string::npos)
                break;
            from = blank + 1;
        }

        // Piece 0 is the key in both forms, so 0 can stand for "no form matched". The fourth piece
        // tells the forms apart: "0 1234 291 GPSMap60CS" has text there and its serial is piece 1;
        // "7 1 1234 291 GPSMap60CS" has a number there and its serial is piece 2. Lines of fewer
        // than five pieces that miss the short form are skipped without a log entry.
        size_t serialPiece = 0;
        if (pieces.size() >= 4 && IsNumber(pieces[0]) && IsNumber(pieces[1]) && IsNumber(pieces[2]) &&
            !IsNumber(pieces[3]))
            serialPiece = 1;
        else if (pieces.size() < 5)
            continue;
        else if (IsNumber(pieces[1]) && IsNumber(pieces[2]) && IsNumber(pieces[3]))
            serialPiece = 2;
        uint64_t serial = 0, model = 0;
        // The limits make the casts below lossless. The product number follows the serial in both
        // forms, and the piece counts tested above guarantee that it exists.
        if (serialPiece == 0 || !ReadNumber(pieces[serialPiece], UINT32_MAX, serial) ||
            !ReadNumber(pieces[serialPiece + 1], INT32_MAX, model))
        {
            LogWarning("Ignoring malformed device: [" + line + "]");
            continue;
        }
        // A key listed twice keeps the values of its last line.
        GarminUSBUnit& unit = units[FromUTF8(pieces[0])];
        unit.serial = uint32_t(serial);
        unit.model = int32_t(model);
        unit.line = FromUTF8(line);
    }
}

void CUSBGarmin::CancelProbes(CLocationService* service, const NString& path)
{
    // The scans themselves run on; without their ticket, FinishProbe discards what they bring.
    auto& probes = GetProbes();
    std::string key = path.GetUTF8();
    for (auto it = probes.begin(); it != probes.end();)
        if (it->first.first == service && (key.empty() || it->first.second == key))
            it = probes.erase(it);
        else
            ++it;
}

bool CUSBGarmin::IsProbing(CLocationService* service, const NString& path)
{
    return GetProbes().count({service, path.GetUTF8()}) != 0;
}

CUSBGarmin::CUSBGarmin(CLocationService* service, const NDictionary& properties)
    : CLocationDevice(service, properties)
{
    NDictionary values = GetProperties();
    int32_t type = GetGarminUSBType(values.GetInt32(kDeviceGarminModelKey),
                                    values.GetString(kDeviceGarminDescriptionKey));
    SetIdentity(uint32_t(values.GetInt64(kDeviceGarminSerialKey)), type, kDeviceClassUSB);
    SetStatus(kDeviceStatusOpen);
}

CUSBGarmin::~CUSBGarmin()
{
    // The transfer goes while the device is still whole: its task calls in.
    DeleteTransfer();
}

NData CUSBGarmin::GetReport()
{
    struct Run
    {
        std::atomic<bool> done{false};
        NString text;
    };
    // Shared by the worker and this call. The text is written before done is set, and read only
    // after done has been seen, so the atomic flag is what makes reading it here valid.
    auto run = std::make_shared<Run>();
    std::thread worker(
        [run]
        {
            CGPSBabel babel;
            run->text = babel.RunAndWait(CGPSBabelInterface::GetUSBReportArguments(), kReportLimit);
            run->done = true;
            NThread::NotifyWaiters();
        });
    // Serving the main loop meanwhile; the run ends within its limits.
    (void)NThread::WaitFor([&run] { return run->done.load(); }, -1.0);
    // A std::thread must be joined before it is destroyed, or the program terminates. At this
    // point the worker has at most its notification left to do.
    worker.join();
    std::string text = run->text.GetUTF8();
    return NData(NIndex(text.size()), text.data());
}

NThreadTask* CUSBGarmin::Transfer(CDeviceTransfer* transfer) { return CreateTransferTask(transfer); }

NString CUSBGarmin::GetBabelFormat() const { return "garmin"; }

NString CUSBGarmin::GetBabelPort() const { return GetPort(); }

NString CUSBGarmin::GetPort() const
{
    const NDictionary properties = GetProperties();
    // Set by ProbeUnit only when the unit was matched by its index; a unit found under its own
    // path has no such value and is addressed by that path.
    const NString port = properties.GetString(kDeviceGarminPortKey);
    if (!port.IsEmpty())
        return port;
    return CGPSBabelInterface::GetUSBPort(properties.GetString(kDevicePathKey));
}
