/*
 * Writes diagnostic text to a log file under one lock shared by all logs, and can put itself in
 * front of the framework's debug output. A hooked log is published in sHooked, where the static
 * DebugOutput finds it. Messages gain a time prefix in WriteMessage before they reach WriteLine,
 * while debug text goes there unchanged.
 */
#include "CDataLog.h"

#include "NFileUtilities.h"
#include "NTextUtilities.h"
#include "NTimeUtilities.h"
#include "StLock.h"

#include <algorithm>
#include <cstring>

std::atomic<CDataLog*> CDataLog::sHooked{nullptr};

CDataLog::CDataLog(const NFile& file, bool hookDebug) : mFile(file), mEnabled(file.IsFile())
{
    if (mEnabled && hookDebug)
    {
        mPreviousOutput = NDebug::Get().GetOutput();
        // Set before the hook is installed, so DebugOutput finds the log from its first call.
        sHooked = this;
        NDebug::Get().SetOutput(DebugOutput);
    }
}

CDataLog::~CDataLog()
{
    if (sHooked.load() == this)
    {
        NDebug::Get().SetOutput(mPreviousOutput);
        sHooked = nullptr;
    }
}

NFile CDataLog::GetDefaultFile()
{
    return NFileUtilities::GetDirectory(kNLocationApplicationData, "Tarnwick", false, false)
        .GetChild(kCDataLogFileName);
}

CDataLog& CDataLog::Get()
{
    static CDataLog shared(GetDefaultFile(), true);
    return shared;
}

NSpinLock& CDataLog::GetLock()
{
    static NSpinLock lock;
    return lock;
}

// The file is opened and closed for every line, so the log survives a crash
// and other processes may read it at any time.
void CDataLog::WriteLine(const char* text)
{
    StLock guard(GetLock());
    NFile file(mFile);
    if (file.Open(kNFilePermissionAppend, true) != kNoErr)
        return;
    int64_t done = 0;
    file.Write(int64_t(strlen(text)), text, done, 0, kNFileOriginEnd);
    file.Close();
}

void CDataLog::DebugOutput(const char* text)
{
    CDataLog* log = sHooked.load();
    if (log == nullptr)
        return;
    // WriteLine has released the lock by the time the replaced function gets the same text.
    log->WriteLine(text);
    if (log->mPreviousOutput != nullptr)
        log->mPreviousOutput(text);
}

void CDataLog::WriteMessage(const NString& message)
{
    // Milliseconds of up time modulo 2^32, so the prefix restarts from zero after about 49.7 days.
    uint32_t ticks = uint32_t(uint64_t(NTimeUtilities::GetUpTime() * 1000.0));
    NString line = NStringFormatter::Format("[%lu] %@\n", ticks, message);
    WriteLine(line.GetUTF8());
}

void CDataLog::LogFile(const NFile& file)
{
    // Tested here as well as in LogMessage, to spare a disabled log the file read and the hex
    // dump.
    if (!mEnabled)
        return;
    NData data = NFileUtilities::GetFileData(file);
    LogMessage("File: '%@'\n%@", file.GetPath(), NTextUtilities::GetHexDump(data.GetSize(), data.GetBytes()));
}

void CDataLog::LogData(const NData& data)
{
    if (!mEnabled)
        return;
    NIndex remaining = data.GetSize();
    NIndex offset = 0;
    for (int32_t chunk = 0; remaining > 0; chunk++)
    {
        // 600000 bytes give chunks 0 and 1 of 262144 bytes and chunk 2 of 75712.
        NIndex count = std::min(remaining, kCDataLogChunkSize);
        LogMessage("Data: %ld bytes (%ld)\n%@", count, chunk,
                   NTextUtilities::GetHexDump(count, data.GetBytes(offset)));
        offset += count;
        remaining -= count;
    }
}
