// Makes a file reach the disk: its contents, then its name in its folder.
#pragma once

#include "NFile.h"
#include "NTypes.h"

class FileSync
{
public:
    // 0 once both are on the disk; -13 when the file cannot be opened, -4
    // when a sync fails.
    static NStatus Sync(const NFile& file);
};
