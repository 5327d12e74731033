// The operating system's account of the running user.
#pragma once

#include <cstdint>

class CPlatformUser
{
public:
    // The real user id of the process.
    static uint32_t GetUserID();
};
