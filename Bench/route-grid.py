#!/usr/bin/python3
"""Corner-to-corner routes on the 250,000-crossing grid city beside Routino
and the Boost Graph Library, in one run.

Runs BM_RouteGridRounds (LibTWBench), which builds the grid with MakeMapPack
(layer and OpenStreetMap XML) and Routino's database with planetsplitter on
its first run, then routes in rounds: ours on an open layer, ours on a freshly
opened layer, ours as a fresh process (RouteGrid, which opens the layer and
routes once, timed whole like Routino), routino-router as a whole process,
BGL astar_search and dijkstra_shortest_paths in memory, by time and by
distance, and once our route with the layer asked node by node. Both whole
processes read files the OS already holds in its page cache. Prints the
medians and ratios it reports.

  Bench/route-grid.py --bench build/release/LibTWBench [--roads N]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/release/LibTWBench")
    parser.add_argument("--roads", type=int, default=0, help="another road count than 499,000")
    args = parser.parse_args()
    for tool in ("routino-router", "planetsplitter"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (Debian package routino)")
    env = dict(os.environ)
    if args.roads:
        env["TW_ROUTE_BENCH_ROADS"] = str(args.roads)
    run = subprocess.run([args.bench, "--benchmark_filter=BM_RouteGridRounds", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True)
    keys = ["ours_s", "ours_cold_s", "ours_process_s", "routino_s", "bgl_astar_s", "bgl_dijkstra_s", "ours/routino",
            "ours_cold/routino", "ours_process/routino", "ours/bgl_astar", "cost/optimum", "bgl_astar_cost/optimum", "expansions",
            "bgl_astar_expansions", "bgl_dijkstra_expansions", "layer_share", "first_partial_s", "links", "block_loads",
            "node_by_node_s", "same_as_node_by_node"]
    for result in json.loads(run.stdout)["benchmarks"]:
        target = "distance" if result["name"].startswith("BM_RouteGridRounds/1") else "time"
        print(f"by {target}:")
        if result.get("error_occurred"):
            print("  " + result.get("error_message", "benchmark failed"))
            continue
        for key in keys:
            print(f"  {key:26} {result[key]:.6g}")


if __name__ == "__main__":
    main()
