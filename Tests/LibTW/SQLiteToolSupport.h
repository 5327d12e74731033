// Runs the sqlite3 command-line tool, the reference reader of library files.
#pragma once

#include "ReferenceProgram.h"

#include <string>

// The tool's output for one command on a file.
inline std::string RunSQLite(const std::string& path, const std::string& command)
{
    return RunProgram({"sqlite3", path, command}).output;
}
