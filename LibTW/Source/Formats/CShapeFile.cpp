#include "CShapeFile.h"

#include "NByteSwap.h"
#include "NData.h"
#include "NDataCipher.h"
#include "NFileUtilities.h"
#include "NPreferences.h"
#include "ShapeFileBytes.h"
#include "StLock.h"

#include <algorithm>
#include <cmath>

using namespace ShapeFileBytes;

namespace
{
constexpr uint32_t kHeaderSize = 100;
constexpr uint32_t kRecordHeaderSize = 8;
constexpr uint32_t kProtectedSize = 96;
constexpr uint32_t kFileCode = 9994;
constexpr uint32_t kVersion = 1000;
constexpr double kDegreesLimit = 1000.0;

int32_t Family(int32_t type)
{
    switch (type)
    {
    case kShapePolyLine:
    case kShapePolyLineZ:
    case kShapePolyLineM:
        return kShapePolyLine;
    case kShapePolygon:
    case kShapePolygonZ:
    case kShapePolygonM:
        return kShapePolygon;
    case kShapeMultiPoint:
    case kShapeMultiPointZ:
    case kShapeMultiPointM:
        return kShapeMultiPoint;
    case kShapePoint:
    case kShapePointZ:
    case kShapePointM:
        return kShapePoint;
    default:
        return type;
    }
}

bool HasZ(int32_t type)
{
    return type == kShapePointZ || type == kShapePolyLineZ || type == kShapePolygonZ ||
           type == kShapeMultiPointZ || type == kShapeMultiPatch;
}

bool HasM(int32_t type)
{
    return type == kShapePointM || type == kShapePolyLineM || type == kShapePolygonM ||
           type == kShapeMultiPointM;
}

// Reads a range and n values after it, when they fit; false when they do not.
bool ReadMeasures(const uint8_t* content, uint64_t length, uint64_t& at, uint32_t count, double range[2],
                  std::vector<double>& values)
{
    uint64_t need = 16 + uint64_t(count) * 8;
    if (at + need > length)
        return false;
    range[0] = ReadLEDouble(content + at);
    range[1] = ReadLEDouble(content + at + 8);
    at += 16;
    values.resize(count);
    for (uint32_t i = 0; i < count; i++, at += 8)
        values[i] = ReadLEDouble(content + at);
    return true;
}

void AppendHeader(NData& data, int32_t type, double minX, double minY, double maxX, double maxY)
{
    AppendBE32(data, kFileCode);
    for (int i = 0; i < 6; i++)
        AppendBE32(data, 0); // the sixth is the file length, patched at the end
    AppendLE32(data, kVersion);
    AppendLE32(data, uint32_t(type));
    AppendLEDouble(data, minX);
    AppendLEDouble(data, minY);
    AppendLEDouble(data, maxX);
    AppendLEDouble(data, maxY);
    for (int i = 0; i < 4; i++)
        AppendLEDouble(data, 0.0);
}

NStatus SaveFile(const NFile& file, const NData& data)
{
    NStatus status = NFileUtilities::SetFileData(file, data);
    if (status == kNoErr || status == kNErrDiskFull)
        return status;
    return kNErrPermission;
}

ShapeBounds GetShapeBounds(const NShape64& shape)
{
    if (shape.points.empty())
        return {0.0, 0.0, 0.0, 0.0};
    ShapeBounds b = {shape.points[0].x, shape.points[0].y, shape.points[0].x, shape.points[0].y};
    for (const NPoint64& p : shape.points)
    {
        b[0] = std::min(b[0], p.x);
        b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::max(b[3], p.y);
    }
    return b;
}

void Unite(ShapeBounds& a, const ShapeBounds& b)
{
    a[0] = std::min(a[0], b[0]);
    a[1] = std::min(a[1], b[1]);
    a[2] = std::max(a[2], b[2]);
    a[3] = std::max(a[3], b[3]);
}
} // namespace

CShapeFile::CShapeFile() : mKey(GetDefaultKey()) { SetMapMode(kCAutoCloseMapWhole); }

CShapeFile::~CShapeFile()
{
    StLock lock(mLock);
    for (auto& [record, view] : mViews)
        delete view;
    mViews.clear();
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
}

