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

With --compare OLD_ROUTEGRID it runs, in place of the benchmark, two RouteGrid
builds (an older one and build/release/RouteGrid, or --routegrid) and
routino-router as whole processes, interleaved round after round on the
default grid the benchmark made, and prints for each the median wall time, peak resident
memory and CPU time, with the wall time over Routino's.

  Bench/route-grid.py --compare /tmp/RouteGrid.old [--rounds 5]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

# The grid of the benchmark: 500 x 500 crossings 0.001 degree apart from
# (51, -1); routes run from just off one corner to just off the other.
GRID_SIDE = 500
GRID_SPACING = 0.001
GRID_ORIGIN = (51.0, -1.0)
ROUTINO_SPEED = "47"


def grid_ends():
    lat0, lon0 = GRID_ORIGIN
    far = (GRID_SIDE - 1) * GRID_SPACING
    return (lat0 + 0.00002, lon0 + 0.00003), (lat0 + far - 0.00002, lon0 + far - 0.00003)


def run_measured(command):
    """Wall seconds, peak resident MB, CPU seconds and stdout of a whole process."""
    begin = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - begin
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{command[0]} failed ({process.returncode})")
    return wall, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime, output.strip()


def compare(args):
    folder = args.grid
    (lat1, lon1), (lat2, lon2) = grid_ends()
    number = lambda value: f"{value:.7f}"
    for target in ("time", "dist"):
        commands = {}
        for label, binary in (("old RouteGrid", args.compare), ("new RouteGrid", args.routegrid)):
            commands[label] = [binary, folder + "/Grid", "Roads", target, number(lat1), number(lon1), number(lat2),
                               number(lon2)]
        routino = ["routino-router", f"--dir={folder}/routino", "--prefix=grid", "--profile=motorcar",
                   "--shortest" if target == "dist" else "--quickest", "--quiet", "--output-none",
                   "--lat1=" + number(lat1), "--lon1=" + number(lon1), "--lat2=" + number(lat2),
                   "--lon2=" + number(lon2)]
        routino += [f"--speed-{highway}={ROUTINO_SPEED}"
                    for highway in ("primary", "secondary", "tertiary", "unclassified", "residential")]
        commands["routino-router"] = routino
        results = {label: [] for label in commands}
        outputs = {}
        for _ in range(args.rounds):
            for label, command in commands.items():
                wall, rss, cpu, output = run_measured(command)
                results[label].append((wall, rss, cpu))
                outputs[label] = output
        if outputs["old RouteGrid"] != outputs["new RouteGrid"]:
            print(f"  the two builds differ: {outputs['old RouteGrid']!r} / {outputs['new RouteGrid']!r}")
        median = lambda label, i: statistics.median(r[i] for r in results[label])
        print(f"by {target} (medians of {args.rounds}):")
        for label in commands:
            print(f"  {label:15} wall {median(label, 0):6.3f} s  peak RSS {median(label, 1):6.0f} MB  "
                  f"CPU {median(label, 2):6.3f} s  wall/routino {median(label, 0) / median('routino-router', 0):.3f}"
                  f"  {outputs[label]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/release/LibTWBench")
    parser.add_argument("--roads", type=int, default=0, help="another road count than 499,000")
    parser.add_argument("--compare", help="an older RouteGrid to run beside the new one and Routino")
    parser.add_argument("--routegrid", default="build/release/RouteGrid")
    parser.add_argument("--grid", default="build/release/BenchData/Route499000",
                        help="the grid folder the benchmark made")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    for tool in ("routino-router", "planetsplitter"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (Debian package routino)")
    if args.compare:
        compare(args)
        return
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
