#!/usr/bin/env python3
# Draws the tool-bar images of the library window and the preferences window
# into the given resources folder:
#   Tools/DrawToolbarImages/DrawToolbarImages.py Resources
# It writes ToolbarLibrary{Move,Select,Zoom,Ruler,Waypoint,Route,Search,
# Navigate,AerialOn,AerialOff,Web,Earth}.png and ToolbarPrefs{General,Routing,
# Style,Device,Update,Debug}.png, 32 by 32 pixels, with the shape helpers and
# the PNG writer of DrawMapImages.py.
import math, os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DrawMapImages'))
from DrawMapImages import Canvas, circle, grow, pin, polygon, polyline, segment, write_png

DARK = (52, 56, 64)
GREY = (120, 124, 132)
WHITE = (250, 250, 250)
BLUE = (46, 110, 200)
GREEN = (70, 150, 70)
RED = (200, 50, 45)
ORANGE = (230, 140, 30)
SAND = (205, 180, 120)

def ring(cx, cy, r0, r1):
    return lambda x, y: r0 <= math.hypot(x - cx, y - cy) <= r1
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1
def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)
def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)
def arrow(ax, ay, bx, by, w, head):
    # a shaft from a to b with a triangular head at b
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    base = (bx - ux * head, by - uy * head)
    tri = polygon([(bx, by), (base[0] + px * head * 0.6, base[1] + py * head * 0.6),
                   (base[0] - px * head * 0.6, base[1] - py * head * 0.6)])
    return union(segment(ax, ay, base[0], base[1], w), tri)

def outlined(canvas, shape, colour, edge=DARK, d=1.0):
    canvas.paint(grow(shape, d), edge)
    canvas.paint(shape, colour)

def move():
    c = Canvas(32, 32)
    cross = union(arrow(16, 16, 16, 3, 1.6, 6), arrow(16, 16, 16, 29, 1.6, 6),
                  arrow(16, 16, 3, 16, 1.6, 6), arrow(16, 16, 29, 16, 1.6, 6))
    outlined(c, cross, WHITE)
    return c

def select():
    c = Canvas(32, 32)
    pointer = polygon([(9, 3), (9, 25), (14, 20), (18, 29), (21, 27.5), (17, 19), (24, 19)])
    outlined(c, pointer, WHITE, d=1.2)
    return c

def magnifier(c, cx=13, cy=13, r=8.5):
    c.paint(segment(cx + r * 0.7, cy + r * 0.7, 28, 28, 3.0), DARK)
    c.paint(circle(cx, cy, r + 1.6), DARK)
    c.paint(circle(cx, cy, r), (225, 236, 250))

def zoom():
    c = Canvas(32, 32)
    magnifier(c)
    c.paint(union(rect(8.5, 12, 17.5, 14), rect(12, 8.5, 14, 17.5)), DARK)
    return c

def ruler():
    c = Canvas(32, 32)
    body = polygon([(2, 22), (22, 2), (30, 10), (10, 30)])
    outlined(c, body, (238, 206, 90))
    for i in range(1, 8):
        t = i / 8
        x0, y0 = 2 + 20 * t, 22 - 20 * t
        length = 5 if i % 2 == 0 else 3
        c.paint(segment(x0, y0, x0 + length * 0.7, y0 + length * 0.7, 0.6), DARK)
    return c

def waypoint():
    c = Canvas(32, 32)
    outlined(c, pin(16, 11, 8, 30), RED)
    c.paint(circle(16, 11, 3), WHITE)
    return c

def route():
    c = Canvas(32, 32)
    path = [(5, 26), (11, 14), (20, 19), (27, 6)]
    c.paint(polyline(path, 2.2), BLUE)
    for x, y in (path[0], path[-1]):
        outlined(c, circle(x, y, 3.2), WHITE)
    return c

def search():
    c = Canvas(32, 32)
    magnifier(c)
    c.paint(pin(13, 11, 4, 19), RED)
    c.paint(circle(13, 11, 1.5), WHITE)
    return c

def navigate():
    c = Canvas(32, 32)
    outlined(c, circle(16, 16, 13), (235, 240, 245))
    c.paint(polygon([(16, 5), (22, 24), (16, 20), (10, 24)]), BLUE)
    return c

def aerial(on):
    c = Canvas(32, 32)
    frame = rect(3, 5, 29, 27)
    c.paint(grow(frame, 1), DARK)
    if on:
        # a photograph: fields and woods
        c.paint(frame, (120, 150, 90))
        c.paint(polygon([(3, 5), (17, 5), (11, 17), (3, 15)]), (160, 170, 100))
        c.paint(polygon([(19, 16), (29, 12), (29, 27), (15, 27)]), (80, 110, 70))
        c.paint(segment(3, 21, 29, 9, 1.2), (210, 205, 190))
    else:
        # a street map
        c.paint(frame, (242, 238, 228))
        c.paint(polygon([(18, 18), (29, 15), (29, 27), (20, 27)]), (200, 225, 190))
        c.paint(segment(3, 20, 29, 11, 1.8), ORANGE)
        c.paint(segment(11, 5, 15, 27, 1.2), WHITE)
        c.paint(segment(3, 10, 20, 27, 0.8), GREY)
    return c

