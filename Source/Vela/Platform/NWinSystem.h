// Mapping of system error numbers onto NStatus.
#pragma once

#include "NTypes.h"

class NWinSystem
{
public:
    // The status for a system error number (errno): missing files and paths
    // give kNErrNotFound, denied access kNErrPermission, an existing item
    // kNErrDuplicate, and every other error kNErrParam.
    static NStatus GetErrorCode(int sysErr);

    // GetErrorCode of the calling thread's last error.
    static NStatus GetLastErrorCode();
};
