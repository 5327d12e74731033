#!/bin/sh
# Runs the libFuzzer targets of a fuzz build, each for a number of seconds,
# several at a time, and fails when any of them finds a crash, a leak or a
# timeout.
#
#   run-fuzzers.sh <build folder> <seed folder> <seconds> [jobs] [target...]
#
# Each target starts from <seed folder>/<target>/ (read only: new inputs go to
# a scratch corpus under <build folder>/fuzz-runs/<target>/, emptied first).
# Without targets named, every executable of <build folder>/fuzz/ runs. A
# failing input is kept as <build folder>/fuzz-runs/<target>/crash-... (or
# leak-, timeout-, oom-) and the end of its log is printed.
set -u

if [ "${1:-}" = "--one" ]; then
    # One target: run-fuzzers.sh --one <build> <seeds> <seconds> <target>
    build=$2
    seeds=$3
    seconds=$4
    target=$5
    run="$build/fuzz-runs/$target"
    rm -rf "$run"
    mkdir -p "$run/corpus"
    seedFolder=""
    [ -d "$seeds/$target" ] && seedFolder="$seeds/$target"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$run/" "$run/corpus" $seedFolder >"$run/log" 2>&1
    echo $? >"$run/status"
    exit 0
fi

if [ $# -lt 3 ]; then
    echo "usage: $0 <build folder> <seed folder> <seconds> [jobs] [target...]" >&2
    exit 2
fi
build=$1
seeds=$2
seconds=$3
jobs=${4:-4}
shift 3
[ $# -gt 0 ] && shift
targets="$*"
if [ -z "$targets" ]; then
    for f in "$build"/fuzz/*; do
        [ -f "$f" ] && [ -x "$f" ] && targets="$targets $(basename "$f")"
    done
fi
if [ -z "$targets" ]; then
    echo "fuzz: no targets in $build/fuzz" >&2
    exit 2
fi

echo "fuzz: $(echo $targets | wc -w) targets, $seconds s each, $jobs at a time"
for target in $targets; do
    echo "$target"
done | xargs -P "$jobs" -I{} "$0" --one "$build" "$seeds" "$seconds" {}

failed=0
for target in $targets; do
    run="$build/fuzz-runs/$target"
    status=$(cat "$run/status" 2>/dev/null || echo missing)
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" 2>/dev/null)
    if [ "$status" = 0 ]; then
        echo "fuzz: $target: ${units:-?} inputs, nothing found"
    else
        failed=1
        echo "fuzz: $target FAILED (status $status); input and log in $run:"
        ls "$run" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | sed 's/^/  /'
        tail -n 40 "$run/log" | sed 's/^/  | /'
    fi
done
exit $failed
