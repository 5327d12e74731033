/*
 * Wraps a close-on-exec eventfd; each wake adds one to its counter, which keeps it readable until
 * read.
 */
#include "CWakeEvent.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

CWakeEvent::CWakeEvent() : mDescriptor(eventfd(0, EFD_CLOEXEC)) {}

CWakeEvent::~CWakeEvent()
{
    if (mDescriptor >= 0)
        close(mDescriptor);
}

bool CWakeEvent::Wake()
{
    const uint64_t one = 1;
    return mDescriptor >= 0 && write(mDescriptor, &one, sizeof(one)) == ssize_t(sizeof(one));
}
