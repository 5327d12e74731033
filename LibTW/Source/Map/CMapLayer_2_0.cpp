#include "CMapLayer_2_0.h"

#include "CSQLiteBlockFS.h"
#include "NDictionary.h"
#include "SQLiteWordTokenizer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <sqlite3.h>

namespace
{
const int32_t kLandmassCodes[] = {20, 21, 22, 30, 31, 32, 40, 41, 42};
const int32_t kShorelineCodes[] = {5, 10};
const int32_t kWaterCodes[] = {5, 10, 15};
const int32_t kBordersCodes[] = {5, 10, 15, 20};
constexpr int32_t kLandCount = 38;
constexpr int32_t kPOICount = 151;
constexpr int32_t kPlacesCount = 12;
constexpr int32_t kTransportCount = 16;

template <size_t N> int32_t CodeOf(const int32_t (&table)[N], int32_t index)
{
    return index >= 0 && index < int32_t(N) ? table[index] : 0;
}

NString NextSQL(const char* format, const NFormatArgument& a = kNFormatArgumentNone,
                const NFormatArgument& b = kNFormatArgumentNone)
{
    return NStringFormatter::Format(format, a, b);
}

const char* const kIDClassSelect =
    "SELECT features.ID, features.CLASS   FROM features, features_geom  WHERE features.CLASS IN (%@)    AND %@;";
const char* const kNameSelect =
    "SELECT features.NAME, features_geom.MINLAT, features_geom.MINLON, features.CLASS, features.ID   FROM features, features_geom  WHERE features.CLASS IN (%@)    AND %@;";
const char* const kLandTableSelect =
    "SELECT features.ID, features.CLASS, features.GEOM   FROM features, %@  WHERE %@;";
const char* const kLandSelect =
    "SELECT features.ID, features.CLASS, features.GEOM   FROM features, features_geom  WHERE features.CLASS IN (%@)    AND %@;";
const char* const kTransportTableSelect =
    "SELECT features.ID, features.NAME, features.\"REF:STD\", features.CLASS, features.GEOM   FROM features, %@  WHERE %@;";
const char* const kTransportSelect =
    "SELECT features.ID, features.NAME, features.\"REF:STD\", features.CLASS, features.GEOM   FROM features, features_geom  WHERE features.CLASS IN (%@)    AND %@;";
const char* const kTileSelect =
    "SELECT X, Y, Z, ATTRIBUTES, TILE, LABELS   FROM tiles  WHERE (X=%ld AND Y=%ld AND Z=%ld) UNION ";
const char* const kTileImageSelect =
    "SELECT X, Y, Z, TILE   FROM tiles  WHERE (X=%ld AND Y=%ld AND Z=%ld) UNION ";
const char* const kPlaceSearch =
    "SELECT features.NAME, features.WITHIN, features_geom.MINLAT, features_geom.MINLON   FROM features, features_text, features_geom  WHERE %@;";
const char* const kAddressSearch =
    "SELECT features.ID, features.CLASS,        features.\"LEFT:NAME\",  features.\"LEFT:POSTAL\",  features.\"LEFT:WITHIN\",  features.\"LEFT:NUMFORMAT\",  features.\"LEFT:NUMSTART\",  features.\"LEFT:NUMEND\",  features.\"LEFT:NUMRANGE\",  features.\"LEFT:NUMSEQUENCE\",        features.\"RIGHT:NAME\", features.\"RIGHT:POSTAL\", features.\"RIGHT:WITHIN\", features.\"RIGHT:NUMFORMAT\", features.\"RIGHT:NUMSTART\", features.\"RIGHT:NUMEND\", features.\"RIGHT:NUMRANGE\", features.\"RIGHT:NUMSEQUENCE\"   FROM features, features_text  WHERE %@;";
const char* const kLinksAtNode =
    "SELECT features.ID, features.\"START:ID\", features.\"END:ID\", features.DIRECTION, features.\"ROUTE:EDGE\"   FROM features WHERE features.\"START:ID\"=?1  UNION SELECT features.ID, features.\"START:ID\", features.\"END:ID\", features.DIRECTION, features.\"ROUTE:EDGE\"   FROM features WHERE features.\"END:ID\"=?1;";
// Every link of an area with what routing reads of it: the index searched
// for the boxes and joined on ID (rows in the index's order). The corners
// are bound, so one prepared statement serves every area.
const char* const kLinksInAreaSelect =
    "SELECT features.ID, features.\"START:ID\", features.\"END:ID\", features.DIRECTION,        features.CHARGE, features.DISTANCE, features.DURATION, features.SPEED, features.SURFACE, features.\"ROUTE:LINK\",        features.\"ROUTE:EDGE\", features.GEOM   FROM features, features_geom  WHERE features.ID = features_geom.ID AND features_geom.MAXLAT >= :latS AND features_geom.MINLAT <= :latN AND features_geom.MAXLON >= :lonW AND features_geom.MINLON <= :lonE;";
const char* const kPointGeometrySelect =
    "SELECT features_geom.MINLAT, features_geom.MINLON   FROM features, features_geom  WHERE features.ID = ?1 AND features_geom.ID = features.ID;";
const char* const kLineGeometrySelect = "SELECT features.GEOM   FROM features  WHERE features.ID = ?1;";
const char* const kLinkSelect =
    "SELECT features.\"START:ID\", features.\"END:ID\", features.DIRECTION,        features.CHARGE, features.DISTANCE, features.DURATION, features.SPEED, features.SURFACE, features.\"ROUTE:LINK\",        features.NAME, features.TYPE   FROM features  WHERE features.ID=?1;";

template <typename Record>
void Deliver(const std::vector<Record>& records, const MapResultCallback<Record>& callback)
{
    if (!records.empty() && callback)
        callback(records);
}

NRectangle64 BoundsOf(const std::vector<NPoint64>& points)
{
    if (points.empty())
        return NRectangle64();
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const NPoint64& p : points)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return NRectangle64(minX, minY, maxX - minX, maxY - minY);
}

// The link and route columns of a row from the given column on: start,
// end, direction, charge, distance, duration, speed, surface and road class.
void ReadLinkColumns(const NDBResult& row, int32_t first, TransportInfoLink* link, TransportInfoRoute* route)
{
    if (link != nullptr)
        *link = TransportInfoLink{row.GetInt64(first), row.GetInt64(first + 1),
                                  CMapLayer_2_0::DecodeDirection(row.GetInt32(first + 2))};
    if (route != nullptr)
        *route = TransportInfoRoute{CMapLayer_2_0::DecodeCharge(row.GetInt32(first + 3)),
                                    row.GetFloat64(first + 4),
                                    row.GetFloat64(first + 5),
                                    row.GetFloat32(first + 6),
                                    CMapLayer_2_0::DecodeSurface(row.GetInt32(first + 7)),
                                    CMapLayer_2_0::DecodeRouteLink(row.GetInt32(first + 8))};
}

CTileLocation TileOf(const NDBResult& row)
{
    return CTileLocation(row.GetInt32(0), row.GetInt32(1), row.GetInt32(2));
}
} // namespace

CMapLayer_2_0::CMapLayer_2_0(CMapRegion* region, const NBundle& bundle, const NDictionary& description)
    : CMapLayer(region, bundle, description)
{
}

CMapLayer_2_0::~CMapLayer_2_0() { mPool.Close(); }

// Opening -----------------------------------------------------------------------

