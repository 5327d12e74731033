#!/bin/sh
# Makes the dBase fixtures with Debian's shapelib and GDAL tools.
set -eu
cd "$(dirname "$0")"
rm -f shapelib.dbf
dbfcreate shapelib.dbf -s NAME 12 -n VALUE 8 2 -s LONGNAME890 6
dbfadd shapelib.dbf "Main Street" 12.5 abc
dbfadd shapelib.dbf "  Lead" -12.5 x
dbfadd shapelib.dbf "" 0 ""
dbfadd shapelib.dbf "Mainz" 1234567 yz
dbfadd shapelib.dbf "Main" 7 abc

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/table.csv" <<'CSV'
name,flag,count
Alpha,1,10
Beta,0,-3
Gamma,,42
CSV
printf '"String(10)","Integer(Boolean)","Integer(5)"\n' > "$tmp/table.csvt"
rm -f gdal.dbf
ogr2ogr -f "ESRI Shapefile" "$tmp/out" "$tmp/table.csv"
cp "$tmp/out/table.dbf" gdal.dbf
