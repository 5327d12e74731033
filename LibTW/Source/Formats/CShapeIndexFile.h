// Reads and writes shapefile index files ("shx"): a copy of the main file's
// 100-byte header, then one (offset, content length) entry per record, both
// big-endian 32-bit counts of 16-bit words.
#pragma once

#include "NFile.h"
#include "NFileMap.h"
#include "NTypes.h"
#include "ShapeIndexEntry.h"

#include <cstdint>
#include <vector>

class CShapeIndexFile
{
public:
    CShapeIndexFile();
    CShapeIndexFile(const CShapeIndexFile&) = delete;
    CShapeIndexFile& operator=(const CShapeIndexFile&) = delete;
    virtual ~CShapeIndexFile();

    void SetFile(const NFile& file);
    NFile GetFile() const;
    bool IsFile() const;

    // Accepts the file when its code is 9994 and its version 1000. The count
    // is that of the header, limited to the entries the file really holds.
    bool ReadHeader();
    uint32_t GetCount();
    // (0, 0) for a refused file or a record beyond the count.
    ShapeIndexEntry GetEntry(uint32_t record);

    // Writes the index file beside a freshly written main file: its path with
    // the extension "shx". -16 when the file cannot be made, -10 when the
    // main file is shorter than a header, else the write's status.
    static NStatus WriteIndex(const NFile& mainFile, const std::vector<ShapeIndexEntry>& entries);

    // Gives the mapping back; the next read maps the file again.
    virtual void WillClose();

private:
    const uint8_t* Map();

    NFile mFile;
    bool mHeaderRead = false;
    uint32_t mCount = 0;

    // Whole-file read-only mapping, opened on demand. The auto-closing file
    // base (idle close after a delay) is not on this branch yet; until then
    // the mapping stays open until WillClose or destruction.
    NFileMap mMap;
    const uint8_t* mBytes = nullptr;
    uint64_t mSize = 0;
};
