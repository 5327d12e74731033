/*
 * Appended bytes collect in mBuffer until Spill writes them to a temporary file and empties the
 * buffer; that append and the later ones then go to the file. Whether mSpillFile is open decides
 * which store holds the bytes, so a failed Spill puts back an unopened NFile and the bucket goes
 * on in memory. CopyTo reads from whichever store is in use, and Clear returns the bucket to the
 * empty memory state.
 */
#include "CDataBucket.h"

#include "NFileUtilities.h"

#include <climits>
#include <memory>

CDataBucket::~CDataBucket() { Clear(); }

NIndex CDataBucket::GetSize() const { return mSize > INT32_MAX ? INT32_MAX : NIndex(mSize); }

// The spill file is made exclusively, readable by its owner only, in the
// program's private temporary folder, so no other user can plant or read it.
NStatus CDataBucket::Spill()
{
    NFile created = NFileUtilities::GetTemporaryFile("DataBucket.tmp");
    if (!created.IsValid())
        return kNErrPermission;

    // NFile copies do not carry the open handle: open the member itself.
    mSpillFile = created;
    NFile& file = mSpillFile;
    NStatus err = file.Open(kNFilePermissionReadAppend, false);
    if (err != kNoErr)
    {
        file.Delete();
        mSpillFile = NFile();
        return err;
    }
    int64_t done = 0;
    if (mBuffer.GetSize() != 0)
        err = file.Write(mBuffer.GetSize(), mBuffer.GetBytes(), done, 0, kNFileOriginCurrent);
    if (err != kNoErr)
    {
        file.Close();
        file.Delete();
        mSpillFile = NFile();
        return err;
    }
    // Emptied only after the whole write succeeded, so a failed spill loses no bytes.
    mBuffer.Clear();
    return kNoErr;
}

// A failed append does not count its length.
NStatus CDataBucket::Append(int64_t length, const void* bytes)
{
    if (length < 0)
        return kNErrParam;
    if (length == 0)
        return kNoErr;
    NStatus err = kNoErr;
    // The incoming bytes count too: with a threshold of 100 and 60 bytes held, an append of 40
    // spills first and one of 39 stays in memory.
    if (mSize + length >= mSpillSize && !mSpillFile.IsOpen())
    {
        err = Spill();
        if (err != kNoErr)
            return err;
    }
    // In memory the length is checked against the room left below INT32_MAX before it is narrowed
    // to NIndex.
    if (mSpillFile.IsOpen())
    {
        int64_t done = 0;
        err = mSpillFile.Write(length, bytes, done, 0, kNFileOriginEnd);
    }
    else if (length > INT32_MAX - mBuffer.GetSize() || mBuffer.AppendBytes(NIndex(length), bytes) == nullptr)
        err = kNErrMemory;
    if (err == kNoErr)
        mSize += length;
    return err;
}

NStatus CDataBucket::AppendData(const NData& data) { return Append(data.GetSize(), data.GetBytes()); }

// Stops at the first failed read or write.
NStatus CDataBucket::CopyTo(const NFile& destinationFile)
{
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCDataBucketCopySize]);
    if (!buffer)
        return kNErrMemory;
    NFile destination(destinationFile);
    bool opened = false;
    if (!destination.IsOpen())
    {
        // Emptied after opening, so a longer file already there leaves no old tail behind the
        // copy.
        NStatus err = destination.Open(kNFilePermissionWrite, true);
        if (err == kNoErr)
            err = destination.SetSize(0);
        if (err != kNoErr)
            return err;
        opened = true;
    }

    NStatus err = kNoErr;
    int64_t done = 0;
    if (!mSpillFile.IsOpen())
    {
        if (mBuffer.GetSize() != 0)
            err = destination.Write(mBuffer.GetSize(), mBuffer.GetBytes(), done, 0, kNFileOriginCurrent);
    }
    else
    {
        err = mSpillFile.SetPosition(0, kNFileOriginStart);
        while (err == kNoErr)
        {
            int64_t got = 0;
            // An exhausted source is the normal end, not an error: bytes that came with it are
            // still written before the loop stops.
            NStatus readErr =
                mSpillFile.Read(kCDataBucketCopySize, buffer.get(), got, 0, kNFileOriginCurrent);
            if (readErr != kNoErr && readErr != kNErrExhaustedSrc)
                err = readErr;
            else if (got > 0)
                err = destination.Write(got, buffer.get(), done, 0, kNFileOriginCurrent);
            if (got == 0 || readErr == kNErrExhaustedSrc)
                break;
        }
        // The position returns to the end even after a failed copy; an earlier error takes
        // precedence over one from this step.
        NStatus endErr = mSpillFile.SetPosition(0, kNFileOriginEnd);
        if (err == kNoErr)
            err = endErr;
    }
    if (opened)
        destination.Close();
    return err;
}

void CDataBucket::Clear()
{
    mSize = 0;
    mBuffer.Clear();
    if (mSpillFile.IsOpen())
    {
        mSpillFile.Close();
        mSpillFile.Delete();
    }
    mSpillFile = NFile();
}