// The key of protected headers is the "ShapefileKey" setting. It is supplied
// with the installed map data and never built into the program, so without the
// setting protected headers are refused.
NString CShapeFile::GetDefaultKey()
{
    NPreferences* preferences = NPreferences::Get();
    return preferences->HasValue(kShapefileKeySetting) ? preferences->GetValueString(kShapefileKeySetting)
                                                       : NString();
}

void CShapeFile::SetKey(const NString& key)
{
    StLock lock(mLock);
    mKey = key;
}

void CShapeFile::SetFile(const NFile& file)
{
    StLock lock(mLock);
    for (auto& [record, view] : mViews)
        delete view;
    mViews.clear();
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
    Close();
    CAutoCloseFile::SetFile(file);
    mSize = 0;
    mIndex.SetFile(NFile());
    mRecords.clear();
    mShapeType = -1;
    mBounds = {0.0, 0.0, 0.0, 0.0};
}

bool CShapeFile::ReadHeader()
{
    StLock lock(mLock);
    return ReadHeaderLocked();
}

bool CShapeFile::ReadHeaderLocked()
{
    if (mShapeType != -1)
        return true;
    int64_t fileSize = GetFile().GetSize();
    if (fileSize < int64_t(kHeaderSize) || fileSize > int64_t(0xFFFFFFFFu))
        return false;
    const uint8_t* bytes = Map(0, uint32_t(fileSize));
    if (bytes == nullptr)
        return false;
    // The mapping is given back whatever the outcome, then closed: later
    // reads map it on demand.
    struct StGiveBack
    {
        CShapeFile& file;
        const uint8_t* bytes;
        ~StGiveBack()
        {
            file.Release(bytes);
            file.Close();
        }
    } giveBack{*this, bytes};
    mSize = uint64_t(fileSize);

    // The header is read from a copy: the mapping is never written.
    uint8_t header[kHeaderSize];
    memcpy(header, bytes, kHeaderSize);
    if (ReadBE32(header) != kFileCode)
    {
        if (mKey.IsEmpty())
            return false;
        NByteSwap::SwapBlock(kProtectedSize / 4, 4, header);
        NDataCipher cipher;
        cipher.SetKey(mKey.GetData(kNStringEncodingUTF8));
        NData plain = cipher.Decrypt(NData(kProtectedSize, header), kNCipherBlowfish);
        if (plain.GetSize() != kProtectedSize)
            return false;
        memcpy(header, plain.GetBytes(0), kProtectedSize);
        NByteSwap::SwapBlock(kProtectedSize / 4, 4, header);
    }
    if (ReadBE32(header) != kFileCode || ReadLE32(header + 28) != kVersion)
        return false;

    int32_t type = int32_t(ReadLE32(header + 32));
    double minX = ReadLEDouble(header + 36), minY = ReadLEDouble(header + 44);
    double maxX = ReadLEDouble(header + 52), maxY = ReadLEDouble(header + 60);
    mBounds = {std::min(minX, maxX), std::min(minY, maxY), std::max(minX, maxX), std::max(minY, maxY)};

    NFile index(GetFile());
    index.SetExtension("shx", false);
    mIndex.SetFile(index.IsFile() ? index : NFile());
    mRecords.clear();
    if (mIndex.GetCount() == 0)
    {
        // Walk the records, never past the file's real end nor its stated
        // length; a record too short for its type word ends the walk.
        uint64_t end = std::min<uint64_t>(mSize, uint64_t(ReadBE32(header + 24)) * 2);
        uint64_t offset = kHeaderSize;
        while (offset + kRecordHeaderSize <= end)
        {
            uint64_t content = uint64_t(ReadBE32(bytes + offset + 4)) * 2;
            uint64_t length = kRecordHeaderSize + content;
            if (content < 4 || offset + length > end)
                break;
            mRecords.push_back(Location{offset, length});
            offset += length;
        }
    }
    mShapeType = type;
    return true;
}

uint32_t CShapeFile::GetCountLocked()
{
    if (!ReadHeaderLocked())
        return 0;
    return mRecords.empty() ? mIndex.GetCount() : uint32_t(mRecords.size());
}

uint32_t CShapeFile::GetCount()
{
    StLock lock(mLock);
    return GetCountLocked();
}

int32_t CShapeFile::GetShapeType(uint32_t)
{
    StLock lock(mLock);
    return ReadHeaderLocked() ? mShapeType : -1;
}

