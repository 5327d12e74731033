// A pseudo-terminal pair: the controlling side is written by its owner, the
// other side is a tty path that a serial-port reader opens as if a receiver
// were attached. Stands in for serial units in tests and tools.
#pragma once

#include "NString.h"
#include "NTypes.h"

#include <cstddef>

class CPseudoTerminal
{
public:
    CPseudoTerminal() = default;
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;
    ~CPseudoTerminal();

    // Makes the pair; kNErrInternal when the system has none to give.
    NStatus Open();
    // Closes both sides: a reader of the port then sees it gone.
    void Close();
    bool IsOpen() const { return mMaster >= 0; }

    // The path of the port side ("/dev/pts/N").
    NString GetPortPath() const { return mPortPath; }

    // Writes all the bytes to the controlling side; kNErrMalformed when
    // they cannot be written.
    NStatus Write(const void* bytes, size_t size);
    NStatus Write(const NString& text);

private:
    int mMaster = -1;
    int mSlave = -1;
    NString mPortPath;
};
