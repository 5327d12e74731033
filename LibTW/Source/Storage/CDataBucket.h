// A growing byte stream kept in memory until it would reach the spill
// threshold (512 MiB), then in a temporary file; copied out in 1 MiB pieces.
#pragma once

#include "NContainer.h"
#include "NData.h"
#include "NFile.h"

#include <cstdint>

inline constexpr int64_t kCDataBucketSpillSize = 0x20000000;
inline constexpr int64_t kCDataBucketCopySize = 0x100000;

class CDataBucket : public NContainer
{
public:
    CDataBucket() = default;
    CDataBucket(const CDataBucket&) = delete;
    CDataBucket& operator=(const CDataBucket&) = delete;
    ~CDataBucket() override;

    NStatus Append(int64_t length, const void* bytes);
    NStatus AppendData(const NData& data);

    // Bytes appended so far (64-bit; GetSize answers the 32-bit view).
    NIndex GetSize() const override;
    int64_t GetByteCount() const { return mSize; }

    NStatus CopyTo(const NFile& destination);
    void Clear();

    // The spill threshold; tests lower it.
    int64_t GetSpillSize() const { return mSpillSize; }
    void SetSpillSize(int64_t size) { mSpillSize = size; }

    // The spill file once the bytes have moved there.
    bool IsSpilled() const { return mSpillFile.IsOpen(); }
    NFile GetSpillFile() const { return mSpillFile; }

private:
    NStatus Spill();

    int64_t mSize = 0;
    int64_t mSpillSize = kCDataBucketSpillSize;
    NData mBuffer;
    NFile mSpillFile;
};
