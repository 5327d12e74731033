// A spatial index over the records of a shapefile: a quadtree of record
// bounds, built from a shapefile or read from a file of its own ("SPat":
// integers big-endian, doubles little-endian), searched for the records
// whose bounds meet a rectangle.
//
// A file is parsed into memory with explicit big-endian reads; the mapping is
// never written. Every count is checked against the bytes that remain and the
// depth is capped, so a corrupt file is refused as a whole.
#pragma once

#include "CAutoCloseFile.h"
#include "NData.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NTypes.h"
#include "ShapeSpatialNode.h"

#include <array>
#include <cstdint>
#include <vector>

class CShapeFile;

inline constexpr uint32_t kShapeSpatialMagic = 0x53506174; // 'SPat'
inline constexpr uint32_t kShapeSpatialVersion = 1000;
inline constexpr uint32_t kShapeSpatialHeaderSize = 32;
// Nodes deeper than this split no further when building.
inline constexpr int32_t kShapeSpatialMaxBuildDepth = 29;
// Deepest node a file may hold (the builder never goes below 30).
inline constexpr int32_t kShapeSpatialMaxFileDepth = 64;

class CShapeSpatialFile : public CAutoCloseFile
{
public:
    using Rect = std::array<double, 4>; // minimum x, minimum y, maximum x, maximum y

    CShapeSpatialFile();
    ~CShapeSpatialFile() override;

    // Builds the tree over every record of the shapefile; the root's
    // rectangle is the shapefile's header bounds.
    void Build(CShapeFile& shapeFile);
    // Writes the tree: kNErrPermission when the file cannot be made, kNErrMalformed for a tree too
    // large for the format, else the write's status.
    NStatus Write(const NFile& destination);

    // Loads the tree from the file when none is loaded; false for a refused
    // file.
    bool Open();
    // The records whose bounds meet the rectangle (edges count), depth first.
    std::vector<uint32_t> Search(const Rect& rectangle);
    // A copy of the root; the empty node for a refused file.
    ShapeSpatialNode GetRoot();

    // The tree in file form, and the tree of file bytes: kNErrMalformed when they are
    // malformed (the node is then left empty).
    static NData Serialize(const ShapeSpatialNode& root);
    static NStatus Parse(const uint8_t* bytes, uint64_t size, ShapeSpatialNode& root);

    // Two rectangles meet unless one lies entirely to one side of the other.
    static bool Intersects(const Rect& a, const Rect& b);

protected:
    // Drops a loaded tree; the next search loads it again.
    void WillClose() override;

private:
    bool OpenLocked();

    NMutexLock mLock;
    ShapeSpatialNode mRoot;
    bool mLoaded = false; // the root came from the file
    bool mBuilt = false;  // the root came from Build
};
