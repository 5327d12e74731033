// The command lines of the external GPSBabel program and the rules for
// reading what it prints and how it ends.
//
// Every argument is its own element of an argument vector: nothing here is
// ever joined into a shell command. The program is Debian's gpsbabel (UTF-8
// is its default character set, so no "-c" option is passed); its path is a
// setting, "gpsbabel" found on PATH by default.
#pragma once

#include "NString.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

using NStringVector = std::vector<NString>;

// Content bits of a transfer.
inline constexpr int32_t kTransferContentRoutes = 1;
inline constexpr int32_t kTransferContentTracks = 2;
inline constexpr int32_t kTransferContentWaypoints = 4;

// Directions of a transfer.
inline constexpr int32_t kTransferToHost = 0;
inline constexpr int32_t kTransferToDevice = 1;

// Statuses of GPSBabel runs.
inline constexpr NStatus kGPSBabelNotStarted = -14;
inline constexpr NStatus kGPSBabelDeviceInUse = -16;
inline constexpr NStatus kGPSBabelFailed = -10;

class CGPSBabelInterface
{
public:
    // The preference naming the program; empty or absent: "gpsbabel".
    static constexpr const char* kPreferenceProgramPath = "GPSBabelPath";

    // The program to run: the path set here, else the preference, else
    // "gpsbabel".
    static NString GetProgramPath();
    // Replaces the preference for this process (empty: the preference again).
    static void SetProgramPath(const NString& path);

    // "-s" "-vs", then "-r", "-t", "-w" for the content bits 1, 2, 4, then
    // "-i" in-format "-f" in-file "-o" out-format "-F" out-file. To the host
    // the device is the input and the file the output; to the device the two
    // pairs are exchanged.
    static NStringVector GetTransferArguments(int32_t content, int32_t direction, const NString& deviceFormat,
                                              const NString& devicePort, const NString& fileFormat,
                                              const NString& filePath);

    // "-T", the input arguments ("-i" format "-f" port), "-o" "nmea" "-F" "-".
    static NStringVector GetTrackingArguments(const NStringVector& input);

    // "-t" "-i" format",erase_only" "-f" port.
    static NStringVector GetEraseArguments(const NString& format, const NString& port);

    // The Garmin USB listing, and the same with full debugging output.
    static NStringVector GetUSBScanArguments();
    static NStringVector GetUSBReportArguments();

    // Device formats and ports.
    static NString GetNMEAFormat(int32_t baud);
    static NString GetUSBPort(const NString& devicePath);

    // The name of a transfer's temporary file, "TW_GPSBabel_%p.gpx" of the
    // owner's address; the file itself is made in the private temporary folder.
    static NString GetTemporaryFileName(const void* owner);

    // One progress piece read as "%d/%d/%d" (percentage, count, total):
    // leading white space and trailing text are allowed; false when it does
    // not read so.
    static bool ParseProgress(const char* begin, const char* end, int32_t& percent, int32_t& count,
                              int32_t& total);

    // True when the error text holds one of the exclusive-access texts
    // (case-sensitive).
    static bool IsExclusiveAccessError(const NString& errorText);

    // The status of an ended run: 0 for exit code 0; -16 for exit code 1 with
    // an exclusive-access text; any other exit code (positive, a signal, or
    // -1 after a kill) fails with -10, after logging the raw code.
    static NStatus GetExitStatus(int32_t exitCode, const NString& errorText);
};