bool CMapLayer_2_0::Open(const NFile& folder, const NString& fileName)
{
    if (!folder.IsDirectory() || fileName.IsEmpty())
        return false;
    NFile file = GetConfinedChild(folder, fileName + NString(".") + NString(kMapLayerExtension));
    if (!file.IsValid() || !file.IsFile())
        return false;

    if (sqlite3_vfs_find(kCSQLiteBlockFSName) == nullptr)
        CSQLiteBlockFS::Get().Register();
    // Every page a miss brings in comes through the block file, a block at a
    // time, so the connections keep a page cache of their own, and keep it
    // between statements: the file never changes, so the exclusive (for a
    // reader: lasting shared) mode spares the header check of each statement.
    mPool.SetConfigure(
        [](NDBHandle& handle)
        {
            RegisterWordTokenizer(handle);
            const NString pragmas = NStringFormatter::Format(
                "PRAGMA cache_size=-%ld; PRAGMA locking_mode=EXCLUSIVE;", kMapLayerPageCacheKiB);
            sqlite3_exec(handle.GetHandle(), pragmas.GetUTF8(), nullptr, nullptr, nullptr);
        });
    if (mPool.Open(file, kNDBReadOnly, kCSQLiteBlockFSName) != kNoErr)
        return false;
    // A file that is not a database (or is cut short) fails its first read.
    if (mPool.Execute("SELECT count(*) FROM sqlite_master;") != kNoErr)
    {
        mPool.Close();
        return false;
    }

    // The per-class index tables that hold boxes; the others are not asked.
    for (int32_t code = 0; code < kMapClassCodeCount; code++)
    {
        if (!HasLandClassTable(code) && !HasTransportClassTable(code))
            continue;
        const NString table = GetClassTableName(code);
        const NString sql = NStringFormatter::Format("SELECT 1 FROM %@ LIMIT 1;", table);
        mClassTableUsed[size_t(code)] = mPool.ExecuteScalar(sql) == 1;
        // The statements of the used tables are written once.
        if (mClassTableUsed[size_t(code)] && HasLandClassTable(code))
            mLandTableSQL[size_t(code)] = NextSQL(kLandTableSelect, table, BuildBoundAreaClause(table));
        if (mClassTableUsed[size_t(code)] && HasTransportClassTable(code))
            mTransportTableSQL[size_t(code)] =
                NextSQL(kTransportTableSelect, table, BuildBoundAreaClause(table));
    }

    if (mPool.ExecuteScalar("SELECT CLASS FROM contents;") == 1)
    {
        mPool.Execute(
            "SELECT GEOM_FORMAT, GEOM_PRECISION, GEOM_ORIGIN_X, GEOM_ORIGIN_Y FROM features_config;",
            [this](const NDBResult& row)
            {
                mCodec.SetFormatVersion(row.GetInt32(0));
                mCodec.SetOrigin(NPoint64(row.GetFloat64(2), row.GetFloat64(3)));
                mCodec.SetPrecision(row.GetInt32(1));
            });
    }
    return true;
}

CCoordinateRect CMapLayer_2_0::ComputeBounds()
{
    EnsureOpen();
    return CCoordinateRect();
}

void CMapLayer_2_0::RunQuery(const NString& sql, const NDBResultFunctor& row)
{
    RunBoundQuery(NDBQuery(sql), row);
}

void CMapLayer_2_0::RunBoundQuery(const NDBQuery& query, const NDBResultFunctor& row)
{
    // The opened flag is published after the pool opened: a layer not yet
    // opened (the network queries do not open it) runs nothing.
    if (!IsOpened() || !mPool.IsOpen())
        return;
    mStatementCount++;
    if (mStatementObserver)
        mStatementObserver(query.GetSQL());
    ExecuteOne(query, row);
}

// One statement on a pooled connection. The pool's own Execute takes texts of
// several statements and prepares each anew to find where it ends; these are
// single statements, so the connection's statement cache serves them.
void CMapLayer_2_0::ExecuteOne(const NDBQuery& query, const NDBResultFunctor& row)
{
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return;
    handle->Execute(query, row, kNDBWaitForever);
    mPool.ReleaseHandle(handle);
}

// SQL building blocks ---------------------------------------------------------

NString CMapLayer_2_0::BuildBoundAreaClause(const NString& table)
{
    // The index is searched for the boxes and joined on ID: the rows of the
    // written form (which looks each ID up in the index a second time), in
    // the index's order; the finds put each statement's rows in ID order.
    NString clause(
        "features.ID = features_geom.ID AND features_geom.MAXLAT >= :latS AND features_geom.MINLAT <= :latN AND features_geom.MAXLON >= :lonW AND features_geom.MINLON <= :lonE ");
    if (!table.IsEmpty())
        clause.ReplaceAll("features_geom", table);
    return clause;
}

void CMapLayer_2_0::RunAreaQuery(const NString& sql, const CCoordinateRect& area, const NDBResultFunctor& row)
{
    // The opened flag is published after the pool opened: a layer not yet
    // opened (the network queries do not open it) runs nothing.
    if (!IsOpened() || !mPool.IsOpen())
        return;
    mStatementCount++;
    if (mStatementObserver)
        mStatementObserver(sql);
    NDBQuery query(sql);
    query.SetFloat64("latS", area.GetBottomRight().GetLatitude());
    query.SetFloat64("latN", area.GetTopLeft().GetLatitude());
    query.SetFloat64("lonW", area.GetTopLeft().GetLongitude());
    query.SetFloat64("lonE", area.GetBottomRight().GetLongitude());
    ExecuteOne(query, row);
}

NString CMapLayer_2_0::BuildAreaClause(const CCoordinateRect& area, const NString& table)
{
    const double latN = area.GetTopLeft().GetLatitude();
    const double lonW = area.GetTopLeft().GetLongitude();
    const double latS = area.GetBottomRight().GetLatitude();
    const double lonE = area.GetBottomRight().GetLongitude();
    NString inner = NStringFormatter::Format(
        "features_geom.MAXLAT >= %lf AND features_geom.MINLAT <= %lf AND features_geom.MAXLON >= %lf AND features_geom.MINLON <= %lf ",
        latS, latN, lonW, lonE);
    NString clause = NStringFormatter::Format(
        "features.ID = features_geom.ID AND features.ID IN (SELECT ID FROM features_geom WHERE %@) ", inner);
    if (!table.IsEmpty())
        clause.ReplaceAll("features_geom", table);
    return clause;
}

NString CMapLayer_2_0::BuildTextClause(bool joinGeometry)
{
    NString clause("features_text.ROWID = features.ID AND ");
    if (joinGeometry)
        clause += NString("features_geom.ID = features.ID AND ");
    clause +=
        NString("features.ID IN (SELECT ROWID FROM features_text WHERE features_text.CONTENT MATCH :words)");
    return clause;
}

NString CMapLayer_2_0::BuildMatchText(const NString& words)
{
    std::string text(words.GetUTF8());
    NStringList phrases;
    std::string word;
    auto flush = [&]
    {
        bool hasWordCharacter = false;
        for (unsigned char c : word)
            hasWordCharacter = hasWordCharacter || c >= 0x80 || isalnum(c) || c == '_';
        if (hasWordCharacter)
            phrases.push_back(NString(("\"" + word + "\"").c_str()));
        word.clear();
    };
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"')
            flush();
        else
            word.push_back(c);
    }
    flush();
    return NString::Join(phrases, NString(" "));
}

NString CMapLayer_2_0::BuildClassList(const std::vector<int32_t>& codes)
{
    NString list;
    for (int32_t code : codes)
        list += NStringFormatter::Format("%ld, ", code);
    if (list.GetSize() >= 2)
        list.RemoveRight(2);
    return list;
}

NString CMapLayer_2_0::GetClassTableName(int32_t code)
{
    return NStringFormatter::Format("features_geom_class_%03ld", code);
}

// Class tables ----------------------------------------------------------------

int32_t CMapLayer_2_0::GetLandmassCode(int32_t index) { return CodeOf(kLandmassCodes, index); }
int32_t CMapLayer_2_0::GetShorelineCode(int32_t index) { return CodeOf(kShorelineCodes, index); }
int32_t CMapLayer_2_0::GetWaterCode(int32_t index) { return CodeOf(kWaterCodes, index); }
int32_t CMapLayer_2_0::GetBordersCode(int32_t index) { return CodeOf(kBordersCodes, index); }

