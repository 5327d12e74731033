// A compact, read-only store of point, line and polygon shapes with an R-tree
// over their bounds. Built once from shapes added in memory and written as a
// block file whose content starts with "geom"; read under a lock.
//
// Records are numbered in the order of the Add calls, and their geometry is
// stored in that same order, each record padded to an even length. Every
// count, offset and length read from a file is checked against the file's
// size before use; a file that fails a check reads as empty.
#pragma once

#include "CBlockFile.h"
#include "CGeometryEncoder.h"
#include "CRTree.h"
#include "NData.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NShape.h"
#include "NTimer.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t kCGeometryFileMagic = 0x67656F6D; // 'geom'
inline constexpr uint32_t kCGeometryFileVersion = 1;
inline constexpr uint32_t kCGeometryFileHeaderSize = 100;
inline constexpr uint32_t kCGeometryFileEntrySize = 10;
inline constexpr double kCGeometryFileUnloadDelay = 30.0;

inline constexpr uint8_t kCGeometryKindMixed = 0;
inline constexpr uint8_t kCGeometryKindPoint = 1;
inline constexpr uint8_t kCGeometryKindLine = 2;
inline constexpr uint8_t kCGeometryKindPolygon = 3;

class CGeometryFile
{
public:
    CGeometryFile();
    CGeometryFile(const CGeometryFile&) = delete;
    CGeometryFile& operator=(const CGeometryFile&) = delete;
    virtual ~CGeometryFile();

    // Building ------------------------------------------------------------
    void AddPoint(const NPoint64& point);
    void AddLine(const NShape64& shape);
    void AddPolygon(const NShape64& shape);
    // Writes every added shape, coordinates quantised at the given number of
    // decimal digits, then forgets them. Nothing is left at the destination
    // on failure.
    NStatus Build(const NFile& destination, int32_t precision);

    // Reading -------------------------------------------------------------
    void SetFile(const NFile& file);
    bool IsFile() const;

    uint32_t GetCount();
    NRectangle64 GetBounds();
    // 1 point, 2 line, 3 polygon; 0 for an unreadable file.
    uint8_t GetKind(uint32_t record);
    // The records whose padded bounds meet the rectangle (edges count).
    std::vector<uint32_t> Search(const NRectangle64& rectangle);
    NPoint64 GetPoint(uint32_t record);
    NShape64 GetLine(uint32_t record);
    NShape64 GetPolygon(uint32_t record);

    // True while the R-tree is in memory.
    bool IsTreeLoaded();

private:
    struct Header
    {
        uint32_t magic = 0;
        uint32_t version = 0;
        uint8_t precision = 0;
        uint8_t kind = 0;
        uint32_t count = 0;
        int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        uint32_t treeOffset = 0, treeSize = 0;
        uint32_t indexOffset = 0, indexSize = 0;
        uint32_t dataOffset = 0, dataSize = 0;
    };

    struct Entry
    {
        uint8_t kind = 0;
        uint8_t first = 0;
        uint32_t offset = 0; // in units of 2 bytes
        uint32_t length = 0; // in units of 2 bytes
    };

    // Where an added shape is kept: its kind and its place in that list.
    struct Added
    {
        uint8_t kind;
        uint32_t index;
    };

    bool ReadHeader();
    static bool ParseHeader(const uint8_t* bytes, uint64_t fileSize, Header& header);
    static void PutHeader(const Header& header, uint8_t* bytes);
    static void SetUpEncoder(CGeometryEncoder& encoder, const Header& header);
    static CRTree::Rect GetPaddedRect(const CGeometryEncoder& encoder, const NRectangle64& rectangle);
    bool ReadEntry(uint32_t record, Entry& entry);
    NData ReadRecord(uint32_t record);
    NShape64 GetShape(uint32_t record);
    NData EncodeAdded(size_t record) const;
    void ClearAdded();
    void OnUnloadTimer();

    NTimer mUnloadTimer;
    CBlockFile mFile;
    NMutexLock mLock;
    Header mHeader;
    CRTree mTree;
    bool mTreeLoaded = false;
    CGeometryEncoder mEncoder;
    std::vector<Added> mAdded;
    std::vector<NRectangle64> mBounds;
    std::vector<NPoint64> mPoints;
    std::vector<NShape64> mLines;
    std::vector<NShape64> mPolygons;
};
