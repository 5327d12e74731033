#!/bin/sh
# The real program in a real X server: started with a home and XDG folders of
# its own (and the fixture map pack installed in its maps folder when the
# pack tool is given), it shows the library window; a second launch with a
# GPX file hands the file to it and exits 0; SIGTERM then ends it with
# status 0, and the library file holds the GPX file's places. The window is
# grabbed at shut-down into the output folder.
#
#   TarnwickXvfb.sh <tarnwick> <MakeMapPack or ""> <fixtures folder> <output folder>
# Run inside an X server (xvfb-run); exits 77 when a tool it needs is missing.
set -u
program=$1
makepack=$2
fixtures=$3
output=$4

command -v sqlite3 >/dev/null 2>&1 || exit 77
[ -n "${DISPLAY:-}" ] || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-xvfb-XXXXXX")
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Tarnwick" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb TW_SHUTDOWN_GRAB="$output/TarnwickXvfb.png"
# No session bus under xvfb-run: a bus address that fails at once keeps the
# bus library from forking a launcher in a threaded, sanitised process.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tarnwick-test-bus"
rm -f "$TW_SHUTDOWN_GRAB"
log="$XDG_DATA_HOME/Tarnwick/Tarnwick.log"
library="$XDG_DATA_HOME/Tarnwick/Tarnwick Library.db3"
# The data log writes only when its file exists at start.
: >"$log"

fail() {
    echo "TarnwickXvfb: $*" >&2
    echo "--- data log" >&2
    tail -n 40 "$log" >&2
    for out in "$work/first.out" "$work/second.out"; do
        [ -s "$out" ] && { echo "--- $(basename "$out")" >&2; tail -n 40 "$out" >&2; }
    done
    exit 1
}

# Waits (up to 60 s) until the command succeeds.
await() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || return 1
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
}
logged() { grep -q "$1" "$log"; }

if [ -n "$makepack" ] && [ -x "$makepack" ]; then
    maps="$XDG_DATA_HOME/Tarnwick/Maps"
    mkdir -p "$maps"
    source="$fixtures/Map"
    "$makepack" pack "$maps/Test City.twmap" --identifier map.road.test.city --name "Test City" \
        --copyright "Test copyright" --info-url "https://example.invalid/city" --region "City,city.region" \
        --layer "city.tnet.1,Transport,Roads,$source/roads.geojson,packed" \
        --layer "city.geoc.1,Geocoding,Addresses,$source/addresses.geojson" \
        --layer "city.land.1,Land,Land,$source/land.geojson" \
        --layer "city.landmass.1,Landmass,Landmass,$source/landmass.geojson" \
        --layer "city.shore.1,Shoreline,Shoreline,$source/shoreline.geojson" \
        --layer "city.water.1,Water,Water,$source/water.geojson" \
        --layer "city.borders.1,Borders,Borders,$source/borders.geojson" \
        --layer "city.poi.1,PointOfInterest,POI,$source/poi.geojson" \
        --layer "city.places.1,Places,Places,$source/places.geojson" >/dev/null ||
        fail "the fixture map pack could not be made"
fi

# Places in the fixture pack's city.
gpx="$work/City Walk.gpx"
cat >"$gpx" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="TarnwickXvfb" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="51.5004" lon="-0.1260"><name>Lakeside Bench</name></wpt>
<wpt lat="51.4960" lon="-0.1300"><name>Corner Cafe</name></wpt>
<trk><name>Morning Walk</name><trkseg>
<trkpt lat="51.4923" lon="-0.1291"/><trkpt lat="51.4950" lon="-0.1275"/><trkpt lat="51.4980" lon="-0.1262"/>
<trkpt lat="51.5004" lon="-0.1260"/>
</trkseg></trk>
</gpx>
EOF

# Offscreen, a whole start-up and shut-down of the program must be free of
# leaks: it paints the library window, quits and exits 0.
TW_REPORT_FIRST_PAINT=quit QT_QPA_PLATFORM=offscreen env -u DISPLAY "$program" >"$work/offscreen.out" 2>&1 ||
    fail "the offscreen start and quit failed: $(tail -n 30 "$work/offscreen.out")"
grep -q "Library window painted" "$work/offscreen.out" || fail "the offscreen start painted no window"
: >"$log"

# Under X the platform plugin's own allocations read as leaks of an unloaded
# module once the application object has unloaded it: leak checks stay with
# the offscreen run above.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$program" >"$work/first.out" 2>&1 &
pid=$!
await logged "Start-up finished" || fail "the first program did not finish its start-up"
[ -S "$XDG_RUNTIME_DIR/tarnwick-$(id -u).sock" ] || fail "the first program does not listen for a second launch"

"$program" "$gpx" >"$work/second.out" 2>&1
second=$?
[ $second -eq 0 ] || fail "the second launch exited with $second"
logged "Handed 1 arguments to the running program" || fail "the second launch did not hand its file over"

places() {
    [ -f "$library" ] || return 1
    count=$(sqlite3 -readonly "$library" \
        "select count(*) from objects where deleted = 0 and name in ('Lakeside Bench', 'Corner Cafe', 'Morning Walk')" \
        2>/dev/null) || return 1
    [ "$count" = 3 ]
}
await logged "3 features added to the library" || fail "the GPX file's places did not reach the library"

kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[ $status -eq 0 ] || fail "SIGTERM ended the program with status $status"
logged "Shut down" || fail "the program did not shut down in order"
places || fail "the library file does not hold the imported places after shut-down"
[ -s "$TW_SHUTDOWN_GRAB" ] || fail "no screenshot of the library window"
echo "TarnwickXvfb: library window grabbed into $TW_SHUTDOWN_GRAB"
exit 0