int32_t CMapLayer_2_0::GetLandCode(int32_t index)
{
    return index >= 0 && index < kLandCount ? index + 20 : -1;
}

int32_t CMapLayer_2_0::GetPOICode(int32_t index)
{
    if (index < 0 || index >= kPOICount)
        return 0;
    switch (index)
    {
    case 15:
        return 37;
    case 16:
        return 35;
    case 17:
        return 36;
    case 21:
        return 45;
    case 22:
        return 41;
    case 23:
        return 42;
    case 24:
        return 43;
    case 25:
        return 44;
    case 113:
        return 134;
    case 114:
        return 133;
    case 121:
        return 143;
    case 122:
        return 141;
    case 123:
        return 142;
    default:
        return index + 20;
    }
}

int32_t CMapLayer_2_0::GetPlacesCode(int32_t index)
{
    return index >= 0 && index < kPlacesCount ? 5 * (index + 1) : 0;
}

int32_t CMapLayer_2_0::GetTransportCode(int32_t index)
{
    if (index >= 0 && index < 10)
        return 5 * (index + 1);
    switch (index)
    {
    case 10:
        return 100;
    case 11:
        return 101;
    case 12:
        return 102;
    case 13:
        return 103;
    case 14:
        return 150;
    case 15:
        return 151;
    default:
        return -1;
    }
}

bool CMapLayer_2_0::HasLandClassTable(int32_t code)
{
    return code == 42 || code == 44 || code == 45 || code == 46 || code == 56;
}

bool CMapLayer_2_0::HasTransportClassTable(int32_t code)
{
    return (code >= 5 && code <= 50 && code % 5 == 0) || code == 150 || code == 151;
}

// Feature queries ---------------------------------------------------------------

namespace
{
// The codes of the asked indexes, in order; -1 entries are left out.
std::vector<int32_t> CodesOf(const std::vector<int32_t>& classes, int32_t (*codeOf)(int32_t))
{
    std::vector<int32_t> codes;
    for (int32_t index : classes)
    {
        const int32_t code = codeOf(index);
        if (code >= 0)
            codes.push_back(code);
    }
    return codes;
}

// Moves one statement's records onto the end of the list in ID order, the
// order in which the area condition's written form (an ID list) delivers
// them. The records are ordered through their IDs, each copied once.
template <typename Record> void AppendByID(std::vector<Record>& rows, std::vector<Record>& list)
{
    auto less = [](const Record& a, const Record& b) { return a.id < b.id; };
    if (std::is_sorted(rows.begin(), rows.end(), less))
    {
        if (list.empty())
            list.swap(rows);
        else
            list.insert(list.end(), rows.begin(), rows.end());
    }
    else
    {
        std::vector<std::pair<int64_t, size_t>> order;
        order.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); i++)
            order.emplace_back(rows[i].id, i);
        std::sort(order.begin(), order.end());
        list.reserve(list.size() + rows.size());
        for (const auto& [id, i] : order)
            list.push_back(rows[i]);
    }
    rows.clear();
}

// The texts of a find's rows: rows with equal text (the segments of one
// street, one reference) share one string instead of each making its own.
// Rows come in index order, where nearby segments of a few streets mix, so
// each text is looked up in a small open table of its own hash; a find reads
// one or two texts a row, and a general map costs more than the row.
class SharedTexts
{
public:
    SharedTexts() : mSlots(kFirstSlots, -1) {}

    NString Get(const NDBResult& row, int32_t column) { return At(GetIndex(row, column)); }

