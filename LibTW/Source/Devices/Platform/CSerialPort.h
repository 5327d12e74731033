// A serial port read as a byte stream: a Linux tty (a USB or hardware serial
// unit, or a pseudo-terminal standing in for one) in raw mode at a baud rate.
// One thread uses a port at a time.
#pragma once

#include "NString.h"
#include "NTypes.h"

#include <cstddef>
#include <cstdint>

class CSerialPort
{
public:
    CSerialPort() = default;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;
    ~CSerialPort();

    // Opens the tty for reading in raw mode (8 bits, no parity, no flow
    // control, no echo, not as the controlling terminal) at the baud rate (0
    // keeps the port's own). kNErrNotFound when the path does not exist,
    // kNErrPermission when it may not be opened, kNErrParam for a path that
    // is no terminal or an unknown rate.
    NStatus Open(const NString& path, int32_t baud);
    void Close();
    bool IsOpen() const { return mFile >= 0; }

    // Waits at most timeout seconds for bytes and reads what has come, up to
    // size: the number read, 0 when none came, or kNErrMalformed (-10) when
    // the port has gone (unplugged, or the other end of a pseudo-terminal
    // closed); the port is then closed.
    NIndex Read(void* buffer, size_t size, double timeout);

    // The termios speed constant of a rate, 0 for a rate that has none.
    static uint32_t GetSpeedConstant(int32_t baud);

private:
    int mFile = -1;
};
