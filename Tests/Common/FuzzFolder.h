// A scratch folder for fuzz targets that must read their input from a file:
// in memory where /dev/shm exists, else in /tmp. The folder belongs to this
// process ("tw-fuzz-<pid>-<name>-XXXXXX") and is removed at exit; a run that
// crashed cannot do that, so every new folder first removes the folders of
// processes that no longer exist.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <unistd.h>

struct FuzzFolder
{
    explicit FuzzFolder(const std::string& name)
    {
        for (const char* base : {"/dev/shm", "/tmp"})
        {
            RemoveAbandoned(base);
            std::string folder =
                std::string(base) + "/" + kPrefix + std::to_string(getpid()) + "-" + name + "-XXXXXX";
            if (mkdtemp(folder.data()) != nullptr)
            {
                path = folder;
                break;
            }
        }
    }
    ~FuzzFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    // Writes the bytes as the whole file; false when it cannot be written.
    static bool WriteFile(const std::string& file, const uint8_t* data, size_t size)
    {
        FILE* f = fopen(file.c_str(), "wb");
        if (f == nullptr)
            return false;
        const bool written = size == 0 || fwrite(data, 1, size, f) == size;
        return fclose(f) == 0 && written;
    }

    // Removes the scratch folders in the base folder whose process has ended.
    static void RemoveAbandoned(const std::string& base)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(base, ec))
        {
            const std::string leaf = entry.path().filename().string();
            if (leaf.compare(0, kPrefix.size(), kPrefix) != 0)
                continue;
            const long pid = strtol(leaf.c_str() + kPrefix.size(), nullptr, 10);
            if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }

    static inline const std::string kPrefix = "tw-fuzz-";

    std::string path;
};
