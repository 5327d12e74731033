/*
 * Turns SIGTERM and SIGINT into ordinary callbacks on the Qt event loop. The handler writes the
 * signal number as one byte into a pipe; the notifier on the read end then runs ReadSignals, which
 * calls the callback outside signal context.
 */
#include "CQuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int gPipe[2] = {-1, -1};
struct sigaction gPrevious[2];
const int kSignals[2] = {SIGTERM, SIGINT};

extern "C" void WriteSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (gPipe[1] >= 0)
        (void)!write(gPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

CQuitSignals::CQuitSignals(const std::function<void(int signal)>& callback, QObject* parent)
    : QObject(parent), mCallback(callback)
{
    // A second object made while the pipe is open stays inert: mNotifier remains null, so its
    // destructor leaves the handlers alone.
    if (gPipe[0] >= 0 || pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; i++)
        sigaction(kSignals[i], &action, &gPrevious[i]);
    mNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &CQuitSignals::ReadSignals);
}

CQuitSignals::~CQuitSignals()
{
    if (mNotifier == nullptr)
        return;
    // The old handlers go back first, so WriteSignal is no longer installed when the pipe closes.
    for (int i = 0; i < 2; i++)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    delete mNotifier;
    mNotifier = nullptr;
    close(gPipe[0]);
    close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void CQuitSignals::ReadSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = read(gPipe[0], bytes, sizeof(bytes))) > 0)
        for (ssize_t i = 0; i < count; i++)
            if (mCallback)
                mCallback(int(bytes[i]));
}
