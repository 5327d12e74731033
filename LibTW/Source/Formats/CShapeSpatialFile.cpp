/*
 * Keeps a quadtree over the record rectangles of a shapefile, so that a rectangle search can skip
 * whole regions. The tree comes either from Build, which reads the shapefile, or from a stored
 * file that is parsed when first needed; a built tree takes precedence over the file. Serialize
 * and Parse mirror each other and must change together. The lock guards the tree and the flags
 * that tell where it came from.
 */
#include "CShapeSpatialFile.h"

#include "CShapeFile.h"
#include "NFileUtilities.h"
#include "ShapeFileBytes.h"
#include "StLock.h"

#include <cstring>

using namespace ShapeFileBytes;

namespace
{
// Rectangle (32) and the two counts (8).
constexpr uint64_t kNodeFixedSize = 40;
// A record number (4) and its rectangle (32).
constexpr uint64_t kRecordSize = 36;
constexpr uint32_t kMaxChildren = 4;

bool Contains(const CShapeSpatialFile::Rect& outer, const CShapeSpatialFile::Rect& inner)
{
    return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
}

// Splits the records of one node among its four quadrants and recurses. A record moves down only
// if a quadrant holds its whole rectangle, so each record ends up in exactly one node. In a node
// of {0, 0, 8, 8}, {1, 1, 3, 3} goes to the first quadrant, while {3, 1, 5, 2} crosses x = 4 and
// stays.
void BuildNode(ShapeSpatialNode& node, int32_t depth, const std::vector<uint32_t>& records,
               const std::vector<CShapeSpatialFile::Rect>& bounds)
{
    const CShapeSpatialFile::Rect& r = node.rectangle;
    double midX = r[0] + (r[2] - r[0]) * 0.5;
    double midY = r[1] + (r[3] - r[1]) * 0.5;
    const CShapeSpatialFile::Rect quadrants[4] = {{r[0], r[1], midX, midY},
                                                  {midX, r[1], r[2], midY},
                                                  {r[0], midY, midX, r[3]},
                                                  {midX, midY, r[2], r[3]}};

    std::vector<uint32_t> inQuadrant[4];
    std::vector<CShapeSpatialFile::Rect> boundsInQuadrant[4];
    for (size_t i = 0; i < records.size(); i++)
    {
        int found = -1;
        // Quadrants share their edges and Contains accepts equality, so a point on the centre fits
        // all four; the first match wins and the record is not stored twice.
        for (int q = 0; q < 4 && found < 0; q++)
            if (Contains(quadrants[q], bounds[i]))
                found = q;
        if (found < 0)
        {
            node.records.push_back(records[i]);
            node.bounds.push_back(bounds[i]);
        }
        else
        {
            inQuadrant[found].push_back(records[i]);
            boundsInQuadrant[found].push_back(bounds[i]);
        }
    }
    for (int q = 0; q < 4; q++)
    {
        // One or two records are not worth a child and return to this node. The depth limit ends
        // the recursion for records with equal rectangles, which no split would ever separate.
        if (depth > kShapeSpatialMaxBuildDepth || inQuadrant[q].size() < 3)
        {
            node.records.insert(node.records.end(), inQuadrant[q].begin(), inQuadrant[q].end());
            node.bounds.insert(node.bounds.end(), boundsInQuadrant[q].begin(), boundsInQuadrant[q].end());
            inQuadrant[q].clear();
            boundsInQuadrant[q].clear();
        }
    }
    for (int q = 0; q < 4; q++)
    {
        if (inQuadrant[q].empty())
            continue;
        node.children.emplace_back();
        // The reference stays valid during the recursion, since that call adds only to the child's
        // own list.
        ShapeSpatialNode& child = node.children.back();
        child.rectangle = quadrants[q];
        BuildNode(child, depth + 1, inQuadrant[q], boundsInQuadrant[q]);
    }
}

void AppendRect(NData& data, const CShapeSpatialFile::Rect& r)
{
    for (double v : r)
        AppendLEDouble(data, v);
}

CShapeSpatialFile::Rect ReadRect(const uint8_t* p)
{
    return {ReadLEDouble(p), ReadLEDouble(p + 8), ReadLEDouble(p + 16), ReadLEDouble(p + 24)};
}

// Writes a node as rectangle, two counts, all record numbers, all record rectangles, then the
// children depth first. A leaf with 2 records takes 40 + 2 * 36 = 112 bytes. On false the data is
// left half written and must be dropped.
bool SerializeNode(const ShapeSpatialNode& node, NData& data)
{
    if (node.records.size() != node.bounds.size() || node.records.size() > 0x7FFFFFFF ||
        node.children.size() > kMaxChildren)
        return false;
    AppendRect(data, node.rectangle);
    AppendBE32(data, uint32_t(node.records.size()));
    AppendBE32(data, uint32_t(node.children.size()));
    for (uint32_t record : node.records)
        AppendBE32(data, record);
    for (const CShapeSpatialFile::Rect& b : node.bounds)
        AppendRect(data, b);
    for (const ShapeSpatialNode& child : node.children)
        if (!SerializeNode(child, data))
            return false;
    return true;
}

// Reads one node and its subtree from [at, end); every count is checked
// against the bytes left before anything is allocated.
bool ParseNode(const uint8_t* bytes, uint64_t end, uint64_t& at, int32_t depth, ShapeSpatialNode& node)
{
    // The subtraction cannot wrap because at never passes end: each advance below is covered by a
    // check made first.
    if (depth > kShapeSpatialMaxFileDepth || end - at < kNodeFixedSize)
        return false;
    node.rectangle = ReadRect(bytes + at);
    uint32_t n = ReadBE32(bytes + at + 32);
    uint32_t c = ReadBE32(bytes + at + 36);
    at += kNodeFixedSize;
    // Each child needs at least its fixed part, so 2 records and 1 child require 72 + 40 = 112
    // more bytes. The 64-bit products cannot overflow, and a false count is refused before the
    // resizes.
    if (c > kMaxChildren || uint64_t(n) * kRecordSize + uint64_t(c) * kNodeFixedSize > end - at)
        return false;
    node.records.resize(n);
    node.bounds.resize(n);
    for (uint32_t i = 0; i < n; i++, at += 4)
        node.records[i] = ReadBE32(bytes + at);
    for (uint32_t i = 0; i < n; i++, at += 32)
        node.bounds[i] = ReadRect(bytes + at);
    node.children.resize(c);
    // The shared position moves past a child's whole subtree, which leaves it at the start of the
    // next sibling.
    for (uint32_t i = 0; i < c; i++)
        if (!ParseNode(bytes, end, at, depth + 1, node.children[i]))
            return false;
    return true;
}

// Tests a node's own records without testing its rectangle first, so a record in the root is found
// even if it lies outside the root's rectangle. Results come in tree order, parents before
// children, not sorted by record number.
void SearchNode(const ShapeSpatialNode& node, const CShapeSpatialFile::Rect& rectangle,
                std::vector<uint32_t>& found)
{
    for (size_t i = 0; i < node.records.size() && i < node.bounds.size(); i++)
        if (CShapeSpatialFile::Intersects(node.bounds[i], rectangle))
            found.push_back(node.records[i]);
    for (const ShapeSpatialNode& child : node.children)
        if (CShapeSpatialFile::Intersects(child.rectangle, rectangle))
            SearchNode(child, rectangle, found);
}
} // namespace