def globe(c, land):
    c.paint(circle(16, 16, 14), DARK)
    c.paint(circle(16, 16, 12.8), (90, 150, 220))
    if land:
        c.paint(polygon([(7, 9), (14, 6), (17, 11), (13, 17), (15, 23), (11, 26), (7, 19)]), GREEN)
        c.paint(polygon([(20, 8), (26, 11), (27, 18), (22, 22), (19, 15)]), GREEN)
    else:
        for shape in (ring(16, 16, 12.2, 12.8), segment(16, 3, 16, 29, 0.6), segment(3, 16, 29, 16, 0.6)):
            c.paint(shape, WHITE)
        c.paint(lambda x, y: abs(((x - 16) / 6.5) ** 2 + ((y - 16) / 12.8) ** 2 - 1) < 0.09, WHITE)

def web():
    c = Canvas(32, 32)
    globe(c, False)
    return c

def earth():
    c = Canvas(32, 32)
    globe(c, True)
    return c

def general():
    c = Canvas(32, 32)
    teeth = union(*[segment(16 + 9 * math.cos(a), 16 + 9 * math.sin(a), 16 + 14 * math.cos(a),
                            16 + 14 * math.sin(a), 2.4) for a in [i * math.pi / 4 for i in range(8)]])
    gear = minus(union(circle(16, 16, 10.5), teeth), circle(16, 16, 4.5))
    outlined(c, gear, (170, 175, 185))
    return c

def routing():
    c = Canvas(32, 32)
    c.paint(rect(14.5, 8, 17.5, 30), DARK)
    outlined(c, polygon([(5, 5), (24, 5), (29, 9.5), (24, 14), (5, 14)]), (60, 140, 80))
    outlined(c, polygon([(27, 15), (8, 15), (3, 19.5), (8, 24), (27, 24)]), BLUE)
    return c

def style():
    c = Canvas(32, 32)
    c.paint(polyline([(4, 8), (14, 12), (28, 6)], 2.2), BLUE)
    c.paint(polyline([(4, 17), (14, 21), (28, 15)], 2.2), RED)
    for i in range(4):
        x = 4 + i * 7
        c.paint(segment(x, 27, x + 4, 25.5, 1.2), GREEN)
    return c

def device():
    c = Canvas(32, 32)
    c.paint(rect(20, 1, 22, 7), DARK)
    outlined(c, rect(9, 6, 23, 30), (200, 204, 210))
    c.paint(rect(11, 8, 21, 19), (150, 200, 150))
    c.paint(pin(16, 12, 2.5, 17), RED)
    for x in (12.5, 19.5):
        c.paint(circle(x, 24, 1.8), GREY)
    return c

def update():
    c = Canvas(32, 32)
    arc = lambda x, y: 8 <= math.hypot(x - 16, y - 16) <= 11.5 and not (x > 16 and y < 16 and y < 16 - (x - 16) * 0.2)
    outlined(c, union(arc, polygon([(17, 0.5), (26, 6), (17, 11.5)])), GREEN)
    return c

def debug():
    c = Canvas(32, 32)
    for i, y in enumerate((12, 18, 24)):
        c.paint(segment(4, y - 3 + i * 2, 28, y - 3 + i * 2, 1.0), DARK)
    c.paint(segment(12, 4, 14, 8, 1.0), DARK)
    c.paint(segment(20, 4, 18, 8, 1.0), DARK)
    outlined(c, circle(16, 9.5, 4), (90, 60, 40))
    outlined(c, lambda x, y: ((x - 16) / 7.5) ** 2 + ((y - 19) / 9.5) ** 2 <= 1, (170, 40, 35))
    c.paint(segment(16, 11, 16, 28, 0.6), DARK)
    return c

IMAGES = {
    'ToolbarLibraryMove': move, 'ToolbarLibrarySelect': select, 'ToolbarLibraryZoom': zoom,
    'ToolbarLibraryRuler': ruler, 'ToolbarLibraryWaypoint': waypoint, 'ToolbarLibraryRoute': route,
    'ToolbarLibrarySearch': search, 'ToolbarLibraryNavigate': navigate,
    'ToolbarLibraryAerialOn': lambda: aerial(True), 'ToolbarLibraryAerialOff': lambda: aerial(False),
    'ToolbarLibraryWeb': web, 'ToolbarLibraryEarth': earth,
    'ToolbarPrefsGeneral': general, 'ToolbarPrefsRouting': routing, 'ToolbarPrefsStyle': style,
    'ToolbarPrefsDevice': device, 'ToolbarPrefsUpdate': update, 'ToolbarPrefsDebug': debug,
}

def main():
    for name, draw in IMAGES.items():
        write_png(os.path.join(sys.argv[1], name + '.png'), draw().rows())

if __name__ == '__main__':
    main()
