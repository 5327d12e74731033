// Runs the sqlite3 command-line tool, the reference reader of library files.
#pragma once

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The tool's output for one command on a file.
inline std::string RunSQLite(const std::string& path, const std::string& command)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    std::string tool = "sqlite3";
    std::vector<char*> argv = {tool.data(), const_cast<char*>(path.c_str()),
                               const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipes[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipes[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, size_t(got));
    close(pipes[0]);
    if (spawned == 0)
        waitpid(pid, nullptr, 0);
    return output;
}
