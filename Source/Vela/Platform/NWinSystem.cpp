#include "NWinSystem.h"

#include <cerrno>

NStatus NWinSystem::GetErrorCode(int sysErr)
{
    switch (sysErr)
    {
    case 0:
        return kNoErr;
    case ENOENT:
    case ENOTDIR:
        return kNErrNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kNErrPermission;
    case EEXIST:
        return kNErrDuplicate;
    default:
        return kNErrParam;
    }
}

NStatus NWinSystem::GetLastErrorCode()
{
    return GetErrorCode(errno);
}
