#!/usr/bin/python3
"""Vector tiles per second per core beside Mapnik, in one run.

Renders the tiles of the synthetic city that BM_VectorTile (LibTWBench) draws,
at zooms 10, 13 and 16, with Mapnik (Debian python3-mapnik) from the same
GeoJSON files (roads, land use, places) to 256-pixel images with a comparable
style: water background, land-use fills, roads with casings by class, road
names along the lines and place names. Rounds alternate Tarnwick and Mapnik;
prints the medians of Tarnwick's tiles per second per core on 1 and 4 worker
threads, its time per tile split into query, decode and project, draw, labels
and the rest (BM_VectorTilePhases, one worker), Mapnik's tiles per second on
one core, and the ratios (Tarnwick per core / Mapnik).

  Bench/vector-tiles.py --bench build/release/LibTWBench [--runs N]

The bench builds its data folder (build/release/BenchData/Vector100000) on its
first run; this script runs it once first for that.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

import mapnik

ROADS = 100000
ORIGIN_LAT, ORIGIN_LON, SPACING = 51.0, -1.0, 0.001
ZOOMS = (10, 13, 16)

STYLE = """<Map background-color="rgb(153,179,204)" srs="+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +wktext +no_defs +over">
 <Style name="land"><Rule><PolygonSymbolizer fill="rgb(209,206,206)"/>
  <LineSymbolizer stroke="rgb(209,206,206)" stroke-width="1"/></Rule></Style>
 <Style name="casing">
  <Rule><Filter>[CLASS] &lt;= 15</Filter><LineSymbolizer stroke="rgb(146,139,129)" stroke-opacity="0.8" stroke-width="%(main_casing)s" stroke-linecap="round" stroke-linejoin="round"/></Rule>
  <Rule><ElseFilter/><LineSymbolizer stroke="rgb(146,139,129)" stroke-opacity="0.8" stroke-width="%(minor_casing)s" stroke-linecap="round" stroke-linejoin="round"/></Rule>
 </Style>
 <Style name="fill">
  <Rule><Filter>[CLASS] &lt;= 15</Filter><LineSymbolizer stroke="rgb(255,112,64)" stroke-width="%(main)s" stroke-linecap="round" stroke-linejoin="round"/></Rule>
  <Rule><ElseFilter/><LineSymbolizer stroke="rgb(255,255,255)" stroke-width="%(minor)s" stroke-linecap="round" stroke-linejoin="round"/></Rule>
 </Style>
 <Style name="roadnames"><Rule><TextSymbolizer face-name="DejaVu Sans Book" size="8" fill="rgb(51,51,51)" halo-fill="rgba(255,255,255,0.9)" halo-radius="1.6" placement="line">[NAME]</TextSymbolizer></Rule></Style>
 <Style name="places"><Rule><TextSymbolizer face-name="DejaVu Sans Book" size="10" fill="rgb(51,51,51)" halo-fill="rgba(255,255,255,0.9)" halo-radius="1.6">[NAME]</TextSymbolizer></Rule></Style>
 <Layer name="land" srs="+proj=longlat +datum=WGS84 +no_defs"><StyleName>land</StyleName>
  <Datasource><Parameter name="type">geojson</Parameter><Parameter name="file">%(folder)s/land.geojson</Parameter></Datasource></Layer>
 <Layer name="roads" srs="+proj=longlat +datum=WGS84 +no_defs"><StyleName>casing</StyleName><StyleName>fill</StyleName>%(names)s
  <Datasource><Parameter name="type">geojson</Parameter><Parameter name="file">%(folder)s/roads.geojson</Parameter></Datasource></Layer>
 <Layer name="places" srs="+proj=longlat +datum=WGS84 +no_defs"><StyleName>places</StyleName>
  <Datasource><Parameter name="type">geojson</Parameter><Parameter name="file">%(folder)s/places.geojson</Parameter></Datasource></Layer>
