#!/usr/bin/env python3
# Draws the picture of the store panel's loading page into the given
# resources folder:
#   Tools/DrawStoreImages/DrawStoreImages.py Resources
# It writes:
#   StoreBackground.png  the loading page's picture (360 by 220): a folded
#                        road map with a red pin over a dark blue field with
#                        faint contour lines; the lowest fifth is left plain
#                        for the loading text
# The shapes use the supersampled coverage and PNG writer of DrawMapImages.
import math, os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DrawMapImages'))
from DrawMapImages import Canvas, circle, pin, polygon, polyline, write_png  # noqa: E402

W, H = 360, 220

# The map's three panels, folded like a leaflet.
PANELS = [
    [(95, 38), (152, 28), (152, 140), (95, 150)],
    [(152, 28), (208, 38), (208, 150), (152, 140)],
    [(208, 38), (265, 28), (265, 140), (208, 150)],
]
PANEL_COLOURS = [(240, 236, 220), (218, 214, 197), (236, 232, 215)]


def inside_map(x, y):
    return any(polygon(p)(x, y) for p in PANELS)


def clipped(shape):
    return lambda x, y: inside_map(x, y) and shape(x, y)


def background():
    canvas = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            t = y / (H - 1)
            base = (36 - 12 * t, 56 - 18 * t, 86 - 26 * t)
            v = math.sin(x / 31.0) * math.cos(y / 23.0) + 0.6 * math.sin((x + 2 * y) / 47.0)
            line = max(0.0, 1.0 - abs(math.sin(v * 5.0)) * 8.0) * 0.10 * (1.0 - t)
            canvas.px[y][x] = [min(255, b + line * 255) for b in base] + [255]
    return canvas


def store_background():
    canvas = background()
    shadow = [[(x + 5, y + 7) for x, y in p] for p in PANELS]
    canvas.paint(lambda x, y: any(polygon(p)(x, y) for p in shadow), (5, 10, 20), 0.45)
    for panel, colour in zip(PANELS, PANEL_COLOURS):
        canvas.paint(polygon(panel), colour)
    canvas.paint(clipped(circle(118, 118, 22)), (170, 204, 150))
    canvas.paint(clipped(polyline([(95, 70), (130, 82), (170, 74), (215, 96), (265, 88)], 5.5)), (140, 182, 222))
    canvas.paint(clipped(polyline([(120, 34), (132, 90), (150, 146)], 2.2)), (255, 255, 255))
    canvas.paint(clipped(polyline([(95, 126), (160, 112), (230, 124), (265, 116)], 2.2)), (255, 255, 255))
    canvas.paint(clipped(polyline([(100, 100), (185, 96), (262, 60)], 3.0)), (232, 150, 60))
    canvas.paint(clipped(polyline([(236, 33), (228, 90), (240, 146)], 1.6)), (255, 255, 255))
    canvas.paint(pin(185, 78, 9, 100), (200, 36, 36))
    canvas.paint(circle(185, 78, 3.4), (255, 240, 240))
    return canvas


def main(folder):
    write_png(os.path.join(folder, 'StoreBackground.png'), store_background().rows())


if __name__ == '__main__':
    main(sys.argv[1])