CShapeSpatialFile::CShapeSpatialFile() { SetMapMode(kCAutoCloseMapWhole); }

CShapeSpatialFile::~CShapeSpatialFile() = default;

bool CShapeSpatialFile::Intersects(const Rect& a, const Rect& b)
{
    // Rectangles that only touch count as intersecting: {0, 0, 4, 4} and {4, 4, 8, 8} do.
    return !(a[2] < b[0] || b[2] < a[0] || a[3] < b[1] || b[3] < a[1]);
}

void CShapeSpatialFile::Build(CShapeFile& shapeFile)
{
    uint32_t count = shapeFile.GetCount();
    std::vector<uint32_t> records(count);
    std::vector<Rect> bounds(count);
    for (uint32_t i = 0; i < count; i++)
    {
        records[i] = i;
        bounds[i] = shapeFile.GetRecordBounds(i);
    }
    ShapeSpatialNode root;
    root.rectangle = shapeFile.GetBounds(false);
    BuildNode(root, 0, records, bounds);

    // The tree is built in a local without the lock and moved in whole, so a search meets either
    // the old tree or the new one. Clearing mLoaded keeps WillClose from discarding a tree that
    // did not come from the file.
    StLock lock(mLock);
    mRoot = std::move(root);
    mBuilt = true;
    mLoaded = false;
}