const uint8_t* CShapeFile::MapContent(uint32_t record, uint64_t& length)
{
    length = 0;
    if (record >= GetCountLocked())
        return nullptr;
    uint64_t offset;
    uint64_t content;
    if (!mRecords.empty())
    {
        offset = mRecords[record].offset;
        content = mRecords[record].length - kRecordHeaderSize;
    }
    else
    {
        ShapeIndexEntry entry = mIndex.GetEntry(record);
        offset = uint64_t(entry.offset) * 2;
        content = uint64_t(entry.length) * 2;
    }
    if (offset < kHeaderSize || content < 4 || offset + kRecordHeaderSize + content > mSize)
        return nullptr;
    if (mWhole == nullptr)
        mWhole = Map(0, uint32_t(mSize));
    if (mWhole == nullptr)
        return nullptr;
    length = content;
    return mWhole + offset + kRecordHeaderSize;
}

ShapeBounds CShapeFile::GetRecordBoundsLocked(uint32_t record)
{
    ShapeBounds none = {0.0, 0.0, 0.0, 0.0};
    uint64_t length = 0;
    const uint8_t* content = MapContent(record, length);
    if (content == nullptr)
        return none;
    int32_t type = int32_t(ReadLE32(content));
    ShapeBounds b = none;
    bool known = false;
    if (Family(type) == kShapePoint)
    {
        if (length >= 20)
        {
            double x = ReadLEDouble(content + 4), y = ReadLEDouble(content + 12);
            b = {x, y, x, y};
            known = true;
        }
    }
    else if (Family(type) == kShapePolyLine || Family(type) == kShapePolygon ||
             Family(type) == kShapeMultiPoint || type == kShapeMultiPatch)
    {
        if (length >= 36)
        {
            for (int i = 0; i < 4; i++)
                b[size_t(i)] = ReadLEDouble(content + 4 + 8 * i);
            known = true;
        }
    }
    if (!known)
        return none;
    for (double v : b)
        if (!(std::fabs(v) < kDegreesLimit))
            return none;
    return b;
}

ShapeBounds CShapeFile::GetRecordBounds(uint32_t record)
{
    StLock lock(mLock);
    return GetRecordBoundsLocked(record);
}

ShapeBounds CShapeFile::GetBounds(bool computed)
{
    StLock lock(mLock);
    if (!ReadHeaderLocked())
        return {0.0, 0.0, 0.0, 0.0};
    if (!computed)
        return mBounds;
    uint32_t count = GetCountLocked();
    if (count == 0)
        return {0.0, 0.0, 0.0, 0.0};
    ShapeBounds result = GetRecordBoundsLocked(0);
    for (uint32_t i = 1; i < count; i++)
        Unite(result, GetRecordBoundsLocked(i));
    return result;
}

