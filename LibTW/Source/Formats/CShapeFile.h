// Reads and writes ESRI shapefiles: the main file ("shp") and its index
// ("shx"). Reading hands out typed views of single records; writing collects
// points, lines and polygons and writes one main and one index file per kind.
//
// A main file may carry a protected header whose first 96 bytes are
// enciphered with Blowfish under the shapefile key.
//
// The main file is mapped whole through the auto-closing file base, which
// closes the mapping after a minute of disuse; reads map it again on demand.
//
// Everything read from the file is checked before use: record offsets and
// lengths against the file's size, each record's type word against the type
// asked for, and part and point counts against the record's length. Views
// are decoded copies, so they never point into the mapping and never write
// to it.
#pragma once

#include "CAutoCloseFile.h"
#include "CShapeIndexFile.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NPoint.h"
#include "NShape.h"
#include "NString.h"
#include "ShapeIndexEntry.h"
#include "ShapeRecordView.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

inline constexpr int32_t kShapeNull = 0;
inline constexpr int32_t kShapePoint = 1;
inline constexpr int32_t kShapePolyLine = 3;
inline constexpr int32_t kShapePolygon = 5;
inline constexpr int32_t kShapeMultiPoint = 8;
inline constexpr int32_t kShapePointZ = 11;
inline constexpr int32_t kShapePolyLineZ = 13;
inline constexpr int32_t kShapePolygonZ = 15;
inline constexpr int32_t kShapeMultiPointZ = 18;
inline constexpr int32_t kShapePointM = 21;
inline constexpr int32_t kShapePolyLineM = 23;
inline constexpr int32_t kShapePolygonM = 25;
inline constexpr int32_t kShapeMultiPointM = 28;
inline constexpr int32_t kShapeMultiPatch = 31;

using ShapeBounds = std::array<double, 4>; // minimum x, minimum y, maximum x, maximum y

inline constexpr const char* kShapefileKeySetting = "ShapefileKey";

class CShapeFile : public CAutoCloseFile
{
public:
    CShapeFile();
    CShapeFile(const CShapeFile&) = delete;
    CShapeFile& operator=(const CShapeFile&) = delete;
    ~CShapeFile() override;

    // Names the main file and forgets everything read from the previous one.
    void SetFile(const NFile& file);

    // The key of protected headers; GetDefaultKey (the "ShapefileKey"
    // setting) until set.
    void SetKey(const NString& key);
    // The built-in default of the shapefile key setting.
    static NString GetDefaultKey();

    // Reading -----------------------------------------------------------------
    bool ReadHeader();
    uint32_t GetCount();
    int32_t GetShapeType(uint32_t record = 0);
    ShapeBounds GetBounds(bool computed = false);
    // All zero for a record that cannot be read, and when any value has a
    // magnitude of 1000 or more: only degrees are taken.
    ShapeBounds GetRecordBounds(uint32_t record);

    // The view of a record of the named type, or null when the record is of
    // another type or cannot be read. Each view is given back with
    // ReleaseRecord.
    const ShapeRecordView* GetNull(uint32_t record) { return GetRecord(record, kShapeNull); }
    const ShapeRecordView* GetPoint(uint32_t record) { return GetRecord(record, kShapePoint); }
    const ShapeRecordView* GetPolyLine(uint32_t record) { return GetRecord(record, kShapePolyLine); }
    const ShapeRecordView* GetPolygon(uint32_t record) { return GetRecord(record, kShapePolygon); }
    const ShapeRecordView* GetMultiPoint(uint32_t record) { return GetRecord(record, kShapeMultiPoint); }
    const ShapeRecordView* GetPointZ(uint32_t record) { return GetRecord(record, kShapePointZ); }
    const ShapeRecordView* GetPolyLineZ(uint32_t record) { return GetRecord(record, kShapePolyLineZ); }
    const ShapeRecordView* GetPolygonZ(uint32_t record) { return GetRecord(record, kShapePolygonZ); }
    const ShapeRecordView* GetMultiPointZ(uint32_t record) { return GetRecord(record, kShapeMultiPointZ); }
    const ShapeRecordView* GetPointM(uint32_t record) { return GetRecord(record, kShapePointM); }
    const ShapeRecordView* GetPolyLineM(uint32_t record) { return GetRecord(record, kShapePolyLineM); }
    const ShapeRecordView* GetPolygonM(uint32_t record) { return GetRecord(record, kShapePolygonM); }
    const ShapeRecordView* GetMultiPointM(uint32_t record) { return GetRecord(record, kShapeMultiPointM); }
    const ShapeRecordView* GetMultiPatch(uint32_t record) { return GetRecord(record, kShapeMultiPatch); }
    void ReleaseRecord(const ShapeRecordView* view);

    // Writing -----------------------------------------------------------------
    void AddPoint(const NPoint64& point);
    void AddLine(const NShape64& shape);
    void AddPolygon(const NShape64& shape);

    // With one kind of shape its files take the destination's name; with
    // several, "_point.shp", "_polyline.shp" and "_polygon.shp" replace the
    // destination's extension. The first failure is the result.
    NStatus CreateShapeFiles(const NFile& destination);
    static NStatus WritePoints(const NFile& file, std::vector<ShapeIndexEntry>& entries,
                               const std::vector<NPoint64>& points);
    static NStatus WriteShapes(const NFile& file, std::vector<ShapeIndexEntry>& entries,
                               const std::vector<NShape64>& shapes, int32_t shapeType);

protected:
    // Frees the unused views before the mapping closes.
    void WillClose() override;

private:
    struct Location
    {
        uint64_t offset; // of the record header, bytes
        uint64_t length; // of the record with its header, bytes
    };

    bool ReadHeaderLocked();
    // The record's content and its length, checked against the file, inside
    // the whole-file view held until the mapping closes.
    const uint8_t* MapContent(uint32_t record, uint64_t& length);
    const ShapeRecordView* GetRecord(uint32_t record, int32_t type);
    static bool Decode(const uint8_t* content, uint64_t length, int32_t type, ShapeRecordView& view);
    ShapeBounds GetRecordBoundsLocked(uint32_t record);
    uint32_t GetCountLocked();

    NString mKey;
    NMutexLock mLock;
    CShapeIndexFile mIndex;
    std::vector<Location> mRecords;
    int32_t mShapeType = -1;
    ShapeBounds mBounds = {0.0, 0.0, 0.0, 0.0};
    std::vector<NPoint64> mPoints;
    std::vector<NShape64> mLines;
    std::vector<NShape64> mPolygons;
    std::map<uint32_t, ShapeRecordView*> mViews;
    uint64_t mSize = 0; // of the main file when its header was read
    // The whole-file view, taken on the first read and given back before the
    // mapping closes, so that reads do not restart the idle timer each time.
    const uint8_t* mWhole = nullptr;
};
