// The thread that runs one search for a CSearchResult: it turns the query's
// category into point-of-interest classes (or takes the address text), picks
// the covering map layers of the map server, queries them one by one, drops
// repeated hits and hands new waypoints to the result on the main thread, at
// most once a second while searching and once at the end.
//
// Deletes itself when its body ends. Once cancelled it never touches its
// result again: every hand-over runs on the main thread and checks the cancel
// flag there, which the result sets before it goes.
#pragma once

#include "CCoordinate.h"
#include "CFeatureWaypoint.h"
#include "CMapLayer.h"
#include "CSearchQuery.h"
#include "NString.h"
#include "NThread.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

struct SearchLink;

// Waypoint types of the hits of place and address layers.
inline constexpr int32_t kSearchPlaceWaypointType = 36;
inline constexpr int32_t kSearchAddressWaypointType = 9;
// Seconds between two batches handed over while searching.
inline constexpr double kSearchPostInterval = 1.0;

class CThreadSearch : public NThread
{
public:
    // Keeps a copy of the query without its listeners (so nothing is ever
    // told of it off the main thread). Main thread only.
    CThreadSearch(const CSearchQuery& query, const std::shared_ptr<SearchLink>& link);
    ~CThreadSearch() override;

    // The point-of-interest classes of a category: 'locs' all nine lists in
    // the order attr, food, govn, lodg, plac, recr, serv, shop, tran; empty
    // for 'addr' and unknown codes.
    static std::vector<int32_t> GetCategoryClasses(SearchCategory category);
    // The waypoint type of a point-of-interest class; 0 for classes not
    // listed.
    static int32_t GetWaypointType(int32_t poiClass);
    // The order in which address searches ask layers: Places 10, Geocoding
    // 11, any other kind 100.
    static int32_t GetLayerSortKey(LayerKind kind);
    // The layers an address search asks, in their order: those covering the
    // area of kind Places or Geocoding, sorted by GetLayerSortKey (ties keep
    // the map server's order).
    static std::vector<CMapLayer*> FindAddressLayers(const CCoordinateRect& area);
    // The point-of-interest layers covering the area.
    static std::vector<CMapLayer*> FindPOILayers(const CCoordinateRect& area);

    // Search threads that have not ended yet (made and not yet deleted).
    static int32_t GetRunningCount();
    // Asks every search thread to stop; none touches its result afterwards.
    static void CancelAll();

protected:
    void Run() override;

private:
    void SearchPOI(CMapLayer* layer);
    void SearchAddresses(CMapLayer* layer);
    // Hands the pending items over (or, once cancelled, destroys them);
    // while not final, at most once per kSearchPostInterval.
    void PostResults(bool final);

    CSearchQuery mQuery;
    std::shared_ptr<SearchLink> mLink;
    double mNextPostTime = 0.0;
    std::vector<std::unique_ptr<CFeatureWaypoint>> mPending;
    // Formatted texts of the addresses found so far.
    std::set<NString> mAddresses;
    // Position and name of each point of interest found so far.
    std::set<std::pair<std::pair<double, double>, NString>> mPositions;
    NString mText;
    std::vector<int32_t> mClasses;
};
