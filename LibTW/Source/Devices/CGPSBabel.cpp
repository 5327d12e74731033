// Progress: the output of "-vs" is a run of pieces "%d/%d/%d" (percentage,
// count, total) ended by carriage returns. Each poll takes the complete
// pieces received since the last one (an unended piece waits for the next
// poll, or for the end of the process) and reads the last that parses:
// - a percentage below the last reported one, or a new total, reports an
//   unknown amount (-1.0) and restarts the 2.0 s window;
// - otherwise a percentage above the last reported one is reported once the
//   window is 2.0 s old, and nothing is reported before;
// - a poll that received nothing reports the last percentage again.
#include "CGPSBabel.h"

#include "CDataLog.h"
#include "NMutexLock.h"
#include "NThread.h"
#include "NTimeUtilities.h"

#include <atomic>

namespace
{
std::atomic<int32_t> sRunning{0};

std::string ToStd(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return std::string(bytes, size);
}

NString FromStd(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}
} // namespace

NAtomicList<CGPSBabel*>& CGPSBabel::GetInstances()
{
    static NAtomicList<CGPSBabel*> instances;
    return instances;
}

NLock& CGPSBabel::GetRunLock()
{
    static NMutexLock lock;
    return lock;
}

bool CGPSBabel::IsRunLockHeld() { return GetRunLock().IsLocked(); }

NIndex CGPSBabel::GetInstanceCount() { return GetInstances().GetSize(); }

int32_t CGPSBabel::GetRunningCount() { return sRunning.load(); }

CGPSBabel::CGPSBabel()
{
    mTask.SetCommand(CGPSBabelInterface::GetProgramPath());
    GetInstances().AddValue(this);
}

CGPSBabel::~CGPSBabel()
{
    Kill();
    NoteRunning(false);
    GetInstances().RemoveValue(this);
}

void CGPSBabel::SetCommand(const NString& command) { mTask.SetCommand(command); }

NString CGPSBabel::GetCommand() const { return mTask.GetCommand(); }

void CGPSBabel::SetClock(const Clock& clock) { mClock = clock; }

double CGPSBabel::Now() const { return mClock ? mClock() : NTimeUtilities::GetUpTime(); }

void CGPSBabel::NoteRunning(bool running)
{
    if (running == mCounted)
        return;
    mCounted = running;
    sRunning.fetch_add(running ? 1 : -1);
    NThread::NotifyWaiters();
}

NStatus CGPSBabel::Start(const NStringVector& arguments)
{
    if (mTask.IsRunning())
        Kill();
    mWindowStart = Now();
    mLastTotal = 0;
    mLastPercent = -1;
    mPendingOutput.clear();
    mErrorText.clear();
    mTask.SetArguments(arguments);
    NStatus status = mTask.Launch();
    if (status != kNoErr)
    {
        CDataLog::Get().LogMessage("CGPSBabel: cannot start %@", mTask.GetCommand());
        return kGPSBabelNotStarted;
    }
    // Nothing is written to the program: its input ends at once.
    mTask.CloseInput();
    NoteRunning(true);
    return kNoErr;
}

bool CGPSBabel::IsRunning()
{
    bool running = mTask.IsRunning();
    if (!running)
        NoteRunning(false);
    return running;
}

int32_t CGPSBabel::GetExitCode() { return mTask.GetResult(); }

void CGPSBabel::WaitForOutput(double seconds) { mTask.Update(seconds); }

void CGPSBabel::Kill()
{
    if (mTask.IsRunning())
    {
        mTask.Interrupt();
        mTask.Wait(kKillWait);
        if (mTask.IsRunning())
            mTask.Terminate();
    }
    NoteRunning(false);
}

void CGPSBabel::CollectError() { mErrorText += ToStd(mTask.ReadError()); }

NString CGPSBabel::ReadOutput()
{
    NString text = mTask.ReadOutput();
    CollectError();
    if (!IsRunning())
        NoteRunning(false);
    return text;
}

NString CGPSBabel::GetErrorText()
{
    CollectError();
    return FromStd(mErrorText);
}

