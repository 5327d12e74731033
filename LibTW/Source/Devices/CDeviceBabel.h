// The part of every GPSBabel-driven device that moves data: it makes the
// transfer task, which runs GPSBabel between the device and one temporary
// GPX file, and the GPX encoder between that file and the library.
//
// The temporary file is made exclusively in the user's private temporary
// folder. The device's port reaches GPSBabel only when the device allows it
// (a serial port must be present in the port list). Live tracking, where a
// kind has it, stops for the transfer and resumes after it.
#pragma once

#include "CGPSBabelInterface.h"
#include "NFile.h"
#include "NTypes.h"

class CDeviceTransfer;
class CTaskTransfer;
class CTaskTransferFile;

class CDeviceBabel
{
public:
    CDeviceBabel();
    CDeviceBabel(const CDeviceBabel&) = delete;
    CDeviceBabel& operator=(const CDeviceBabel&) = delete;
    virtual ~CDeviceBabel();

    // The GPSBabel format and port of the device. Main thread.
    virtual NString GetBabelFormat() const = 0;
    virtual NString GetBabelPort() const = 0;

    // True when the port may be handed to GPSBabel now. Main thread.
    virtual bool IsBabelPortAllowed() const { return true; }

    // Live tracking: whether it runs, and stopping (waiting until it has
    // stopped) and restarting it. Main thread. Kinds without it keep these.
    virtual bool IsTracking() const { return false; }
    virtual void StopTracking() {}
    virtual void StartTracking() {}

    // A new task for the owner's transfer; the direction and content are read
    // from the owner when the task starts. The caller owns the task.
    CTaskTransferFile* CreateTransferTask(CDeviceTransfer* owner);

    // Runs GPSBabel between the device and the file (see the source file).
    // Worker thread; the task's progress function is called.
    NStatus TransferBabel(CTaskTransfer* task, const NFile& file);

    // The transfer command line for the content bits and direction between
    // the device's format and port and the file (its lower-cased extension
    // is its format).
    static NStringVector BuildTransferArguments(int32_t content, int32_t direction, const NString& format,
                                                const NString& port, const NFile& file);

    // How often a transfer polls GPSBabel.
    static constexpr double kPollInterval = 0.33;
};
