#!/usr/bin/env python3
# Times the real program from its launch to the first paint of the library
# window: with an empty library and with a library of 100,000 places. Each
# case runs in a home and XDG folders of its own; the runs of the two cases
# interleave and the medians are reported beside the goals (1 s and 2 s).
#
#   Bench/Application/startup.py build/release/tarnwick [runs]
#   Bench/Application/startup.py --compare OLD_PROGRAM NEW_PROGRAM [runs]
#
# The second form times two builds in one run, their starts interleaved, and
# reports each median and the ratio of new to old.
#
# The program reports its first paint on standard output when
# TW_REPORT_FIRST_PAINT=quit is set, and then ends. Without DISPLAY the runs
# use Qt's offscreen platform.
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

GOALS = {'empty': 1.0, '100k': 2.0}
FEATURES = 100000


def make_home(root, name):
    home = os.path.join(root, name)
    for sub in ('home/Documents', 'config', 'data/Tarnwick', 'cache', 'run'):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, 'run'), 0o700)
    return home


def environment(home):
    env = dict(os.environ)
    env.update(HOME=os.path.join(home, 'home'), XDG_CONFIG_HOME=os.path.join(home, 'config'),
               XDG_DATA_HOME=os.path.join(home, 'data'), XDG_CACHE_HOME=os.path.join(home, 'cache'),
               XDG_RUNTIME_DIR=os.path.join(home, 'run'), TW_REPORT_FIRST_PAINT='quit')
    if not env.get('DISPLAY'):
        env['QT_QPA_PLATFORM'] = 'offscreen'
    return env


def fill_library(program, home):
    # The bundle's template, then the places, written straight into its tables.
    template = os.path.join(os.path.dirname(program), 'Contents', 'Resources', 'Template Library.db3')
    library = os.path.join(home, 'data', 'Tarnwick', 'Tarnwick Library.db3')
    shutil.copyfile(template, library)
    db = sqlite3.connect(library)
    with db:
        first = 1000000
        db.executemany(
            'INSERT INTO objects (id, class, locked, deleted, name, description, url, date_created, date_modified) '
            "VALUES (?, 104, 0, 0, ?, '', '', 0, 0)",
            ((first + i, 'Place %d' % i) for i in range(FEATURES)))
        rows = [(first + i, 51.0 + (i % 1000) / 1000.0, -1.0 + (i // 1000) / 100.0) for i in range(FEATURES)]
        db.executemany('INSERT INTO waypoints (id, type, style, distance, lat, lon, alt) VALUES (?, 0, 0, 0, ?, ?, 0)',
                       rows)
        db.executemany('INSERT INTO bounds (id, min_lon, max_lon, min_lat, max_lat) VALUES (?, ?, ?, ?, ?)',
                       ((r[0], r[2], r[2], r[1], r[1]) for r in rows))
    db.close()


def run_once(program, home):
    start = time.monotonic()
    process = subprocess.Popen([program], env=environment(home), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    painted = None
    for line in process.stdout:
        if line.startswith('Library window painted'):
            painted = time.monotonic() - start
            break
    try:
        process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if painted is None:
        raise SystemExit('the library window was never painted (exit status %s)' % process.returncode)
    return painted


def measure(programs, runs, root):
    # One home per program and case, filled by that program's own template.
    homes = {}
    for label, program in programs.items():
        for name in ('empty', '100k'):
            home = make_home(root, '%s-%s' % (label, name))
            if name == '100k':
                fill_library(program, home)
            homes[(label, name)] = (program, home)
    # A first start of each makes its preferences and caches.
    for program, home in homes.values():
        run_once(program, home)
    times = {key: [] for key in homes}
    for _ in range(runs):
        for key, (program, home) in homes.items():
            times[key].append(run_once(program, home))
    return {key: statistics.median(values) for key, values in times.items()}


def main():
    arguments = sys.argv[1:]
    compare = bool(arguments) and arguments[0] == '--compare'
    if compare:
        arguments = arguments[1:]
    count = 2 if compare else 1
    if len(arguments) < count:
        raise SystemExit(__doc__)
    labels = ('old', 'new') if compare else ('program',)
    programs = {label: os.path.abspath(path) for label, path in zip(labels, arguments[:count])}
    runs = int(arguments[count]) if len(arguments) > count else 5
    root = tempfile.mkdtemp(prefix='tarnwick-startup-')
    try:
        medians = measure(programs, runs, root)
        for name in ('empty', '100k'):
            for label in labels:
                median = medians[(label, name)]
                print('start-up to first paint, %-5s library, %-7s: median %.3f s of %d runs (goal %.1f s, %.2f of goal)'
                      % (name, label, median, runs, GOALS[name], median / GOALS[name]))
            if compare:
                print('start-up to first paint, %-5s library: new/old %.2f' %
                      (name, medians[('new', name)] / medians[('old', name)]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    main()