NStatus CGPSBabel::UpdateProgress(const NProgressFunction& callback, int32_t percent)
{
    mLastPercent = percent;
    NStatus result = 0;
    if (callback)
        result = callback(kNProgressUpdate, percent < 0 ? -1.0f : float(percent) / 100.0f);
    CDataLog::Get().LogMessage("UpdateProgress: %d%%, %d", percent, result);
    return result;
}

NStatus CGPSBabel::PollProgress(const NProgressFunction& callback)
{
    bool running = IsRunning();
    mPendingOutput += ToStd(ReadOutput());

    // The complete pieces; the rest waits for its end while the program runs.
    size_t end = mPendingOutput.find_last_of("\r\n");
    std::string complete;
    if (!running)
    {
        complete.swap(mPendingOutput);
    }
    else if (end != std::string::npos)
    {
        complete = mPendingOutput.substr(0, end + 1);
        mPendingOutput.erase(0, end + 1);
    }
    if (complete.empty())
        return UpdateProgress(callback, mLastPercent);

    int32_t percent = mLastPercent, total = mLastTotal;
    const char* begin = complete.data();
    const char* p = begin + complete.size();
    // Pieces from the last to the first.
    while (p > begin)
    {
        const char* pieceEnd = p;
        while (pieceEnd > begin && (pieceEnd[-1] == '\r' || pieceEnd[-1] == '\n'))
            pieceEnd--;
        const char* pieceBegin = pieceEnd;
        while (pieceBegin > begin && pieceBegin[-1] != '\r' && pieceBegin[-1] != '\n')
            pieceBegin--;
        int32_t readPercent, count, readTotal;
        if (pieceBegin < pieceEnd &&
            CGPSBabelInterface::ParseProgress(pieceBegin, pieceEnd, readPercent, count, readTotal))
        {
            percent = readPercent;
            total = readTotal;
            break;
        }
        p = pieceBegin;
    }

    if (percent < mLastPercent || total != mLastTotal)
    {
        mLastTotal = total;
        mWindowStart = Now();
        return UpdateProgress(callback, -1);
    }
    if (Now() - mWindowStart >= kProgressWindow && percent > mLastPercent)
        return UpdateProgress(callback, percent);
    return 0;
}

NString CGPSBabel::RunAndWait(const NStringVector& arguments, double timeLimit, NStatus* status)
{
    NStatus result = kNoErr;
    NString text;
    if (NThread::IsMainThread())
    {
        CDataLog::Get().LogMessage("CGPSBabel::RunAndWait refused on the main thread");
        result = kNErrBusy;
    }
    else
    {
        double start = NTimeUtilities::GetUpTime();
        double othersLimit = timeLimit < 0.0 ? kOtherRunsLimit : timeLimit;
        NLock& lock = GetRunLock();
        if (!lock.Lock(othersLimit))
            result = kNErrBusy;
        else
        {
            // This instance no longer counts: only the others are waited for.
            if (mTask.IsRunning())
                Kill();
            NoteRunning(false);
            double left = othersLimit - (NTimeUtilities::GetUpTime() - start);
            bool idle = NThread::WaitFor([] { return sRunning.load() <= 0; }, left < 0.0 ? 0.0 : left);
            if (!idle)
                result = kNErrBusy;
            else if (Start(arguments) != kNoErr)
                result = kGPSBabelNotStarted;
            else
            {
                double remaining = timeLimit < 0.0 ? -1.0 : timeLimit - (NTimeUtilities::GetUpTime() - start);
                mTask.Wait(timeLimit < 0.0 ? -1.0 : (remaining < 0.0 ? 0.0 : remaining));
                std::string all = ToStd(mTask.ReadOutput());
                CollectError();
                all += mErrorText;
                text = FromStd(all);
                if (IsRunning())
                    result = kNErrTimeout;
            }
            lock.Unlock();
        }
    }
    if (status != nullptr)
        *status = result;
    return text;
}

NStatus CGPSBabel::CheckExclusiveAccess(NStatus status)
{
    if (status == 1 && CGPSBabelInterface::IsExclusiveAccessError(GetErrorText()))
        return kGPSBabelDeviceInUse;
    return status;
}

NStatus CGPSBabel::GetExitStatus()
{
    return CGPSBabelInterface::GetExitStatus(GetExitCode(), GetErrorText());
}
