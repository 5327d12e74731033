// Corner-to-corner routes over the synthetic grid city of MakeMapPack with
// 500 x 500 crossings (250,000 nodes, 499,000 links), by time (argument 0)
// or by distance (1) with the default hazards, beside:
//  - Routino (routino-router timed as a whole process on the database that
//    planetsplitter prepared from the same grid written as OpenStreetMap
//    XML; quickest with every highway at the grid's one speed of 13 m/s,
//    47 km/h, or shortest);
//  - the Boost Graph Library's astar_search, with the same link costs and
//    the same estimate, and dijkstra_shortest_paths (the optimum), on the
//    same graph in memory.
// BM_RouteGridRounds runs them in turn, round after round, and reports the
// medians and the ratios: our time over Routino's, our cost over the
// optimum, node expansions, the share of our time spent in layer queries
// (the link blocks included), the time to the first partial route, and once
// the same route with the layer asked node by node (which must be the same
// route). "Ours" routes on a layer left open, whose link cache holds the
// areas the route before read; "ours cold" on a freshly opened layer in this
// process; "ours process" is RouteGrid, a fresh process that opens the layer
// and routes once, timed whole like Routino (both read a pack the OS already
// holds in its page cache).
// BM_RouteGridLinksInArea times reading the grid's links by area.
//
// The data is made once into BenchData/Route<roads> beside the benchmark
// (TW_ROUTE_BENCH_ROADS sets another road count, TW_ROUTE_BENCH_ROUNDS
// another number of rounds than 5).
#include "CMapLayer_2_0.h"
#include "CNetworkNW.h"
#include "CRouteFinder.h"
#include "CRouteLink.h"
#include "Geodesy.h"
#include "NBundle.h"
#include "NDictionary.h"

#include <algorithm>
#include <benchmark/benchmark.h>
// g++ 12 sees an iterator of the graph's edge list as maybe uninitialised
// when it inlines Boost's adjacency list in a release build.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
constexpr double kOriginLatitude = 51.0, kOriginLongitude = -1.0, kSpacing = 0.001;
constexpr const char* kRoutinoSpeed = "47";

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

bool Run(std::vector<std::string> arguments, bool quiet = false)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Grid
{
    std::string folder;
    std::string bundle;
    std::string layerFile;
    std::string routino;
    int64_t roads = 499000;
    int64_t n = 0;
    bool ok = false;

    CCoordinate Crossing(int64_t row, int64_t column) const
    {
        return CCoordinate(kOriginLatitude + double(row) * kSpacing,
                           kOriginLongitude + double(column) * kSpacing, 0.0);
    }
    CCoordinate NodePosition(int64_t node) const { return Crossing((node - 1) / n, (node - 1) % n); }
    // Just off the south-west and north-east crossings.
    CCoordinate From() const
    {
        const CCoordinate c = Crossing(0, 0);
        return CCoordinate(c.GetLatitude() + 0.00002, c.GetLongitude() + 0.00003, 0.0);
    }
    CCoordinate To() const
    {
        const CCoordinate c = Crossing(n - 1, n - 1);
        return CCoordinate(c.GetLatitude() - 0.00002, c.GetLongitude() - 0.00003, 0.0);
    }
};

const Grid& GetGrid()
{
    static const Grid grid = []
    {
        Grid g;
        if (const char* roads = getenv("TW_ROUTE_BENCH_ROADS"))
            g.roads = atoll(roads);
        g.n = 2;
        while (2 * g.n * (g.n - 1) < g.roads)
            g.n++;
        g.folder = std::string(TW_BENCH_DATA) + "/Route" + std::to_string(g.roads);
        g.bundle = g.folder + "/Grid";
        g.layerFile = g.bundle + "/Contents/Resources/Layers/Roads.twdb";
        g.routino = g.folder + "/routino";
        std::filesystem::create_directories(g.bundle + "/Contents/Resources/Layers");
        std::filesystem::create_directories(g.routino);
        const std::string osm = g.folder + "/grid.osm";
        if (!std::filesystem::exists(osm) &&
            !Run({TW_MAKEMAPPACK, "synthetic", g.folder, std::to_string(g.roads), "--osm", osm}))
            return g;
        if (!std::filesystem::exists(g.layerFile) &&
            !Run({TW_MAKEMAPPACK, "layer", "Transport", g.folder + "/roads.geojson", g.layerFile}, true))
            return g;
        if (!std::filesystem::exists(g.routino + "/grid-nodes.mem") &&
            !Run({"planetsplitter", "--dir=" + g.routino, "--prefix=grid", "--loggable", osm}, true))
            return g;
        g.ok = true;
        return g;
    }();
    return grid;
}

