#!/usr/bin/env python3
# Draws the about window's background and the compass images into the given
# resources folder:
#   Tools/DrawPanelImages/DrawPanelImages.py Resources
# It writes:
#   AboutBackground.png      the about window's picture (520 by 240): a dark
#                            blue field with faint contour lines, brighter on
#                            the right where the texts sit
#   DeviceCompassBase.png    the compass dial (96 by 96): a light face, a
#                            rim, ticks every 30 degrees and N, E, S, W
#   DeviceCompassNeedle.png  the needle (96 by 96, transparent): red half
#                            to the north, grey half to the south, pivot at
#                            the centre
# The shapes use the supersampled coverage and PNG writer of DrawMapImages.
import math, os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DrawMapImages'))
from DrawMapImages import Canvas, circle, polygon, segment, text, write_png  # noqa: E402

COMPASS = 96


def ring(cx, cy, inner, outer):
    return lambda x, y: inner <= math.hypot(x - cx, y - cy) <= outer


def compass_base():
    c = COMPASS / 2
    canvas = Canvas(COMPASS, COMPASS)
    canvas.paint(circle(c, c, 46), (70, 74, 82))
    canvas.paint(circle(c, c, 43), (246, 246, 242))
    canvas.paint(ring(c, c, 41, 42.2), (180, 182, 186))
    for step in range(12):
        a = math.radians(step * 30)
        length = 7 if step % 3 == 0 else 4
        x0, y0 = c + math.sin(a) * 40, c - math.cos(a) * 40
        x1, y1 = c + math.sin(a) * (40 - length), c - math.cos(a) * (40 - length)
        canvas.paint(segment(x0, y0, x1, y1, 0.9), (90, 94, 100))
    for letter, (dx, dy) in {'N': (0, -1), 'E': (1, 0), 'S': (0, 1), 'W': (-1, 0)}.items():
        colour = (200, 30, 30) if letter == 'N' else (60, 64, 70)
        canvas.paint(text(letter, c + dx * 26, c + dy * 26, 1.4), colour)
    return canvas


def compass_needle():
    c = COMPASS / 2
    canvas = Canvas(COMPASS, COMPASS)
    canvas.paint(polygon([(c, c - 34), (c + 6, c), (c - 6, c)]), (215, 35, 35))
    canvas.paint(polygon([(c, c + 34), (c + 6, c), (c - 6, c)]), (150, 154, 160))
    canvas.paint(circle(c, c, 3.2), (60, 60, 64))
    return canvas


def about_background(w=520, h=240):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = x / (w - 1)
            base = (18 + 20 * t, 38 + 30 * t, 78 + 40 * t)
            # contour lines of a smooth height field
            v = math.sin(x / 37.0) * math.cos(y / 29.0) + 0.6 * math.sin((x + 2 * y) / 53.0)
            line = max(0.0, 1.0 - abs(math.sin(v * 6.0)) * 8.0) * 0.18
            row.append(tuple(int(min(255, b + line * 255)) for b in base) + (255,))
        rows.append(row)
    return rows


def main(folder):
    write_png(os.path.join(folder, 'DeviceCompassBase.png'), compass_base().rows())
    write_png(os.path.join(folder, 'DeviceCompassNeedle.png'), compass_needle().rows())
    write_png(os.path.join(folder, 'AboutBackground.png'), about_background())


if __name__ == '__main__':
    main(sys.argv[1])
