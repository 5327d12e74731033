// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include "NFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and the same string then holds the real path. If the folder cannot be made,
        // mPath stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "vela-test-XXXXXX").string();
        mPath = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Gives the owner full access back first, since a test may have made the folder read-only
        // and its entries could not be deleted then. The error code keeps both calls from throwing
        // inside the destructor.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(mPath, ec);
    }

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }
    NFile File(const std::string& name = "") const
    {
        // An empty name stands for the folder itself.
        return NFile((name.empty() ? mPath : *this / name).c_str());
    }

    // Writes a file (creating its folders).
    void Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        std::ofstream(*this / name, std::ios::binary) << text;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string mPath;
};

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        const char* old = getenv(name);
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mHad)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* mName;
    // Tells a variable that was unset from one set to empty, so that the destructor removes the
    // first and restores the second.
    bool mHad = false;
    std::string mOld;
};

inline std::string Text(const NString& s) { return s.GetUTF8(); }
