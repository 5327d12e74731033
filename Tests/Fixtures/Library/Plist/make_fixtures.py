#!/usr/bin/env python3
"""Writes the property-list library fixtures of the library store tests.

Run from anywhere: python3 make_fixtures.py. Uses only the standard plistlib.
"""
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, root, fmt=plistlib.FMT_XML):
    with open(os.path.join(HERE, name), "wb") as out:
        plistlib.dump(root, out, fmt=fmt, sort_keys=True)


def waypoint(ident, name, kind="", lat=0.0, lon=0.0, alt=0.0, **extra):
    item = {"Class": "wayp", "ID": ident, "Name": name, "Type": kind,
            "Geometry": {"Latitude": lat, "Longitude": lon, "Altitude": alt}}
    item.update(extra)
    return item


# Every kind the store reads, and the entries it must skip.
library = {
    "Version": 1.0,
    "Features": [
        waypoint(5, "Home", "Doctor", 51.5, -0.1, 20.0, Description="Front door",
                 URL="http://example.org/home", Locked=True),
        waypoint(9, "Zoo", "Zoo", 51.53, -0.15),
        waypoint(3, "Embassy", "Embassy", 51.49, -0.17),
        waypoint(4, "Plain", "Waypoint"),
        waypoint(6, "Odd", "NoSuchType"),
        # Same id as Home: must not replace it.
        waypoint(5, "Impostor", "Zoo"),
        # Id 0 means "not stored": skipped.
        waypoint(0, "Nowhere"),
        {"Class": "area", "ID": 30, "Name": "Park"},
        {"Class": "xy", "ID": 31, "Name": "Short class"},
        {"Class": "rout", "ID": 12, "Name": "To the zoo", "Type": "dire",
         "Segments": [
             {"WaypointID": 5, "Links": [
                 {"Coordinates": ["PLL=51.5,-0.1", "PLL=51.51,-0.12", "POS=51.53,-0.15,3"],
                  "RoadName": "High Street", "EntryName": "Gate", "Distance": 1200.5,
                  "Duration": 300.0, "Function": "roun"},
                 {"Coordinates": [], "Function": "slip"},
                 {"Coordinates": [], "Function": "what"},
             ]},
             {"WaypointID": 9},
             # No such waypoint in the file: the segment goes.
             {"WaypointID": 99, "Links": []},
         ]},
        {"Class": "rout", "ID": 13, "Name": "No type",
         "Segments": [{"WaypointID": 3}, {"WaypointID": 4}]},
        {"Class": "rout", "ID": 14, "Name": "Odd type", "Type": "boat", "Segments": []},
        {"Class": "trak", "ID": 20, "Name": "Walk", "Segments": [
            {"Samples": ["T=100;POS=51.5,-0.1,20;VEL=1,2,0",
                         "VNE=3,4;PLL=51.6,-0.2;T=200"]},
            {"Samples": ["T=300;PLL=51.7,-0.3"]},
        ]},
    ],
    "Queries": [
        {"Class": "simp", "ID": 40, "Name": "Favourites", "IDs": [5, 9]},
        {"Class": "simp", "ID": 41, "Name": "Empty", "IDs": []},
        {"Class": "smrt", "ID": 42, "Name": "Smart"},
    ],
}
write("library.plist", library)

# Ids 5 and 9 in the binary form: the next id is 10.
write("ids-binary.plist", {"Version": 1.0, "Features": [
    waypoint(5, "Five", "Home"), waypoint(9, "Nine", "PinRed")]}, plistlib.FMT_BINARY)

write("empty.plist", {"Version": 1.0})
write("newer.plist", {"Version": 1.5, "Features": [waypoint(1, "Never")]})
# A readable property list whose root is no dictionary.
with open(os.path.join(HERE, "not-a-dictionary.plist"), "wb") as out:
    plistlib.dump([1, 2, 3], out, fmt=plistlib.FMT_BINARY)
