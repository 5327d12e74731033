/*
 * Builds a geometry file from shapes added in memory, and answers searches and shape reads from
 * such a file. The Add methods fill parallel lists; Build quantises their bounds, makes the R-tree
 * and lays out header, tree, index and data in that order. After SetFile, the public methods that
 * need file content take mLock and pass through ReadHeader, which parses the header once and sets
 * up the encoder; the private read helpers expect the lock to be held. Search loads the tree on
 * demand and returns record numbers for the Get methods. Building and reading share mEncoder and
 * mHeader.
 */
#include "CGeometryFile.h"

#include "CDataBucket.h"
#include "NFileUtilities.h"
#include "StLock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Assembled byte by byte, so neither alignment nor the byte order of the machine matters: 01 02 00
// 00 gives 513.
uint32_t GetLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int64_t GetLE64(const uint8_t* p)
{
    uint64_t v = 0;
    // Starts at the most significant byte, p[7]; the shifts are done unsigned so that negative
    // values come back intact.
    for (int i = 7; i >= 0; i--)
        v = (v << 8) | p[i];
    return int64_t(v);
}

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

void PutLE64(uint8_t* p, int64_t value)
{
    uint64_t v = uint64_t(value);
    for (int i = 0; i < 8; i++)
        p[i] = uint8_t(v >> (8 * i));
}

// b - a and a + (b - a) / 2 without overflow, whatever the file holds.
double Span(const CGeometryEncoder& encoder, int64_t a, int64_t b)
{
    return double(__int128(b) - __int128(a)) * encoder.Dequantize(1);
}

// The 128-bit difference matters for bounds of opposite sign near the ends of the range. The
// division drops the fraction: Middle(-3, 4) is -3 + 7 / 2 = 0.
int64_t Middle(int64_t a, int64_t b) { return int64_t(__int128(a) + (__int128(b) - __int128(a)) / 2); }

NRectangle64 GetShapeBounds(const NShape64& shape)
{
    if (shape.points.empty())
        return NRectangle64();
    double minX = shape.points[0].x, maxX = minX, minY = shape.points[0].y, maxY = minY;
    for (const NPoint64& p : shape.points)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return NRectangle64(minX, minY, maxX - minX, maxY - minY);
}

NShape64 ToShape(const GeometryParts& parts)
{
    NShape64 shape;
    shape.points = parts.points;
    shape.loops = parts.parts;
    return shape;
}

GeometryParts ToParts(const NShape64& shape)
{
    GeometryParts parts;
    parts.points = shape.points;
    parts.parts = shape.loops;
    return parts;
}
} // namespace

CGeometryFile::CGeometryFile() = default;

// The timer's callback captures this, so the timer has to go before the members do.
CGeometryFile::~CGeometryFile() { mUnloadTimer.RemoveTimer(); }

// Building ------------------------------------------------------------------

void CGeometryFile::AddPoint(const NPoint64& point)
{
    // The index is the size of the list before the push, so this line must come before the shape
    // is stored. Adding point, line, point gives the indexes 0, 0, 1. mAdded and mBounds grow
    // together, and their common position is the record number.
    mAdded.push_back(Added{kCGeometryKindPoint, uint32_t(mPoints.size())});
    mBounds.emplace_back(point.x, point.y, 0.0, 0.0);
    mPoints.push_back(point);
}

void CGeometryFile::AddLine(const NShape64& shape)
{
    mAdded.push_back(Added{kCGeometryKindLine, uint32_t(mLines.size())});
    mBounds.push_back(GetShapeBounds(shape));
    mLines.push_back(shape);
}

void CGeometryFile::AddPolygon(const NShape64& shape)
{
    mAdded.push_back(Added{kCGeometryKindPolygon, uint32_t(mPolygons.size())});
    mBounds.push_back(GetShapeBounds(shape));
    mPolygons.push_back(shape);
}

void CGeometryFile::ClearAdded()
{
    // Build has set mEncoder to the new file's precision and origin. Dropping the cached header
    // makes the next read parse it again and set the encoder up for the attached file.
    mHeader = Header();
    mAdded.clear();
    mBounds.clear();
    mPoints.clear();
    mLines.clear();
    mPolygons.clear();
}

// Build calls this twice for each record, first for the sizes and then for the bytes. Both calls
// must give the same encoding, so the encoder's settings must not change between the two passes.
NData CGeometryFile::EncodeAdded(size_t record) const
{
    const Added& added = mAdded[record];
    switch (added.kind)
    {
    case kCGeometryKindPoint:
        return mEncoder.EncodePoint(mPoints[added.index]);
    case kCGeometryKindLine:
        return mEncoder.EncodeParts(ToParts(mLines[added.index]));
    default:
        return mEncoder.EncodeParts(ToParts(mPolygons[added.index]));
    }
}

