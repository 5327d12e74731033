// What the process remembers of one bundle folder: its information
// dictionary and its strings tables, each read once. Empty results are
// remembered too, so a missing file is not looked for again.
#pragma once

#include "NDictionary.h"

class NBundleCacheEntry
{
public:
    // The information dictionary, once read.
    bool hasInfo = false;
    NDictionary info;

    // Loaded strings tables by table name; each an NDictionary from key to
    // text (empty for a table without a file or without a valid line).
    NDictionary tables;
};