bool CShapeFile::Decode(const uint8_t* content, uint64_t length, int32_t type, ShapeRecordView& view)
{
    if (length < 4 || int32_t(ReadLE32(content)) != type)
        return false;
    view.type = type;
    int32_t family = Family(type);

    if (type == kShapeNull)
        return true;

    if (family == kShapePoint)
    {
        uint64_t need = type == kShapePointZ ? 28 : type == kShapePointM ? 28 : 20;
        if (length < need)
            return false;
        view.points.emplace_back(ReadLEDouble(content + 4), ReadLEDouble(content + 12));
        if (type == kShapePointZ)
        {
            view.z.push_back(ReadLEDouble(content + 20));
            if (length >= 36)
                view.m.push_back(ReadLEDouble(content + 28));
        }
        else if (type == kShapePointM)
            view.m.push_back(ReadLEDouble(content + 20));
        return true;
    }

    if (family != kShapeMultiPoint && family != kShapePolyLine && family != kShapePolygon &&
        type != kShapeMultiPatch)
        return false;

    uint64_t at = 4;
    if (length < at + 32)
        return false;
    for (int i = 0; i < 4; i++)
        view.box[i] = ReadLEDouble(content + 4 + 8 * i);
    at += 32;

    uint32_t partCount = 0;
    uint32_t pointCount = 0;
    if (family == kShapeMultiPoint)
    {
        if (length < at + 4)
            return false;
        pointCount = ReadLE32(content + at);
        at += 4;
    }
    else
    {
        if (length < at + 8)
            return false;
        partCount = ReadLE32(content + at);
        pointCount = ReadLE32(content + at + 4);
        at += 8;
    }
    // Counts are checked against the record's length before anything is
    // allocated (the 64-bit products cannot overflow).
    uint64_t partBytes = uint64_t(partCount) * (type == kShapeMultiPatch ? 8 : 4);
    if (partCount > 0x7FFFFFFF || pointCount > 0x7FFFFFFF ||
        at + partBytes + uint64_t(pointCount) * 16 > length)
        return false;

    view.parts.resize(partCount);
    for (uint32_t i = 0; i < partCount; i++, at += 4)
    {
        int32_t start = int32_t(ReadLE32(content + at));
        if (start < 0 || uint32_t(start) >= pointCount)
            return false;
        view.parts[i] = start;
    }
    if (type == kShapeMultiPatch)
    {
        view.partTypes.resize(partCount);
        for (uint32_t i = 0; i < partCount; i++, at += 4)
            view.partTypes[i] = int32_t(ReadLE32(content + at));
    }
    view.points.resize(pointCount);
    for (uint32_t i = 0; i < pointCount; i++, at += 16)
        view.points[i] = NPoint64(ReadLEDouble(content + at), ReadLEDouble(content + at + 8));

    if (HasZ(type))
    {
        if (!ReadMeasures(content, length, at, pointCount, view.zRange, view.z))
            return false;
        ReadMeasures(content, length, at, pointCount, view.mRange, view.m); // optional
    }
    else if (HasM(type))
        ReadMeasures(content, length, at, pointCount, view.mRange, view.m); // optional

    // An empty line or polygon stands as one part of points at the origin.
    if ((family == kShapePolyLine || family == kShapePolygon) && (partCount == 0 || pointCount == 0))
    {
        size_t points = family == kShapePolyLine ? 2 : 3;
        view.parts.assign(1, 0);
        view.points.assign(points, NPoint64(0.0, 0.0));
        if (HasZ(type))
            view.z.assign(points, 0.0);
        if (!view.m.empty() || HasM(type))
            view.m.assign(points, 0.0);
    }
    return true;
}

const ShapeRecordView* CShapeFile::GetRecord(uint32_t record, int32_t type)
{
    StLock lock(mLock);
    if (!ReadHeaderLocked())
        return nullptr;
    auto it = mViews.find(record);
    if (it != mViews.end())
    {
        if (it->second->type != type)
            return nullptr;
        it->second->useCount++;
        return it->second;
    }
    uint64_t length = 0;
    const uint8_t* content = MapContent(record, length);
    if (content == nullptr)
        return nullptr;
    ShapeRecordView* view = new ShapeRecordView;
    if (!Decode(content, length, type, *view))
    {
        delete view;
        return nullptr;
    }
    view->record = record;
    view->useCount = 1;
    mViews[record] = view;
    return view;
}

void CShapeFile::ReleaseRecord(const ShapeRecordView* view)
{
    if (view == nullptr)
        return;
    StLock lock(mLock);
    auto it = mViews.find(view->record);
    if (it != mViews.end() && it->second == view && it->second->useCount > 0)
        it->second->useCount--;
}

// Runs before the idle mapping closes, on the main thread. A reader may hold
// the lock while it waits for the main thread (timer changes go there), so the
// lock is only tried; views are copies, so closing never needs them freed.
void CShapeFile::WillClose()
{
    if (!mLock.Lock(0.0))
        return;
    for (auto it = mViews.begin(); it != mViews.end();)
    {
        if (it->second->useCount == 0)
        {
            delete it->second;
            it = mViews.erase(it);
        }
        else
            ++it;
    }
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
    mLock.Unlock();
}

void CShapeFile::AddPoint(const NPoint64& point) { mPoints.push_back(point); }

void CShapeFile::AddLine(const NShape64& shape) { mLines.push_back(shape); }

void CShapeFile::AddPolygon(const NShape64& shape) { mPolygons.push_back(shape); }

