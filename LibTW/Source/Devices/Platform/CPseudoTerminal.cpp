#include "CPseudoTerminal.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

CPseudoTerminal::~CPseudoTerminal() { Close(); }

NStatus CPseudoTerminal::Open()
{
    Close();
    char name[PATH_MAX] = {};
    if (openpty(&mMaster, &mSlave, name, nullptr, nullptr) != 0)
    {
        mMaster = mSlave = -1;
        return kNErrInternal;
    }
    // Raw from the start (the system's default line settings otherwise), so
    // nothing written before a reader comes is echoed or changed; the port
    // side stays open here so that what was written waits for the reader.
    termios settings{};
    if (tcgetattr(mSlave, &settings) == 0)
    {
        cfmakeraw(&settings);
        tcsetattr(mSlave, TCSANOW, &settings);
    }
    fcntl(mMaster, F_SETFD, FD_CLOEXEC);
    fcntl(mSlave, F_SETFD, FD_CLOEXEC);
    mPortPath = NString(name);
    return kNoErr;
}

void CPseudoTerminal::Close()
{
    if (mMaster >= 0)
        close(mMaster);
    if (mSlave >= 0)
        close(mSlave);
    mMaster = mSlave = -1;
}

NStatus CPseudoTerminal::Write(const void* bytes, size_t size)
{
    const char* p = static_cast<const char*>(bytes);
    while (size > 0)
    {
        const ssize_t count = write(mMaster, p, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return kNErrMalformed;
        p += count;
        size -= size_t(count);
    }
    return kNoErr;
}

NStatus CPseudoTerminal::Write(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return Write(bytes, size);
}
