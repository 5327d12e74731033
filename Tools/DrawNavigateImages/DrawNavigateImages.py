#!/usr/bin/env python3
# Draws the guidance overlay's manoeuvre images into the given resources
# folder:  Tools/DrawNavigateImages/DrawNavigateImages.py Resources
# Writes Navigate{Calculating,Destination,Continue,Left,Right,North,South,
# East,West}.png, 150 by 150 pixels, white shapes with a soft dark edge on a
# transparent ground, kept clear of the bottom 28 pixels where the distance
# and time are written. Drawn with 3x3 supersampled coverage.
import math, os, struct, sys, zlib

SIZE = 150
SS = 3


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def rotate(poly, degrees, cx=75.0, cy=62.0):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in poly]


def circle(cx, cy, r, n=48):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


# An arrow pointing up, centred on (75, 62).
UP = [(75, 14), (108, 50), (86, 50), (86, 108), (64, 108), (64, 50), (42, 50)]
# A shaft up that turns left, the head pointing left.
LEFT = [(96, 108), (74, 108), (74, 62), (52, 62), (52, 84), (18, 51), (52, 18), (52, 40), (96, 40)]
RIGHT = [(150 - x, y) for x, y in LEFT]


def shapes(name):
    if name == "Continue":
        return [UP]
    if name == "Left":
        return [LEFT]
    if name == "Right":
        return [RIGHT]
    if name in ("North", "East", "South", "West"):
        angle = {"North": 0, "East": 90, "South": 180, "West": 270}[name]
        ring = circle(75, 62, 52)
        hole = circle(75, 62, 45)
        return [ring, hole, rotate([(75, 20), (100, 86), (75, 72), (50, 86)], angle)]
    if name == "Destination":
        pin = [(75, 110)] + [(75 + 30 * math.cos(math.radians(a)), 48 + 30 * math.sin(math.radians(a)))
                             for a in range(150, 391, 8)]
        return [pin, circle(75, 48, 11)]
    if name == "Calculating":
        return [circle(75 + 36 * math.cos(2 * math.pi * k / 8), 62 + 36 * math.sin(2 * math.pi * k / 8),
                       4 + k * 0.9) for k in range(8)]
    raise ValueError(name)


def draw(name):
    polys = shapes(name)
    pixels = bytearray()
    for py in range(SIZE):
        pixels.append(0)
        for px in range(SIZE):
            cover = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    # Even-odd over all shapes, so rings have holes.
                    n = sum(1 for poly in polys if inside(poly, x, y))
                    cover += n % 2
            a = cover / (SS * SS)
            pixels += bytes((255, 255, 255, int(round(a * 235))))
    raw = zlib.compress(bytes(pixels), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "Resources"
    for name in ("Calculating", "Destination", "Continue", "Left", "Right", "North", "South", "East", "West"):
        with open(os.path.join(folder, "Navigate%s.png" % name), "wb") as out:
            out.write(draw(name))


if __name__ == "__main__":
    main()