NStatus CShapeFile::CreateShapeFiles(const NFile& destination)
{
    int kinds = int(!mPoints.empty()) + int(!mLines.empty()) + int(!mPolygons.empty());
    auto nameFor = [&](const char* suffix)
    {
        if (kinds == 1)
            return destination;
        NString path = destination.GetPath();
        NIndex size = path.GetSize();
        return NFile(path.GetLeft(size > 4 ? size - 4 : 0) + NString(suffix) + "shp");
    };

    std::vector<ShapeIndexEntry> entries;
    if (!mPoints.empty())
    {
        NFile file = nameFor("_point.");
        NStatus status = WritePoints(file, entries, mPoints);
        if (status == kNoErr)
            status = CShapeIndexFile::WriteIndex(file, entries);
        if (status != kNoErr)
            return status;
    }
    if (!mLines.empty())
    {
        NFile file = nameFor("_polyline.");
        NStatus status = WriteShapes(file, entries, mLines, kShapePolyLine);
        if (status == kNoErr)
            status = CShapeIndexFile::WriteIndex(file, entries);
        if (status != kNoErr)
            return status;
    }
    if (!mPolygons.empty())
    {
        NFile file = nameFor("_polygon.");
        NStatus status = WriteShapes(file, entries, mPolygons, kShapePolygon);
        if (status == kNoErr)
            status = CShapeIndexFile::WriteIndex(file, entries);
        if (status != kNoErr)
            return status;
    }
    return kNoErr;
}

NStatus CShapeFile::WritePoints(const NFile& file, std::vector<ShapeIndexEntry>& entries,
                                const std::vector<NPoint64>& points)
{
    entries.clear();
    ShapeBounds b = {0.0, 0.0, 0.0, 0.0};
    if (!points.empty())
    {
        b = {points[0].x, points[0].y, points[0].x, points[0].y};
        for (const NPoint64& p : points)
            Unite(b, {p.x, p.y, p.x, p.y});
    }
    NData data;
    data.Reserve(NIndex(kHeaderSize + 28 * points.size()));
    AppendHeader(data, kShapePoint, b[0], b[1], b[2], b[3]);
    uint32_t offset = 50;
    for (size_t i = 0; i < points.size(); i++)
    {
        AppendBE32(data, uint32_t(i + 1));
        AppendBE32(data, 10);
        AppendLE32(data, kShapePoint);
        AppendLEDouble(data, points[i].x);
        AppendLEDouble(data, points[i].y);
        entries.push_back(ShapeIndexEntry{offset, 10});
        offset += 14;
    }
    WriteBE32(data.GetMutableBytes(24), offset);
    return SaveFile(file, data);
}

NStatus CShapeFile::WriteShapes(const NFile& file, std::vector<ShapeIndexEntry>& entries,
                                const std::vector<NShape64>& shapes, int32_t shapeType)
{
    entries.clear();
    ShapeBounds all = shapes.empty() ? ShapeBounds{0.0, 0.0, 0.0, 0.0} : GetShapeBounds(shapes[0]);
    for (const NShape64& shape : shapes)
        if (!shape.points.empty())
            Unite(all, GetShapeBounds(shape));

    NData data;
    AppendHeader(data, shapeType, all[0], all[1], all[2], all[3]);
    uint32_t offset = 50;
    for (size_t i = 0; i < shapes.size(); i++)
    {
        const NShape64& shape = shapes[i];
        // A shape without loop starts is one part.
        std::vector<int32_t> parts = shape.loops;
        if (parts.empty() && !shape.points.empty())
            parts.push_back(0);
        uint32_t content = uint32_t((44 + 4 * parts.size() + 16 * shape.points.size()) / 2);
        ShapeBounds b = GetShapeBounds(shape);
        AppendBE32(data, uint32_t(i + 1));
        AppendBE32(data, content);
        AppendLE32(data, uint32_t(shapeType));
        for (double v : b)
            AppendLEDouble(data, v);
        AppendLE32(data, uint32_t(parts.size()));
        AppendLE32(data, uint32_t(shape.points.size()));
        for (int32_t start : parts)
            AppendLE32(data, uint32_t(start));
        for (const NPoint64& p : shape.points)
        {
            AppendLEDouble(data, p.x);
            AppendLEDouble(data, p.y);
        }
        entries.push_back(ShapeIndexEntry{offset, content});
        offset += content + 4;
    }
    WriteBE32(data.GetMutableBytes(24), offset);
    return SaveFile(file, data);
}
