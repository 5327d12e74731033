#include "NTask.h"

#include "NMainLoop.h"
#include "NThread.h"
#include "NTimeUtilities.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr double kWaitStep = 0.75;

double RealNow()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

NString MakeString(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

void AppendLatin1(std::string& out, uint8_t byte)
{
    out.push_back(char(0xC0 | (byte >> 6)));
    out.push_back(char(0x80 | (byte & 0x3F)));
}

// The length of the UTF-8 sequence that starts at p, 0 when it is not a
// valid sequence, -1 when it is cut short by the end of the data.
int SequenceLength(const uint8_t* p, size_t available)
{
    uint8_t lead = p[0];
    int length;
    uint8_t low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    for (int n = 1; n < length; n++)
    {
        if (size_t(n) >= available)
            return -1;
        uint8_t next = p[n];
        uint8_t lo = n == 1 ? low : 0x80;
        uint8_t hi = n == 1 ? high : 0xBF;
        if (next < lo || next > hi)
            return 0;
    }
    return length;
}

static_assert(std::is_same_v<pid_t, int32_t>, "NTask holds a process identifier in an int32_t");

// Reaps a process that an NTask let go of while it still ran.
void ReapLater(pid_t process)
{
    NThread::CreateThread(
        [process]
        {
            int status;
            while (waitpid(process, &status, 0) < 0 && errno == EINTR)
            {
            }
        });
}
} // namespace

NTask::NTask() : mProcess(0), mProcessFD(-1), mExitCode(0), mInput(-1) {}

NTask::~NTask() { Release(); }

void NTask::SetCommand(const NString& command) { mCommand = command; }

NString NTask::GetCommand() const { return mCommand; }

void NTask::SetArguments(const std::vector<NString>& arguments) { mArguments = arguments; }

std::vector<NString> NTask::GetArguments() const { return mArguments; }

void NTask::AppendArgument(std::vector<NString>& arguments, bool& ended, const char* text)
{
    if (text == nullptr)
        ended = true;
    if (!ended)
        arguments.push_back(NString(text, -1, kNStringEncodingUTF8));
}

void NTask::AppendArgument(std::vector<NString>& arguments, bool& ended, const NString& text)
{
    if (!ended)
        arguments.push_back(text);
}

NString NTask::GetCommandLine() const
{
    std::string line = "\"";
    line += mCommand.GetUTF8();
    line += "\" \"";
    for (size_t n = 0; n < mArguments.size(); n++)
    {
        if (n != 0)
            line += "\" \"";
        line += mArguments[n].GetUTF8();
    }
    line += "\"";
    return MakeString(line);
}