    // The text as an index of At (the same index for equal texts); -1 for
    // an empty text.
    int32_t GetIndex(const NDBResult& row, int32_t column)
    {
        const std::string_view text = row.GetTextToZero(column);
        if (text.empty())
            return -1;
        if (mLast >= 0 && SameText(TextOf(mLast), text))
            return mLast;
        const uint64_t hash = HashOf(text);
        size_t slot = size_t(hash) & (mSlots.size() - 1);
        for (;; slot = (slot + 1) & (mSlots.size() - 1))
        {
            const int32_t index = mSlots[slot];
            if (index < 0)
                break;
            if (mHashes[size_t(index)] == hash && SameText(TextOf(index), text))
                return mLast = index;
        }
        const int32_t index = int32_t(mValues.size());
        mValues.emplace_back(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        mHashes.push_back(hash);
        mPlaces.push_back({uint32_t(mBytes.size()), uint32_t(text.size())});
        mBytes.append(text);
        mSlots[slot] = index;
        if (mValues.size() * 2 > mSlots.size())
            Grow();
        return mLast = index;
    }
    // The text of an index of GetIndex; the empty text for -1.
    NString At(int32_t index) const { return index < 0 ? NString() : mValues[size_t(index)]; }
    size_t Size() const { return mValues.size(); }
    // Forgets every text (the strings given out keep theirs).
    void Clear() { *this = SharedTexts(); }
    // Makes the string the text of an index (shared, without a copy between).
    void Assign(int32_t index, NString& string) const
    {
        if (index < 0)
            string = NString();
        else
            string = mValues[size_t(index)];
    }

private:
    static constexpr size_t kFirstSlots = 1024;

    std::string_view TextOf(int32_t index) const
    {
        const Place& place = mPlaces[size_t(index)];
        return std::string_view(mBytes.data() + place.offset, place.size);
    }

    // Texts of a row are short: equal sizes, then eight bytes at each end,
    // compared in place.
    static bool SameText(std::string_view a, std::string_view b)
    {
        const size_t size = a.size();
        if (size != b.size())
            return false;
        if (size < 8)
        {
            for (size_t i = 0; i < size; i++)
                if (a[i] != b[i])
                    return false;
            return true;
        }
        uint64_t x, y, z, w;
        memcpy(&x, a.data(), 8);
        memcpy(&y, b.data(), 8);
        memcpy(&z, a.data() + size - 8, 8);
        memcpy(&w, b.data() + size - 8, 8);
        return x == y && z == w && (size <= 16 || memcmp(a.data() + 8, b.data() + 8, size - 16) == 0);
    }

    // A multiply-and-fold hash of the text, eight bytes a step; the last
    // step of a text of eight bytes or more takes its last eight.
    static uint64_t HashOf(std::string_view text)
    {
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        const char* bytes = text.data();
        const size_t size = text.size();
        uint64_t word = 0;
        if (size < 8)
        {
            for (size_t i = 0; i < size; i++)
                word |= uint64_t(uint8_t(bytes[i])) << (8 * i);
        }
        else
        {
            for (size_t offset = 0; offset + 8 < size; offset += 8)
            {
                memcpy(&word, bytes + offset, 8);
                hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
                hash ^= hash >> 32;
            }
            memcpy(&word, bytes + size - 8, 8);
        }
        hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
        return hash ^ (hash >> 29);
    }

    void Grow()
    {
        std::vector<int32_t> slots(mSlots.size() * 2, -1);
        for (int32_t index = 0; index < int32_t(mValues.size()); index++)
        {
            size_t slot = size_t(mHashes[size_t(index)]) & (slots.size() - 1);
            while (slots[slot] >= 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = index;
        }
        mSlots.swap(slots);
    }

    std::vector<int32_t> mSlots; // indexes, -1 for a free slot
    std::vector<NString> mValues;
    std::vector<uint64_t> mHashes;
    // Where each text lies in mBytes.
    struct Place
    {
        uint32_t offset;
        uint32_t size;
    };
    std::vector<Place> mPlaces;
    std::string mBytes;
    int32_t mLast = -1;
};

// The rows a thread keeps room for between finds; after a larger find the
// room is given back.
constexpr size_t kFindScratchRows = 65536;
// The texts a thread keeps between finds.
constexpr size_t kKeptTexts = 16384;

// Rows up to this many are put in order by a comparison sort.
constexpr size_t kRadixSortMinimum = 64;
// The digit of a radix pass over this many rows or more.
constexpr int kRadixDigitBits = 11;
constexpr size_t kRadixWideMinimum = 4096;

// Puts the rows in (group, ID) order, when they are not, by a radix sort of
// small (key, position) items, skipping the digits on which all keys agree
// (IDs of one area differ in their low bits only); each row is then moved
// once. Rows that already come group by group in order (one statement after
// another) are sorted a group at a time by ID alone. Equal keys keep their
// order.
template <typename Row> void SortByGroupAndID(std::vector<Row>& rows)
{
    const auto less = [](const Row& a, const Row& b)
    { return a.group != b.group ? a.group < b.group : a.id < b.id; };
    if (std::is_sorted(rows.begin(), rows.end(), less))
        return;
    if (rows.size() < kRadixSortMinimum)
    {
        std::stable_sort(rows.begin(), rows.end(), less);
        return;
    }
    struct Item
    {
        uint64_t key;
        uint32_t position;
        uint32_t group;
    };
    static thread_local std::vector<Item> items, spare;
    static thread_local std::vector<Row> sorted;
    const size_t count = rows.size();
    items.resize(count);
    spare.resize(count);
    // Signed IDs and groups in unsigned order.
    bool grouped = true;
    for (size_t i = 0; i < count; i++)
    {
        items[i] = {uint64_t(rows[i].id) ^ (uint64_t(1) << 63), uint32_t(i),
                    uint32_t(rows[i].group) ^ (uint32_t(1) << 31)};
        grouped = grouped && (i == 0 || rows[i - 1].group <= rows[i].group);
    }
    // One stable pass over items [first, last) by the digit of each item.
    const auto pass = [&](size_t first, size_t last, int bits, auto digitOf)
    {
        // Only the counts of this pass's digit width are cleared: a short
        // run's byte pass does not pay for the wide table.
        size_t offsets[size_t(1) << kRadixDigitBits];
        std::fill_n(offsets, size_t(1) << bits, size_t(0));
        for (size_t i = first; i < last; i++)
            offsets[digitOf(items[i])]++;
        size_t total = first;
        for (size_t digit = 0; digit < (size_t(1) << bits); digit++)
            total += std::exchange(offsets[digit], total);
        for (size_t i = first; i < last; i++)
            spare[offsets[digitOf(items[i])]++] = items[i];
        if (first == 0 && last == items.size())
            items.swap(spare);
        else
            std::copy(spare.begin() + ptrdiff_t(first), spare.begin() + ptrdiff_t(last),
                      items.begin() + ptrdiff_t(first));
    };
    // Items [first, last) by key: short runs a byte a pass, long ones
    // kRadixDigitBits a pass (fewer passes, a larger count table).
    const auto sortKeys = [&](size_t first, size_t last)
    {
        uint64_t differ = 0;
        for (size_t i = first; i < last; i++)
            differ |= items[i].key ^ items[first].key;
        const int bits = last - first < kRadixWideMinimum ? 8 : kRadixDigitBits;
        const uint64_t mask = (uint64_t(1) << bits) - 1;
        for (int shift = 0; shift < 64; shift += bits)
            if (((differ >> shift) & mask) != 0)
                pass(first, last, bits,
                     [shift, mask](const Item& item) { return size_t((item.key >> shift) & mask); });
    };
    if (grouped)
    {
        for (size_t first = 0, last = 0; first < count; first = last)
        {
            while (last < count && items[last].group == items[first].group)
                last++;
            sortKeys(first, last);
        }
    }
    else
    {
        sortKeys(0, count);
        uint32_t groupsDiffer = 0;
        for (const Item& item : items)
            groupsDiffer |= item.group ^ items[0].group;
        for (int shift = 0; shift < 32; shift += 8)
            if (((groupsDiffer >> shift) & 0xFF) != 0)
                pass(0, count, 8, [shift](const Item& item) { return size_t((item.group >> shift) & 0xFF); });
    }
    sorted.clear();
    sorted.reserve(count);
    for (const Item& item : items)
        sorted.push_back(rows[item.position]);
    rows.swap(sorted);
    if (sorted.capacity() > kFindScratchRows)
    {
        sorted = std::vector<Row>();
        items = std::vector<Item>();
        spare = std::vector<Item>();
    }
}

// Delivers the records of a find's rows, in their order, each filled by
// fill(row, geometry, record), where the geometry is a range of one copy of
// the bytes shared by the records and their copies. The rows are used up;
// the bytes keep their room for the thread's next find, unless it was large.
// The list of records lasts on its thread until the next find overwrites it
// in place: each record lets go of its old texts and bytes while its memory
// is being written anyway, rather than in a pass of its own after the
// callback. A find from inside a callback, while the list is in use, makes a
// list of its own.
template <typename Record, typename Row, typename Fill>
void DeliverRecords(std::vector<Row>& rows, std::vector<uint8_t>& bytes, const Fill& fill,
                    const MapResultCallback<Record>& callback)
{
    static thread_local std::vector<Record> kept;
    static thread_local bool keptInUse = false;
    std::vector<Record> own;
    std::vector<Record>& records = keptInUse ? own : kept;
    struct InUse
    {
        explicit InUse(bool& inUse) : flag(inUse), was(std::exchange(inUse, true)) {}
        ~InUse() { flag = was; }
        bool& flag;
        bool was;
    } inUse(keptInUse);
    records.resize(rows.size());
    const NData geometries(NIndex(bytes.size()), bytes.data());
    for (size_t i = 0; i < rows.size(); i++)
    {
        const Row& row = rows[i];
        fill(row,
             row.geometrySize > 0
                 ? geometries.GetSharedSubData(NRange(NIndex(row.geometryOffset), NIndex(row.geometrySize)))
                 : NData(),
             records[i]);
    }
    rows.clear();
    if (rows.capacity() > kFindScratchRows)
    {
        rows.shrink_to_fit();
        bytes = std::vector<uint8_t>();
    }
    Deliver(records, callback);
    if (records.capacity() > kFindScratchRows)
        records = std::vector<Record>();
}

// A class code -> index table of one find (-1: not asked for by that find).
struct CodeIndexes
{
    CodeIndexes(int32_t (*codeOf)(int32_t), int32_t count)
    {
        indexes.fill(-1);
        // The first index of a code wins, as in a search of the table.
        for (int32_t i = count - 1; i >= 0; i--)
        {
            const int32_t code = codeOf(i);
            if (code >= 0 && code < kMapClassCodeCount)
                indexes[size_t(code)] = int16_t(i);
        }
    }
    int32_t operator[](int32_t code) const
    {
        return code >= 0 && code < kMapClassCodeCount ? indexes[size_t(code)] : -1;
    }
    std::array<int16_t, kMapClassCodeCount> indexes{};
};
} // namespace

template <typename Record>
void CMapLayer_2_0::FindSimple(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                               int32_t (*codeOf)(int32_t), int32_t count,
                               const MapResultCallback<Record>& callback)
{
    EnsureOpen();
    if (classes.empty())
        return;
    const CodeIndexes indexOf(codeOf, count);
    std::vector<Record> rows, results;
    const NString sql =
        NextSQL(kIDClassSelect, BuildClassList(CodesOf(classes, codeOf)), BuildBoundAreaClause());
    RunAreaQuery(sql, area,
                 [&](const NDBResult& row)
                 {
                     const int32_t index = indexOf[row.GetInt32(1)];
                     if (index >= 0)
                         rows.push_back(Record{this, row.GetInt64(0), index});
                 });
    AppendByID(rows, results);
    Deliver(results, callback);
}

void CMapLayer_2_0::FindLandmass(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                                 const MapResultCallback<LandmassResult>& callback)
{
    FindSimple(area, classes, GetLandmassCode, int32_t(std::size(kLandmassCodes)), callback);
}

void CMapLayer_2_0::FindShoreline(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                                  const MapResultCallback<ShorelineResult>& callback)
{
    FindSimple(area, classes, GetShorelineCode, int32_t(std::size(kShorelineCodes)), callback);
}

void CMapLayer_2_0::FindWater(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                              const MapResultCallback<WaterResult>& callback)
{
    FindSimple(area, classes, GetWaterCode, int32_t(std::size(kWaterCodes)), callback);
}

void CMapLayer_2_0::FindBorders(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                                const MapResultCallback<BorderResult>& callback)
{
    FindSimple(area, classes, GetBordersCode, int32_t(std::size(kBordersCodes)), callback);
}

void CMapLayer_2_0::FindNamed(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                              int32_t (*codeOf)(int32_t), int32_t count,
                              const MapResultCallback<POIResult>& callback)
{
    EnsureOpen();
    if (classes.empty())
        return;
    const CodeIndexes indexOf(codeOf, count);
    SharedTexts names;
    // The records with their IDs, which order them.
    struct Found
    {
        int64_t id;
        POIResult record;
    };
    std::vector<Found> rows, found;
    const NString sql =
        NextSQL(kNameSelect, BuildClassList(CodesOf(classes, codeOf)), BuildBoundAreaClause());
    RunAreaQuery(sql, area,
                 [&](const NDBResult& row)
                 {
                     const int32_t index = indexOf[row.GetInt32(3)];
                     if (index >= 0)
                         rows.push_back(
                             Found{row.GetInt64(4),
                                   POIResult{this, names.Get(row, 0), index,
                                             CCoordinate(row.GetFloat64(1), row.GetFloat64(2), 0.0)}});
                 });
    AppendByID(rows, found);
    std::vector<POIResult> results;
    results.reserve(found.size());
    for (Found& item : found)
        results.push_back(std::move(item.record));
    Deliver(results, callback);
}

void CMapLayer_2_0::FindPOI(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                            const MapResultCallback<POIResult>& callback)
{
    FindNamed(area, classes, GetPOICode, kPOICount, callback);
}

void CMapLayer_2_0::FindPlaces(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                               const MapResultCallback<PlaceResult>& callback)
{
    FindNamed(area, classes, GetPlacesCode, kPlacesCount, callback);
}

template <typename Reader>
void CMapLayer_2_0::FindByClassTables(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                                      int32_t (*codeOf)(int32_t), bool (*hasTable)(int32_t),
                                      const ClassStatements& tableSQL, const char* combinedSelect,
                                      int32_t classColumn, int32_t geometryColumn, const Reader& read,
                                      std::vector<FeatureRow>& rows, std::vector<uint8_t>& bytes)
{
    rows.clear();
    // The geometry bytes are written from the start of the buffer, which
    // keeps its size between finds, so it is not filled with zeros each time.
    size_t used = 0;
    // Each row's group is the statement that would have found it; inside a
    // group, ID order.
    std::array<int16_t, kMapClassCodeCount> groupOf;
    groupOf.fill(-1);
    // A class table's statement (tableCode >= 0) finds that class alone.
    const auto run = [&](const NString& sql, int32_t fixedGroup, int32_t tableCode)
    {
        RunAreaQuery(sql, area,
                     [&](const NDBResult& found)
                     {
                         const int32_t code = tableCode >= 0 ? tableCode : found.GetInt32(classColumn);
                         FeatureRow row;
                         if (!read(found, code, row))
                             return;
                         row.id = found.GetInt64(0);
                         if (fixedGroup >= 0)
                             row.group = fixedGroup;
                         else
                             row.group = code >= 0 && code < kMapClassCodeCount ? groupOf[size_t(code)] : -1;
                         if (geometryColumn >= 0)
                         {
                             const std::span<const uint8_t> blob = found.GetDataView(geometryColumn);
                             if (used + blob.size() > bytes.size())
                                 bytes.resize(std::max(2 * bytes.size(), used + blob.size() + 65536));
                             if (!blob.empty())
                                 memcpy(bytes.data() + used, blob.data(), blob.size());
                             row.geometryOffset = uint32_t(used);
                             row.geometrySize = uint32_t(blob.size());
                             used += blob.size();
                         }
                         rows.push_back(row);
                     });
    };
    std::vector<int32_t> tables, rest;
    for (int32_t code : CodesOf(classes, codeOf))
    {
        if (!hasTable(code))
            rest.push_back(code);
        else if (IsClassTableUsed(code))
            tables.push_back(code);
    }
    if (tables.size() < kMapClassTableMergeCount)
    {
        int32_t group = 0;
        for (int32_t code : tables)
            run(tableSQL[size_t(code)], group++, code);
        if (!rest.empty())
            run(NextSQL(combinedSelect, BuildClassList(rest), BuildBoundAreaClause()), group, -1);
    }
    else
    {
        int16_t group = 0;
        for (int32_t code : tables)
            if (groupOf[size_t(code)] < 0)
                groupOf[size_t(code)] = group++;
        for (int32_t code : rest)
            if (groupOf[size_t(code)] < 0)
                groupOf[size_t(code)] = group;
        std::vector<int32_t> codes = tables;
        codes.insert(codes.end(), rest.begin(), rest.end());
        run(NextSQL(combinedSelect, BuildClassList(codes), BuildBoundAreaClause()), -1, -1);
    }
    bytes.resize(used);
    SortByGroupAndID(rows);
}

void CMapLayer_2_0::FindLand(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                             const MapResultCallback<LandResult>& callback)
{
    EnsureOpen();
    static const CodeIndexes indexOf(GetLandCode, kLandCount);
    // This thread's rows and geometry bytes, kept between finds so their
    // memory is not taken, first touched and given back each time.
    static thread_local std::vector<FeatureRow> rows;
    static thread_local std::vector<uint8_t> bytes;
    FindByClassTables(
        area, classes, GetLandCode, HasLandClassTable, mLandTableSQL, kLandSelect, 1, 2,
        [](const NDBResult&, int32_t code, FeatureRow& found)
        {
            found.classIndex = indexOf[code];
            return found.classIndex >= 0;
        },
        rows, bytes);
    DeliverRecords(
        rows, bytes,
        [this](const FeatureRow& row, NData&& geometry, LandResult& land)
        {
            land.layer = this;
            land.id = row.id;
            land.classIndex = row.classIndex;
            land.geometry = std::move(geometry);
        },
        callback);
}

void CMapLayer_2_0::FindTransport(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                                  const MapResultCallback<TransportResult>& callback)
{
    EnsureOpen();
    static const CodeIndexes indexOf(GetTransportCode, kTransportCount);
    // This thread's rows and geometry bytes, kept between finds so their
    // memory is not taken, first touched and given back each time.
    static thread_local std::vector<FeatureRow> rows;
    static thread_local std::vector<uint8_t> bytes;
    // The thread's road names and references last from find to find: the
    // streets of the next area are mostly those of the last, so their
    // strings are made once rather than once a find. The tables start again
    // when they have grown large.
    static thread_local SharedTexts names, references;
    if (names.Size() + references.Size() > kKeptTexts)
    {
        names.Clear();
        references.Clear();
    }
    FindByClassTables(
        area, classes, GetTransportCode, HasTransportClassTable, mTransportTableSQL, kTransportSelect, 3, 4,
        [](const NDBResult& row, int32_t code, FeatureRow& found)
        {
            found.classIndex = indexOf[code];
            if (found.classIndex < 0)
                return false;
            found.name = names.GetIndex(row, 1);
            found.reference = references.GetIndex(row, 2);
            return true;
        },
        rows, bytes);
    DeliverRecords(
        rows, bytes,
        [&](const FeatureRow& row, NData&& geometry, TransportResult& road)
        {
            road.layer = this;
            road.id = row.id;
            names.Assign(row.name, road.name);
            references.Assign(row.reference, road.reference);
            road.classIndex = row.classIndex;
            road.geometry = std::move(geometry);
        },
        callback);
}

bool CMapLayer_2_0::LoadFeatureGeometry(int64_t featureID, const NData* geometry, FeatureRecord& record)
{
    EnsureOpen();
    if (!mPool.IsOpen())
        return false;
    record.parts.clear();
    record.points.clear();
    record.bounds = NRectangle64();
    switch (record.geometryType)
    {
    case kMapGeometryPoint:
    {
        bool found = false;
        NDBQuery select{NString(kPointGeometrySelect)};
        select.SetInt64(1, featureID);
        RunBoundQuery(select,
                      [&](const NDBResult& row)
                      {
                          if (found)
                              return;
                          found = true;
                          record.points.push_back(NPoint64(row.GetFloat64(1), row.GetFloat64(0)));
                      });
        // A feature without a row has no position: it is not placed at 0, 0.
        if (!found)
            record.geometryType = kMapGeometryNone;
        else
            record.bounds = NRectangle64(record.points[0].x, record.points[0].y, 0.0, 0.0);
        break;
    }
    case kMapGeometryLine:
    case kMapGeometryArea:
    {
        NData data;
        // The statement as the log lines name it (written only for them); the
        // one run binds the id.
        const auto sql = [featureID]
        { return NextSQL("SELECT features.GEOM   FROM features  WHERE features.ID = %lld;", featureID); };
        if (geometry != nullptr)
            data = *geometry;
        else
        {
            NDBQuery select{NString(kLineGeometrySelect)};
            select.SetInt64(1, featureID);
            RunBoundQuery(select, [&](const NDBResult& row) { data = row.GetData(0); });
        }
        if (data.IsEmpty() && record.geometryType == kMapGeometryLine)
        {
            LogFormatted("Null geometry detected for [%@] in [%@]", sql(), GetIdentifier());
            record.geometryType = kMapGeometryNone;
            break;
        }
        GeometryParts parts;
        if (mCodec.DecodeParts(data, parts) != kNoErr)
        {
            LogFormatted("Malformed geometry for [%@] in [%@]", sql(), GetIdentifier());
            record.geometryType = kMapGeometryNone;
            break;
        }
        record.parts = std::move(parts.parts);
        record.points = std::move(parts.points);
        record.bounds = BoundsOf(record.points);
        break;
    }
    default:
        record.geometryType = kMapGeometryNone;
        break;
    }
    return record.geometryType != kMapGeometryNone;
}

// Tiles -------------------------------------------------------------------------

NString CMapLayer_2_0::BuildTileStatement(const char* select, const std::vector<CTileLocation>& candidates,
                                          bool single)
{
    NString parts;
    for (const CTileLocation& tile : candidates)
        parts += NStringFormatter::Format(select, tile.x, tile.y, tile.z);
    parts.RemoveRight(6);
    return NStringFormatter::Format("%@  ORDER BY Z DESC %s;", parts, single ? "LIMIT 1" : "");
}

void CMapLayer_2_0::GetTile(const std::vector<CTileLocation>& candidates, bool single,
                            const MapResultCallback<RasterResult>& callback)
{
    EnsureOpen();
    if (candidates.empty())
        return;
    std::vector<RasterResult> results;
    RunQuery(BuildTileStatement(kTileSelect, candidates, single),
             [&](const NDBResult& row) {
                 results.push_back(
                     RasterResult{this, TileOf(row), row.GetInt32(3), row.GetData(4), row.GetData(5)});
             });
    Deliver(results, callback);
}

void CMapLayer_2_0::GetTileImage(const std::vector<CTileLocation>& candidates, bool single,
                                 const MapResultCallback<ElevationResult>& callback)
{
    EnsureOpen();
    if (candidates.empty())
        return;
    std::vector<ElevationResult> results;
    RunQuery(BuildTileStatement(kTileImageSelect, candidates, single),
             [&](const NDBResult& row) {
                 results.push_back(ElevationResult{this, TileOf(row), row.GetData(3)});
             });
    Deliver(results, callback);
}

void CMapLayer_2_0::ListTiles(const TileRange& range, const MapResultCallback<RasterLocationResult>& callback)
{
    EnsureOpen();
    if (range.maxX < range.minX || range.maxY < range.minY || range.maxZ < range.minZ)
        return;
    std::vector<RasterLocationResult> results;
    RunQuery(
        NStringFormatter::Format(
            "SELECT X, Y, Z   FROM tiles  WHERE X >= %ld AND X <= %ld    AND Y >= %ld AND Y <= %ld    AND Z >= %ld AND Z <= %ld;",
            range.minX, range.maxX, range.minY, range.maxY, range.minZ, range.maxZ),
        [&](const NDBResult& row) {
            results.push_back(RasterLocationResult{this, TileOf(row)});
        });
    Deliver(results, callback);
}

void CMapLayer_2_0::GetTileBounds(RasterBoundsResult& bounds)
{
    EnsureOpen();
    RunQuery("SELECT MIN_X, MIN_Y, MIN_Z, MAX_X, MAX_Y, MAX_Z from tiles_config",
             [&](const NDBResult& row)
             {
                 bounds = RasterBoundsResult{this,
                                             row.GetInt32(0),
                                             row.GetInt32(1),
                                             row.GetInt32(2),
                                             row.GetInt32(3),
                                             row.GetInt32(4),
                                             row.GetInt32(5)};
             });
}

void CMapLayer_2_0::GetElevationBounds(ElevationBoundsResult& bounds) { GetTileBounds(bounds); }

// Search ------------------------------------------------------------------------

bool CMapLayer_2_0::BuildSearchText(const NString& query, CPostalAddress& address, NString& words) const
{
    address = mParser.Parse(query);
    words = NString();
    if (!address.HasContent())
        return false;
    NStringList list;
    list.push_back(address.GetStreet());
    for (const NString& word : address.GetWords())
        list.push_back(word);
    list.push_back(address.HasPostcode() ? mParser.GetPostcodeSector(address.GetPostcode()) : NString());
    std::reverse(list.begin(), list.end());
    words = NString::Join(list, NString(" "), true);
    return !words.IsEmpty();
}

void CMapLayer_2_0::RunSearch(const NString& sql, const NString& words, const MapCancelTest& cancel,
                              const std::function<void(const NDBResult&)>& row)
{
    const NString match = BuildMatchText(words);
    if (match.IsEmpty() || !IsOpened() || !mPool.IsOpen())
        return;
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return;
    NDBQuery query(sql);
    query.SetString("words", match);
    mStatementCount++;
    if (mStatementObserver)
        mStatementObserver(sql);
    handle->Execute(
        query,
        [&](const NDBResult& result)
        {
            if (cancel && cancel())
            {
                handle->Interrupt();
                return;
            }
            row(result);
        },
        kNDBWaitForever);
    mPool.ReleaseHandle(handle);
}

void CMapLayer_2_0::SearchPlaces(const NString& query, const MapCancelTest& cancel,
                                 const MapResultCallback<AddressResult>& callback)
{
    SearchText(query, true, cancel, callback);
}

void CMapLayer_2_0::SearchAddresses(const NString& query, const MapCancelTest& cancel,
                                    const MapResultCallback<AddressResult>& callback)
{
    SearchText(query, false, cancel, callback);
}

void CMapLayer_2_0::SearchText(const NString& query, bool places, const MapCancelTest& cancel,
                               const MapResultCallback<AddressResult>& callback)
{
    EnsureOpen();
    CPostalAddress address;
    NString words;
    if (!BuildSearchText(query, address, words))
        return;
    std::vector<AddressResult> results;
    RunSearch(NextSQL(places ? kPlaceSearch : kAddressSearch, BuildTextClause(places)), words, cancel,
              [&](const NDBResult& row)
              {
                  if (places)
                      ReadPlaceRow(row, address, results);
                  else
                      ReadAddressRow(row, address, results);
              });
    Deliver(results, callback);
}

bool CMapLayer_2_0::ReadPlaceRow(const NDBResult& row, const CPostalAddress& address,
                                 std::vector<AddressResult>& results)
{
    const NString name = row.GetString(0);
    NString within = row.GetString(1);
    if (!name.IsEmpty() && within.StartsWith(name))
        within.Replace(name + NString(","), NString());
    StreetCandidate candidate;
    candidate.name = name;
    candidate.firstSide.present = true;
    candidate.firstSide.words = within.Split(NString(","));
    candidate.firstSide.numberKind = 0;
    candidate.firstSide.parity = 0;
    candidate.firstSide.first = -1;
    candidate.firstSide.last = -1;
    CPostalAddress matched;
    StreetRecord side;
    if (!mParser.MatchAddress(address, candidate, matched, side))
        return false;
    results.push_back(AddressResult{this, matched, CCoordinate(row.GetFloat64(2), row.GetFloat64(3), 0.0)});
    return true;
}

bool CMapLayer_2_0::ReadAddressRow(const NDBResult& row, const CPostalAddress& address,
                                   std::vector<AddressResult>& results)
{
    const int64_t id = row.GetInt64(0);
    const int32_t sides = row.GetInt32(1);
    if (sides < 0 || sides > 2)
        return false;
    auto side = [&](bool left)
    {
        const int32_t c = left ? 3 : 11;
        return MakeHouseNumberSide(sides, left, row.GetString(c), row.GetString(c + 1), row.GetInt32(c + 2),
                                   row.GetInt32(c + 3), row.GetInt32(c + 4), row.GetInt32(c + 5),
                                   row.GetString(c + 6));
    };
    StreetCandidate candidate;
    candidate.name = row.GetString(2);
    if (candidate.name.IsEmpty())
        candidate.name = row.GetString(10);
    candidate.firstSide = side(true);
    candidate.secondSide = side(false);
    CPostalAddress matched;
    StreetRecord matchedSide;
    if (!mParser.MatchAddress(address, candidate, matched, matchedSide))
        return false;
    const CCoordinate position = LocateAddress(id, matched, matchedSide);
    if (!position.IsSet())
        return false;
    results.push_back(AddressResult{this, matched, position});
    return true;
}

StreetRecord CMapLayer_2_0::MakeHouseNumberSide(int32_t sidesWanted, bool left, const NString& postal,
                                                const NString& within, int32_t format, int32_t start,
                                                int32_t end, int32_t range, const NString& sequence)
{
    StreetRecord side;
    side.present = sidesWanted == 0 || (sidesWanted == 1 && left) || (sidesWanted == 2 && !left);
    if (!side.present)
        return side;
    side.postcode = postal;
    side.words = within.Split(NString(","));
    if (side.words.size() == 4)
    {
        const NString last = side.words.back();
        side.words.pop_back();
        if (last != NString("USA"))
            side.words.pop_back();
    }
    format = DecodeNumberFormat(format);
    range = DecodeNumberRange(range);
    side.first = start == 0 ? -1 : start;
    side.last = end == 0 ? -1 : end;
    side.numberKind = format == 0 ? 1 : 2;
    static const int32_t kParity[] = {0, 3, 1, 2};
    side.parity = kParity[range];
    side.numbers = [format, start, end, range, sequence]
    { return ExpandHouseNumbers(format, start, end, range, sequence); };
    if (side.first == -1 || side.last == -1)
    {
        side.numberKind = 0;
        side.parity = 0;
        side.first = -1;
        side.last = -1;
    }
    return side;
}

std::vector<int32_t> CMapLayer_2_0::ExpandHouseNumbers(int32_t format, int32_t start, int32_t end,
                                                       int32_t range, const NString& sequence)
{
    std::vector<int32_t> numbers;
    if (format != 0)
    {
        numbers.push_back(start);
        for (const NString& entry : sequence.Split(NString(";")))
        {
            if (int32_t(numbers.size()) >= kMapHouseNumberSpanMax - 1)
                break;
            const int32_t number = int32_t(atol(entry.GetUTF8()));
            if (number != 0)
                numbers.push_back(number);
        }
        numbers.push_back(end);
        return numbers;
    }
    const int64_t step = range == 1 ? 1 : 2;
    const int64_t low = std::min(start, end);
    const int64_t high = std::max(start, end);
    const int64_t count = (high - low) / step + 1;
    // A malformed span is cut to its first numbers, counted from the start.
    const int64_t kept = std::min<int64_t>(count, kMapHouseNumberSpanMax);
    numbers.reserve(size_t(kept));
    if (end >= start)
    {
        for (int64_t k = 0; k < kept; k++)
            numbers.push_back(int32_t(low + k * step));
    }
    else
    {
        for (int64_t k = count - 1; k >= count - kept; k--)
            numbers.push_back(int32_t(low + k * step));
    }
    return numbers;
}

NString CMapLayer_2_0::GetTransportSiblingIdentifier(const NString& identifier)
{
    NString sibling(identifier);
    sibling.ReplaceAll(NString(".geoc."), NString(".tnet."));
    sibling.ReplaceAll(NString("____geoc"), NString("____tnet"));
    return sibling;
}

CCoordinate CMapLayer_2_0::LocateAddress(int64_t featureID, const CPostalAddress& address,
                                         const StreetRecord& side)
{
    CMapLayer_2_0* sibling =
        dynamic_cast<CMapLayer_2_0*>(FindSiblingLayer(GetTransportSiblingIdentifier(GetIdentifier())));
    if (sibling == nullptr)
        return CCoordinate();
    const FeatureRecord* record = sibling->AcquireFeature(featureID);
    if (record == nullptr)
        return CCoordinate();
    const NPoint64 point = mParser.InterpolatePosition(address, side, record->points);
    sibling->ReleaseFeature(record);
    return CCoordinate(point.y, point.x, 0.0);
}

// Road network ------------------------------------------------------------------

void CMapLayer_2_0::FindFeatureIDs(const CCoordinateRect& area,
                                   const MapResultCallback<TransportIDResult>& callback)
{
    EnsureOpen();
    std::vector<TransportIDResult> results;
    for (int32_t code = 5; code <= 50; code += 5)
    {
        if (!IsClassTableUsed(code))
            continue;
        const NString table = GetClassTableName(code);
        std::vector<TransportIDResult> rows;
        RunAreaQuery(
            NextSQL("SELECT features.ID   FROM features, %@  WHERE %@;", table, BuildBoundAreaClause(table)),
            area,
            [&](const NDBResult& row) {
                rows.push_back(TransportIDResult{this, row.GetInt64(0)});
            });
        AppendByID(rows, results);
    }
    Deliver(results, callback);
}

bool CMapLayer_2_0::GetLinksAtNode(int64_t nodeID,
                                   const MapResultCallback<TransportNeighbourResult>& callback)
{
    bool edge = false;
    std::vector<TransportNeighbourResult> results;
    NDBQuery atNode{NString(kLinksAtNode)};
    atNode.SetInt64(1, nodeID);
    RunBoundQuery(atNode,
                  [&](const NDBResult& row)
                  {
                      if (edge || DecodeRouteEdge(row.GetInt32(4)) == 1)
                      {
                          edge = true;
                          return;
                      }
                      results.push_back(TransportNeighbourResult{this, row.GetInt64(0), row.GetInt64(1),
                                                                 row.GetInt64(2),
                                                                 DecodeDirection(row.GetInt32(3))});
                  });
    if (edge)
        results.clear();
    Deliver(results, callback);
    return edge;
}

void CMapLayer_2_0::GetLink(int64_t linkID, TransportInfoLink* link, TransportInfoRoute* route,
                            TransportInfoFull* full)
{
    NDBQuery select{NString(kLinkSelect)};
    select.SetInt64(1, linkID);
    RunBoundQuery(select,
                  [&](const NDBResult& row)
                  {
                      ReadLinkColumns(row, 0, link, route);
                      if (full != nullptr)
                          *full = TransportInfoFull{row.GetString(9), DecodeType(row.GetInt32(10))};
                  });
}

bool CMapLayer_2_0::FindLinksInArea(const CCoordinateRect& area,
                                    const MapResultCallback<TransportLinkRecord>& callback)
{
    const LinkAreaRecords records = GetLinksInArea(area);
    if (records == nullptr)
        return false;
    Deliver(*records, callback);
    return true;
}

// The statement runs on a pooled connection of its own, its rows read in
// place: a block of links is thousands of rows, read at the rate of the
// file's pages.
bool CMapLayer_2_0::ReadLinksInArea(const CCoordinateRect& area, std::vector<TransportLinkRecord>& results)
{
    if (!IsOpened() || !mPool.IsOpen())
        return false;
    mStatementCount++;
    if (mStatementObserver)
        mStatementObserver(NString(kLinksInAreaSelect));
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return false;
    sqlite3_stmt* statement = nullptr;
    bool ok =
        sqlite3_prepare_v2(handle->GetHandle(), kLinksInAreaSelect, -1, &statement, nullptr) == SQLITE_OK;
    if (ok)
    {
        sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, ":latS"),
                            area.GetBottomRight().GetLatitude());
        sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, ":latN"),
                            area.GetTopLeft().GetLatitude());
        sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, ":lonW"),
                            area.GetTopLeft().GetLongitude());
        sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, ":lonE"),
                            area.GetBottomRight().GetLongitude());
        results.reserve(4096);
        std::vector<int32_t> parts;
        std::vector<NPoint64> points;
        const NDBResult row(statement);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        {
            TransportLinkRecord& record = results.emplace_back();
            record.layer = this;
            record.linkID = sqlite3_column_int64(statement, 0);
            ReadLinkColumns(row, 1, &record.link, &record.route);
            record.hasStart = sqlite3_column_type(statement, 1) != SQLITE_NULL;
            record.hasEnd = sqlite3_column_type(statement, 2) != SQLITE_NULL;
            record.edge = DecodeRouteEdge(sqlite3_column_int(statement, 10)) == 1;
            // As the geometry of a line loads: empty or malformed data has no
            // points. The bytes are read where they lie.
            const void* blob = sqlite3_column_blob(statement, 11);
            const int size = sqlite3_column_bytes(statement, 11);
            if (blob == nullptr || size <= 0)
                continue;
            parts.clear();
            points.clear();
            if (mCodec.Decode(NData(size, blob, false), parts, points) == kNoErr && !points.empty())
            {
                record.hasPoints = true;
                record.firstPoint = points.front();
                record.lastPoint = points.back();
            }
        }
        ok = step == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    mPool.ReleaseHandle(handle);
    return ok;
}