NStatus CGeometryFile::Build(const NFile& destination, int32_t precision)
{
    // The count limit keeps the index, 10 bytes a record, within a 32-bit size: at most 429496729
    // records.
    if (precision < 0 || precision > 18 || mAdded.size() > 0xFFFFFFFFu / kCGeometryFileEntrySize)
        return kNErrParam;

    // Header and encoder from the bounds of every shape.
    Header header;
    header.magic = kCGeometryFileMagic;
    header.version = kCGeometryFileVersion;
    header.precision = uint8_t(precision);
    header.count = uint32_t(mAdded.size());
    // Counts the kinds in use. Both several kinds and no shapes at all give the mixed kind, and
    // only a single kind is recorded as such.
    int kinds = int(!mPoints.empty()) + int(!mLines.empty()) + int(!mPolygons.empty());
    header.kind = kinds != 1         ? kCGeometryKindMixed
                  : !mPoints.empty() ? kCGeometryKindPoint
                  : !mLines.empty()  ? kCGeometryKindLine
                                     : kCGeometryKindPolygon;
    // The precision is needed before any bounds are quantised; the origin can follow only in
    // SetUpEncoder, because it is the middle of the bounds gathered here.
    mEncoder.SetFormatVersion(1);
    mEncoder.SetPrecision(precision);
    std::vector<CRTree::Rect> rects(mAdded.size());
    for (size_t i = 0; i < mAdded.size(); i++)
    {
        rects[i] = GetPaddedRect(mEncoder, mBounds[i]);
        const CRTree::Rect& r = rects[i];
        if (i == 0)
        {
            // The first rectangle seeds the bounds. Without this the zeros of a fresh Header would
            // take part, and shapes lying between 100 and 200 would get a minimum of 0.
            header.minX = r.m_min[0];
            header.minY = r.m_min[1];
            header.maxX = r.m_max[0];
            header.maxY = r.m_max[1];
        }
        header.minX = std::min(header.minX, r.m_min[0]);
        header.minY = std::min(header.minY, r.m_min[1]);
        header.maxX = std::max(header.maxX, r.m_max[0]);
        header.maxY = std::max(header.maxY, r.m_max[1]);
    }
    SetUpEncoder(mEncoder, header);

    // The R-tree over the padded rectangles, by record number.
    CRTree tree;
    for (size_t i = 0; i < rects.size(); i++)
        tree.Insert(uint32_t(i), rects[i]);
    NData treeData = tree.Save();

    // Index entries: one pass over the encodings gives their places, so the
    // header can be written before the data. Each record's stored part is
    // padded to an even length, so offsets and lengths in units of 2 bytes
    // are exact.
    std::vector<uint8_t> index(mAdded.size() * kCGeometryFileEntrySize, 0);
    uint64_t dataSize = 0;
    for (size_t i = 0; i < mAdded.size(); i++)
    {
        NData encoded = EncodeAdded(i);
        // The first byte of an encoding is kept in the index entry and only the rest goes to the
        // data part. An encoding of 6 bytes leaves 5, is padded to 6 and gets the length 3; the
        // next record then starts 3 units further on.
        uint64_t rest = encoded.GetSize() > 0 ? uint64_t(encoded.GetSize()) - 1 : 0;
        uint64_t stored = rest + (rest & 1);
        if ((dataSize + stored) / 2 > 0xFFFFFFFFu)
            return kNErrParam;
        // An entry is the kind, the first byte, the offset in bytes 2 to 5 and the length in bytes
        // 6 to 9, as ReadEntry takes it apart.
        uint8_t* entry = index.data() + i * kCGeometryFileEntrySize;
        entry[0] = mAdded[i].kind;
        entry[1] = encoded.GetSize() > 0 ? *encoded.GetBytes(0) : 0;
        PutLE32(entry + 2, uint32_t(dataSize / 2));
        PutLE32(entry + 6, uint32_t(stored / 2));
        dataSize += stored;
    }
    // Summed in 64 bits and checked before the casts below, so that no offset or size in the
    // header is cut short.
    uint64_t total = kCGeometryFileHeaderSize + uint64_t(treeData.GetSize()) + index.size() + dataSize;
    if (total > 0xFFFFFFFFu)
        return kNErrParam;
    header.treeOffset = kCGeometryFileHeaderSize;
    header.treeSize = uint32_t(treeData.GetSize());
    header.indexOffset = header.treeOffset + header.treeSize;
    header.indexSize = uint32_t(index.size());
    header.dataOffset = header.indexOffset + header.indexSize;
    header.dataSize = uint32_t(dataSize);

    // The content in one bucket (it moves to a private spill file when large).
    uint8_t headerBytes[kCGeometryFileHeaderSize];
    PutHeader(header, headerBytes);
    CDataBucket content;
    NStatus status = content.Append(kCGeometryFileHeaderSize, headerBytes);
    status |= content.AppendData(treeData);
    if (!index.empty())
        status |= content.Append(int64_t(index.size()), index.data());
    const uint8_t zero = 0;
    for (size_t i = 0; i < mAdded.size() && status == kNoErr; i++)
    {
        // Must repeat the layout of the first pass exactly: skip the first byte, then add one zero
        // after an odd remainder. An encoding of one byte or none adds nothing, matching its
        // stored length of 0.
        NData encoded = EncodeAdded(i);
        if (encoded.GetSize() > 1)
        {
            status |= content.Append(encoded.GetSize() - 1, encoded.GetBytes(1));
            if (((encoded.GetSize() - 1) & 1) != 0)
                status |= content.Append(1, &zero);
        }
    }
    // Both passes are over, so the shapes can go. From here on they are forgotten even when
    // writing the file fails, while the parameter errors above leave them in place.
    ClearAdded();
    if (status != kNoErr)
        return status;

    // The temporary file is made exclusively in the private temporary folder.
    NFile temporary = NFileUtilities::GetTemporaryFile("Geometry.tmp");
    if (!temporary.IsValid())
        return kNErrPermission;

    status = content.CopyTo(temporary);
    content.Clear();
    if (status == kNoErr)
    {
        CBlockFile writer;
        status = writer.Write(temporary, destination);
    }
    temporary.Delete();
    if (status != kNoErr && destination.Exists())
        NFile(destination).Delete();
    return status;
}

