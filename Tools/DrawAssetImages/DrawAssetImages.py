#!/usr/bin/env python3
# Draws the two images of the map-pack tiles into the given resources folder:
#   Tools/DrawAssetImages/DrawAssetImages.py Resources
# It writes:
#   AssetFrame.png      the tile's frame (150 by 150, transparent outside): a
#                       white card with a soft shadow and a thin dark rim
#                       around the icon well at (11, 14, 128, 122)
#   AssetSelection.png  the selection highlight (150 by 150, transparent): a
#                       blue rounded ring around the card with a faint glow
# The shapes use the supersampled coverage and PNG writer of DrawMapImages.
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DrawMapImages'))
from DrawMapImages import Canvas, rounded, write_png  # noqa: E402

SIZE = 150


def frame():
    canvas = Canvas(SIZE, SIZE)
    for grow, alpha in ((3.0, 0.06), (2.0, 0.08), (1.0, 0.12)):
        canvas.paint(rounded(5 - grow, 7 - grow, 145 + grow, 146 + grow, 8 + grow), (0, 0, 0), alpha)
    canvas.paint(rounded(5, 6, 145, 145, 8), (190, 192, 196))
    canvas.paint(rounded(6, 7, 144, 144, 7), (255, 255, 255))
    canvas.paint(rounded(10, 13, 140, 137, 2), (120, 124, 130))
    canvas.paint(rounded(11, 14, 139, 136, 1), (236, 238, 240))
    return canvas


def ring(x0, y0, x1, y1, r, width):
    outer = rounded(x0, y0, x1, y1, r)
    inner = rounded(x0 + width, y0 + width, x1 - width, y1 - width, max(0.5, r - width))
    return lambda x, y: outer(x, y) and not inner(x, y)


def selection():
    canvas = Canvas(SIZE, SIZE)
    canvas.paint(ring(0.5, 1.5, 149.5, 149.5, 12, 5), (70, 140, 240), 0.35)
    canvas.paint(ring(2, 3, 148, 148, 10, 3.2), (40, 110, 225))
    return canvas


def main(folder):
    write_png(os.path.join(folder, 'AssetFrame.png'), frame().rows())
    write_png(os.path.join(folder, 'AssetSelection.png'), selection().rows())


if __name__ == '__main__':
    main(sys.argv[1])
