/*
 * Converts waypoints to and from a file of length-prefixed binary records. Encode builds the
 * output in a local buffer, one WriteRecord call per waypoint, and hands it over only if every
 * step succeeded. Decode walks the bytes with ReadRecords, which calls itself for blocks and
 * ReadPoint for points, and gathers the results in a local list that reaches the caller only on
 * success. The members hold the state of one running Decode: nested calls measure progress from
 * the start of the whole data and share one point counter, so an object can run only one Decode at
 * a time.
 */
#include "CEncoderOv2.h"

#include "CFeatureWaypoint.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr uint8_t kRecordBlock = 1;
constexpr uint8_t kRecordPoint = 2;
constexpr uint8_t kRecordPointExtended = 3;

constexpr size_t kRecordHeaderSize = 5;
constexpr size_t kPointHeaderSize = 13; // type, length, longitude, latitude
constexpr size_t kBlockHeaderSize = 21; // type, length, four values not read

// Blocks nest no deeper than this; real files use a handful of levels.
constexpr int32_t kMaxBlockDepth = 64;

// Writes the low byte first by shifting, whatever the host's byte order or the address's
// alignment: 18 becomes 12 00 00 00 in hexadecimal. Going through the unsigned type keeps negative
// coordinates in two's complement.
void PutInt32(uint8_t* bytes, int32_t value)
{
    const uint32_t v = uint32_t(value);
    bytes[0] = uint8_t(v);
    bytes[1] = uint8_t(v >> 8);
    bytes[2] = uint8_t(v >> 16);
    bytes[3] = uint8_t(v >> 24);
}

// Each byte is widened to 32 unsigned bits before the shift; as a plain int, a top byte of 0x80 or
// more would overflow when shifted by 24.
int32_t GetInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                   (uint32_t(bytes[3]) << 24));
}
} // namespace

bool CEncoderOv2::CanEncode(const NUTI& type) const { return type.ConformsTo(NUTI("public.ov2")); }

// The size test comes first so that there is a first byte to look at. Only that type byte is
// examined here; the record lengths are checked by Decode.
bool CEncoderOv2::CanDecode(const NData& data) { return data.GetSize() > 5 && data.GetBytes(0)[0] < 4; }

NStatus CEncoderOv2::WriteRecord(NData& output, const CFeatureWaypoint* waypoint)
{
    size_t nameSize = 0;
    const NString name = waypoint->GetName();
    const char* nameBytes = name.GetUTF8(&nameSize);
    // The extra byte is the name's terminator: a four-byte name gives 4 + 13 + 1 = 18.
    const size_t recordSize = nameSize + kPointHeaderSize + 1;
    // Subtracting the size already used, instead of adding to it, avoids an overflow in the test.
    // It also keeps the record's length within its signed 32-bit field.
    if (recordSize > size_t(std::numeric_limits<int32_t>::max()) - size_t(output.GetSize()))
        return kNErrMemory;
    uint8_t* record = output.AppendBytes(NIndex(recordSize));
    if (record == nullptr)
        return kNErrMemory;

    const CCoordinate c = waypoint->GetCoordinate();
    record[0] = kRecordPoint;
    PutInt32(record + 1, int32_t(recordSize));
    PutInt32(record + 5, ToFixedDegrees(c.GetLongitude()));
    PutInt32(record + 9, ToFixedDegrees(c.GetLatitude()));
    // An empty name may come without a usable pointer, which memcpy must not be given even for
    // zero bytes.
    if (nameSize != 0)
        memcpy(record + kPointHeaderSize, nameBytes, nameSize);
    record[recordSize - 1] = 0;
    return 0;
}

NStatus CEncoderOv2::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    NData data;
    BeginProgress(0.0f);
    NStatus status = 0;
    const int32_t count = int32_t(objects.size());
    for (int32_t i = 0; i < count && status == 0; i++)
    {
        if (objects[size_t(i)]->IsClass(kLibraryClassWaypoint))
            status = WriteRecord(data, static_cast<const CFeatureWaypoint*>(objects[size_t(i)]));
        // A non-zero result here stops the loop just as a failed write does, and the partial
        // buffer is then dropped.
        if (status == 0)
            status = UpdateProgress(i, count);
    }
    EndProgress(1.0f);
    if (status == 0)
        output = data;
    return status;
}