// Reading -------------------------------------------------------------------

void CGeometryFile::SetFile(const NFile& file)
{
    {
        // The header and the tree belong to the former file. They are dropped in the same locked
        // step as the change of file, so no reader can combine them with the new one.
        StLock lock(mLock);
        mFile.SetFile(file);
        mHeader = Header();
        mTree.RemoveAll();
        mTreeLoaded = false;
    }
    // Done outside the lock for the same reason as in Search: the unload callback takes mLock.
    mUnloadTimer.RemoveTimer();
}

bool CGeometryFile::IsFile() const { return mFile.IsFile(); }

// Reads the fields at the places where PutHeader puts them; bytes must hold a whole header. The
// output may be partly filled when the result is false, so ReadHeader parses into a local and
// keeps it only on success.
bool CGeometryFile::ParseHeader(const uint8_t* bytes, uint64_t fileSize, Header& header)
{
    // Only the magic is stored big-endian.
    header.magic =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    if (header.magic != kCGeometryFileMagic)
        return false;
    header.version = GetLE32(bytes + 4);
    header.precision = bytes[10];
    header.kind = bytes[11];
    header.count = GetLE32(bytes + 12);
    header.minX = GetLE64(bytes + 16);
    header.maxX = GetLE64(bytes + 24);
    header.minY = GetLE64(bytes + 32);
    header.maxY = GetLE64(bytes + 40);
    header.treeOffset = GetLE32(bytes + 48);
    header.treeSize = GetLE32(bytes + 52);
    header.indexOffset = GetLE32(bytes + 56);
    header.indexSize = GetLE32(bytes + 60);
    header.dataOffset = GetLE32(bytes + 64);
    header.dataSize = GetLE32(bytes + 68);

    // Every part must lie inside the file, and the index must hold an entry
    // for every shape.
    auto inside = [&](uint32_t offset, uint32_t size)
    { return offset >= kCGeometryFileHeaderSize && uint64_t(offset) + size <= fileSize; };
    // The product is taken in 64 bits: a count of 429496730 needs 4294967300 bytes of index, which
    // would wrap to 4 in 32 bits and pass. The limit on the tree size lets Search hand it on as an
    // NIndex.
    return inside(header.treeOffset, header.treeSize) && inside(header.indexOffset, header.indexSize) &&
           inside(header.dataOffset, header.dataSize) &&
           uint64_t(header.count) * kCGeometryFileEntrySize <= header.indexSize &&
           header.treeSize <= 0x7FFFFFFF;
}

