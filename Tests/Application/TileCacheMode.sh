#!/bin/sh
# The real program's pre-render switch, offscreen, with a home and XDG
# folders of its own: wrong arguments end it at once with a message and a
# non-zero status; a run over the fixture road pack installed in its maps
# folder writes the tile cache file, which the sqlite3 program reads back.
#
#   TileCacheMode.sh <tarnwick> <MakeMapPack> <fixtures folder>
# Exits 77 when a tool it needs is missing.
set -u
program=$1
makepack=$2
fixtures=$3

command -v sqlite3 >/dev/null 2>&1 || exit 77
[ -x "$makepack" ] || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-tilecache-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tarnwick-test-bus"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Tarnwick/Maps" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo "not a cache" >"$work/letter.txt"

fail() {
    echo "TileCacheMode: $*" >&2
    [ -s "$work/out" ] && { echo "--- output" >&2; tail -n 30 "$work/out" >&2; }
    [ -s "$work/err" ] && { echo "--- errors" >&2; tail -n 30 "$work/err" >&2; }
    exit 1
}

# Each wrong use: the arguments, then a piece of the message.
check_refused() {
    expected=$1
    shift
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ $status -ne 0 ] || fail "\"$*\" exited 0"
    grep -qF -- "$expected" "$work/err" || fail "\"$*\" did not say \"$expected\""
    [ ! -e "$XDG_DATA_HOME/Tarnwick/Tarnwick Library.db3" ] || fail "\"$*\" started the program"
}
check_refused "needs a file name" --create-tile-cache=
check_refused "does not exist" "--create-tile-cache=$work/missing/Tiles.sq3"
check_refused "is a folder" "--create-tile-cache=$work"
check_refused "is not a tile cache" "--create-tile-cache=$work/letter.txt"
check_refused "more than once" --create-tile-cache --create-tile-cache
check_refused "no other arguments" --create-tile-cache "$work/letter.txt"
check_refused "only with --create-tile-cache" --no-png-optimiser
[ "$(cat "$work/letter.txt")" = "not a cache" ] || fail "the letter was changed"

source="$fixtures/Map"
"$makepack" pack "$XDG_DATA_HOME/Tarnwick/Maps/Test City.twmap" --identifier map.road.test.city \
    --name "Test City" --copyright "Test copyright" --info-url "https://example.invalid/city" \
    --region "City,city.region" \
    --layer "city.land.1,Land,Land,$source/land.geojson" \
    --layer "city.water.1,Water,Water,$source/water.geojson" \
    --layer "city.landmass.1,Landmass,Landmass,$source/landmass.geojson" >/dev/null ||
    fail "the fixture map pack could not be made"

target="$work/Tiles.sq3"
"$program" "--create-tile-cache=$target" >"$work/out" 2>"$work/err" </dev/null || fail "the pre-render failed"
grep -q "Tile cache written to $target" "$work/out" || fail "no result line"
rows=$(sqlite3 -readonly "$target" "select count(*) from cache where Z between 0 and 8") || fail "no cache file"
zooms=$(sqlite3 -readonly "$target" "select count(distinct Z) from cache")
[ "$rows" -ge 9 ] && [ "$zooms" = 9 ] || fail "the file holds $rows tiles of $zooms zooms"
echo "TileCacheMode: $rows tiles written"
exit 0
