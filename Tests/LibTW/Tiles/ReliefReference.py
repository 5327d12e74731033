#!/usr/bin/env python3
"""Reference relief colouring: reads a grid of signed 16-bit samples
(width, height as little-endian int32, then the samples, little-endian) and
writes the RGBA bytes of the shaded tile, row by row, to the file named
second."""
import math
import struct
import sys

RAMP = [(0.0, (50, 180, 50)), (750.0, (240, 250, 150)), (1500.0, (190, 185, 135)),
        (2500.0, (235, 220, 175)), (3500.0, (255, 255, 255))]


def ramp(e):
    if e >= 3500.0:
        return [1.0, 1.0, 1.0]
    if e < 0.0:
        e = 0.0
    for (e0, c0), (e1, c1) in zip(RAMP, RAMP[1:]):
        if e0 <= e < e1:
            t = (e - e0) / (e1 - e0)
            return [((1 - t) * a + t * b) / 255.0 for a, b in zip(c0, c1)]
    return [1.0, 1.0, 1.0]


def main():
    data = open(sys.argv[1], "rb").read()
    width, height = struct.unpack_from("<ii", data, 0)
    samples = struct.unpack_from("<%dh" % (width * height), data, 8)
    out = bytearray()
    zenith, azimuth = math.radians(45.0), math.radians(135.0)
    for y in range(height):
        for x in range(width):
            v = samples[y * width + x]
            colour = ramp(v * 3.0)
            if v > 0:
                def at(dx, dy):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < width and 0 <= ny < height:
                        return samples[ny * width + nx]
                    return v
                a, b, c = at(-1, -1), at(0, -1), at(1, -1)
                d, f = at(-1, 0), at(1, 0)
                g, h, i = at(-1, 1), at(0, 1), at(1, 1)
                dzdx = ((c + 2 * f + i) - (a + 2 * d + g)) / 24.0
                dzdy = ((g + 2 * h + i) - (a + 2 * b + c)) / 24.0
                slope = math.atan(0.05 * math.hypot(dzdx, dzdy))
                if dzdx != 0:
                    aspect = math.atan2(dzdy, -dzdx)
                    if aspect < 0:
                        aspect += 2 * math.pi
                elif dzdy > 0:
                    aspect = math.pi / 2
                elif dzdy < 0:
                    aspect = 3 * math.pi / 2
                else:
                    aspect = -math.pi / 2
                shade = math.cos(zenith) * math.cos(slope) + \
                    math.sin(zenith) * math.sin(slope) * math.cos(azimuth - aspect)
                shade = max(shade, 0.0)
                colour = [component * 0.7 + shade * 0.3 for component in colour]
            out += bytes([int(component * 255) & 0xFF for component in colour] + [255])
    with open(sys.argv[2], "wb") as output:
        output.write(out)


if __name__ == "__main__":
    main()