void CGeometryFile::PutHeader(const Header& header, uint8_t* bytes)
{
    // Bytes 8 and 9 and those from 72 on have no field, and clearing the block first makes them
    // zero.
    memset(bytes, 0, kCGeometryFileHeaderSize);
    bytes[0] = uint8_t(header.magic >> 24);
    bytes[1] = uint8_t(header.magic >> 16);
    bytes[2] = uint8_t(header.magic >> 8);
    bytes[3] = uint8_t(header.magic);
    PutLE32(bytes + 4, header.version);
    bytes[10] = header.precision;
    bytes[11] = header.kind;
    PutLE32(bytes + 12, header.count);
    PutLE64(bytes + 16, header.minX);
    PutLE64(bytes + 24, header.maxX);
    PutLE64(bytes + 32, header.minY);
    PutLE64(bytes + 40, header.maxY);
    PutLE32(bytes + 48, header.treeOffset);
    PutLE32(bytes + 52, header.treeSize);
    PutLE32(bytes + 56, header.indexOffset);
    PutLE32(bytes + 60, header.indexSize);
    PutLE32(bytes + 64, header.dataOffset);
    PutLE32(bytes + 68, header.dataSize);
}

// The origin is not stored in the file. Writer and reader both derive it from the header's bounds,
// so changing this formula would shift the shapes of existing files. The precision comes first
// because Dequantize depends on it: with 2 digits, bounds of 100 and 300 have the middle 200,
// which is 2.0.
void CGeometryFile::SetUpEncoder(CGeometryEncoder& encoder, const Header& header)
{
    encoder.SetFormatVersion(1);
    encoder.SetPrecision(header.precision);
    encoder.SetOrigin(NPoint64(encoder.Dequantize(Middle(header.minX, header.maxX)),
                               encoder.Dequantize(Middle(header.minY, header.maxY))));
}

CRTree::Rect CGeometryFile::GetPaddedRect(const CGeometryEncoder& encoder, const NRectangle64& r)
{
    // Held one step inside the 64-bit range, so the padding cannot overflow.
    auto q = [&](double v) { return std::clamp<int64_t>(encoder.Quantize(v), INT64_MIN + 2, INT64_MAX - 1); };
    // One step is added on every side to cover rounding, so even a point gets a rectangle with an
    // extent. With 1 digit, 1.0 to 2.0 becomes 10 to 20 and then 9 to 21.
    CRTree::Rect rect;
    rect.m_min[0] = q(r.origin.x) - 1;
    rect.m_max[0] = q(r.origin.x + r.size.width) + 1;
    rect.m_min[1] = q(r.origin.y) - 1;
    rect.m_max[1] = q(r.origin.y + r.size.height) + 1;
    return rect;
}

// Call with mLock held. The magic doubles as the mark that the header is cached. A failed read
// leaves mHeader empty, so the next call tries the file again.
bool CGeometryFile::ReadHeader()
{
    if (mHeader.magic == kCGeometryFileMagic)
        return true;
    uint64_t size = mFile.GetSize();
    uint8_t bytes[kCGeometryFileHeaderSize];
    Header header;
    if (size < kCGeometryFileHeaderSize || !mFile.Read(0, kCGeometryFileHeaderSize, bytes) ||
        !ParseHeader(bytes, size, header))
        return false;
    mHeader = header;
    SetUpEncoder(mEncoder, mHeader);
    return true;
}

uint32_t CGeometryFile::GetCount()
{
    StLock lock(mLock);
    return ReadHeader() ? mHeader.count : 0;
}

NRectangle64 CGeometryFile::GetBounds()
{
    StLock lock(mLock);
    if (!ReadHeader())
        return NRectangle64();
    // These bounds include the padding step on each side, so they are slightly larger than the
    // shapes themselves.
    return NRectangle64(mEncoder.Dequantize(mHeader.minX), mEncoder.Dequantize(mHeader.minY),
                        Span(mEncoder, mHeader.minX, mHeader.maxX),
                        Span(mEncoder, mHeader.minY, mHeader.maxY));
}

bool CGeometryFile::ReadEntry(uint32_t record, Entry& entry)
{
    // This also refuses everything while no header is cached, since the count is then 0.
    if (record >= mHeader.count)
        return false;
    uint8_t bytes[kCGeometryFileEntrySize];
    if (!mFile.Read(uint64_t(mHeader.indexOffset) + uint64_t(record) * kCGeometryFileEntrySize,
                    kCGeometryFileEntrySize, bytes))
        return false;
    entry.kind = bytes[0];
    entry.first = bytes[1];
    entry.offset = GetLE32(bytes + 2);
    entry.length = GetLE32(bytes + 6);
    return true;
}

