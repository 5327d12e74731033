// A scratch folder for fuzz targets that must read their input from a file:
// in memory where /dev/shm exists, else in /tmp; removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

struct FuzzFolder
{
    explicit FuzzFolder(const std::string& name)
    {
        std::string memory = "/dev/shm/fuzz-" + name + "-XXXXXX";
        std::string disk = "/tmp/fuzz-" + name + "-XXXXXX";
        const char* made = mkdtemp(memory.data());
        if (made == nullptr)
            made = mkdtemp(disk.data());
        path = made != nullptr ? made : "";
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

    std::string path;
};