NData CShapeSpatialFile::Serialize(const ShapeSpatialNode& root)
{
    NData data;
    AppendBE32(data, kShapeSpatialMagic);
    AppendBE32(data, kShapeSpatialVersion);
    for (int i = 0; i < 6; i++)
        AppendBE32(data, 0); // the total size, patched below, then five zero words
    // The eight words written so far make 32 bytes, and Parse looks for the root at
    // kShapeSpatialHeaderSize, so the two must agree. The size has to fit its 32-bit field; empty
    // data reports failure to Write.
    if (!SerializeNode(root, data) || uint64_t(data.GetSize()) > 0xFFFFFFFFu)
        return NData();
    WriteBE32(data.GetMutableBytes(8), uint32_t(data.GetSize()));
    return data;
}

NStatus CShapeSpatialFile::Parse(const uint8_t* bytes, uint64_t size, ShapeSpatialNode& root)
{
    root.Clear();
    if (bytes == nullptr || size < kShapeSpatialHeaderSize)
        return kNErrMalformed;
    if (ReadBE32(bytes) != kShapeSpatialMagic || ReadBE32(bytes + 4) != kShapeSpatialVersion)
        return kNErrMalformed;
    uint64_t total = ReadBE32(bytes + 8);
    if (total < kShapeSpatialHeaderSize || total > size)
        return kNErrMalformed;
    uint64_t at = kShapeSpatialHeaderSize;
    // The stored total, not the file size, is the limit, so bytes after it are ignored.
    if (!ParseNode(bytes, total, at, 0, root))
    {
        root.Clear();
        return kNErrMalformed;
    }
    return kNoErr;
}

NStatus CShapeSpatialFile::Write(const NFile& destination)
{
    NData data;
    {
        StLock lock(mLock);
        // Takes the tree as it is in memory and loads nothing, so Build or Open comes first. The
        // lock is released before the slower file write.
        data = Serialize(mRoot);
    }
    if (data.IsEmpty())
        return kNErrMalformed;
    NStatus status = NFileUtilities::SetFileData(destination, data);
    if (status == kNoErr || status == kNErrDiskFull)
        return status;
    return kNErrPermission;
}

bool CShapeSpatialFile::OpenLocked()
{
    if (mBuilt || mLoaded)
        return true;
    int64_t size = GetFile().GetSize();
    // Both the mapping length and the stored total are 32-bit.
    if (size < int64_t(kShapeSpatialHeaderSize) || size > int64_t(0xFFFFFFFFu))
        return false;
    const uint8_t* bytes = Map(0, uint32_t(size));
    if (bytes == nullptr)
        return false;
    ShapeSpatialNode root;
    NStatus status = Parse(bytes, uint64_t(size), root);
    // Parse has copied everything into the nodes, so the view can go back at once. A failed parse
    // leaves mRoot untouched, and the next call tries again.
    Release(bytes);
    if (status != kNoErr)
        return false;
    mRoot = std::move(root);
    mLoaded = true;
    return true;
}

bool CShapeSpatialFile::Open()
{
    StLock lock(mLock);
    return OpenLocked();
}

std::vector<uint32_t> CShapeSpatialFile::Search(const Rect& rectangle)
{
    std::vector<uint32_t> found;
    StLock lock(mLock);
    if (!OpenLocked())
        return found;
    SearchNode(mRoot, rectangle, found);
    return found;
}

ShapeSpatialNode CShapeSpatialFile::GetRoot()
{
    StLock lock(mLock);
    if (!OpenLocked())
        return ShapeSpatialNode();
    // The copy is made under the lock, so a later close or Build does not affect the caller's
    // tree.
    return mRoot;
}

// Runs on the main thread when the idle mapping closes. A reader may hold the
// lock while it waits for the main thread (its timer calls go there), so the
// lock is only tried: a busy reader has just loaded the tree anyway.
void CShapeSpatialFile::WillClose()
{
    if (!mLock.Lock(0.0))
        return;
    // Only a tree read from the file is dropped, since OpenLocked can read it again.
    if (mLoaded)
    {
        mRoot.Clear();
        mLoaded = false;
    }
    mLock.Unlock();
}
