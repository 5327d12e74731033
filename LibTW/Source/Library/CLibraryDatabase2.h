// The read-only store of the older property-list library: the whole file is
// read when the store opens, every waypoint, route, track and simple query is
// built at once, and every later request is answered from memory. Nothing is
// ever written back; objects added while it is open only get ids.
#pragma once

#include "CLibraryDatabase.h"

class CRouteLink;
class CTrackSample;
class NDictionary;

class CLibraryDatabase2 : public CLibraryDatabase
{
public:
    explicit CLibraryDatabase2(CFeatureLibrary* owner);
    ~CLibraryDatabase2() override;

    // kNErrMalformed when the file gives no dictionary, kNErrVersionUnknown for a version above 1.0.
    NStatus Open(const NFile& file) override;
    NStatus Close() override;

    void AddFeatures(const std::vector<CFeature*>& features) override;
    void RemoveFeatures(const std::vector<CFeature*>& features) override;
    void AddQueries(const std::vector<CQuery*>& queries) override;
    void RemoveQueries(const std::vector<CQuery*>& queries) override;

    bool Contains(int64_t id) override;
    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) override;
    std::vector<NString> GetFeatureNames() override;
    // Every loaded query, whatever the container.
    std::vector<CQuery*> GetQueries(CQueryContainer* container) override;
    std::vector<NString> GetQueryNames() override;
    std::vector<int64_t> GetFeatureIds() override;
    std::vector<int64_t> GetContainerObjectIds(CQueryContainer* container) override;
    std::vector<int64_t> GetSimpleQueryObjectIds(CQuerySimple* query) override;
    std::vector<int64_t> GetSmartQueryObjectIds(CQuerySmart* query) override;
    // Everything is in memory: success, nothing changes.
    NStatus LoadParts(CLibraryObject* object, uint32_t mask) override;

    // The next id, then the counter moves on by one.
    int64_t NextId() { return mNextId++; }
    int64_t PeekNextId() const { return mNextId; }

    // Reads the fields "T=", "POS=", "PLL=", "VEL=", "VNE=" (";" between
    // them, any order) into the sample; an unknown field ends the reading.
    static void ParseSample(const NString& text, CTrackSample& sample);
    // The symbol number of a waypoint type name; false for an unknown name.
    static bool LookupWaypointType(const NString& name, int32_t& type);
    // Four characters as a big-endian code; any other length gives 0.
    static uint32_t GetFourCharCode(const NString& text);

private:
    // The links of each route segment, in the file's order.
    using RouteLinks = std::vector<std::vector<CRouteLink*>>;

    CFeature* BuildFeature(const NDictionary& info, RouteLinks& routeLinks) const;
    CQuery* BuildQuery(const NDictionary& info) const;
    // Registers an object read from the file under its stored id; ids that
    // are not positive or already taken are skipped (false).
    bool RegisterStored(CLibraryObject* object, int64_t id);

    int64_t mNextId = 1;
};
