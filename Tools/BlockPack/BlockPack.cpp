// Packs a file into a block file, or unpacks a block file (or reads a plain
// file) back to its bytes.
//
//     BlockPack pack SOURCE DESTINATION
//     BlockPack unpack SOURCE DESTINATION
#include "CBlockFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Gives exit code 2, which a script can tell from the 1 of a failed run.
int Usage()
{
    fprintf(stderr, "usage: BlockPack pack|unpack SOURCE DESTINATION\n");
    return 2;
}

NStatus Unpack(const NFile& source, const NFile& destinationFile)
{
    CBlockFile file;
    file.SetFile(source);
    NStatus err = file.GetOpenStatus();
    if (err != kNoErr)
        return err;

    NFile destination(destinationFile);
    err = destination.Open(kNFilePermissionWrite, true);
    // Empties an existing destination, so a longer old file leaves no tail behind the new bytes.
    if (err == kNoErr)
        err = destination.SetSize(0);
    uint64_t size = file.GetSize();
    std::vector<uint8_t> buffer(4 * 1024 * 1024);
    // Copies in pieces of at most 4 MiB, so memory use does not grow with the file: 10 MiB goes as
    // 4, 4 and 2. An error ends the loop before the next piece.
    for (uint64_t offset = 0; err == kNoErr && offset < size; offset += buffer.size())
    {
        uint32_t length = uint32_t(std::min<uint64_t>(buffer.size(), size - offset));
        int64_t done = 0;
        if (!file.Read(offset, length, buffer.data()))
            err = kNErrMalformed;
        else
            err = destination.Write(length, buffer.data(), done, 0, kNFileOriginCurrent);
    }
    // The file is closed before it may be deleted. On an error the destination is removed, so a
    // half-written result is not mistaken for a full one.
    destination.Close();
    if (err != kNoErr)
        destination.Delete();
    return err;
}
} // namespace

// Wants exactly three arguments after the program name, and an unknown command also ends in the
// usage text.
int main(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    NFile source(argv[2]);
    NFile destination(argv[3]);
    NStatus err;
    if (strcmp(argv[1], "pack") == 0)
        err = CBlockFile().Write(source, destination);
    else if (strcmp(argv[1], "unpack") == 0)
        err = Unpack(source, destination);
    else
        return Usage();
    if (err != kNoErr)
    {
        fprintf(stderr, "BlockPack: %s failed with status %d\n", argv[1], int(err));
        return 1;
    }
    return 0;
}
