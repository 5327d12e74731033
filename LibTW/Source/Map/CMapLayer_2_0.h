// The layer of map format "2.0": a read-only SQLite file "<file>.twdb" (plain
// or packed as a block file, read through "SQLiteBlockFS") holding features
// with their geometry, spatial and full-text indexes, or pre-rendered tiles.
//
// Tables read:
//     contents(CLASS)                       1 for feature files
//     features_config(GEOM_FORMAT, GEOM_PRECISION, GEOM_ORIGIN_X, GEOM_ORIGIN_Y)
//     features(ID, CLASS, NAME, GEOM, "REF:STD", WITHIN, "START:ID", "END:ID",
//              DIRECTION, CHARGE, DISTANCE, DURATION, SPEED, SURFACE,
//              "ROUTE:LINK", "ROUTE:EDGE", TYPE, "LEFT:NAME", "LEFT:POSTAL",
//              "LEFT:WITHIN", "LEFT:NUMFORMAT", "LEFT:NUMSTART", "LEFT:NUMEND",
//              "LEFT:NUMRANGE", "LEFT:NUMSEQUENCE", and the same "RIGHT:" columns)
//     features_geom(ID, MINLAT, MAXLAT, MINLON, MAXLON)   R*Tree
//     features_geom_class_NNN                             R*Tree of one class
//     features_text(CONTENT)                              FTS, ROWID = features.ID
//     tiles(X, Y, Z, ATTRIBUTES, TILE, LABELS), tiles_config(MIN_X ... MAX_Z)
#pragma once

#include "CAddressParser.h"
#include "CGeometryEncoder.h"
#include "CMapLayer.h"
#include "NDBHandlePool.h"

#include <array>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

inline constexpr const char* kMapLayerFormat = "2.0";
inline constexpr const char* kMapLayerExtension = "twdb";
// Spans of house numbers longer than this are not expanded.
inline constexpr int32_t kMapHouseNumberSpanMax = 100000;
// Class codes are below this.
inline constexpr int32_t kMapClassCodeCount = 256;
// From this many asked class tables on, one statement over the shared index
// serves them all.
inline constexpr size_t kMapClassTableMergeCount = 3;
// The page cache of each connection to a layer file.
inline constexpr int32_t kMapLayerPageCacheKiB = 16384;
// Link records of the areas read last that each layer keeps for routes to
// come (about 120 bytes each).
inline constexpr size_t kMapLinkAreaCacheRecords = 600000;

class CMapLayer_2_0 : public CMapLayer
{
public:
    CMapLayer_2_0(CMapRegion* region, const NBundle& bundle, const NDictionary& description);
    ~CMapLayer_2_0() override;

    // Feature queries.
    void FindLandmass(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                      const MapResultCallback<LandmassResult>& callback) override;
    void FindShoreline(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                       const MapResultCallback<ShorelineResult>& callback) override;
    void FindWater(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                   const MapResultCallback<WaterResult>& callback) override;
    void FindLand(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                  const MapResultCallback<LandResult>& callback) override;
    void FindPOI(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                 const MapResultCallback<POIResult>& callback) override;
    void FindBorders(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                     const MapResultCallback<BorderResult>& callback) override;
    void FindPlaces(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                    const MapResultCallback<PlaceResult>& callback) override;
    void FindTransport(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                       const MapResultCallback<TransportResult>& callback) override;

    // Tiles, search and the road network.
    void GetTile(const std::vector<CTileLocation>& candidates, bool single,
                 const MapResultCallback<RasterResult>& callback) override;
    void GetTileImage(const std::vector<CTileLocation>& candidates, bool single,
                      const MapResultCallback<ElevationResult>& callback) override;
    void SearchPlaces(const NString& query, const MapCancelTest& cancel,
                      const MapResultCallback<AddressResult>& callback) override;
    void SearchAddresses(const NString& query, const MapCancelTest& cancel,
                         const MapResultCallback<AddressResult>& callback) override;
    void FindFeatureIDs(const CCoordinateRect& area,
                        const MapResultCallback<TransportIDResult>& callback) override;
    bool GetLinksAtNode(int64_t nodeID, const MapResultCallback<TransportNeighbourResult>& callback) override;
    void GetLink(int64_t linkID, TransportInfoLink* link, TransportInfoRoute* route,
                 TransportInfoFull* full) override;
    // Areas read before are answered from the layer's bounded link cache.
    bool FindLinksInArea(const CCoordinateRect& area,
                         const MapResultCallback<TransportLinkRecord>& callback) override;
    std::shared_ptr<const std::vector<TransportLinkRecord>>
    GetLinksInArea(const CCoordinateRect& area) override;
    bool HasConcurrentLinkAreas() const override { return true; }
    // The most link records the cache keeps (kMapLinkAreaCacheRecords unless
    // set), and how many it keeps now.
    void SetLinkAreaCacheLimit(size_t records) { mLinkAreaLimit.store(records); }
    size_t GetLinkAreaRecordCount();
    void ListTiles(const TileRange& range, const MapResultCallback<RasterLocationResult>& callback) override;
    void GetTileBounds(RasterBoundsResult& bounds) override;
    void GetElevationBounds(ElevationBoundsResult& bounds) override;
    bool HasRoutingNetwork() override { return true; }
    CCoordinateRect ComputeBounds() override;
    bool LoadFeatureGeometry(int64_t featureID, const NData* geometry, FeatureRecord& record) override;
    bool Open(const NFile& folder, const NString& fileName) override;

