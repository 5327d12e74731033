/*
 * Reads a tty without blocking in read itself: Open sets the descriptor up so that read returns at
 * once, and Read does the waiting with poll. mFile is the only state, and -1 means closed. Read
 * closes the port when it fails for good, so the caller has to call Open again.
 */
#include "CSerialPort.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

CSerialPort::~CSerialPort() { Close(); }

uint32_t CSerialPort::GetSpeedConstant(int32_t baud)
{
    switch (baud)
    {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return 0;
    }
}

NStatus CSerialPort::Open(const NString& path, int32_t baud)
{
    Close();
    const uint32_t speed = GetSpeedConstant(baud);
    // Baud 0 also yields speed 0 but is allowed; 9601 has no constant and is refused before the
    // device is touched.
    if (baud != 0 && speed == 0)
        return kNErrParam;
    // O_NONBLOCK keeps open from waiting for a carrier signal.
    const int file = open(path.GetUTF8(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return errno == ENOENT || errno == ENXIO || errno == ENODEV  ? kNErrNotFound
               : errno == EACCES || errno == EPERM || errno == EBUSY ? kNErrPermission
                                                                     : kNErrParam;
    termios settings{};
    if (!isatty(file) || tcgetattr(file, &settings) != 0)
    {
        close(file);
        return kNErrParam;
    }
    cfmakeraw(&settings);
    // CLOCAL ignores the modem control lines, so a unit that does not drive them still works;
    // CREAD enables the receiver.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~tcflag_t(CRTSCTS);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (speed != 0)
    {
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
    }
    if (tcsetattr(file, TCSANOW, &settings) != 0)
    {
        close(file);
        return kNErrParam;
    }
    mFile = file;
    return kNoErr;
}

void CSerialPort::Close()
{
    if (mFile >= 0)
        close(mFile);
    mFile = -1;
}

NIndex CSerialPort::Read(void* buffer, size_t size, double timeout)
{
    if (mFile < 0)
        return kNErrMalformed;
    pollfd entry{mFile, POLLIN, 0};
    // Rounding up makes 0.0004 s wait 1 ms instead of not at all. The cap of an hour, 3600000 ms,
    // keeps the value within an int.
    const int milliseconds = timeout <= 0.0 ? 0 : int(std::ceil(std::min(timeout, 3600.0) * 1000.0));
    int ready = poll(&entry, 1, milliseconds);
    if (ready < 0)
        return errno == EINTR ? 0 : (Close(), kNErrMalformed);
    if (ready == 0)
        return 0;
    // A hang-up with data still waiting does not end here: the remaining bytes are read first.
    if ((entry.revents & POLLIN) == 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    {
        Close();
        return kNErrMalformed;
    }
    const ssize_t count = read(mFile, buffer, size);
    if (count > 0)
        return NIndex(count);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    // End of file or an error (EIO once the unit or the other side is gone).
    Close();
    return kNErrMalformed;
}
