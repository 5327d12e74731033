// A child process with its standard input, output and error on pipes.
//
// The program is started with an argument vector (posix_spawnp), never
// through a shell, so arguments reach it exactly as given: spaces, quotes
// and shell metacharacters included. Reading never blocks: updates take only
// the bytes already in the pipes. Output is collected as UTF-8; a character
// split across reads is joined, and bytes that are not UTF-8 are taken as
// Latin-1, so no output is dropped.
//
// An NTask is used from one thread. Waiting through Update keeps the main
// loop running when that thread is the main thread.
#pragma once

#include "NString.h"
#include "NTypes.h"
#include "NUncopyable.h"

#include <cstdint>
#include <string>
#include <vector>

class NTask : public NUncopyable
{
public:
    NTask();

    // Releases the pipes; a process that still runs is left running and
    // reaped in the background when it ends.
    ~NTask() override;

    // The program: a path, or a name looked up on PATH.
    void SetCommand(const NString& command);
    NString GetCommand() const;

    // The arguments, without the program itself.
    void SetArguments(const std::vector<NString>& arguments);
    std::vector<NString> GetArguments() const;

    // Up to 15 arguments (texts or NStrings); a null text ends the list.
    template <typename... Texts> void SetArgumentList(const Texts&... texts)
    {
        static_assert(sizeof...(Texts) <= 15, "at most 15 arguments");
        std::vector<NString> arguments;
        bool ended = false;
        (AppendArgument(arguments, ended, texts), ...);
        SetArguments(arguments);
    }

    // The command line as one text, every part in double quotes, for logs
    // only: it is never run.
    NString GetCommandLine() const;

    // Starts the process; kNoErr when it runs, kNErrNotSupported otherwise.
    virtual NStatus Launch();

    // When a process is known: waits up to the given time (serving the main
    // loop on the main thread, and returning early once the process writes
    // or ends), refreshes the exit state and collects the available output.
    void Update(double seconds = 0.0);

    bool IsRunning();

    // The exit code: 0 while running; -1 (0xFFFFFFFF) after Terminate;
    // 128 + the signal number for a process ended by a signal.
    int32_t GetResult();

    // The collected output (or error text) followed by what is available
    // now; each byte is returned once.
    virtual NString ReadOutput();
    virtual NString ReadError();

    // Writes the text's UTF-8 bytes to the process's input.
    virtual void Write(const NString& text);

    // Closes the process's input, so that a read from it meets the end of
    // the input at once.
    void CloseInput();

    // Kills the process (exit code -1).
    void Terminate();

    // Sends SIGINT to the process's group (the break signal).
    void Interrupt();

    // Waits until the process ends or the time has passed (negative: no
    // limit), updating in steps of 0.75 s.
    void Wait(double seconds = -1.0);

    // Launch, Wait, ReadOutput.
    NString Run(double seconds = -1.0);

    // Runs the command with up to 15 arguments to its end; its output.
    template <typename... Texts> static NString Execute(const NString& command, const Texts&... texts)
    {
        NTask task;
        task.SetCommand(command);
        task.SetArgumentList(texts...);
        return task.Run(-1.0);
    }

    // The most bytes taken from a pipe in one read.
    static constexpr size_t kReadSize = 2048;

private:
    struct Stream
    {
        int fd = -1;
        std::string collected;
        std::string pending;
    };

    static void AppendArgument(std::vector<NString>& arguments, bool& ended, const char* text);
    static void AppendArgument(std::vector<NString>& arguments, bool& ended, const NString& text);

    void Release();
    void RefreshExitState();
    void ReadStream(Stream& stream);
    void Pump(double seconds);
    static void Decode(Stream& stream, const char* bytes, size_t size, bool final);
    static void CloseFD(int& fd);

    NString mCommand;
    std::vector<NString> mArguments;
    int32_t mProcess; // the pid_t of the child
    int mProcessFD;
    int32_t mExitCode;
    int mInput;
    Stream mOutput;
    Stream mError;
};
