// The framework's diagnostic line writer. Each message becomes one line
// "[ms] file:line: message\n", handed to a replaceable output function.
//
// Output functions run under the log lock. Lock order: the log lock first,
// then whatever lock the output function takes (the data log's own lock).
// An output function must not log through NDebug: such a nested line is
// dropped rather than recursing.
#pragma once

#include "NString.h"

#include <cstdint>

// Receives one finished line (UTF-8, ending in "\n", zero-terminated).
using NDebugOutputFunction = void (*)(const char* line);

class NDebug
{
public:
    virtual ~NDebug();

    // The process-wide instance, built on first use and kept to the end of
    // the process, so that logging from late destructors stays safe.
    static NDebug& Get();

    // Writes one line.
    void Log(const char* path, int32_t line, const NString& message);

    // Formats the message with printf rules into a 1024-byte buffer (a
    // longer text is cut at a character boundary) and writes the line.
    void LogFormat(const char* path, int32_t line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // The output function; setting null restores the default,
    // NWinSystem::LogOutput.
    NDebugOutputFunction GetOutput() const;
    void SetOutput(NDebugOutputFunction output);

    // When false (the default) lines show only the file name of the path.
    bool IsFullPath() const;
    void SetFullPath(bool fullPath);

    // The part of the path after the last "/", or, with no "/", after the
    // last backslash; the whole path when it holds neither or that part is
    // empty.
    static const char* GetFileName(const char* path);

    // The size of the formatting buffers.
    static constexpr size_t kBufferSize = 1024;

private:
    NDebug();

    void WriteLine(const char* path, int32_t line, const char* text, size_t size);

    bool mFullPath;
    NDebugOutputFunction mOutput;
};
