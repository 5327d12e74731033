#include "CAutoCloseFile.h"

#include "StLock.h"

CAutoCloseFile::~CAutoCloseFile()
{
    mCloseTimer.RemoveTimer();
    StLock guard(mLock);
    mWholeBase = nullptr;
    mMapping.Close();
}

void CAutoCloseFile::SetFile(const NFile& file)
{
    StLock guard(mLock);
    mFile = file;
}

NFile CAutoCloseFile::GetFile() const
{
    StLock guard(mLock);
    return mFile;
}

bool CAutoCloseFile::IsFile() const { return GetFile().IsFile(); }

bool CAutoCloseFile::IsOpen() const
{
    StLock guard(mLock);
    return mMapping.IsOpen();
}

// Map, Release and Close share one lock, so the main-thread close cannot
// unmap while a reader maps or holds a pointer. Timers are touched outside
// it: their changes go through the main thread, which may be waiting here.
const uint8_t* CAutoCloseFile::Map(int64_t offset, uint32_t length)
{
    const uint8_t* result = nullptr;
    {
        StLock guard(mLock);
        if (offset < 0)
            return nullptr;
        if (!mMapping.IsOpen() && mMapping.Open(mFile, kNFileMapRead) != kNoErr)
            return nullptr;
        if (mMapMode == kCAutoCloseMapRegion)
            result = length != 0 ? static_cast<const uint8_t*>(mMapping.MapView(offset, length)) : nullptr;
        else
        {
            if (mWholeBase == nullptr)
            {
                mWholeSize = mFile.GetSize();
                mWholeBase = static_cast<const uint8_t*>(mMapping.MapView(0, 0));
            }
            // The range comes from the file's own contents: it must lie inside.
            if (mWholeBase != nullptr && offset <= mWholeSize && int64_t(length) <= mWholeSize - offset)
                result = mWholeBase + offset;
        }
        if (result == nullptr)
            return nullptr;
        mOutstanding++;
    }
    StartTimer();
    return result;
}

void CAutoCloseFile::StartTimer()
{
    if (mCloseTimer.IsActive() || mAddingTimer.exchange(true))
        return;
    if (!mCloseTimer.IsActive())
        mCloseTimer.AddTimer([this](NTimerState) { OnCloseTimer(); }, mCloseDelay, mCloseDelay);
    mAddingTimer = false;
}

void CAutoCloseFile::Release(const void* pointer)
{
    {
        StLock guard(mLock);
        if (pointer == nullptr || mOutstanding == 0)
            return;
        if (mMapMode == kCAutoCloseMapRegion)
            mMapping.UnmapView(const_cast<void*>(pointer));
        mOutstanding--;
    }
    mCloseTimer.ResetTimer(mCloseDelay);
}

void CAutoCloseFile::Close()
{
    WillClose();
    StLock guard(mLock);
    if (mOutstanding == 0 && mMapping.IsOpen())
    {
        mWholeBase = nullptr;
        mWholeSize = 0;
        mMapping.Close();
    }
}

void CAutoCloseFile::OnCloseTimer()
{
    if (IsOpen())
        Close();
    if (!IsOpen())
        mCloseTimer.RemoveTimer();
}