uint8_t CGeometryFile::GetKind(uint32_t record)
{
    StLock lock(mLock);
    if (!ReadHeader())
        return 0;
    // A file of one kind answers from the header without touching the index. In a mixed file, 0
    // also stands for a record that is out of range.
    if (mHeader.kind != kCGeometryKindMixed)
        return mHeader.kind;
    Entry entry;
    return ReadEntry(record, entry) ? entry.kind : 0;
}

// Puts an encoding together again from the byte in the index entry and the bytes in the data part.
// Offset 3 and length 3 mean data bytes 6 to 11 and a result of 7 bytes, which may end in the
// padding zero. A record that can be read gives at least one byte, so empty data means failure.
NData CGeometryFile::ReadRecord(uint32_t record)
{
    Entry entry;
    if (!ReadHeader() || !ReadEntry(record, entry))
        return NData();
    uint64_t offset = uint64_t(entry.offset) * 2;
    uint64_t length = uint64_t(entry.length) * 2;
    // The offset is tested first, so the subtraction after it cannot wrap below zero.
    if (offset > mHeader.dataSize || length > mHeader.dataSize - offset || length + 1 > 0x7FFFFFFF)
        return NData();
    NData data;
    data.SetSize(NIndex(length + 1));
    uint8_t* bytes = data.GetMutableBytes(0);
    bytes[0] = entry.first;
    if (length > 0 && !mFile.Read(mHeader.dataOffset + offset, uint32_t(length), bytes + 1))
        return NData();
    return data;
}

NPoint64 CGeometryFile::GetPoint(uint32_t record)
{
    StLock lock(mLock);
    NData data = ReadRecord(record);
    return data.IsEmpty() ? NPoint64() : mEncoder.DecodePoint(data);
}

// The record's kind is not consulted: lines and polygons share one encoding, so GetLine and
// GetPolygon return the same shape for the same record.
NShape64 CGeometryFile::GetShape(uint32_t record)
{
    StLock lock(mLock);
    NData data = ReadRecord(record);
    GeometryParts parts;
    if (data.IsEmpty() || mEncoder.DecodeParts(data, parts) != kNoErr)
        return NShape64();
    return ToShape(parts);
}

NShape64 CGeometryFile::GetLine(uint32_t record) { return GetShape(record); }

NShape64 CGeometryFile::GetPolygon(uint32_t record) { return GetShape(record); }

// The timer is added and reset outside the lock: timer changes go through the
// main thread, whose unload callback takes this lock.
std::vector<uint32_t> CGeometryFile::Search(const NRectangle64& rectangle)
{
    std::vector<uint32_t> found;
    {
        StLock lock(mLock);
        if (!ReadHeader())
            return found;
        // The tree is read only when a search needs it. If reading fails, mTreeLoaded stays false
        // and the next search tries again.
        if (!mTreeLoaded)
        {
            std::vector<uint8_t> bytes(mHeader.treeSize);
            if (bytes.empty() || !mFile.Read(mHeader.treeOffset, mHeader.treeSize, bytes.data()) ||
                mTree.Load(NIndex(bytes.size()), bytes.data()) != kNoErr)
                return found;
            mTreeLoaded = true;
        }
        CRTree::Rect rect = GetPaddedRect(mEncoder, NRectangle64(rectangle.GetMinX(), rectangle.GetMinY(),
                                                                 rectangle.GetMaxX() - rectangle.GetMinX(),
                                                                 rectangle.GetMaxY() - rectangle.GetMinY()));
        // The query is padded just as the stored bounds are, so a shape up to two steps away is
        // also found: a maximum of 20 becomes 21, and so does a query minimum of 22. Callers that
        // need an exact answer must test the geometry.
        found = mTree.Search(rect);
    }
    // A tree loaded again after the timer went has no timer yet.
    if (!mUnloadTimer.IsActive())
        mUnloadTimer.AddTimer([this](NTimerState) { OnUnloadTimer(); }, kCGeometryFileUnloadDelay,
                              kCGeometryFileUnloadDelay);
    else
        mUnloadTimer.ResetTimer(kCGeometryFileUnloadDelay);
    // Every search that gets this far has put the unloading off by another 30 seconds.
    return found;
}

void CGeometryFile::OnUnloadTimer()
{
    {
        // Only the tree is released. The header and the encoder stay valid, so the next search has
        // just the tree to read again.
        StLock lock(mLock);
        mTree.RemoveAll();
        mTreeLoaded = false;
    }
    mUnloadTimer.RemoveTimer();
}

bool CGeometryFile::IsTreeLoaded()
{
    StLock lock(mLock);
    return mTreeLoaded;
}
