// A transfer's stages:
// - prepare (main thread): live tracking stops for the whole transfer;
// - before: the temporary file is made; to the host GPSBabel fills it;
// - the task's DoTransfer: the GPX encoder reads or writes it;
// - after: to the device GPSBabel sends it;
// - finish: the file is deleted and tracking resumes, whatever happened.
//
// TransferBabel: GPSBabel starts (-14 when it cannot); the progress function
// gets begin (-1.0), then the polled progress at least every 0.33 s (at once
// when the program prints or ends) until the program
// ends or the function answers non-zero (that answer is the status, and the
// program is stopped); then end (1.0) and the program's exit status: 0, -16
// when the device is held by another program, else -10 with the raw exit
// code in the log.
#include "CDeviceBabel.h"

#include "CDataLog.h"
#include "CDeviceTransfer.h"
#include "CGPSBabel.h"
#include "CTaskTransferFile.h"
#include "NFileUtilities.h"
#include "NThread.h"

#include <cctype>
#include <string>

CDeviceBabel::CDeviceBabel() = default;

CDeviceBabel::~CDeviceBabel() = default;

NStringVector CDeviceBabel::BuildTransferArguments(int32_t content, int32_t direction, const NString& format,
                                                   const NString& port, const NFile& file)
{
    std::string extension = file.GetExtension().GetUTF8();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return CGPSBabelInterface::GetTransferArguments(
        content, direction, format, port,
        NString(extension.data(), NIndex(extension.size()), kNStringEncodingUTF8), file.GetPath());
}

CTaskTransferFile* CDeviceBabel::CreateTransferTask(CDeviceTransfer* owner)
{
    auto* task = new CTaskTransferFile(owner);
    auto tracking = std::make_shared<bool>(false);
    task->SetPrepare(
        [this, tracking](CTaskTransfer*)
        {
            *tracking = IsTracking();
            if (*tracking)
                StopTracking();
            return kNoErr;
        });
    task->SetBefore(
        [this](CTaskTransfer* base)
        {
            auto* fileTask = static_cast<CTaskTransferFile*>(base);
            NFile file = NFileUtilities::GetTemporaryFile(CGPSBabelInterface::GetTemporaryFileName(this));
            if (!file.IsValid())
            {
                CDataLog::Get().LogMessage("CDeviceBabel: no temporary file");
                return kNErrPermission;
            }
            fileTask->SetFiles({file});
            return base->GetDirection() == kDeviceTransferToHost ? TransferBabel(base, file) : kNoErr;
        });
    task->SetAfter(
        [this](CTaskTransfer* base)
        {
            auto* fileTask = static_cast<CTaskTransferFile*>(base);
            if (base->GetDirection() != kDeviceTransferToDevice || fileTask->GetFiles().empty())
                return kNoErr;
            return TransferBabel(base, fileTask->GetFiles().front());
        });
    task->SetFinish(
        [this, tracking](CTaskTransfer* base, NStatus status)
        {
            auto* fileTask = static_cast<CTaskTransferFile*>(base);
            for (NFile file : fileTask->GetFiles())
                if (file.Exists())
                    file.Delete();
            fileTask->SetFiles({});
            if (*tracking)
                (void)NThread::InvokeMain([this] { StartTracking(); });
            return status;
        });
    return task;
}

NStatus CDeviceBabel::TransferBabel(CTaskTransfer* task, const NFile& file)
{
    NString format, port;
    bool allowed = false;
    if (NThread::InvokeMain(
            [&]
            {
                format = GetBabelFormat();
                port = GetBabelPort();
                allowed = IsBabelPortAllowed();
            }) != kNoErr)
        return kNErrCancelled;
    // Only a known port reaches the program, and never as an option.
    if (!allowed || port.IsEmpty() || port.GetUTF8()[0] == '-')
    {
        CDataLog::Get().LogMessage("CDeviceBabel::TransferBabel: port [%@] is not available", port);
        CDataLog::Get().LogMessage("CDeviceBabel::TransferBabel: %d", kNErrNotFound);
        return kNErrNotFound;
    }

    NStringVector arguments =
        BuildTransferArguments(task->GetContent(), task->GetDirection(), format, port, file);
    NProgressFunction progress = task->GetProgressFunction();
    auto report = [&progress](NProgressState state, float value)
    { return progress ? NStatus(progress(state, value)) : kNoErr; };

    CGPSBabel babel;
    NStatus status = babel.Start(arguments);
    if (status == kNoErr)
        status = report(kNProgressBegin, -1.0f);
    bool ended = false;
    while (status == kNoErr)
    {
        if (!babel.IsRunning())
        {
            ended = true;
            break;
        }
        babel.WaitForOutput(kPollInterval);
        if (task->IsCancelled())
            status = kNErrCancelled;
        else
            status = babel.PollProgress(progress);
    }
    if (status == kNoErr && ended)
    {
        (void)babel.PollProgress(progress);
        (void)report(kNProgressEnd, 1.0f);
        status = babel.GetExitStatus();
    }
    if (status != kNoErr && babel.IsRunning())
        babel.Kill();
    CDataLog::Get().LogMessage("CDeviceBabel::TransferBabel: %d", status);
    return status;
}
