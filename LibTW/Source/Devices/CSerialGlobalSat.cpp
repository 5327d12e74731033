/*
 * Makes the logger device for three type numbers and erases the logger's memory through GPSBabel
 * off the main thread. Erase checks the port, starts a worker and posts the result back, where
 * EraseEnded stores it, logs it and calls the callback. A flag held from start to result keeps a
 * second erase from running alongside the first.
 */
#include "CSerialGlobalSat.h"

#include "CGPSBabel.h"
#include "CTaskTransferFile.h"
#include "NThread.h"
#include "NThreadUtilities.h"

bool CSerialGlobalSat::IsGlobalSatType(int32_t type)
{
    return type == 80004 || type == 80005 || type == 80010;
}

CLocationDevice* CSerialGlobalSat::Create(CLocationService* service, const NDictionary& properties)
{
    if (!IsGlobalSatType(int32_t(properties.GetInt64(kDeviceTypeKey))))
        return nullptr;
    return new CSerialGlobalSat(service, properties);
}

CSerialGlobalSat::CSerialGlobalSat(CLocationService* service, const NDictionary& properties)
    : CDeviceSerial(service, properties)
{
    ApplyProperties();
    UpdateStatus();
}

CSerialGlobalSat::~CSerialGlobalSat() { StopDevice(); }

NThreadTask* CSerialGlobalSat::Transfer(CDeviceTransfer* transfer) { return CreateTransferTask(transfer); }

NString CSerialGlobalSat::GetBabelFormat() const { return "dg-100"; }

NString CSerialGlobalSat::GetBabelPort() const { return GetDevicePath(); }

bool CSerialGlobalSat::IsBabelPortAllowed() const { return IsPortPresent(); }

void CSerialGlobalSat::Erase()
{
    if (mErasing)
    {
        EraseEnded(kNErrBusy);
        return;
    }
    NString port = GetBabelPort();
    // The emptiness test comes before the look at the first character. A port starting with '-' is
    // refused because GPSBabel would take it for an option.
    if (!IsBabelPortAllowed() || port.IsEmpty() || port.GetUTF8()[0] == '-')
    {
        EraseEnded(kNErrNotFound);
        return;
    }
    mErasing = true;
    NStringVector arguments = CGPSBabelInterface::GetEraseArguments(GetBabelFormat(), port);
    // The worker uses copied arguments and no member of the device, which may be destroyed while
    // the erase runs.
    std::weak_ptr<void> alive = GetLifeToken();
    NStatus started = NThread::CreateThread(
        [this, alive, arguments]
        {
            NStatus status = kNoErr;
            {
                CGPSBabel babel;
                (void)babel.RunAndWait(arguments, kEraseTimeLimit, &status);
                // The exit status counts only when the run itself succeeded, so a time limit error
                // is not overwritten.
                if (status == kNoErr)
                    status = babel.GetExitStatus();
            }
            NThreadUtilities::PerformFunctor(
                [this, alive, status]
                {
                    // Checked before the first use of this, since the device may have gone since
                    // the erase began.
                    if (!alive.expired())
                    {
                        // Cleared before the callback, so the callback may start another erase.
                        mErasing = false;
                        EraseEnded(status);
                    }
                },
                0.0, true);
        });
    if (started != kNoErr)
    {
        // No worker exists to clear the flag, and left set it would make each later Erase report
        // busy.
        mErasing = false;
        EraseEnded(kNErrInternal);
    }
}

void CSerialGlobalSat::EraseEnded(NStatus status)
{
    mEraseResult = status;
    CDataLog::Get().LogMessage("CSerialGlobalSat::Erase: %d", status);
    if (mEraseCallback)
        mEraseCallback(status);
}
