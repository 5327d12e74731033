// Collects the lines written through NDebug for the life of the object and
// puts the previous output function back afterwards, so a test can show that
// something was logged.
#pragma once

#include "NDebug.h"

#include <mutex>
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture() : mPrevious(NDebug::Get().GetOutput())
    {
        {
            std::lock_guard<std::mutex> hold(Lock());
            Lines().clear();
        }
        NDebug::Get().SetOutput(Capture);
    }
    ~LogCapture() { NDebug::Get().SetOutput(mPrevious); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far that contain the text.
    std::vector<std::string> Find(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(Lock());
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static void Capture(const char* line)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Lines().push_back(line);
    }

    NDebugOutputFunction mPrevious;
};
