#!/usr/bin/env python3
# Draws the icons of the library window's source list into the given
# resources folder:
#   Tools/DrawSourceListImages/DrawSourceListImages.py Resources
# It writes, 16 by 16 pixels on a transparent ground:
#   LibraryContentLocations.png  a red map pin (the places panel)
#   LibraryContentSearch.png     a magnifying glass
#   LibraryContentNavigate.png   a green arrow turning right along a road
#   LibraryContentMaps.png       a folded map of three panels
#   LibraryStoreHome.png         a house
#   LibraryStorePurchases.png    a shopping bag
#   LibraryQuerySimple.png       a folder
#   LibraryQuerySmart.png        a purple folder with a spark
#   LibraryQueryContainer.png    two folders, one behind the other
# The shapes use the supersampled coverage and PNG writer of DrawMapImages.
import math, os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DrawMapImages'))
from DrawMapImages import Canvas, circle, grow, pin, polygon, polyline, segment, write_png  # noqa: E402

S = 16
DARK = (52, 56, 64)
WHITE = (250, 250, 250)
BLUE = (46, 110, 200)
GREEN = (60, 150, 70)
RED = (205, 45, 40)
SAND = (225, 200, 140)
FOLDER = (110, 150, 205)
PURPLE = (140, 90, 185)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def outlined(canvas, shape, colour, edge=DARK, d=0.8):
    canvas.paint(grow(shape, d), edge)
    canvas.paint(shape, colour)


def locations():
    c = Canvas(S, S)
    outlined(c, pin(8, 6, 4.5, 15), RED)
    c.paint(circle(8, 6, 1.8), WHITE)
    return c


def search():
    c = Canvas(S, S)
    c.paint(segment(9.5, 9.5, 14.5, 14.5, 1.6), DARK)
    c.paint(circle(6.5, 6.5, 5.2), DARK)
    c.paint(circle(6.5, 6.5, 3.8), (215, 232, 250))
    c.paint(circle(5.3, 5.3, 1.2), WHITE)
    return c


def navigate():
    c = Canvas(S, S)
    road = polyline([(4, 15), (4, 8), (9, 5)], 1.6)
    head = polygon([(14.5, 2.5), (8, 1.5), (11, 8.5)])
    outlined(c, union(road, head), GREEN)
    return c


def maps():
    c = Canvas(S, S)
    panels = [[(1, 3), (5.5, 1.5), (5.5, 13), (1, 14.5)], [(5.5, 1.5), (10.5, 3), (10.5, 14.5), (5.5, 13)],
              [(10.5, 3), (15, 1.5), (15, 13), (10.5, 14.5)]]
    outlined(c, union(*[polygon(p) for p in panels]), SAND)
    c.paint(polygon(panels[1]), (205, 180, 120))
    c.paint(polyline([(2.5, 10), (6, 7), (9, 9), (13.5, 5)], 0.6), RED)
    return c


def home():
    c = Canvas(S, S)
    roof = polygon([(8, 1.5), (15, 8), (1, 8)])
    walls = rect(3, 7.5, 13, 14.5)
    outlined(c, union(roof, walls), WHITE)
    c.paint(roof, RED)
    c.paint(rect(6.8, 10, 9.2, 14.5), BLUE)
    return c


def purchases():
    c = Canvas(S, S)
    c.paint(polyline([(5.5, 6), (5.5, 3.5), (8, 1.8), (10.5, 3.5), (10.5, 6)], 0.7), DARK)
    outlined(c, polygon([(2, 5.5), (14, 5.5), (13, 14.5), (3, 14.5)]), (235, 150, 40))
    c.paint(circle(5.5, 7.5, 0.9), DARK)
    c.paint(circle(10.5, 7.5, 0.9), DARK)
    return c


def folder_shape(dx=0.0, dy=0.0):
    tab = polygon([(1.5 + dx, 3 + dy), (6 + dx, 3 + dy), (7.5 + dx, 4.8 + dy), (1.5 + dx, 4.8 + dy)])
    return union(tab, rect(1.5 + dx, 4.5 + dy, 14.5 + dx, 13.5 + dy))


def simple():
    c = Canvas(S, S)
    outlined(c, folder_shape(), FOLDER)
    c.paint(rect(1.5, 6.5, 14.5, 13.5), (135, 172, 222))
    return c


def smart():
    c = Canvas(S, S)
    outlined(c, folder_shape(), PURPLE)
    star = [(8 + (3.6 if k % 2 == 0 else 1.3) * math.sin(k * math.pi / 4),
             9.5 - (3.6 if k % 2 == 0 else 1.3) * math.cos(k * math.pi / 4)) for k in range(8)]
    c.paint(polygon(star), WHITE)
    return c


def container():
    c = Canvas(S, S)
    outlined(c, folder_shape(1.0, -2.0), (90, 125, 180))
    outlined(c, folder_shape(-0.5, 1.5), FOLDER)
    return c


IMAGES = {
    'LibraryContentLocations': locations, 'LibraryContentSearch': search, 'LibraryContentNavigate': navigate,
    'LibraryContentMaps': maps, 'LibraryStoreHome': home, 'LibraryStorePurchases': purchases,
    'LibraryQuerySimple': simple, 'LibraryQuerySmart': smart, 'LibraryQueryContainer': container,
}


def main(folder):
    for name, draw in IMAGES.items():
        write_png(os.path.join(folder, name + '.png'), draw().rows())


if __name__ == '__main__':
    main(sys.argv[1])
