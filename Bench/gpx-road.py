#!/usr/bin/env python3
"""Whole-process GPX import and export beside gpsbabel, in one run.

Generates a GPX file of one track (1,000,000 points by default, about 106 MB),
then runs, interleaved and in a rotating order, for each of --runs rounds:
  gpsbabel  gpsbabel -i gpx -f FILE -o gpx -F /dev/null
  decode    GPXRoad decode FILE             (read the file into features)
  roundtrip GPXRoad roundtrip FILE OUT      (read, encode as GPX, write OUT)
Each run's wall time is taken around the process, its CPU time (user + system)
and peak resident memory from /usr/bin/time. Prints the medians and the ratios
to gpsbabel; on a loaded machine the CPU ratios are the steadier figure.
--decode-only leaves the round trips out. Several
builds can be compared in the same run: --tool NAME=PATH, given again for each.

  Bench/gpx-road.py --tool build/release/GPXRoad [--points N] [--runs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def write_track(path, points):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1">\n'
                  "  <trk>\n    <name>Long ride</name>\n    <trkseg>\n")
        lines = []
        for n in range(points):
            s = n
            lines.append(
                '      <trkpt lat="%.8f" lon="%.8f"><ele>%.2f</ele>'
                "<time>2012-%02d-%02dT%02d:%02d:%02dZ</time></trkpt>\n"
                % (51.0 + n * 1.0e-6, -1.0 + n * 1.3e-6, 100.0 + (n % 500) * 0.25,
                   1 + (s // 2419200) % 12, 1 + (s // 86400) % 28, (s // 3600) % 24,
                   (s // 60) % 60, s % 60))
            if len(lines) == 10000:
                out.write("".join(lines))
                lines = []
        out.write("".join(lines))
        out.write("    </trkseg>\n  </trk>\n</gpx>\n")


def run(command, folder):
    """Seconds of wall time, seconds of CPU time and peak resident KiB of one process."""
    report = os.path.join(folder, "time.txt")
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", report] + command,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode(errors="replace")))
    with open(report) as f:
        fields = f.read().strip().splitlines()[-1].split()
    kib = int(fields[0])
    cpu = float(fields[1]) + float(fields[2])
    return seconds, cpu, kib, done.stdout.decode().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, action="append",
                        help="the GPXRoad executable of a release build, or NAME=PATH")
    parser.add_argument("--points", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--gpsbabel", default="gpsbabel")
    parser.add_argument("--decode-only", action="store_true", help="run no round trips")
    args = parser.parse_args()
    if args.runs < 5:
        sys.exit("at least 5 runs")
    if shutil.which(args.gpsbabel) is None:
        sys.exit("gpsbabel is not installed")

    folder = tempfile.mkdtemp(prefix="tarnwick-gpx-road-")
    try:
        track = os.path.join(folder, "track.gpx")
        write_track(track, args.points)
        out = os.path.join(folder, "out.gpx")
        commands = {"gpsbabel": [args.gpsbabel, "-i", "gpx", "-f", track, "-o", "gpx", "-F", "/dev/null"]}
        labels = []
        for tool in args.tool:
            label, _, path = tool.rpartition("=")
            prefix = label + " " if label else ""
            labels.append(prefix)
            commands[prefix + "decode"] = [path, "decode", track]
            if not args.decode_only:
                commands[prefix + "roundtrip"] = [path, "roundtrip", track, out]
        names = list(commands)
        results = {name: [] for name in names}
        for round_ in range(args.runs):
            order = names[round_ % len(names):] + names[:round_ % len(names)]
            for name in order:
                seconds, cpu, kib, printed = run(commands[name], folder)
                if name != "gpsbabel" and printed != str(args.points):
                    sys.exit("%s read %s samples, not %d" % (name, printed, args.points))
                results[name].append((seconds, cpu, kib))

        print("file: %d points, %.1f MB; medians of %d interleaved runs"
              % (args.points, os.path.getsize(track) / 1e6, args.runs))
        medians = {}
        for name in names:
            t = statistics.median(r[0] for r in results[name])
            c = statistics.median(r[1] for r in results[name])
            m = statistics.median(r[2] for r in results[name])
            medians[name] = (t, c, m)
            print("%-20s %8.3f s %8.3f s CPU %9.1f MiB   runs: %s" % (name, t, c, m / 1024.0,
                  " ".join("%.3f" % r[0] for r in results[name])))
        base_t, base_c, base_m = medians["gpsbabel"]
        for prefix in labels:
            for name in (prefix + "decode", prefix + "roundtrip"):
                if name not in medians:
                    continue
                t, c, m = medians[name]
                print("%-20s time %.3fx gpsbabel, CPU %.3fx gpsbabel, peak memory %.3fx gpsbabel"
                      % (name, t / base_t, c / base_c, m / base_m))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
