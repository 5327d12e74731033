// Runs the sqlite3 command-line tool, the reference reader of library files.
#pragma once

#include "ReferenceProgram.h"

#include <string>

// The tool's output for one command on a file. It waits up to 10 s for a
// lock the code under test holds for a moment, as our own handles do,
// rather than failing at once.
inline std::string RunSQLite(const std::string& path, const std::string& command)
{
    return RunProgram({"sqlite3", "-cmd", ".timeout 10000", path, command}).output;
}
