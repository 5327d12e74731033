#include "NDebug.h"

#include "NMutexLock.h"
#include "NTimeUtilities.h"
#include "NWinSystem.h"
#include "StLock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
NMutexLock& GetLogLock()
{
    static NMutexLock* sLock = new NMutexLock;
    return *sLock;
}

// Set while this thread runs an output function.
thread_local bool tInOutput = false;

// The length of the longest prefix of text[0, size) that does not end
// inside a UTF-8 sequence.
size_t TrimToCharacter(const char* text, size_t size)
{
    size_t start = size;
    while (start > 0 && (uint8_t(text[start - 1]) & 0xC0) == 0x80 && size - start < 3)
        start--;
    if (start == 0)
        return size;
    uint8_t lead = uint8_t(text[start - 1]);
    size_t needed = 1;
    if (lead >= 0xF0)
        needed = 4;
    else if (lead >= 0xE0)
        needed = 3;
    else if (lead >= 0xC0)
        needed = 2;
    else
        return size;
    size_t have = size - (start - 1);
    return have >= needed ? size : start - 1;
}
} // namespace

NDebug::NDebug() : mFullPath(false), mOutput(NWinSystem::LogOutput) {}

NDebug::~NDebug() = default;

NDebug& NDebug::Get()
{
    static NDebug* sInstance = new NDebug;
    return *sInstance;
}

void NDebug::Log(const char* path, int32_t line, const NString& message)
{
    const char* text = message.GetUTF8();
    WriteLine(path, line, text, strlen(text));
}

void NDebug::LogFormat(const char* path, int32_t line, const char* format, ...)
{
    char buffer[kBufferSize];
    va_list arguments;
    va_start(arguments, format);
    int written = vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    size_t size = size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1;
    if (size_t(written) >= sizeof(buffer))
        size = TrimToCharacter(buffer, size);
    WriteLine(path, line, buffer, size);
}

void NDebug::WriteLine(const char* path, int32_t line, const char* text, size_t size)
{
    StLock guard(GetLogLock());
    if (tInOutput)
        return;
    uint32_t stamp = uint32_t(uint64_t(NTimeUtilities::GetUpTime() * 1000.0));
    if (path == nullptr)
        path = "";
    if (!mFullPath)
        path = GetFileName(path);
    char prefix[kBufferSize];
    NWinSystem::FormatBuffer(prefix, sizeof(prefix), "[%lu] %s:%ld: ", static_cast<unsigned long>(stamp),
                             path, long(line));
    std::string finished(prefix);
    finished.append(text, size);
    finished.push_back('\n');
    tInOutput = true;
    mOutput(finished.c_str());
    tInOutput = false;
}

NDebugOutputFunction NDebug::GetOutput() const
{
    StLock guard(GetLogLock());
    return mOutput;
}

void NDebug::SetOutput(NDebugOutputFunction output)
{
    StLock guard(GetLogLock());
    mOutput = output != nullptr ? output : NWinSystem::LogOutput;
}

bool NDebug::IsFullPath() const
{
    StLock guard(GetLogLock());
    return mFullPath;
}

void NDebug::SetFullPath(bool fullPath)
{
    StLock guard(GetLogLock());
    mFullPath = fullPath;
}

const char* NDebug::GetFileName(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (slash == nullptr)
        slash = strrchr(path, '\\');
    if (slash == nullptr || slash[1] == 0)
        return path;
    return slash + 1;
}
