/*
 * Keeps a tracking thread in step with the presence and settings of a serial port, and turns the
 * thread's state into the device status. UpdateStatus compares port and thread and starts or stops
 * tracking to match. The thread object exists only between StartTracking and StopTracking, so a
 * null mThread means that tracking is off.
 */
#include "CSerialNMEA.h"

#include "CThreadBeaconBabel.h"

#include <algorithm>
#include <utility>

bool CSerialNMEA::IsNMEAType(int32_t type)
{
    static const std::pair<int32_t, int32_t> kRanges[] = {
        {10001, 10001},   {30006, 30006},   {40001, 40002},   {50001, 50001}, {60001, 60001},
        {70001, 70002},   {80002, 80003},   {80006, 80009},   {90001, 90001}, {100001, 100004},
        {110001, 110002}, {120001, 120001}, {130001, 130001},
    };
    // Ranges include both ends: 80003 and 80006 match, while 80004 and 80005 lie between two
    // ranges and are left to another device class.
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [type](const std::pair<int32_t, int32_t>& range)
                       { return type >= range.first && type <= range.second; });
}

CLocationDevice* CSerialNMEA::Create(CLocationService* service, const NDictionary& properties)
{
    if (!IsNMEAType(int32_t(properties.GetInt64(kDeviceTypeKey))))
        return nullptr;
    return new CSerialNMEA(service, properties);
}

CSerialNMEA::CSerialNMEA(CLocationService* service, const NDictionary& properties)
    : CDeviceSerial(service, properties)
{
    ApplyProperties();
    StartTracking();
    UpdateStatus();
}

CSerialNMEA::~CSerialNMEA()
{
    StopDevice();
    StopTracking();
}

void CSerialNMEA::SettingsChanged()
{
    // The thread keeps the path and speed it was built with, so new settings need a new thread.
    StopTracking();
    StartTracking();
    UpdateStatus();
}

void CSerialNMEA::UpdateStatus()
{
    bool present = IsPortPresent();
    if (!present && mThread != nullptr)
        StopTracking();
    else if (present && mThread == nullptr)
        StartTracking();
    // Read after the start or stop above, so the status reflects its outcome: a receiving thread
    // gives 4, a failed one 1.
    SetStatus(IsTracking() ? CThreadBeaconBabel::GetDeviceStatus(mThread->GetState()) : kDeviceStatusNoPath);
}

NString CSerialNMEA::GetBabelFormat() const { return CGPSBabelInterface::GetNMEAFormat(GetSerialSpeed()); }

NString CSerialNMEA::GetBabelPort() const { return GetDevicePath(); }

bool CSerialNMEA::IsBabelPortAllowed() const { return IsPortPresent(); }

bool CSerialNMEA::IsTracking() const { return mThread != nullptr && mThread->IsTracking(); }

void CSerialNMEA::StopTracking()
{
    if (mThread == nullptr)
        return;
    // Detaches the state callback, which holds this, before waiting for the thread; no queued
    // state change can then reach the device.
    mThread->StopTracking();
    mThread.reset();
}

void CSerialNMEA::StartTracking()
{
    if (mThread != nullptr || !IsBabelPortAllowed())
        return;
    // A cancelled thread refuses to start again, so each start builds a fresh one. The GPSBabel
    // input and the callback are set before it starts, because Run chooses its mode from the
    // program path and reports states at once.
    mThread = std::make_unique<CThreadBeaconBabel>(this, GetDevicePath(), GetSerialSpeed());
    // The receiver is read through GPSBabel's real-time mode.
    mThread->SetBabelInput(CGPSBabelInterface::GetProgramPath(), GetBabelFormat());
    mThread->SetStateCallback([this](int32_t state)
                              { SetStatus(CThreadBeaconBabel::GetDeviceStatus(state)); });
    mThread->StartTracking();
}
