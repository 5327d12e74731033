#!/usr/bin/env python3
"""Runs Google Benchmark executables in turn, several rounds, and prints the
median real time of every benchmark per executable and the ratios between
named pairs.

  compare-runs.py --rounds 5 --filter 'BM_A|BM_B' --pair BM_A//BM_B \
      before=/old/VelaBench after=/new/VelaBench

Each round runs every executable once (their order rotates from round to
round), and inside each run the benchmarks are interleaved at random, so the
two sides of a ratio share the machine's state."""
import argparse
import json
import statistics
import subprocess
import sys


def run(binary, pattern):
    command = [binary, '--benchmark_format=json', '--benchmark_enable_random_interleaving=true',
               '--benchmark_repetitions=1']
    if pattern:
        command.append('--benchmark_filter=' + pattern)
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    times = {}
    for bench in json.loads(out)['benchmarks']:
        if bench.get('run_type') != 'iteration':
            continue
        name = bench['run_name'] if 'run_name' in bench else bench['name']
        scale = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[bench['time_unit']]
        times[name] = bench['real_time'] * scale
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--filter', default='')
    parser.add_argument('--pair', action='append', default=[], help='NUMERATOR//DENOMINATOR')
    parser.add_argument('executables', nargs='+', help='LABEL=PATH')
    args = parser.parse_args()
    sides = [e.split('=', 1) for e in args.executables]
    samples = {label: {} for label, _ in sides}
    for r in range(args.rounds):
        order = sides[r % len(sides):] + sides[:r % len(sides)]
        for label, path in order:
            for name, seconds in run(path, args.filter).items():
                samples[label].setdefault(name, []).append(seconds)
    for label, _ in sides:
        print(f'[{label}]')
        medians = {n: statistics.median(v) for n, v in samples[label].items()}
        for name, median in sorted(medians.items()):
            print(f'  {name:50s} {median * 1e6:14.3f} us  (n={len(samples[label][name])})')
        for pair in args.pair:
            a, b = pair.split('//')
            if a in medians and b in medians:
                print(f'  ratio {a} / {b} = {medians[a] / medians[b]:.3f}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