void NTask::CloseFD(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void NTask::Release()
{
    if (mProcess > 0)
        ReapLater(mProcess);
    mProcess = 0;
    CloseFD(mProcessFD);
    CloseFD(mInput);
    CloseFD(mOutput.fd);
    CloseFD(mError.fd);
}

NStatus NTask::Launch()
{
    Release();
    mExitCode = 0;
    mOutput.pending.clear();
    mError.pending.clear();

    int input[2], output[2], error[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return kNErrNotSupported;
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        close(input[0]);
        close(input[1]);
        return kNErrNotSupported;
    }
    if (pipe2(error, O_CLOEXEC) != 0)
    {
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        return kNErrNotSupported;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);

    // Its own process group (for the break signal), default signal
    // handling and an empty signal mask, whatever this process uses.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGQUIT);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<std::string> texts;
    texts.push_back(mCommand.GetUTF8());
    for (const NString& argument : mArguments)
        texts.push_back(argument.GetUTF8());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t process = 0;
    int err = texts[0].empty()
                  ? ENOENT
                  : posix_spawnp(&process, texts[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    // The child's ends belong to the child alone: closing them here is what
    // lets the output pipes reach end-of-file when it exits.
    close(input[0]);
    close(output[1]);
    close(error[1]);
    if (err != 0)
    {
        close(input[1]);
        close(output[0]);
        close(error[0]);
        return kNErrNotSupported;
    }
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    fcntl(error[0], F_SETFL, fcntl(error[0], F_GETFL) | O_NONBLOCK);
    mProcess = process;
    mInput = input[1];
    mOutput.fd = output[0];
    mError.fd = error[0];
#ifdef SYS_pidfd_open
    mProcessFD = int(syscall(SYS_pidfd_open, process, 0));
    if (mProcessFD >= 0)
        fcntl(mProcessFD, F_SETFD, FD_CLOEXEC);
#endif
    return kNoErr;
}

void NTask::Pump(double seconds)
{
    double end = RealNow() + seconds;
    bool onMain = NThread::IsMainThread();
    for (;;)
    {
        double left = end - RealNow();
        if (left <= 0.0)
            break;
        struct pollfd fds[4];
        nfds_t count = 0;
        for (int fd : {mOutput.fd, mError.fd, mProcessFD})
        {
            if (fd >= 0)
                fds[count++] = {fd, POLLIN, 0};
        }
        nfds_t ownCount = count;
        bool hooked = onMain && NMainLoop::HasPumpFunction();
        if (onMain && !hooked)
            fds[count++] = {NMainLoop::GetFileDescriptor(), POLLIN, 0};
        int timeout;
        if (hooked)
        {
            NMainLoop::Pump(left < 0.01 ? left : 0.01);
            timeout = 0;
        }
        else
        {
            double rounded = std::ceil(left * 1000.0);
            timeout = rounded > 2147483647.0 ? 2147483647 : int(rounded);
        }
        int ready = poll(fds, count, timeout);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        bool own = false;
        for (nfds_t n = 0; n < ownCount; n++)
            own = own || fds[n].revents != 0;
        if (count > ownCount && fds[ownCount].revents != 0)
            NMainLoop::Dispatch();
        if (own)
            break;
    }
}

void NTask::Update(double seconds)
{
    if (mProcess <= 0 && mOutput.fd < 0 && mError.fd < 0)
        return;
    if (seconds > 0.0)
        Pump(seconds);
    RefreshExitState();
    ReadStream(mOutput);
    ReadStream(mError);
}

void NTask::RefreshExitState()
{
    if (mProcess <= 0)
        return;
    int status = 0;
    pid_t result = waitpid(mProcess, &status, WNOHANG);
    if (result == 0 || (result < 0 && errno == EINTR))
        return;
    if (result == mProcess)
    {
        if (WIFEXITED(status))
            mExitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            mExitCode = 128 + WTERMSIG(status);
    }
    mProcess = 0;
    CloseFD(mProcessFD);
    CloseFD(mInput);
}

void NTask::ReadStream(Stream& stream)
{
    if (stream.fd < 0)
        return;
    char buffer[kReadSize];
    bool atEnd = false;
    for (;;)
    {
        int available = 0;
        if (ioctl(stream.fd, FIONREAD, &available) != 0 || available <= 0)
        {
            // Nothing buffered: end-of-file when the writers have all gone.
            struct pollfd fds = {stream.fd, POLLIN, 0};
            atEnd = poll(&fds, 1, 0) > 0 && (fds.revents & (POLLHUP | POLLERR)) != 0 &&
                    (ioctl(stream.fd, FIONREAD, &available) != 0 || available <= 0);
            break;
        }
        size_t wanted = size_t(available) < sizeof(buffer) ? size_t(available) : sizeof(buffer);
        ssize_t got = read(stream.fd, buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            atEnd = got == 0;
            break;
        }
        Decode(stream, buffer, size_t(got), false);
    }
    if (atEnd || mProcess <= 0)
    {
        Decode(stream, nullptr, 0, true);
        CloseFD(stream.fd);
    }
}

void NTask::Decode(Stream& stream, const char* bytes, size_t size, bool final)
{
    stream.pending.append(bytes != nullptr ? bytes : "", size);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(stream.pending.data());
    size_t total = stream.pending.size();
    size_t at = 0;
    while (at < total)
    {
        int length = SequenceLength(p + at, total - at);
        if (length < 0 && !final)
            break;
        if (length <= 0)
        {
            AppendLatin1(stream.collected, p[at]);
            at++;
            continue;
        }
        stream.collected.append(reinterpret_cast<const char*>(p + at), size_t(length));
        at += size_t(length);
    }
    stream.pending.erase(0, at);
}

bool NTask::IsRunning()
{
    Update(0.0);
    return mProcess > 0;
}

int32_t NTask::GetResult()
{
    Update(0.0);
    return mExitCode;
}

NString NTask::ReadOutput()
{
    Update(0.0);
    NString text = MakeString(mOutput.collected);
    mOutput.collected.clear();
    return text;
}

NString NTask::ReadError()
{
    Update(0.0);
    NString text = MakeString(mError.collected);
    mError.collected.clear();
    return text;
}

void NTask::Write(const NString& text)
{
    if (mInput < 0)
        return;
    const char* bytes = text.GetUTF8();
    size_t size = strlen(bytes);
    // A child that closed its input must not kill this process with SIGPIPE.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool broken = false;
    while (size > 0)
    {
        ssize_t written = write(mInput, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            broken = errno == EPIPE;
            break;
        }
        bytes += written;
        size -= size_t(written);
    }
    if (broken && !sigismember(&previous, SIGPIPE))
    {
        struct timespec zero = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void NTask::CloseInput() { CloseFD(mInput); }

void NTask::Terminate()
{
    if (mProcess > 0)
    {
        kill(mProcess, SIGKILL);
        int status;
        while (waitpid(mProcess, &status, 0) < 0 && errno == EINTR)
        {
        }
        mProcess = 0;
        mExitCode = -1;
        CloseFD(mProcessFD);
        CloseFD(mInput);
    }
    Update(0.0);
}

void NTask::Interrupt()
{
    if (mProcess > 0)
        kill(-mProcess, SIGINT);
    Update(0.0);
}

void NTask::Wait(double seconds)
{
    double deadline = NTimeUtilities::GetUpTime() + seconds;
    for (;;)
    {
        if (!IsRunning())
            break;
        if (seconds >= 0.0 && NTimeUtilities::GetUpTime() >= deadline)
            break;
        Update(kWaitStep);
    }
}

NString NTask::Run(double seconds)
{
    if (Launch() == kNoErr)
        Wait(seconds);
    return ReadOutput();
}
