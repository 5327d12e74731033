// Helpers of the search tests: map packs built by the MakeMapPack tool and
// installed in the process's map server (once each), a listener that counts
// a result's batches, and waiting for searches on the pumped main loop.
#pragma once

#include "CMapServer.h"
#include "CSearchResult.h"
#include "CThreadSearch.h"
#include "MapPackSupport.h"
#include "NListener.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace SearchTest
{
// Installs the pack in the map server unless it is there already.
inline bool InstallPack(const std::string& path)
{
    const NStatus status = GetMapServer()->LoadMapPack(NFile(path.c_str()));
    return status == kNoErr || status == kNErrDuplicate;
}

// The fixture city of the map tests (London), installed.
inline bool InstallCityPack()
{
    const MapPackFixture& fixture = MapPackFixture::Get();
    return fixture.IsBuilt() && InstallPack(fixture.PackPath());
}

// A GeoJSON point feature.
inline std::string PointFeature(int64_t id, int32_t code, const std::string& name, double latitude,
                                double longitude, const std::string& within = std::string())
{
    char text[512];
    snprintf(text, sizeof(text),
             "{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":%d,\"NAME\":\"%s\"%s%s%s},"
             "\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.7f,%.7f]}}",
             static_cast<long long>(id), code, name.c_str(), within.empty() ? "" : ",\"WITHIN\":\"",
             within.c_str(), within.empty() ? "" : "\"", longitude, latitude);
    return text;
}

inline std::string FeatureCollection(const std::vector<std::string>& features)
{
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < features.size(); i++)
        text += (i == 0 ? "" : ",") + features[i];
    return text + "]}";
}

// Point-of-interest class indexes and the codes the layers store for them.
inline constexpr int32_t kFoodIndex = 6;     // 'food', code 26
inline constexpr int32_t kLodgingIndex = 20; // 'lodg', code 40
inline constexpr int32_t kShopIndex = 98;    // 'shop', code 118

// A pack "Search.twmap" around (10, 10): points of interest and two place
// layers that share a place. Built and installed once per process.
class SearchPack
{
public:
    static const SearchPack& Get()
    {
        static SearchPack pack;
        return pack;
    }
    bool IsBuilt() const { return mBuilt; }
    static CCoordinateRect Area()
    {
        return CCoordinateRect(CCoordinate(10.03, 9.97, 0), CCoordinate(9.97, 10.03, 0));
    }

private:
    SearchPack()
    {
        mFolder.Write("poi.geojson", FeatureCollection({
                                         PointFeature(1, kFoodIndex + 20, "Twin Cafe", 10.0, 10.0),
                                         PointFeature(2, kFoodIndex + 20, "Twin Cafe", 10.0, 10.0),
                                         PointFeature(3, kFoodIndex + 20, "Other Cafe", 10.0, 10.0),
                                         PointFeature(4, kFoodIndex + 20, "Twin Cafe", 10.002, 10.0),
                                         PointFeature(5, kFoodIndex + 20, "Far Cafe", 10.02, 10.0),
                                         PointFeature(6, kLodgingIndex + 20, "Corner Inn", 10.001, 10.001),
                                         PointFeature(7, kShopIndex + 20, "Corner Shop", 9.999, 10.001),
                                     }));
        mFolder.Write("places-a.geojson",
                      FeatureCollection({PointFeature(1, 5, "Twinford", 10.01, 10.01, "Twinford,Testland"),
                                         PointFeature(2, 5, "Oddham", 10.015, 10.01, "Oddham,Testland")}));
        mFolder.Write("places-b.geojson",
                      FeatureCollection({PointFeature(1, 5, "Twinford", 10.01, 10.01, "Twinford,Testland"),
                                         PointFeature(2, 5, "Evenby", 9.99, 10.01, "Evenby,Testland")}));
        const ProgramRun run =
            RunProgram({TW_MAKEMAPPACK, "pack", mFolder / "Search.twmap", "--identifier", "map.test.search",
                        "--name", "Search", "--copyright", "Test copyright", "--info-url",
                        "https://example.invalid/search", "--region", "Search,search.region", "--layer",
                        "search.poi.1,PointOfInterest,POI," + (mFolder / "poi.geojson"), "--layer",
                        "search.places.1,Places,PlacesA," + (mFolder / "places-a.geojson"), "--layer",
                        "search.places.2,Places,PlacesB," + (mFolder / "places-b.geojson")});
        if (!run.Succeeded())
            ADD_FAILURE() << "MakeMapPack failed: " << run.output << run.error;
        mBuilt = run.Succeeded() && InstallPack(mFolder / "Search.twmap");
    }

    TempFolder mFolder;
    bool mBuilt = false;
};

// Counts the batches of a result and keeps what each one said.
class ResultWatcher : public NListener
{
public:
    explicit ResultWatcher(CSearchResult* result) { result->AddListener(this); }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message != kMsgSearchResultsUpdated)
            return;
        auto* result = static_cast<CSearchResult*>(param);
        batches++;
        finishedSeen = result->IsFinished();
        if (onBatch)
            onBatch(result);
    }

    int32_t batches = 0;
    bool finishedSeen = false;
    std::function<void(CSearchResult*)> onBatch;
};

// Serves the main loop until no search thread runs any more.
inline bool WaitForSearchThreads()
{
    return NMainLoop::RunUntil([] { return CThreadSearch::GetRunningCount() == 0; }, 60.0);
}

// Serves the main loop until the result is finished and its thread has
// ended (at most 60 s each).
inline bool WaitUntilFinished(const CSearchResult& result)
{
    return NMainLoop::RunUntil([&] { return result.IsFinished(); }, 60.0) && WaitForSearchThreads();
}

inline std::set<std::string> NamesOf(const CSearchResult& result)
{
    std::set<std::string> names;
    for (const CFeatureWaypoint* item : result.GetItems())
        names.insert(item->GetName().GetUTF8());
    return names;
}

inline std::multiset<std::string> AllNamesOf(const CSearchResult& result)
{
    std::multiset<std::string> names;
    for (const CFeatureWaypoint* item : result.GetItems())
        names.insert(item->GetName().GetUTF8());
    return names;
}
} // namespace SearchTest
