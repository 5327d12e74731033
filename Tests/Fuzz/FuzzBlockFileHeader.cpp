// Feeds arbitrary bytes to the block-file reader as a file and reads from it.
// The reader must refuse or read, never touch memory outside the file.
#include "CBlockFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int fd = memfd_create("blockfile-fuzz", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);

    CBlockFile file;
    file.SetFile(NFile(path));
    uint64_t total = file.GetSize();
    if (total == 0)
        return 0;
    std::vector<uint8_t> buffer(4096);
    uint64_t offsets[] = {0, total / 2, total > 4096 ? total - 4096 : 0, total - 1};
    for (uint64_t offset : offsets)
        file.Read(offset, uint32_t(buffer.size()), buffer.data());
    return 0;
}
