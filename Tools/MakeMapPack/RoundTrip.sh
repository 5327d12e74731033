#!/bin/sh
# Builds layer files with MakeMapPack from the GeoJSON sources and checks them
# with the sqlite3 tool and ogrinfo; a synthetic city must read back in ogrinfo.
# Usage: RoundTrip.sh MAKEMAPPACK SOURCES WORKFOLDER
set -eu
tool=$1
sources=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
count() { ogrinfo -ro -so -al "$1" | sed -n 's/^Feature Count: //p'; }

"$tool" layer Transport "$sources/roads.geojson" "$work/Roads.twdb" > /dev/null
"$tool" layer Transport "$sources/roads.geojson" "$work/Packed.twdb" --packed > /dev/null
# Every feature has its row; those with geometry have their box.
test "$(sqlite3 "$work/Roads.twdb" 'SELECT count(*) FROM features;')" = "$(count "$sources/roads.geojson")"
test "$(sqlite3 "$work/Roads.twdb" 'SELECT count(*) FROM features_geom;')" = 21
test "$(sqlite3 "$work/Roads.twdb" 'SELECT count(*) FROM features_geom_class_151;')" = 2
test "$(sqlite3 "$work/Roads.twdb" 'SELECT CLASS FROM contents;')" = 1
test "$(sqlite3 "$work/Roads.twdb" 'SELECT GEOM_FORMAT, GEOM_PRECISION FROM features_config;')" = "2|6"
# The road graph's indexes serve the node look-ups.
sqlite3 "$work/Roads.twdb" "EXPLAIN QUERY PLAN SELECT ID FROM features WHERE \"START:ID\"=105;" | grep -q "features_start"
sqlite3 "$work/Roads.twdb" "EXPLAIN QUERY PLAN SELECT ID FROM features WHERE \"END:ID\"=105;" | grep -q "features_end"
# The packed file is a block file, smaller than the plain one.
test "$(head -c 4 "$work/Packed.twdb")" = "blok"
test "$(stat -c %s "$work/Packed.twdb")" -lt "$(stat -c %s "$work/Roads.twdb")"
test ! -e "$work/Packed.twdb.plain"

# A synthetic city reads back in ogrinfo with the asked number of roads.
"$tool" synthetic "$work" 1000
test "$(count "$work/roads.geojson")" = 1000
test "$(count "$work/addresses.geojson")" = 1000
"$tool" layer Transport "$work/roads.geojson" "$work/City.twdb" > /dev/null
test "$(sqlite3 "$work/City.twdb" 'SELECT count(*) FROM features_geom;')" = 1000
# Its OpenStreetMap form reads back in GDAL's OSM driver: every road a way
# (every seventh one-way), every crossing of the 23 x 23 grid a node.
mkdir -p "$work/osm"
"$tool" synthetic "$work/osm" 1000 --osm "$work/grid.osm"
test "$(ogrinfo -ro -al -q "$work/grid.osm" lines | grep -c '^OGRFeature')" = 1000
test "$(ogrinfo -ro -al -q "$work/grid.osm" lines | grep -c 'oneway')" = 142
test "$(grep -c '<node ' "$work/grid.osm")" = 529

# Failures answer a non-zero status and leave no file behind.
if "$tool" layer Transport "$work/missing.geojson" "$work/Missing.twdb" 2>/dev/null; then exit 1; fi
test ! -e "$work/Missing.twdb"
printf '{"type":"FeatureCollection","features":[{"type":"Feature",' > "$work/cut.geojson"
if "$tool" layer Transport "$work/cut.geojson" "$work/Cut.twdb" 2>/dev/null; then exit 1; fi
test ! -e "$work/Cut.twdb"
if "$tool" frob 2>/dev/null; then exit 1; fi
rm -rf "$work"
echo "round trip ok"
