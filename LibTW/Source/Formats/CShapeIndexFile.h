// Reads and writes shapefile index files ("shx"): a copy of the main file's
// 100-byte header, then one (offset, content length) entry per record, both
// big-endian 32-bit counts of 16-bit words.
#pragma once

#include "CAutoCloseFile.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NTypes.h"
#include "ShapeIndexEntry.h"

#include <cstdint>
#include <vector>

class CShapeIndexFile : public CAutoCloseFile
{
public:
    CShapeIndexFile();
    CShapeIndexFile(const CShapeIndexFile&) = delete;
    CShapeIndexFile& operator=(const CShapeIndexFile&) = delete;
    ~CShapeIndexFile() override;

    // Names the file and forgets the header read from the previous one.
    void SetFile(const NFile& file);

    // Accepts the file when its code is 9994 and its version 1000. The count
    // is that of the header, limited to the entries the file really holds.
    bool ReadHeader();
    uint32_t GetCount();
    // (0, 0) for a refused file or a record beyond the count.
    ShapeIndexEntry GetEntry(uint32_t record);

    // Writes the index file beside a freshly written main file: its path with
    // the extension "shx". kNErrPermission when the file cannot be made, kNErrMalformed when the
    // main file is shorter than a header, else the write's status.
    static NStatus WriteIndex(const NFile& mainFile, const std::vector<ShapeIndexEntry>& entries);

protected:
    // Gives back the view held for reading entries.
    void WillClose() override;

private:
    NMutexLock mLock;
    bool mHeaderRead = false;
    uint32_t mCount = 0;
    // The whole-file view, taken on the first entry read and given back
    // before the mapping closes, so that reads do not restart the idle timer
    // each time.
    const uint8_t* mWhole = nullptr;
};
