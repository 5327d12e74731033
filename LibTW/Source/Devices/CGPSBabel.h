// One run of the GPSBabel program: starting it with an argument vector,
// turning its progress lines into progress reports, reading what it printed,
// stopping it, and running it to its end for the short synchronous jobs.
//
// An instance is used from one thread. All instances share the run lock of
// the synchronous runs, and each counts itself as running while its process
// runs, so a synchronous run can wait until no other GPSBabel is busy (the
// live-tracking thread stops its own instance while the run lock is held).
#pragma once

#include "CGPSBabelInterface.h"
#include "CGPSBabelTask.h"
#include "NAtomicList.h"
#include "NLock.h"
#include "NProgressable.h"
#include "NUncopyable.h"

#include <functional>
#include <string>

class CGPSBabel : public NUncopyable
{
public:
    // Seconds on a monotonic clock, for the progress window.
    using Clock = std::function<double()>;

    // The program of CGPSBabelInterface::GetProgramPath; registers the
    // instance.
    CGPSBabel();
    // Kills a process that still runs; unregisters.
    ~CGPSBabel() override;

    // The program to run, and the progress clock (NTimeUtilities::GetUpTime
    // when empty).
    void SetCommand(const NString& command);
    NString GetCommand() const;
    void SetClock(const Clock& clock);

    // Resets the progress window, sets the arguments and launches: 0, or -14
    // when the process did not start.
    NStatus Start(const NStringVector& arguments);

    // The process's state after a poll.
    bool IsRunning();
    int32_t GetExitCode();

    // Waits up to the time for the process to print or end.
    void WaitForOutput(double seconds);

    // While the process runs: the break signal to its process group, a wait
    // of up to 2.0 s for it to end, then a kill.
    void Kill();

    // Reads the new output and reports progress through the callback (see
    // the header of the source file); the callback's result, or 0 when
    // nothing was reported.
    NStatus PollProgress(const NProgressFunction& callback);

    // Stores the percentage and reports percentage / 100 (or -1.0 for a
    // negative one) as an update; the callback's result.
    NStatus UpdateProgress(const NProgressFunction& callback, int32_t percent);

    // Runs the program with the arguments to its end or until the time limit
    // in seconds (negative: none) and returns its standard output followed by
    // its standard error. Takes the run lock and first waits until no other
    // instance runs, within the same limit (30 s when there is none). Never
    // on the main thread: there, and when the other instances stay busy, it
    // returns an empty text with the status -1 without running anything. At
    // the limit the process is left running (IsRunning tells) for the
    // destructor to kill; the status is then -17.
    NString RunAndWait(const NStringVector& arguments, double timeLimit, NStatus* status = nullptr);

    // For the status 1: -16 when the standard error holds an
    // exclusive-access text; otherwise the status unchanged.
    NStatus CheckExclusiveAccess(NStatus status);

    // The status of the ended run (CGPSBabelInterface::GetExitStatus).
    NStatus GetExitStatus();

    // The standard output received since the last read; all of the standard
    // error so far.
    NString ReadOutput();
    NString GetErrorText();

    // The lock of the synchronous runs, and whether someone holds it.
    static NLock& GetRunLock();
    static bool IsRunLockHeld();
    // Instances alive, and those whose process was running when last seen.
    static NIndex GetInstanceCount();
    static int32_t GetRunningCount();

    // How long a synchronous run waits for other instances when it has no
    // time limit of its own.
    static constexpr double kOtherRunsLimit = 30.0;
    // How long Kill waits after the break signal.
    static constexpr double kKillWait = 2.0;
    // The progress throttle.
    static constexpr double kProgressWindow = 2.0;

private:
    double Now() const;
    void NoteRunning(bool running);
    void CollectError();

    CGPSBabelTask mTask;
    double mWindowStart = 0.0;
    int32_t mLastTotal = 0;
    int32_t mLastPercent = -1;
    std::string mPendingOutput;
    std::string mErrorText;
    Clock mClock;
    bool mCounted = false;

    static NAtomicList<CGPSBabel*>& GetInstances();
};
