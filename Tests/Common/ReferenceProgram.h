// Runs a reference program, the peer a test or benchmark checks against
// (gpsbabel, sqlite3, ogrinfo, ...), through NTask: an argument vector and
// never a shell, so paths and texts reach it exactly as given. Its output is
// read as text (UTF-8; see NTask), so binary output needs a file instead.
#pragma once

#include "NTask.h"

#include <string>
#include <vector>

struct ProgramRun
{
    // False when the program could not be started (not installed, say).
    bool started = false;
    // The exit code; -1 when it did not start or was stopped at the time limit.
    int exitCode = -1;
    std::string output;
    std::string error;

    bool Succeeded() const { return started && exitCode == 0; }
};

// Runs the program (the first element: a path, or a name looked up on PATH)
// with the other elements as its arguments, with no input, to its end or
// until the time limit in seconds has passed.
inline ProgramRun RunProgram(const std::vector<std::string>& command, double seconds = 300.0)
{
    ProgramRun run;
    if (command.empty())
        return run;
    auto text = [](const std::string& utf8)
    { return NString(utf8.data(), NIndex(utf8.size()), kNStringEncodingUTF8); };
    std::vector<NString> arguments;
    for (size_t i = 1; i < command.size(); i++)
        arguments.push_back(text(command[i]));
    NTask task;
    task.SetCommand(text(command[0]));
    task.SetArguments(arguments);
    if (task.Launch() != kNoErr)
        return run;
    run.started = true;
    task.CloseInput();
    task.Wait(seconds);
    const bool finished = !task.IsRunning();
    if (!finished)
        task.Terminate();
    auto bytes = [](const NString& value)
    {
        size_t size = 0;
        const char* utf8 = value.GetUTF8(&size);
        return std::string(utf8, size);
    };
    run.output = bytes(task.ReadOutput());
    run.error = bytes(task.ReadError());
    run.exitCode = finished ? int(task.GetResult()) : -1;
    return run;
}
