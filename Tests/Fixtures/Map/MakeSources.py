#!/usr/bin/env python3
"""Writes the small GeoJSON sources of the map layer tests: about twenty
features of each kind in a 2 x 2 km box of central London. Shapes are straight
lines and rectangles on a 0.001 degree grid offset by 0.0001 to 0.0004, so a
box whose edges lie on the grid plus 0.0005 cuts no shape near its edge and
box overlap equals geometry overlap (the counts then match ogrinfo -spat).

    python3 MakeSources.py        (writes the .geojson files beside itself)
"""
import json
import os

LON0, LAT0 = -0.130, 51.490
U = 0.001
HERE = os.path.dirname(os.path.abspath(__file__))


def lon(i, f=0.0):
    return round(LON0 + (i + f) * U, 6)


def lat(j, f=0.0):
    return round(LAT0 + (j + f) * U, 6)


def rect(i0, j0, i1, j1):
    a, b, c, d = lon(i0, 0.2), lat(j0, 0.2), lon(i1, 0.8), lat(j1, 0.8)
    return {"type": "Polygon", "coordinates": [[[a, b], [c, b], [c, d], [a, d], [a, b]]]}


def write(name, features):
    collection = {"type": "FeatureCollection", "name": name.split(".")[0], "features": features}
    with open(os.path.join(HERE, name), "w") as out:
        json.dump(collection, out, indent=1, ensure_ascii=False)
        out.write("\n")


def feature(fid, props, geometry):
    return {"type": "Feature", "id": fid, "properties": props, "geometry": geometry}


def areas(codes, seed):
    out = []
    for n, code in enumerate(codes):
        i = (n * 7 + seed) % 25
        j = (n * 5 + seed * 3) % 16
        out.append(feature(n + 1, {"CLASS": code}, rect(i, j, i + 1 + n % 3, j + 1 + n % 2)))
    return out


def points(codes, seed, names=None, within=None):
    out = []
    for n, code in enumerate(codes):
        i = (n * 11 + seed) % 27
        j = (n * 7 + seed) % 17
        props = {"CLASS": code}
        if names:
            props["NAME"] = names[n]
        if within:
            props["WITHIN"] = within[n]
        out.append(feature(n + 1, props, {"type": "Point", "coordinates": [lon(i, 0.3), lat(j, 0.3)]}))
    return out


def straight(n, horizontal, length):
    # Row or column n of the grid, 'length' cells long, through 3 points.
    if horizontal:
        j, i0 = 2 + (n * 3) % 15, (n * 5) % 12
        pts = [[lon(i0, 0.3), lat(j, 0.3)], [lon(i0 + length / 2.0, 0.3), lat(j, 0.3)], [lon(i0 + length, 0.3), lat(j, 0.3)]]
    else:
        i, j0 = 1 + (n * 5) % 26, (n * 3) % 8
        pts = [[lon(i, 0.3), lat(j0, 0.3)], [lon(i, 0.3), lat(j0 + length / 2.0, 0.3)], [lon(i, 0.3), lat(j0 + length, 0.3)]]
    return {"type": "LineString", "coordinates": pts}


def lines(codes, seed):
    return [feature(n + 1, {"CLASS": code}, straight(n + seed, n % 2 == 0, 3 + n % 5)) for n, code in enumerate(codes)]


# Landmass, shoreline, water, borders.
write("landmass.geojson", areas([20, 21, 22, 30, 31, 32, 40, 41, 42] * 2 + [20, 21], 1))
write("shoreline.geojson", lines([5, 10] * 10, 2))
write("water.geojson", areas([5, 10, 15] * 6 + [12, 12], 3))
write("borders.geojson", lines([5, 10, 15, 20] * 5, 4))
# Land use: the busy classes 42, 44, 45, 46, 56 and others.
write("land.geojson", areas([42, 44, 45, 46, 56, 20, 23, 30, 42, 44, 57, 21, 23, 45, 46, 56, 25, 35, 42, 50], 5))
# Points of interest: 37 is index 15.
write("poi.geojson", points([20, 21, 37, 35, 36, 45, 41, 134, 133, 143, 22, 37, 40, 50, 60, 70, 80, 90, 100, 170], 6,
                            names=["Poi %d" % (n + 1) for n in range(20)]))
# Places with the places around them; the last has no position.
place_names = ["Westminster", "Lambeth", "Vauxhall", "Pimlico", "Belgravia", "Kennington", "Southwark",
               "Waterloo", "Victoria", "Millbank", "Chelsea", "Soho", "Mayfair", "Holborn", "Temple",
               "Strand", "Covent Garden", "Borough", "Oval", "Nowhere"]
places = points([5 * (1 + n % 12) for n in range(20)], 7, names=place_names,
                within=["%s,London,UK" % name for name in place_names])
places[-1]["geometry"] = None
write("places.geojson", places)

# Roads: a small graph. Links 1..16 connect nodes on a line of crossings;
# classes cover the per-class tables (5..50, 150, 151) and the shared ones
# (100..103).
road_names = ["Horseferry Road", "Millbank", "Lambeth Bridge", "Marsham Street", "Great Peter Street",
              "Page Street", "Regency Street", "Vincent Square", "Rochester Row", "Greycoat Place",
              "Victoria Street", "Artillery Row", "Strutton Ground", "Tothill Street", "Broadway",
              "Caxton Street", "Palmer Street", "Petty France", "Queen Anne's Gate", "Railway"]
