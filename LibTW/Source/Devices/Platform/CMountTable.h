// The mount table of the process in the kernel's mountinfo form: one mount a
// line, "id parent major:minor root mount-point options [optional...] -
// type source super-options", with blanks, tabs, line feeds and backslashes
// in fields written as octal escapes ("\040").
#pragma once

#include "NString.h"

#include <cstdint>
#include <string>
#include <vector>

struct MountEntry
{
    uint32_t deviceMajor = 0;
    uint32_t deviceMinor = 0;
    NString mountPoint;
    NString fileSystem;
    NString source;
};

using MountEntryList = std::vector<MountEntry>;

class CMountTable
{
public:
    // The mounts of the text in order; a malformed line is logged and
    // skipped.
    static MountEntryList Parse(const std::string& text);

    // The field with its octal escapes ("\" and three octal digits) decoded;
    // other backslashes stay.
    static std::string Unescape(const std::string& field);
};
