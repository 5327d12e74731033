// The program's shared diagnostic log, "Tarnwick.log" in the product's data
// folder. Logging is on only when that file exists when the log is first
// used; it then also receives the framework's debug output.
#pragma once

#include "NDebug.h"
#include "NFile.h"
#include "NSpinLock.h"
#include "NStringFormatter.h"

#include <atomic>

inline constexpr const char* kCDataLogFileName = "Tarnwick.log";
inline constexpr NIndex kCDataLogChunkSize = 262144;

class CDataLog
{
public:
    // A log writing to the given file; enabled when it exists now. With
    // hookDebug set an enabled log also takes over the debug output.
    CDataLog(const NFile& file, bool hookDebug);
    CDataLog(const CDataLog&) = delete;
    CDataLog& operator=(const CDataLog&) = delete;
    // Gives the debug output back to the function it replaced.
    virtual ~CDataLog();

    // The shared log, made on first use.
    static CDataLog& Get();
    static NSpinLock& GetLock();
    // The log file of the shared log: "Tarnwick.log" in the product's data
    // folder ($XDG_DATA_HOME/Tarnwick).
    static NFile GetDefaultFile();

    bool IsEnabled() const { return mEnabled; }
    NFile GetFile() const { return mFile; }

    template <typename... Args> void LogMessage(const NString& format, const Args&... args)
    {
        if (mEnabled)
            WriteMessage(NStringFormatter::Format(format, args...));
    }
    void LogFile(const NFile& file);
    void LogData(const NData& data);
    void WriteLine(const char* text);

    // The output function installed into NDebug.
    static void DebugOutput(const char* text);

private:
    void WriteMessage(const NString& message);

    NFile mFile;
    bool mEnabled;
    NDebugOutputFunction mPreviousOutput = nullptr;
    static std::atomic<CDataLog*> sHooked;
};

// The mix-in base of classes that log.
class CDataLogger
{
public:
    virtual ~CDataLogger() = default;
};
