/*
 * Writes a crash report from inside a signal handler, using only buffers that were filled
 * beforehand. Install copies the folder and header texts into static memory, sets up an alternate
 * stack and replaces the handlers of five signals, keeping the old ones in gPrevious. When a
 * signal arrives, HandleSignal writes the report, puts the old handlers back and raises the signal
 * again. Uninstall restores the same handlers without a crash.
 */
#include "CCrashHandler.h"

#include <cerrno>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kFolderLimit = 3072;
constexpr size_t kHeaderLimit = 1024;
constexpr int kFrames = 64;

// Written by Install on the main thread before the handler can run; only
// read by the handler.
char gFolder[kFolderLimit];
char gHeader[kHeaderLimit];
// Same order as kSignals: entry i is the former handler of kSignals[i].
struct sigaction gPrevious[kSignalCount];
volatile sig_atomic_t gInstalled = 0;
// A stack overflow raises SIGSEGV with no room left on the normal stack, so the handler runs on
// this one.
alignas(16) char gStack[65536];

// Appends text to the buffer (of the size), keeping it terminated.
void Append(char* buffer, size_t size, const char* text)
{
    size_t used = strlen(buffer);
    while (*text != '\0' && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = '\0';
}

// Digits are made by hand because snprintf is not async-signal-safe. They come out last first, so
// 305 is collected as 5, 0, 3 and then reversed; the do loop makes 0 give "0".
void AppendNumber(char* buffer, size_t size, unsigned long value)
{
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 23);
    char text[24];
    for (int i = 0; i < n; i++)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    Append(buffer, size, text);
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGILL:
        return "SIGILL";
    default:
        return "signal";
    }
}

void WriteAll(int fd, const char* text)
{
    size_t left = strlen(text);
    while (left > 0)
    {
        // A short write continues with the remaining text. An error or a zero result ends the
        // loop, so it can't spin forever.
        ssize_t done = write(fd, text, left);
        if (done <= 0)
            return;
        text += done;
        left -= size_t(done);
    }
}

void WriteReport(int signal)
{
    // The 64 extra bytes hold the name: "/Crash ", two numbers of at most 20 digits, the dash and
    // ".crash" take 54.
    char path[kFolderLimit + 64] = "";
    Append(path, sizeof(path), gFolder);
    Append(path, sizeof(path), "/Crash ");
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    AppendNumber(path, sizeof(path), static_cast<unsigned long>(now.tv_sec));
    Append(path, sizeof(path), "-");
    AppendNumber(path, sizeof(path), static_cast<unsigned long>(getpid()));
    Append(path, sizeof(path), ".");
    Append(path, sizeof(path), kCCrashReportExtension);

    // O_EXCL refuses an existing file, so an earlier report is not overwritten, and mode 0600
    // limits access to the user.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[96] = "Signal: ";
    AppendNumber(line, sizeof(line), static_cast<unsigned long>(signal));
    Append(line, sizeof(line), " (");
    Append(line, sizeof(line), SignalName(signal));
    Append(line, sizeof(line), ")\nBacktrace:\n");
    WriteAll(fd, gHeader);
    WriteAll(fd, line);
    void* frames[kFrames];
    int count = backtrace(frames, kFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void HandleSignal(int signal, siginfo_t*, void*)
{
    int savedErrno = errno;
    WriteReport(signal);
    // The handlers it replaced (or the default actions) take this signal
    // and any that follows from it: one report per crash.
    for (size_t i = 0; i < kSignalCount; i++)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = 0;
    errno = savedErrno;
    // The signal is blocked while its handler runs, so the raised one is delivered on return, to
    // the handler just restored.
    raise(signal);
}
} // namespace

bool CCrashHandler::Install(const NString& folder, const NString& product, const NString& version)
{
    const char* folderText = folder.GetUTF8();
    if (folder.IsEmpty() || strlen(folderText) >= kFolderLimit)
        return false;
    gFolder[0] = '\0';
    Append(gFolder, sizeof(gFolder), folderText);
    gHeader[0] = '\0';
    Append(gHeader, sizeof(gHeader), product.GetUTF8());
    Append(gHeader, sizeof(gHeader), " ");
    Append(gHeader, sizeof(gHeader), version.GetUTF8());
    Append(gHeader, sizeof(gHeader), " crashed\n");
    // Installing again would store HandleSignal itself in gPrevious and lose the real former
    // handlers, so only the texts are renewed.
    if (gInstalled)
        return true;

    // backtrace loads its unwinder on first use, which is not safe in a
    // signal handler: use it once now.
    void* frames[2];
    backtrace(frames, 2);

    stack_t stack = {};
    stack.ss_sp = gStack;
    stack.ss_size = sizeof(gStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = HandleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; i++)
    {
        if (sigaction(kSignals[i], &action, &gPrevious[i]) != 0)
        {
            // All or nothing: the signals already taken over get their old handlers back.
            for (size_t j = 0; j < i; j++)
                sigaction(kSignals[j], &gPrevious[j], nullptr);
            return false;
        }
    }
    gInstalled = 1;
    return true;
}

void CCrashHandler::Uninstall()
{
    if (!gInstalled)
        return;
    for (size_t i = 0; i < kSignalCount; i++)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = 0;
}

bool CCrashHandler::IsInstalled() { return gInstalled != 0; }
