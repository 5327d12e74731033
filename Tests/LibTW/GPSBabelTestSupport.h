// Test support for the GPSBabel runs: a fake "gpsbabel" shell script written
// into a private folder (its body decides what it prints, how long it runs
// and how it ends), marker files through which a test and the script take
// turns, and the real program's presence.
#pragma once

#include "CGPSBabelInterface.h"
#include "NThread.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

class FakeGPSBabel
{
public:
    // A script "gpsbabel" in a fresh folder; the body runs in that folder's
    // parent shell with "$D" naming the folder and "$@" the arguments.
    explicit FakeGPSBabel(const std::string& body)
    {
        mFolder.Write("gpsbabel", "#!/bin/sh\nD='" + mFolder.Path() + "'\n" + body + "\n");
        chmod(Path().c_str(), 0755);
    }

    std::string Path() const { return mFolder / "gpsbabel"; }
    const TempFolder& Folder() const { return mFolder; }

    // Creates a marker the script waits for.
    void Touch(const std::string& name) const { mFolder.Write(name, ""); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(mFolder / name); }
    // Waits (serving the main loop) until the script created the marker.
    bool WaitFor(const std::string& name, double seconds = 20.0) const
    {
        return NThread::WaitFor([&] { return Exists(name); }, seconds, 0.005);
    }

    // Shell text: wait until the marker exists.
    static std::string Await(const std::string& name)
    {
        return "while [ ! -e \"$D/" + name + "\" ]; do sleep 0.01; done\n";
    }

private:
    TempFolder mFolder;
};

// Makes a program the process-wide GPSBabel for one scope.
class ScopedGPSBabelPath
{
public:
    explicit ScopedGPSBabelPath(const std::string& path)
    {
        CGPSBabelInterface::SetProgramPath(NString(path.data(), NIndex(path.size()), kNStringEncodingUTF8));
    }
    ~ScopedGPSBabelPath() { CGPSBabelInterface::SetProgramPath(NString()); }
};

inline bool HasRealGPSBabel()
{
    static const bool has = RunProgram({"gpsbabel", "-V"}, 30.0).Succeeded();
    return has;
}
