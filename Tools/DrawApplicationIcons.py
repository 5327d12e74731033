#!/usr/bin/env python3
# Writes the application's icon images and its splash image into the given
# folder:
#   Tools/DrawApplicationIcons.py Resources
# The icon is a rounded tile of green land and blue water crossed by a dashed
# route, with a red location pin; the splash is a dark tile with the same pin
# above the area where the start-up texts appear (100, 260, 215 x 46).
import math
import struct
import sys
import zlib


def png(pixels, width, height, path):
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in pixels)

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as out:
        out.write(data)


def over(dst, src, a):
    # Straight-alpha "source over" of a colour with coverage a.
    sr, sg, sb, sa = src
    sa *= a
    dr, dg, db, da = dst
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, d: (s * sa + d * da * (1 - sa)) / oa
    return (mix(sr, dr), mix(sg, dg), mix(sb, db), oa)


def rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return math.hypot(x - cx, y - cy) <= r


def pin(x, y, px, py, s):
    # A pin of size s whose tip is at (px, py): a disc on a pointed stem.
    cy = py - s * 0.62
    r = s * 0.34
    if math.hypot(x - px, y - cy) <= r:
        return True
    if cy <= y <= py:
        half = r * (py - y) / (py - cy) * 0.93
        return abs(x - px) <= half
    return False


def pin_hole(x, y, px, py, s):
    return math.hypot(x - px, y - (py - s * 0.62)) <= s * 0.14


def route(x, y, size):
    # A dashed curve from the lower left to the upper right.
    t = x / size
    curve = size * (0.78 - 0.5 * t + 0.12 * math.sin(t * math.pi * 2))
    if abs(y - curve) > size * 0.028:
        return False
    return int(t * 9) % 2 == 0


def draw(width, height, shade, samples=4):
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = shade(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(min(1.0, c / acc[3]) * 255)) for c in acc[:3]) + (int(round(a * 255)),))
        pixels.append(row)
    return pixels


def icon_shade(size):
    m = size * 0.04
    radius = size * 0.2

    def shade(x, y):
        colour = (0.0, 0.0, 0.0, 0.0)
        if not rounded(x, y, m, m, size - m, size - m, radius):
            return colour
        # Water in the upper left, land elsewhere, a light shore between.
        coast = size * (0.55 - 0.18 * math.sin(x / size * math.pi * 1.3))
        if y < coast - x * 0.35:
            colour = (0.36, 0.62, 0.86, 1.0)
        elif y < coast - x * 0.35 + size * 0.03:
            colour = (0.93, 0.90, 0.78, 1.0)
        else:
            colour = (0.55, 0.76, 0.45, 1.0)
        # A darker rim.
        if not rounded(x, y, m + size * 0.02, m + size * 0.02, size - m - size * 0.02, size - m - size * 0.02,
                       radius * 0.9):
            colour = over(colour, (0.1, 0.2, 0.25, 1.0), 0.55)
        if route(x, y, size):
            colour = over(colour, (1.0, 1.0, 1.0, 1.0), 0.95)
        px, py, s = size * 0.55, size * 0.8, size * 0.62
        if pin(x, y, px + size * 0.015, py + size * 0.02, s):
            colour = over(colour, (0.0, 0.0, 0.0, 1.0), 0.25)
        if pin(x, y, px, py, s):
            colour = (0.86, 0.2, 0.18, 1.0)
            if pin_hole(x, y, px, py, s):
                colour = (1.0, 1.0, 1.0, 1.0)
        return colour

    return shade


def splash_shade(width, height):
    radius = 18

    def shade(x, y):
        if not rounded(x, y, 0, 0, width, height, radius):
            return (0.0, 0.0, 0.0, 0.0)
        t = y / height
        colour = (0.12 + 0.06 * t, 0.2 + 0.05 * t, 0.3 + 0.04 * t, 1.0)
        # The icon's land and water as a band behind the pin.
        if 40 <= y <= 230:
            coast = 150 - 40 * math.sin(x / width * math.pi * 1.3)
            land = (0.55, 0.76, 0.45, 1.0) if y > coast - x * 0.12 else (0.36, 0.62, 0.86, 1.0)
            colour = over(colour, land, 0.35)
        px, py, s = width / 2, 215, 170
        if pin(x, y, px + 3, py + 4, s):
            colour = over(colour, (0.0, 0.0, 0.0, 1.0), 0.3)
        if pin(x, y, px, py, s):
            colour = (0.86, 0.2, 0.18, 1.0)
            if pin_hole(x, y, px, py, s):
                colour = (1.0, 1.0, 1.0, 1.0)
        return colour

    return shade


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else 'Resources'
    for side in (16, 32, 48, 256):
        samples = 4 if side < 256 else 2
        png(draw(side, side, icon_shade(side), samples), side, side, f'{folder}/ApplicationIcon{side}.png')
    width, height = 415, 330
    png(draw(width, height, splash_shade(width, height), 2), width, height, f'{folder}/Splash.png')


if __name__ == '__main__':
    main()