NStatus CEncoderOv2::ReadPoint(const uint8_t* record, size_t length, std::vector<CFeature*>& features)
{
    // The name ends at the first zero byte, which must lie inside the record.
    const uint8_t* name = record + kPointHeaderSize;
    // The caller has ensured a length of at least 14, so the subtraction cannot wrap and there is
    // at least one byte to search. Bytes after the first zero are ignored.
    const void* end = memchr(name, 0, length - kPointHeaderSize);
    if (end == nullptr)
        return kNErrMalformed;
    const NIndex nameSize = NIndex(static_cast<const uint8_t*>(end) - name);

    // Names are UTF-8; many files made elsewhere carry Windows Latin-1.
    NString text(name, nameSize, kNStringEncodingUTF8);
    // Empty text from a non-empty name is taken to mean the bytes were not UTF-8. The size test
    // keeps a truly empty name from being decoded twice.
    if (text.IsEmpty() && nameSize != 0)
        text = NString(name, nameSize, kNStringEncodingWindowsLatin1);

    // Latitude is the second of the two stored values. A stored 5237403 reads as 52.37403 degrees.
    const double latitude = double(GetInt32(record + 9)) / 100000.0;
    const double longitude = double(GetInt32(record + 5)) / 100000.0;
    // The point is counted before it is judged, so log numbers include refused points. A refusal
    // returns 0 and the rest of the file is still read.
    if (!AcceptCoordinate("OV2", ++mPoints, latitude, longitude))
        return 0;
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(text);
    waypoint->SetCoordinate(CCoordinate(latitude, longitude, 0.0));
    features.push_back(waypoint);
    return 0;
}

NStatus CEncoderOv2::ReadRecords(const uint8_t* bytes, size_t length, std::vector<CFeature*>& features,
                                 int32_t depth)
{
    NStatus status = 0;
    size_t offset = 0;
    while (offset < length && status == 0)
    {
        // Every length comes from the file: it must cover the record's own
        // header and stay within the enclosing range.
        const uint8_t* record = bytes + offset;
        const size_t remaining = length - offset;
        if (remaining < kRecordHeaderSize)
            return kNErrMalformed;
        const uint8_t type = record[0];
        const int32_t declared = GetInt32(record + 1);
        // A type without a layout of its own needs just its type and length bytes. No minimum is
        // zero, so each accepted record moves the offset forward and the loop must end.
        size_t minimum = kRecordHeaderSize;
        if (type == kRecordBlock)
            minimum = kBlockHeaderSize;
        else if (type == kRecordPoint || type == kRecordPointExtended)
            minimum = kPointHeaderSize + 1;
        if (declared < 0 || size_t(declared) < minimum || size_t(declared) > remaining)
            return kNErrMalformed;
        const size_t recordSize = size_t(declared);

        // The outermost call has depth 0, so a block met at depth 64 is refused. This bounds the
        // recursion, whatever the data holds.
        if (type == kRecordBlock)
            status = depth < kMaxBlockDepth ? ReadRecords(record + kBlockHeaderSize,
                                                          recordSize - kBlockHeaderSize, features, depth + 1)
                                            : kNErrMalformed;
        else if (type == kRecordPoint || type == kRecordPointExtended)
            status = ReadPoint(record, recordSize, features);
        // Deleted (type 0) and unknown records are skipped by their length.

        // Reading is not cancelled: the update's result is not used.
        if (mStart != nullptr && mSize != 0)
            UpdateProgress(int32_t(record - mStart), int32_t(mSize));
        // This steps over a block's contents as well, which the nested call has already read. It
        // cannot pass the end, since the length was held to the remaining bytes.
        offset += recordSize;
    }
    return status;
}

NStatus CEncoderOv2::Decode(const NData& data, std::vector<CFeature*>& features)
{
    mStart = data.GetBytes(0);
    mSize = size_t(data.GetSize());
    mPoints = 0;
    BeginProgress(0.0f);
    std::vector<CFeature*> read;
    // Empty data is a success that yields no waypoints.
    NStatus status = mSize != 0 ? ReadRecords(mStart, mSize, read, 0) : 0;
    EndProgress(1.0f);
    // The pointer refers to the caller's data, which need not exist after this call.
    mStart = nullptr;
    mSize = 0;
    // A malformed file imports nothing.
    if (status != 0)
    {
        DeleteObjects(read);
        return status;
    }
    features.insert(features.end(), read.begin(), read.end());
    return 0;
}