</Map>"""

# Road widths by zoom as in the renderer's transport styles (a main road,
# class 3; a minor road, class 7) and their casings.
WIDTHS = {10: (2, 0), 13: (7, 3), 16: (11, 5)}


def city_tiles(zoom):
    n = 2
    while 2 * n * (n - 1) < ROADS:
        n += 1
    size = (n - 1) * SPACING
    scale = float(1 << zoom)
    tiles = []
    for a in range(4):
        for b in range(4):
            lon = ORIGIN_LON + size * (a + 0.5) / 4
            lat = ORIGIN_LAT + size * (b + 0.5) / 4
            r = math.radians(lat)
            t = (int((lon + 180.0) / 360.0 * scale),
                 int((1.0 - math.log(math.tan(r) + 1.0 / math.cos(r)) / math.pi) / 2.0 * scale), zoom)
            if t not in tiles:
                tiles.append(t)
    return tiles


def tile_box(x, y, z):
    half = 20037508.342789244
    step = 2 * half / (1 << z)
    return mapnik.Box2d(-half + x * step, half - (y + 1) * step, -half + (x + 1) * step, half - y * step)


def make_map(folder, zoom):
    main, minor = WIDTHS[zoom]
    m = mapnik.Map(256, 256)
    mapnik.load_map_from_string(m, STYLE % {
        "folder": folder, "main": main, "minor": max(minor, 0.5), "main_casing": main + 2,
        "minor_casing": minor + 2 if minor else 0.01,
        "names": "<StyleName>roadnames</StyleName>" if zoom >= 13 else ""})
    return m


def mapnik_rate(m, tiles, seconds=1.0):
    image = mapnik.Image(256, 256)
    count = 0
    start = time.perf_counter()
    while True:
        for x, y, z in tiles:
            m.zoom_to_box(tile_box(x, y, z))
            mapnik.render(m, image)
            count += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return count / elapsed


PHASES = ("query", "decode", "draw", "labels", "other")


def tarnwick_rate(bench, zoom):
    """Tiles/s per core on 1 and 4 workers, and the phase split in ms per tile on one."""
    out = subprocess.run([bench, "--benchmark_filter=^BM_VectorTile(Phases)?/zoom:%d/" % zoom,
                          "--benchmark_min_time=0.5", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    rows = {r["name"]: r for r in json.loads(out)["benchmarks"]}
    def row(name, threads):
        return rows["%s/zoom:%d/threads:%d/manual_time" % (name, zoom, threads)]
    phases = row("BM_VectorTilePhases", 1)
    return (row("BM_VectorTile", 1)["tiles/s/core"], row("BM_VectorTile", 4)["tiles/s/core"],
            tuple(phases[p + "_ms"] for p in PHASES))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/release/LibTWBench")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--look", help="a folder for one Mapnik tile per zoom, as PNG")
    args = parser.parse_args()
    folder = os.path.join(os.path.dirname(os.path.abspath(args.bench)), "BenchData", "Vector%d" % ROADS)
    tarnwick_rate(args.bench, 16)  # builds the data on the first run
    results = {}
    for zoom in ZOOMS:
        m = make_map(folder, zoom)
        tiles = city_tiles(zoom)
        mapnik_rate(m, tiles, 0.1)  # loads and indexes the GeoJSON
        if args.look:
            image = mapnik.Image(256, 256)
            m.zoom_to_box(tile_box(*tiles[len(tiles) // 2]))
            mapnik.render(m, image)
            image.save(os.path.join(args.look, "mapnik-%d.png" % zoom), "png")
        ours, theirs = [], []
        for run in range(args.runs):
            if run % 2 == 0:
                ours.append(tarnwick_rate(args.bench, zoom))
                theirs.append(mapnik_rate(m, tiles))
            else:
                theirs.append(mapnik_rate(m, tiles))
                ours.append(tarnwick_rate(args.bench, zoom))
        results[zoom] = (statistics.median(o[0] for o in ours), statistics.median(o[1] for o in ours),
                         tuple(statistics.median(o[2][i] for o in ours) for i in range(len(PHASES))),
                         statistics.median(theirs))
    print("Tarnwick: tiles/s per core on 1 and 4 worker threads; ms per tile on one worker by phase.")
    print("Mapnik: tiles/s on one core. Ratios: Tarnwick per core (1 / 4 threads) / Mapnik.")
    print("zoom tiles   tw/s 1T   tw/s 4T  query decode   draw labels  other  mapnik/s  ratio 1T  ratio 4T")
    for zoom in ZOOMS:
        one, four, split, theirs = results[zoom]
        print("%4d %5d %9.1f %9.1f " % (zoom, len(city_tiles(zoom)), one, four)
              + " ".join("%6.2f" % v for v in split)
              + " %9.1f %9.2f %9.2f" % (theirs, one / theirs, four / theirs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