std::unique_ptr<CMapLayer> OpenLayer(const Grid& grid)
{
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("grid.tnet.1"));
    description.SetValue(kMapLayerCategoryKey, NString("Transport"));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString("Roads"));
    return CMapLayer::CreateLayer(nullptr, NBundle(NFile(grid.bundle.c_str())), NString("2.0"), description);
}

// The grid's network by the given target with the default hazards,
// whatever the machine's preferences say.
class GridNetwork : public CNetworkNW
{
public:
    GridNetwork(CMapLayer* layer, RouteTarget target)
    {
        SetLayerFinder([layer](const CCoordinateRect&) { return std::vector<CMapLayer*>{layer}; });
        SetFixedOptions(target, kRouteHazardsDefault);
    }
};

struct Outcome
{
    double seconds = 0.0;
    double cost = 0.0;
    double expansions = 0.0;
    double layerSeconds = 0.0;
    double firstPartialSeconds = 0.0;
    double links = 0.0;
    double blockLoads = 0.0;
    double readAhead = 0.0;
    std::vector<int64_t> path;
};

// nodeByNode: the layers are asked node by node, without the link blocks.
Outcome RouteOurs(CMapLayer* layer, const Grid& grid, RouteTarget target, bool nodeByNode = false)
{
    Outcome outcome;
    const Clock::time_point begin = Clock::now();
    GridNetwork network(layer, target);
    if (nodeByNode)
        network.SetLinkBlocks(0.0);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(grid.From(), grid.To());
    bool going = finder.Step();
    // The first partial route a task could publish.
    outcome.links = double(finder.GetPath(kRoutePathPartial).size());
    outcome.firstPartialSeconds = SecondsSince(begin);
    while (going)
        going = finder.Step();
    const RouteLinkList links = finder.GetPath(kRoutePathFinal);
    outcome.seconds = SecondsSince(begin);
    outcome.links = double(links.size());
    const RouteNodeRecord* end = finder.GetRecord(finder.GetEndNode());
    outcome.cost = finder.HasFoundEnd() && end != nullptr ? end->g : 0.0;
    outcome.expansions = double(finder.GetExpansionCount());
    outcome.layerSeconds = network.GetStatistics().layerSeconds;
    outcome.blockLoads = double(network.GetLinkBlocks().GetLoadCount());
    outcome.readAhead = double(network.GetLinkBlocks().GetReadAheadCount());
    outcome.path = finder.GetNodePath();
    finder.LogStatistics();
    return outcome;
}

// The grid in memory, priced as the network prices it.
struct MemoryGraph
{
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, double>>;
    Graph graph;
    std::vector<CCoordinate> positions;
    bool ok = false;
};