road_codes = [5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100, 101, 102, 103, 150, 151, 5, 10, 40, 151]
roads = []
for n, code in enumerate(road_codes):
    props = {"CLASS": code, "NAME": road_names[n], "REF:STD": "A%d" % (3200 + n),
             "START:ID": 100 + n, "END:ID": 101 + n, "DIRECTION": n % 5, "CHARGE": n % 5,
             "DISTANCE": 100.0 + n, "DURATION": 10.0 + n, "SPEED": 30.0, "SURFACE": n % 5,
             "ROUTE:LINK": n % 8, "ROUTE:EDGE": 0, "TYPE": [20, 21, 22][n % 3]}
    roads.append(feature(n + 1, props, straight(n, n % 2 == 0, 2 + n % 4)))
# Node 110 also touches link 21, which lies at the layer's edge.
roads.append(feature(21, {"CLASS": 40, "NAME": "Edge Lane", "START:ID": 110, "END:ID": 900, "DIRECTION": 9,
                          "ROUTE:EDGE": 2}, straight(21, True, 2)))
# A line without geometry.
roads.append(feature(22, {"CLASS": 45, "NAME": "Lost Lane", "START:ID": 901, "END:ID": 902}, None))
write("roads.geojson", roads)

# Addresses of some of the roads (same IDs); class 3 is not a side code.
addresses = [
    feature(1, {"CLASS": 0, "LEFT:NAME": "Horseferry Road", "LEFT:POSTAL": "SW1P 2AA", "LEFT:WITHIN": "Westminster,London",
                "LEFT:NUMFORMAT": 0, "LEFT:NUMSTART": 1, "LEFT:NUMEND": 99, "LEFT:NUMRANGE": 3,
                "RIGHT:NAME": "Horseferry Road", "RIGHT:POSTAL": "SW1P 2AB", "RIGHT:WITHIN": "Westminster,London",
                "RIGHT:NUMFORMAT": 0, "RIGHT:NUMSTART": 2, "RIGHT:NUMEND": 100, "RIGHT:NUMRANGE": 2}, None),
    feature(4, {"CLASS": 1, "LEFT:NAME": "Marsham Street", "LEFT:POSTAL": "SW1P 4DF", "LEFT:WITHIN": "Westminster,London",
                "LEFT:NUMFORMAT": 0, "LEFT:NUMSTART": 1, "LEFT:NUMEND": 49, "LEFT:NUMRANGE": 1,
                "RIGHT:NAME": "Marsham Street", "RIGHT:POSTAL": "SW1P 4DG", "RIGHT:WITHIN": "Westminster,London",
                "RIGHT:NUMFORMAT": 0, "RIGHT:NUMSTART": 2, "RIGHT:NUMEND": 50, "RIGHT:NUMRANGE": 2}, None),
    feature(9, {"CLASS": 2, "RIGHT:NAME": "Rochester Row", "RIGHT:POSTAL": "SW1P 1JU", "RIGHT:WITHIN": "Westminster,London",
                "RIGHT:NUMFORMAT": 1, "RIGHT:NUMSTART": 3, "RIGHT:NUMEND": 9, "RIGHT:NUMSEQUENCE": "5;0;7"}, None),
    feature(11, {"CLASS": 3, "LEFT:NAME": "Victoria Street", "LEFT:POSTAL": "SW1H 0ET", "LEFT:WITHIN": "Westminster,London",
                 "LEFT:NUMFORMAT": 0, "LEFT:NUMSTART": 1, "LEFT:NUMEND": 99, "LEFT:NUMRANGE": 1}, None),
    # A hostile span: two thousand million numbers.
    feature(13, {"CLASS": 0, "LEFT:NAME": "Strutton Ground", "LEFT:POSTAL": "SW1P 2HY", "LEFT:WITHIN": "Westminster,London",
                 "LEFT:NUMFORMAT": 0, "LEFT:NUMSTART": 1, "LEFT:NUMEND": 2000000000, "LEFT:NUMRANGE": 1}, None),
]
for n in range(15):
    fid = 30 + n
    addresses.append(feature(fid, {"CLASS": n % 3, "LEFT:NAME": "Filler Street %d" % n, "LEFT:POSTAL": "SE1 7AA",
                                   "LEFT:WITHIN": "Lambeth,London", "LEFT:NUMFORMAT": 0, "LEFT:NUMSTART": 1,
                                   "LEFT:NUMEND": 21, "LEFT:NUMRANGE": 3,
                                   "RIGHT:NAME": "Filler Street %d" % n, "RIGHT:POSTAL": "SE1 7AB",
                                   "RIGHT:WITHIN": "Lambeth,London", "RIGHT:NUMFORMAT": 0, "RIGHT:NUMSTART": 2,
                                   "RIGHT:NUMEND": 22, "RIGHT:NUMRANGE": 2}, None))
write("addresses.geojson", addresses)