std::shared_ptr<const std::vector<TransportLinkRecord>>
CMapLayer_2_0::GetLinksInArea(const CCoordinateRect& area)
{
    // Like the node queries, this does not open the layer.
    if (!IsOpened() || !mPool.IsOpen())
        return nullptr;
    if (mFeatureBoxes.load() == 0)
    {
        // A link without a box is found by its nodes only: then areas do not
        // answer. The index keeps one row per box in its rowid table.
        int64_t features = -1, boxes = -2;
        RunQuery(NString("SELECT count(*) FROM features;"),
                 [&](const NDBResult& row) { features = row.GetInt64(0); });
        RunQuery(NString("SELECT count(*) FROM features_geom_rowid;"),
                 [&](const NDBResult& row) { boxes = row.GetInt64(0); });
        mFeatureBoxes.store(features == boxes ? 1 : 2);
    }
    if (mFeatureBoxes.load() != 1)
        return nullptr;
    // The file does not change while it is open: an area read before is
    // answered from memory.
    const LinkAreaKey key{area.GetBottomRight().GetLatitude(), area.GetTopLeft().GetLongitude(),
                          area.GetTopLeft().GetLatitude(), area.GetBottomRight().GetLongitude()};
    LinkAreaRecords cached;
    {
        std::lock_guard<std::mutex> lock(mLinkAreaLock);
        auto found = mLinkAreas.find(key);
        if (found != mLinkAreas.end())
        {
            mLinkAreaUses.splice(mLinkAreaUses.begin(), mLinkAreaUses, found->second.use);
            cached = found->second.records;
        }
    }
    if (cached != nullptr)
        return cached;
    auto results = std::make_shared<std::vector<TransportLinkRecord>>();
    if (!ReadLinksInArea(area, *results))
        return nullptr;
    // In ID order, as the other finds deliver their rows: the ids are
    // sorted with their places, and the records moved once.
    const auto byID = [](const TransportLinkRecord& a, const TransportLinkRecord& b)
    { return a.linkID < b.linkID; };
    if (!std::is_sorted(results->begin(), results->end(), byID))
    {
        std::vector<std::pair<int64_t, uint32_t>> order(results->size());
        for (size_t i = 0; i < results->size(); i++)
            order[i] = {(*results)[i].linkID, uint32_t(i)};
        std::sort(order.begin(), order.end());
        auto sorted = std::make_shared<std::vector<TransportLinkRecord>>();
        sorted->reserve(order.size());
        for (const auto& [id, index] : order)
            sorted->push_back((*results)[index]);
        results = std::move(sorted);
    }
    {
        std::lock_guard<std::mutex> lock(mLinkAreaLock);
        auto [found, added] = mLinkAreas.try_emplace(key);
        if (added)
        {
            mLinkAreaUses.push_front(key);
            found->second = LinkArea{results, mLinkAreaUses.begin()};
            mLinkAreaRecordCount += results->size();
            while (mLinkAreaRecordCount > mLinkAreaLimit.load() && mLinkAreaUses.size() > 1)
            {
                auto oldest = mLinkAreas.find(mLinkAreaUses.back());
                mLinkAreaRecordCount -= oldest->second.records->size();
                mLinkAreas.erase(oldest);
                mLinkAreaUses.pop_back();
            }
        }
    }
    return results;
}