    const CGeometryEncoder& GetCodec() const { return mCodec; }
    NDBHandlePool& GetPool() { return mPool; }

    // SQL building blocks. The area condition keeps the features whose boxes
    // overlap the area (edges included), on features_geom or on the named
    // per-class table; numbers are written in the C locale.
    static NString BuildAreaClause(const CCoordinateRect& area, const NString& table = NString());
    // The rows of that condition with the corners as the parameters :latS,
    // :latN, :lonW and :lonE, so one prepared statement serves every area:
    // the index searched for the boxes and joined on ID (each ID is once in
    // an index, so the rows are the same, without the second index look-up
    // per row); the queries run this form and order each statement's rows
    // by ID, as the written form delivers them.
    static NString BuildBoundAreaClause(const NString& table = NString());
    // The condition of a full-text search; the words are bound to the
    // parameter ":words" as FTS phrases (BuildMatchText).
    static NString BuildTextClause(bool joinGeometry);
    // Each word of the text as a quoted FTS phrase, so no MATCH syntax in what
    // a user typed is obeyed; empty when there are no words.
    static NString BuildMatchText(const NString& words);
    // Codes written as "5, 10, 15"; "0" for a list of one code 0.
    static NString BuildClassList(const std::vector<int32_t>& codes);
    static NString GetClassTableName(int32_t code);

    // Search words of a query: street, remaining words and postcode sector,
    // reversed and joined with " "; false when there are none.
    bool BuildSearchText(const NString& query, CPostalAddress& address, NString& words) const;
    // One side of an addressed street from its columns.
    static StreetRecord MakeHouseNumberSide(int32_t sidesWanted, bool left, const NString& postal,
                                            const NString& within, int32_t format, int32_t start, int32_t end,
                                            int32_t range, const NString& sequence);
    // The numbers of one side: a list (format 1) or a range (format 0), at
    // most kMapHouseNumberSpanMax of them.
    static std::vector<int32_t> ExpandHouseNumbers(int32_t format, int32_t start, int32_t end, int32_t range,
                                                   const NString& sequence);
    // The position of the address on the street feature of the sibling
    // transport layer; unset without sibling or feature.
    CCoordinate LocateAddress(int64_t featureID, const CPostalAddress& address, const StreetRecord& side);
    // The identifier of the transport layer beside a geocoding layer.
    static NString GetTransportSiblingIdentifier(const NString& identifier);

    // Column decoding of the road network and addresses.
    static int32_t DecodeDirection(int32_t value);
    static int32_t DecodeCharge(int32_t value);
    static int32_t DecodeSurface(int32_t value);
    static int32_t DecodeRouteLink(int32_t value);
    static int32_t DecodeRouteEdge(int32_t value);
    static int32_t DecodeType(int32_t value);
    static int32_t DecodeNumberFormat(int32_t value);
    static int32_t DecodeNumberRange(int32_t value);

    // Class index -> class code of each Find (0 or -1 outside the table:
    // 0 matches nothing, -1 is left out).
    static int32_t GetLandmassCode(int32_t index);
    static int32_t GetShorelineCode(int32_t index);
    static int32_t GetWaterCode(int32_t index);
    static int32_t GetBordersCode(int32_t index);
    static int32_t GetLandCode(int32_t index);
    static int32_t GetPOICode(int32_t index);
    static int32_t GetPlacesCode(int32_t index);
    static int32_t GetTransportCode(int32_t index);
    static bool HasLandClassTable(int32_t code);
    static bool HasTransportClassTable(int32_t code);
    // Whether the file's index table of the class holds boxes (known once
    // open); empty and missing tables are not asked.
    bool IsClassTableUsed(int32_t code) const
    {
        return code >= 0 && code < kMapClassCodeCount && mClassTableUsed[size_t(code)];
    }

