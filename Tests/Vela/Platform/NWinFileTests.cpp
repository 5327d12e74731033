#include "NWinFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr int64_t k4GiB = int64_t(1) << 32;

// Address space for a transfer of 4 GiB and more; pages are only backed
// once touched, so a transfer that touches few of them stays cheap.
class LargeBuffer
{
public:
    explicit LargeBuffer(size_t size, int protection) : mSize(size)
    {
        mBytes = mmap(nullptr, size, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~LargeBuffer()
    {
        if (mBytes != MAP_FAILED)
            munmap(mBytes, mSize);
    }
    bool IsValid() const { return mBytes != MAP_FAILED; }
    uint8_t* Get() const { return static_cast<uint8_t*>(mBytes); }

private:
    size_t mSize;
    void* mBytes;
};
} // namespace

TEST(NWinFile, WriteMovesTheWhole64BitSize)
{
    // The null device takes every byte without reading the buffer.
    const int64_t size = k4GiB + 3;
    LargeBuffer buffer(size_t(size), PROT_READ);
    ASSERT_TRUE(buffer.IsValid());
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int64_t done = -1;
    EXPECT_EQ(NWinFile::Write(fd, size, buffer.Get(), done, 0, 1), kNoErr);
    EXPECT_EQ(done, size);
    close(fd);
}

TEST(NWinFile, ReadOf4GiBReadsTheFile)
{
    // A size whose low 32 bits are zero still asks for the bytes.
    TempFolder tmp;
    tmp.Write("small", "hello");
    LargeBuffer buffer(size_t(k4GiB), PROT_READ | PROT_WRITE);
    ASSERT_TRUE(buffer.IsValid());
    NWinFileHandle handle = NWinFile::Open(NString((tmp / "small").c_str()), 0);
    ASSERT_NE(handle, kNWinFileNone);
    int64_t done = -1;
    EXPECT_EQ(NWinFile::Read(handle, k4GiB, buffer.Get(), done, 0, 0), kNoErr);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(memcmp(buffer.Get(), "hello", 5), 0);
    NWinFile::Close(handle);
}

TEST(NWinFile, NegativeSizesMoveNothing)
{
    TempFolder tmp;
    tmp.Write("file", "abc");
    NWinFileHandle handle = NWinFile::Open(NString((tmp / "file").c_str()), 2);
    ASSERT_NE(handle, kNWinFileNone);
    int64_t done = -1;
    EXPECT_EQ(NWinFile::Read(handle, -1, nullptr, done, 0, 0), kNErrParam);
    EXPECT_EQ(done, 0);
    done = -1;
    EXPECT_EQ(NWinFile::Write(handle, -1, nullptr, done, 0, 0), kNErrParam);
    EXPECT_EQ(done, 0);
    NWinFile::Close(handle);
    EXPECT_EQ(tmp.Read("file"), "abc");
}