size_t CMapLayer_2_0::GetLinkAreaRecordCount()
{
    std::lock_guard<std::mutex> lock(mLinkAreaLock);
    return mLinkAreaRecordCount;
}

// Column decoding ---------------------------------------------------------------

int32_t CMapLayer_2_0::DecodeDirection(int32_t value) { return value >= 0 && value <= 3 ? value : 1; }

int32_t CMapLayer_2_0::DecodeCharge(int32_t value)
{
    if (value == 0)
        return 1;
    if (value == 1)
        return 0;
    return value == 2 || value == 3 ? value : 1;
}

int32_t CMapLayer_2_0::DecodeSurface(int32_t value) { return value >= 0 && value <= 2 ? value : 3; }
int32_t CMapLayer_2_0::DecodeRouteLink(int32_t value) { return value >= 0 && value <= 5 ? value : 6; }
int32_t CMapLayer_2_0::DecodeRouteEdge(int32_t value) { return value == 0 ? 0 : 1; }

int32_t CMapLayer_2_0::DecodeType(int32_t value)
{
    if (value == 20)
        return 1;
    return value == 21 ? 2 : 0;
}

int32_t CMapLayer_2_0::DecodeNumberFormat(int32_t value) { return value == 0 || value == 1 ? value : 0; }
int32_t CMapLayer_2_0::DecodeNumberRange(int32_t value) { return value >= 0 && value <= 3 ? value : 0; }
