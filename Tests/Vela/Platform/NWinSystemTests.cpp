/*
 * Checks how system error numbers map to NStatus values, where several errors share one status,
 * and how seconds become milliseconds.
 */
#include "NWinSystem.h"
#include "NWinThread.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(NWinSystem, ErrorMap)
{
    struct
    {
        int sysErr;
        NStatus status;
    } cases[] = {{0, kNoErr},
                 {ENOENT, kNErrNotFound},
                 {ENOTDIR, kNErrNotFound},
                 {EACCES, kNErrPermission},
                 {EPERM, kNErrPermission},
                 {EROFS, kNErrPermission},
                 {EEXIST, kNErrDuplicate},
                 {EBUSY, kNErrParam},
                 {ENOSPC, kNErrParam}};
    for (const auto& c : cases)
        EXPECT_EQ(NWinSystem::GetErrorCode(c.sysErr), c.status) << c.sysErr;
}

TEST(NWinThread, ToMilliseconds)
{
    EXPECT_EQ(NWinThread::ToMilliseconds(-1.0), kNWinInfinite);
    EXPECT_EQ(NWinThread::ToMilliseconds(0.0), 0u);
    // The fraction is dropped, not rounded: 1234.9 gives 1234. A negative time means no limit.
    EXPECT_EQ(NWinThread::ToMilliseconds(1.2349), 1234u);
}
