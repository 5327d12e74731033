// The query-features table over 10,000 and 100,000 features (waypoints,
// routes and tracks): a full refresh (model reset and rebuild), one feature
// modified (its row rewritten in place), and a sort by each of the five
// columns. Goals: a one-feature change under 1 ms at 100,000 features and a
// full refresh under 200 ms. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibraryAccess.h"
#include "CModelQueryFeatures.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
QApplication& GetApplication()
{
    static int argc = 1;
    static char name[] = "TarnwickAppBench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// A library of free features held in memory.
class FeatureList : public CLibraryAccess
{
public:
    explicit FeatureList(int count)
    {
        std::mt19937 random(4711);
        std::uniform_real_distribution<double> latitude(-60.0, 60.0), longitude(-180.0, 180.0),
            metres(10.0, 1e6);
        for (int n = 0; n < count; ++n)
        {
            CFeature* feature = nullptr;
            if (n % 10 == 0)
            {
                auto* route = new CFeatureRoute();
                route->SetDistance(metres(random));
                route->SetDuration(metres(random) / 20.0);
                feature = route;
            }
            else if (n % 10 == 1)
            {
                auto* track = new CFeatureTrack();
                track->SetDistance(metres(random));
                track->SetDuration(metres(random) / 5.0);
                feature = track;
            }
            else
            {
                auto* waypoint = new CFeatureWaypoint();
                waypoint->SetCoordinate(CCoordinate(latitude(random), longitude(random)));
                feature = waypoint;
            }
            feature->SetName(NString(("Feature " + std::to_string(random() % 100000)).c_str()));
            mFeatures.push_back(feature);
        }
    }
    ~FeatureList() override
    {
        for (CFeature* feature : mFeatures)
            delete feature;
    }

    NStatus LoadParts(CLibraryObject*, uint32_t) override { return kNoErr; }
    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>&) override { return mFeatures; }
    std::vector<CQuery*> GetQueries(CQueryContainer*) override { return {}; }
    std::vector<int64_t> GetQueryObjectIds(CQuery*) override { return {}; }

    CFeatureWaypoint* GetWaypoint() const { return static_cast<CFeatureWaypoint*>(mFeatures[2]); }

private:
    std::vector<CFeature*> mFeatures;
};

// Lists are made once per size and kept: the features outlive the models.
FeatureList& GetList(int count)
{
    static std::unique_ptr<FeatureList> small, large;
    std::unique_ptr<FeatureList>& list = count <= 10000 ? small : large;
    if (list == nullptr)
        list = std::make_unique<FeatureList>(count);
    return *list;
}

// The table with every text made once, as after the first paint.
std::unique_ptr<CModelQueryFeatures> MakeModel(FeatureList& list)
{
    auto model = std::make_unique<CModelQueryFeatures>(&list);
    model->SetQuery(nullptr);
    return model;
}

void FullRefresh(benchmark::State& state)
{
    GetApplication();
    FeatureList& list = GetList(int(state.range(0)));
    auto model = MakeModel(list);
    for (auto _ : state)
    {
        model->ResetModel();
        benchmark::DoNotOptimize(model->rowCount());
    }
    state.counters["rows"] = double(model->rowCount());
}

void OneFeatureChange(benchmark::State& state)
{
    GetApplication();
    FeatureList& list = GetList(int(state.range(0)));
    auto model = MakeModel(list);
    CFeatureWaypoint* waypoint = list.GetWaypoint();
    double latitude = 10.0;
    for (auto _ : state)
    {
        latitude = latitude > 50.0 ? 10.0 : latitude + 0.001;
        waypoint->SetCoordinate(CCoordinate(latitude, 5.0));
        benchmark::DoNotOptimize(model->index(model->GetIndexOfFeature(waypoint).row(), 2).data());
    }
    // Pending row notices go out with the event loop.
    QCoreApplication::processEvents();
}

void SortByColumn(benchmark::State& state)
{
    GetApplication();
    FeatureList& list = GetList(int(state.range(0)));
    auto model = MakeModel(list);
    int column = int(state.range(1));
    // The texts of the column are made by the first sort; each measured
    // sort then alternates the order.
    model->sort(column, Qt::AscendingOrder);
    Qt::SortOrder order = Qt::DescendingOrder;
    for (auto _ : state)
    {
        model->sort(column, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
} // namespace

BENCHMARK(FullRefresh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneFeatureChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortByColumn)->ArgsProduct({{10000, 100000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);
