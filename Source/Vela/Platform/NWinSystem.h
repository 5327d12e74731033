// Mapping of system error numbers onto NStatus.
#pragma once

#include "NTypes.h"

#include <cstdint>

class NString;

class NWinSystem
{
public:
    // The status for a system error number (errno): missing files and paths
    // give kNErrNotFound, denied access kNErrPermission, an existing item
    // kNErrDuplicate, and every other error kNErrParam.
    static NStatus GetErrorCode(int sysErr);

    // GetErrorCode of the calling thread's last error.
    static NStatus GetLastErrorCode();

    // With flag 0x10: the text decomposed into base characters and combining
    // marks, keeping only the characters below 128 (accented letters lose
    // their accents, other non-ASCII characters disappear). Otherwise the
    // text unchanged.
    static NString FoldAccents(const NString& text, uint32_t flags);
};
