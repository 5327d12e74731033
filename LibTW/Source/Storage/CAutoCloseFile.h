// Pointers into a file through a memory mapping that is opened on demand and
// closed again once the file has not been used for a while (60 s).
#pragma once

#include "NFile.h"
#include "NFileMap.h"
#include "NMutexLock.h"
#include "NTimer.h"

#include <atomic>
#include <cstdint>

inline constexpr int32_t kCAutoCloseMapWhole = 0;  // one view of the whole file
inline constexpr int32_t kCAutoCloseMapRegion = 1; // one view per request
inline constexpr double kCAutoCloseDefaultDelay = 60.0;

class CAutoCloseFile
{
public:
    CAutoCloseFile() = default;
    CAutoCloseFile(const CAutoCloseFile&) = delete;
    CAutoCloseFile& operator=(const CAutoCloseFile&) = delete;
    virtual ~CAutoCloseFile();

    void SetFile(const NFile& file);
    NFile GetFile() const;
    bool IsFile() const;

    int32_t GetMapMode() const { return mMapMode; }
    void SetMapMode(int32_t mode) { mMapMode = mode; }
    double GetCloseDelay() const { return mCloseDelay; }
    void SetCloseDelay(double delay) { mCloseDelay = delay; }

    // The bytes of [offset, offset + length), or none when the range does not
    // lie inside the file or the file cannot be mapped. Each pointer is given
    // back with Release.
    const uint8_t* Map(int64_t offset, uint32_t length);
    void Release(const void* pointer);

    // Closes the mapping unless pointers are out.
    void Close();
    bool IsOpen() const;

protected:
    // Called before the mapping closes.
    virtual void WillClose() {}

private:
    void OnCloseTimer();
    void StartTimer();

    mutable NMutexLock mLock;
    NTimer mCloseTimer;
    std::atomic<bool> mAddingTimer{false};
    NFile mFile;
    NFileMap mMapping;
    int32_t mMapMode = kCAutoCloseMapRegion;
    const uint8_t* mWholeBase = nullptr;
    int64_t mWholeSize = 0;
    int32_t mOutstanding = 0;
    double mCloseDelay = kCAutoCloseDefaultDelay;
};
