#!/bin/sh
# Makes the shapefile fixtures with Debian's shapelib and GDAL tools.
set -eu
cd "$(dirname "$0")"
rm -f *.shp *.shx *.dbf *.prj *.cpg

# shapelib: two polygons (one with a hole), an arc z file and a multipoint.
shpcreate polygons polygon
shpadd polygons 0 0 10 0 10 10 0 10 0 0 + 2 2 2 4 4 4 4 2 2 2
shpadd polygons 20 20 21 20 21 21 20 20
shpcreate arcz arcz
shpadd arcz -z 1 2 3 4 5 6 7 8 9
shpcreate multipoint multipoint
shpadd multipoint 1 1 2 2 3 3

# GDAL: lines from well-known text, with the attribute table.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/lines.csv" <<'CSV'
WKT,name
"LINESTRING (-1.5 50.25,-1.25 50.5,-1.0 50.75)",first
"MULTILINESTRING ((5 5,6 6),(7 7,8 8,9 9))",second
CSV
ogr2ogr -f "ESRI Shapefile" "$tmp/out" "$tmp/lines.csv" -nlt MULTILINESTRING
cp "$tmp/out/lines.shp" "$tmp/out/lines.shx" .