    // Statements run since the layer was made, and an observer of each
    // statement's text (set before querying; for tests and diagnostics).
    int32_t GetStatementCount() const { return mStatementCount.load(); }
    void SetStatementObserver(const std::function<void(const NString&)>& observer)
    {
        mStatementObserver = observer;
    }

    // The UNION of one select per candidate tile, deepest zoom first.
    static NString BuildTileStatement(const char* select, const std::vector<CTileLocation>& candidates,
                                      bool single);

private:
    // A statement per class code (empty for codes without a used table).
    using ClassStatements = std::array<NString, kMapClassCodeCount>;

    void RunQuery(const NString& sql, const NDBResultFunctor& row);
    void RunBoundQuery(const NDBQuery& query, const NDBResultFunctor& row);
    void ExecuteOne(const NDBQuery& query, const NDBResultFunctor& row);
    void RunAreaQuery(const NString& sql, const CCoordinateRect& area, const NDBResultFunctor& row);
    template <typename Record>
    void FindSimple(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                    int32_t (*codeOf)(int32_t), int32_t count, const MapResultCallback<Record>& callback);
    void FindNamed(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                   int32_t (*codeOf)(int32_t), int32_t count, const MapResultCallback<POIResult>& callback);
    // A found row before it becomes a record: its ID, the statement group
    // that orders it, its class index, its geometry bytes (a range of the
    // find's byte buffer) and its texts (indexes of the find's shared texts,
    // -1 for none).
    struct FeatureRow
    {
        int64_t id = 0;
        int32_t group = 0;
        int32_t classIndex = 0;
        uint32_t geometryOffset = 0;
        uint32_t geometrySize = 0;
        int32_t name = -1;
        int32_t reference = -1;
    };
    // One statement per used class table of the asked codes, then one for
    // the other codes; each statement's rows are put in ID order. When many
    // class tables are asked, one statement over the shared index finds the
    // same rows (an R*Tree search per table costs more than the rows of a
    // small area), and they are put in the order those statements give. The
    // ID is column 0; the geometry, when geometryColumn is not -1, is copied
    // into the bytes. read(row, code, found) fills a row's class index and
    // texts from its class code (the table's, for a class table's statement;
    // the class column's otherwise) and returns false to leave the row out.
    // The records are made afterwards, each once, in order.
    template <typename Reader>
    void FindByClassTables(const CCoordinateRect& area, const std::vector<int32_t>& classes,
                           int32_t (*codeOf)(int32_t), bool (*hasTable)(int32_t),
                           const ClassStatements& tableSQL, const char* combinedSelect, int32_t classColumn,
                           int32_t geometryColumn, const Reader& read, std::vector<FeatureRow>& rows,
                           std::vector<uint8_t>& bytes);
    // The links of an area as the file holds them, in the index's order;
    // false when the statement fails.
    bool ReadLinksInArea(const CCoordinateRect& area, std::vector<TransportLinkRecord>& results);
    bool ReadPlaceRow(const NDBResult& row, const CPostalAddress& address,
                      std::vector<AddressResult>& results);
    bool ReadAddressRow(const NDBResult& row, const CPostalAddress& address,
                        std::vector<AddressResult>& results);
    void RunSearch(const NString& sql, const NString& words, const MapCancelTest& cancel,
                   const std::function<void(const NDBResult&)>& row);
    // Places (the place rows) or addresses (the address rows) matching the
    // typed text, delivered in one call.
    void SearchText(const NString& query, bool places, const MapCancelTest& cancel,
                    const MapResultCallback<AddressResult>& callback);

    NDBHandlePool mPool;
    CGeometryEncoder mCodec;
    CAddressParser mParser;
    std::atomic<int32_t> mStatementCount{0};
    // Whether every feature has a box in the spatial index, so an area
    // query finds every link: 0 not known yet, 1 yes, 2 no.
    std::atomic<int32_t> mFeatureBoxes{0};
    // The links of the areas read last, by their corners (south, west,
    // north, east), the most recently used first; guarded by mLinkAreaLock.
    using LinkAreaKey = std::tuple<double, double, double, double>;
    using LinkAreaRecords = std::shared_ptr<const std::vector<TransportLinkRecord>>;
    struct LinkArea
    {
        LinkAreaRecords records;
        std::list<LinkAreaKey>::iterator use;
    };
    std::mutex mLinkAreaLock;
    std::map<LinkAreaKey, LinkArea> mLinkAreas;
    std::list<LinkAreaKey> mLinkAreaUses;
    size_t mLinkAreaRecordCount = 0;
    std::atomic<size_t> mLinkAreaLimit{kMapLinkAreaCacheRecords};
    std::array<bool, kMapClassCodeCount> mClassTableUsed{};
    ClassStatements mLandTableSQL, mTransportTableSQL;
    std::function<void(const NString&)> mStatementObserver;
};
