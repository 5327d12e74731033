/*
 * Builds the argument vectors for the GPSBabel program and interprets its progress pieces, error
 * text and exit code; it starts no process itself. CGPSBabel takes the program path from here,
 * passes pieces of output to ParseProgress and turns the end of a run into a status with
 * GetExitStatus. The one piece of shared state is the path override, guarded by a mutex; the other
 * functions work from their arguments alone, apart from a log line for a failed run.
 */
#include "CGPSBabelInterface.h"

#include "CDataLog.h"
#include "NPreferences.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
std::mutex& PathLock()
{
    static std::mutex lock;
    return lock;
}

// Hold PathLock for each use of this reference. Like the lock, it is created on first call, so it
// does not depend on the order in which static objects are set up.
NString& PathOverride()
{
    static NString path;
    return path;
}

NString FromUTF8(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// A decimal integer (optional sign) at p; false when there is none.
bool ReadInteger(const char*& p, const char* end, int32_t& value)
{
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    int64_t number = 0;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9')
    {
        number = number * 10 + (*p - '0');
        // Clamping at each digit keeps the 64-bit number from overflowing however long the run of
        // digits is: "99999999999" reads as 2147483647, and with a minus sign as -2147483647.
        if (number > 0x7FFFFFFF)
            number = 0x7FFFFFFF;
        p++;
    }
    if (p == digits)
    {
        // A lone sign is not a number; p goes back to where it was, so a failed read consumes
        // nothing.
        p = start;
        return false;
    }
    value = int32_t(negative ? -number : number);
    return true;
}

void SkipSpace(const char*& p, const char* end)
{
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        p++;
}
} // namespace

NString CGPSBabelInterface::GetProgramPath()
{
    {
        std::lock_guard<std::mutex> hold(PathLock());
        // The returned string is built before the lock is released, so a SetProgramPath on another
        // thread cannot change it halfway. The preferences are read after the lock is gone.
        if (!PathOverride().IsEmpty())
            return PathOverride();
    }
    NPreferences* preferences = NPreferences::Get();
    if (preferences != nullptr && preferences->HasValue(kPreferenceProgramPath, false))
    {
        NString path = preferences->GetValueString(kPreferenceProgramPath);
        if (!path.IsEmpty())
            return path;
    }
    return "gpsbabel";
}

void CGPSBabelInterface::SetProgramPath(const NString& path)
{
    std::lock_guard<std::mutex> hold(PathLock());
    PathOverride() = path;
}

NStringVector CGPSBabelInterface::GetTransferArguments(int32_t content, int32_t direction,
                                                       const NString& deviceFormat, const NString& devicePort,
                                                       const NString& fileFormat, const NString& filePath)
{
    NStringVector arguments = {"-s", "-vs"};
    // The bits are tested one by one, so content 5 adds "-r" and "-w", and content 0 adds none of
    // the three.
    if ((content & kTransferContentRoutes) != 0)
        arguments.push_back("-r");
    if ((content & kTransferContentTracks) != 0)
        arguments.push_back("-t");
    if ((content & kTransferContentWaypoints) != 0)
        arguments.push_back("-w");
    NString inFormat = deviceFormat, inFile = devicePort, outFormat = fileFormat, outFile = filePath;
    if (direction == kTransferToDevice)
    {
        // Format and file must be exchanged together. Sending "a.gpx" to a "garmin" unit on "usb:"
        // gives "-i gpx -f a.gpx -o garmin -F usb:". A direction other than kTransferToDevice
        // reads from the device.
        std::swap(inFormat, outFormat);
        std::swap(inFile, outFile);
    }
    arguments.insert(arguments.end(), {"-i", inFormat, "-f", inFile, "-o", outFormat, "-F", outFile});
    return arguments;
}

NStringVector CGPSBabelInterface::GetTrackingArguments(const NStringVector& input)
{
    NStringVector arguments = {"-T"};
    arguments.insert(arguments.end(), input.begin(), input.end());
    // As an output file, "-" means standard output, so the positions can be read from the process
    // while it runs.
    arguments.insert(arguments.end(), {"-o", "nmea", "-F", "-"});
    return arguments;
}

NStringVector CGPSBabelInterface::GetEraseArguments(const NString& format, const NString& port)
{
    std::string erase = format.GetUTF8();
    // Options of a GPSBabel format follow its name after a comma within the same argument:
    // "garmin" becomes "garmin,erase_only".
    erase += ",erase_only";
    return {"-t", "-i", FromUTF8(erase), "-f", port};
}

NStringVector CGPSBabelInterface::GetUSBScanArguments() { return {"-i", "garmin", "-f", "usb:list"}; }

NStringVector CGPSBabelInterface::GetUSBReportArguments()
{
    return {"-D9", "-i", "garmin", "-f", "usb:list"};
}

NString CGPSBabelInterface::GetNMEAFormat(int32_t baud)
{
    char text[64];
    // The cast makes the argument match "%ld" where int32_t is not a long. 4800 gives
    // "nmea,baud=4800".
    snprintf(text, sizeof(text), "nmea,baud=%ld", long(baud));
    return NString(text);
}

NString CGPSBabelInterface::GetUSBPort(const NString& devicePath)
{
    std::string port = "usb:os:";
    port += devicePath.GetUTF8();
    return FromUTF8(port);
}

NString CGPSBabelInterface::GetTemporaryFileName(const void* owner)
{
    char text[64];
    // The address tells owners apart while they are alive; an owner created after another is gone
    // may get the same name.
    snprintf(text, sizeof(text), "TW_GPSBabel_%p.gpx", owner);
    return NString(text);
}

bool CGPSBabelInterface::ParseProgress(const char* begin, const char* end, int32_t& percent, int32_t& count,
                                       int32_t& total)
{
    const char* p = begin;
    int32_t values[3];
    for (int n = 0; n < 3; n++)
    {
        // Space is skipped before a number but not before a slash: "45/ 450/1000" parses, while
        // "45 /450/1000" does not.
        SkipSpace(p, end);
        if (!ReadInteger(p, end, values[n]))
            return false;
        if (n < 2)
        {
            if (p >= end || *p != '/')
                return false;
            p++;
        }
    }
    // The results are written after all three numbers have been read, so a failed parse leaves the
    // caller's variables untouched.
    percent = values[0];
    count = values[1];
    total = values[2];
    return true;
}

bool CGPSBabelInterface::IsExclusiveAccessError(const NString& errorText)
{
    static const char* const kTexts[] = {"Exclusive access is denied",
                                         "device not opened for exclusive access",
                                         "another process has device opened for exclusive access"};
    for (const char* text : kTexts)
        if (errorText.Contains(NString(text)))
            return true;
    return false;
}

NStatus CGPSBabelInterface::GetExitStatus(int32_t exitCode, const NString& errorText)
{
    if (exitCode == 0)
        return kNoErr;
    // The error text matters for exit code 1 alone: code 0 is a success whatever was printed, and
    // code 1 without a matching text is logged and fails like the other codes.
    if (exitCode == 1 && IsExclusiveAccessError(errorText))
        return kGPSBabelDeviceInUse;
    CDataLog::Get().LogMessage("CGPSBabel: exit code %ld", exitCode);
    return kGPSBabelFailed;
}