MemoryGraph MakeMemoryGraph(RouteTarget target)
{
    {
        MemoryGraph m;
        const Grid& grid = GetGrid();
        sqlite3* db = nullptr;
        if (!grid.ok ||
            sqlite3_open_v2(grid.layerFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return m;
        m.graph = MemoryGraph::Graph(size_t(grid.n * grid.n));
        for (int64_t node = 1; node <= grid.n * grid.n; node++)
            m.positions.push_back(grid.NodePosition(node));
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT \"START:ID\", \"END:ID\", DIRECTION, CHARGE, DISTANCE, DURATION, SURFACE, "
                           "\"ROUTE:LINK\" FROM features",
                           -1, &statement, nullptr);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        {
            const int64_t a = sqlite3_column_int64(statement, 0) - 1,
                          b = sqlite3_column_int64(statement, 1) - 1;
            const int32_t direction = CMapLayer_2_0::DecodeDirection(sqlite3_column_int(statement, 2));
            TransportInfoRoute route;
            route.charge = CMapLayer_2_0::DecodeCharge(sqlite3_column_int(statement, 3));
            route.distance = sqlite3_column_double(statement, 4);
            route.duration = sqlite3_column_double(statement, 5);
            route.surface = CMapLayer_2_0::DecodeSurface(sqlite3_column_int(statement, 6));
            route.roadClass = CMapLayer_2_0::DecodeRouteLink(sqlite3_column_int(statement, 7));
            if (direction == 0 || direction == 2)
                boost::add_edge(size_t(a), size_t(b),
                                CRouteNetwork::ComputeLinkCost(target, kRouteHazardsDefault, route, false),
                                m.graph);
            if (direction == 0 || direction == 3)
                boost::add_edge(size_t(b), size_t(a),
                                CRouteNetwork::ComputeLinkCost(target, kRouteHazardsDefault, route, true),
                                m.graph);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        m.ok = boost::num_edges(m.graph) > 0;
        return m;
    }
}

const MemoryGraph& GetMemoryGraph(RouteTarget target)
{
    static const MemoryGraph byTime = MakeMemoryGraph(kRouteTargetTime);
    static const MemoryGraph byDistance = MakeMemoryGraph(kRouteTargetDistance);
    return target == kRouteTargetDistance ? byDistance : byTime;
}

struct FoundGoal
{
};

// Counts the vertices taken from the queue and stops the search at the goal.
template <class Base> class GoalVisitor : public Base
{
public:
    GoalVisitor(size_t goal, double* expansions) : mGoal(goal), mExpansions(expansions) {}
    template <class Graph> void examine_vertex(size_t vertex, const Graph&)
    {
        (*mExpansions)++;
        if (vertex == mGoal)
            throw FoundGoal();
    }

private:
    size_t mGoal;
    double* mExpansions;
};

// The crossings nearest the two route ends.
size_t StartVertex() { return 0; }
size_t GoalVertex() { return size_t(GetGrid().n * GetGrid().n - 1); }

Outcome RouteBoost(bool astar, RouteTarget target)
{
    const MemoryGraph& m = GetMemoryGraph(target);
    const Grid& grid = GetGrid();
    Outcome outcome;
    const size_t count = boost::num_vertices(m.graph);
    std::vector<double> distance(count, 0.0);
    std::vector<size_t> predecessor(count, 0);
    const size_t goal = GoalVertex();
    const CCoordinate end = m.positions[goal];
    const double straight = GetCoordinateDistance(grid.From(), grid.To());
    const Clock::time_point begin = Clock::now();
    try
    {
        if (astar)
        {
            std::vector<double> rank(count, 0.0);
            std::vector<boost::default_color_type> colour(count);
            boost::astar_search(
                m.graph, StartVertex(),
                [&](size_t v) {
                    return CRouteNetwork::ComputeEstimate(target, GetCoordinateDistance(m.positions[v], end),
                                                          straight);
                },
                boost::predecessor_map(predecessor.data())
                    .distance_map(distance.data())
                    .rank_map(rank.data())
                    .color_map(colour.data())
                    .visitor(GoalVisitor<boost::default_astar_visitor>(goal, &outcome.expansions)));
        }
        else
            boost::dijkstra_shortest_paths(
                m.graph, StartVertex(),
                boost::predecessor_map(predecessor.data())
                    .distance_map(distance.data())
                    .visitor(GoalVisitor<boost::default_dijkstra_visitor>(goal, &outcome.expansions)));
    }
    catch (const FoundGoal&)
    {
    }
    outcome.seconds = SecondsSince(begin);
    outcome.cost = distance[goal];
    return outcome;
}

// Routino's router as a whole process, on its prepared database.
Outcome RouteRoutino(const Grid& grid, RouteTarget target)
{
    Outcome outcome;
    const CCoordinate from = grid.From(), to = grid.To();
    auto number = [](double value)
    {
        char text[32];
        snprintf(text, sizeof(text), "%.7f", value);
        return std::string(text);
    };
    std::vector<std::string> command = {"routino-router",
                                        "--dir=" + grid.routino,
                                        "--prefix=grid",
                                        "--profile=motorcar",
                                        target == kRouteTargetDistance ? "--shortest" : "--quickest",
                                        "--quiet",
                                        "--output-none",
                                        "--lat1=" + number(from.GetLatitude()),
                                        "--lon1=" + number(from.GetLongitude()),
                                        "--lat2=" + number(to.GetLatitude()),
                                        "--lon2=" + number(to.GetLongitude())};
    for (const char* highway : {"primary", "secondary", "tertiary", "unclassified", "residential"})
        command.push_back(std::string("--speed-") + highway + "=" + kRoutinoSpeed);
    const Clock::time_point begin = Clock::now();
    const bool ok = Run(command);
    outcome.seconds = SecondsSince(begin);
    outcome.cost = ok ? 1.0 : 0.0;
    return outcome;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Our route as a whole process, as Routino's is timed: RouteGrid started
// afresh (on a pack the OS already holds in its page cache) opens the layer
// and routes once.
Outcome RouteOursProcess(const Grid& grid, RouteTarget target)
{
    Outcome outcome;
    auto number = [](double value)
    {
        char text[32];
        snprintf(text, sizeof(text), "%.7f", value);
        return std::string(text);
    };
    const CCoordinate from = grid.From(), to = grid.To();
    const Clock::time_point begin = Clock::now();
    const bool ok = Run({TW_ROUTEGRID, grid.bundle, "Roads", target == kRouteTargetDistance ? "dist" : "time",
                         number(from.GetLatitude()), number(from.GetLongitude()), number(to.GetLatitude()),
                         number(to.GetLongitude())},
                        true);
    outcome.seconds = SecondsSince(begin);
    outcome.cost = ok ? 1.0 : 0.0;
    return outcome;
}

// One round: our route on an open layer, our route on a freshly opened
// layer, our route as a whole process, Routino, BGL A*, BGL Dijkstra.
void BM_RouteGridRounds(benchmark::State& state)
{
    const Grid& grid = GetGrid();
    const RouteTarget target = state.range(0) == 0 ? kRouteTargetTime : kRouteTargetDistance;
    if (!grid.ok || !GetMemoryGraph(target).ok)
    {
        state.SkipWithError("no grid data");
        return;
    }
    std::unique_ptr<CMapLayer> warm = OpenLayer(grid);
    RouteOurs(warm.get(), grid, target); // warms the page cache and the geometry cache
    std::vector<double> ours, oursCold, oursProcess, routino, astar, dijkstra;
    Outcome lastOurs, lastAstar, lastDijkstra;
    bool routinoOK = true, processOK = true;
    for (auto _ : state)
    {
        lastOurs = RouteOurs(warm.get(), grid, target);
        ours.push_back(lastOurs.seconds);
        {
            std::unique_ptr<CMapLayer> cold = OpenLayer(grid);
            const Clock::time_point begin = Clock::now();
            cold->EnsureOpen();
            RouteOurs(cold.get(), grid, target);
            oursCold.push_back(SecondsSince(begin));
        }
        const Outcome process = RouteOursProcess(grid, target);
        processOK = processOK && process.cost > 0.0;
        oursProcess.push_back(process.seconds);
        const Outcome r = RouteRoutino(grid, target);
        routinoOK = routinoOK && r.cost > 0.0;
        routino.push_back(r.seconds);
        lastAstar = RouteBoost(true, target);
        astar.push_back(lastAstar.seconds);
        lastDijkstra = RouteBoost(false, target);
        dijkstra.push_back(lastDijkstra.seconds);
    }
    if (!routinoOK)
        state.SkipWithError("routino-router failed");
    if (!processOK)
        state.SkipWithError("our route as a process failed");
    // Once: the same route with the layer asked node by node, which must
    // give the same path, cost and expansions.
    const Outcome nodeByNode = RouteOurs(warm.get(), grid, target, true);
    state.counters["node_by_node_s"] = nodeByNode.seconds;
    state.counters["same_as_node_by_node"] =
        nodeByNode.path == lastOurs.path && nodeByNode.cost == lastOurs.cost &&
                nodeByNode.expansions == lastOurs.expansions && nodeByNode.links == lastOurs.links
            ? 1.0
            : 0.0;
    const double oursMedian = Median(ours);
    state.counters["ours_s"] = oursMedian;
    state.counters["ours_cold_s"] = Median(oursCold);
    state.counters["routino_s"] = Median(routino);
    state.counters["bgl_astar_s"] = Median(astar);
    state.counters["bgl_dijkstra_s"] = Median(dijkstra);
    state.counters["ours/routino"] = oursMedian / Median(routino);
    state.counters["ours_cold/routino"] = Median(oursCold) / Median(routino);
    state.counters["ours_process_s"] = Median(oursProcess);
    state.counters["ours_process/routino"] = Median(oursProcess) / Median(routino);
    state.counters["ours/bgl_astar"] = oursMedian / Median(astar);
    state.counters["cost/optimum"] = lastDijkstra.cost > 0.0 ? lastOurs.cost / lastDijkstra.cost : 0.0;
    state.counters["bgl_astar_cost/optimum"] =
        lastDijkstra.cost > 0.0 ? lastAstar.cost / lastDijkstra.cost : 0.0;
    state.counters["expansions"] = lastOurs.expansions;
    state.counters["bgl_astar_expansions"] = lastAstar.expansions;
    state.counters["bgl_dijkstra_expansions"] = lastDijkstra.expansions;
    state.counters["layer_share"] = lastOurs.seconds > 0.0 ? lastOurs.layerSeconds / lastOurs.seconds : 0.0;
    state.counters["first_partial_s"] = lastOurs.firstPartialSeconds;
    state.counters["links"] = lastOurs.links;
    state.counters["block_loads"] = lastOurs.blockLoads;
}
// One route on a freshly opened layer, and nothing else (for profiling the
// cold route alone).
void BM_RouteGridOnce(benchmark::State& state)
{
    const Grid& grid = GetGrid();
    const RouteTarget target = state.range(0) == 0 ? kRouteTargetTime : kRouteTargetDistance;
    if (!grid.ok)
    {
        state.SkipWithError("no grid data");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<CMapLayer> layer = OpenLayer(grid);
        layer->EnsureOpen();
        const Outcome outcome = RouteOurs(layer.get(), grid, target);
        if (!(outcome.cost > 0.0))
            state.SkipWithError("no route");
        state.counters["layer_s"] = outcome.layerSeconds;
        state.counters["block_loads"] = outcome.blockLoads;
        state.counters["read_ahead"] = outcome.readAhead;
    }
}
BENCHMARK(BM_RouteGridOnce)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Rounds per target: 5, or TW_ROUTE_BENCH_ROUNDS.
int64_t RoundCount()
{
    const char* rounds = getenv("TW_ROUTE_BENCH_ROUNDS");
    return rounds != nullptr && atoll(rounds) > 0 ? atoll(rounds) : 5;
}

// Argument 0 routes by time, 1 by distance.
BENCHMARK(BM_RouteGridRounds)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(RoundCount())
    ->UseRealTime();
} // namespace

namespace
{
// Reading the grid's links by area: the whole grid in one query, and in
// blocks of the road network's side.
void BM_RouteGridLinksInArea(benchmark::State& state)
{
    const Grid& grid = GetGrid();
    if (!grid.ok)
    {
        state.SkipWithError("no grid data");
        return;
    }
    std::unique_ptr<CMapLayer> layer = OpenLayer(grid);
    layer->EnsureOpen();
    const double side = state.range(0) == 0 ? 1.0 : kRouteLinkBlockSize;
    int64_t rows = 0;
    for (auto _ : state)
    {
        rows = 0;
        for (double lat = kOriginLatitude - side / 2.0; lat < kOriginLatitude + double(grid.n) * kSpacing;
             lat += side)
            for (double lon = kOriginLongitude - side / 2.0;
                 lon < kOriginLongitude + double(grid.n) * kSpacing; lon += side)
                layer->FindLinksInArea(
                    CCoordinateRect(CCoordinate(lat + side, lon, 0.0), CCoordinate(lat, lon + side, 0.0)),
                    [&](const std::vector<TransportLinkRecord>& found) { rows += int64_t(found.size()); });
    }
    state.counters["rows"] = double(rows);
    state.counters["us_per_row"] =
        benchmark::Counter(double(rows) * double(state.iterations()) / 1.0e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteGridLinksInArea)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
