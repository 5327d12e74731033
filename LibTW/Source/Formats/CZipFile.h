// One zip archive, opened either for reading (a file, or bytes in memory) or
// for writing (a file), over minizip.
//
// Reading trusts nothing the archive declares: an entry larger than the
// entry size limit, or one whose declared size is out of all proportion to
// its compressed size (no deflate stream expands more than about 1032 to 1),
// is refused before anything is allocated; the result grows only as bytes
// are actually inflated, and the CRC is checked at the end. A corrupt archive
// gives empty data or a status, never more.
//
// Entry names are returned as text and never used as paths here.
#pragma once

#include "NData.h"
#include "NFile.h"
#include "NString.h"

#include <cstdint>
#include <memory>

class CZipFile
{
public:
    CZipFile();
    virtual ~CZipFile();

    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;

    // Opens the archive file. Writing adds entries to an existing file, or
    // creates the archive when the file does not exist. kNErrNotFound when minizip
    // cannot open it; an open archive is closed first.
    NStatus Open(const NFile& file, bool writing);

    // Opens the bytes of an archive in memory for reading (the archive keeps
    // its own reference to them). kNErrNotFound when they are no zip archive.
    NStatus Open(const NData& archive);

    bool IsOpen() const;

    // Writes out a writer's archive; harmless on a closed archive.
    void Close();

    // The names of the entries in archive order. Names marked as UTF-8, or
    // that are valid UTF-8, are read as UTF-8; other names as Latin-1.
    NStringList GetEntryNames();

    // The bytes of the first entry whose name equals the name without regard
    // to ASCII case; empty when there is none, or when it is encrypted, uses
    // a method other than stored or deflate, exceeds the limits, is corrupt or
    // fails its CRC check.
    NData ReadEntry(const NString& name);

    // Adds an entry (deflate, level 9, Zip64 on) to an archive open for
    // writing. kNErrInternal when the entry cannot be opened, kNErrMalformed when writing or
    // closing it fails.
    NStatus WriteEntry(const NString& name, const NData& data);

    // The largest entry ReadEntry accepts, in bytes.
    int64_t GetMaxEntrySize() const { return mMaxEntrySize; }
    void SetMaxEntrySize(int64_t bytes) { mMaxEntrySize = bytes; }

    static constexpr int64_t kDefaultMaxEntrySize = int64_t(256) * 1024 * 1024;

    // Declared sizes above this multiple of the compressed size are refused
    // (entries of up to kRatioFreeSize bytes are exempt).
    static constexpr int64_t kMaxCompressionRatio = 1100;
    static constexpr int64_t kRatioFreeSize = 64 * 1024;

    struct MemoryStream;

private:
    NString GetCurrentName();
    NData ReadCurrentEntry();

    NFile mFile;
    void* mHandle = nullptr;
    int32_t mWriting = 0;
    // Open for reading an archive without entries (minizip refuses those).
    bool mEmpty = false;

    std::unique_ptr<MemoryStream> mMemory;
    int64_t mMaxEntrySize = kDefaultMaxEntrySize;
};
