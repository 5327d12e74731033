#!/usr/bin/env python3
# Draws the map services' images into the given resources folder:
#   Tools/DrawMapImages/DrawMapImages.py Resources
# It writes, under <folder>/GeoServer:
#   Unknown.png                        the default symbol (a grey badge with "?")
#   Features/{Line,Polygon,Route,Track,Waypoint}.png
#   Waypoints/<Name>.png               the waypoint symbols "Abbey" ... "Zoo"
#   MapIcon{Road,Topo,Aerial,Elevation}.jpg and MapPreview....jpg
#   TileLoading.png, TileFailed.png    the tile placeholders
#   ABeacon.png                        the marker of a location beacon (22 by 22)
# and under <folder>/MapView the zoom control's pieces, all 26 pixels wide:
#   ZoomIn.png, ZoomOut.png            the buttons (26 high)
#   ZoomThumb.png, ZoomTrack.png       the thumb and one level of the track (both 10 high)
#   ZoomTop.png, ZoomBottom.png        the track's caps (4 high)
# Symbols are 32 by 32 pixels (list icons show them at 24, the type picker at
# 48): a badge coloured by kind with a short letter code, a signpost for the
# symbols that stand on their position, and pins. Everything is drawn with 4x4
# supersampled coverage; PNG and baseline JPEG are written by this script.
import math, os, struct, sys, zlib

# Waypoint symbols 1 to 155, in number order.
NAMES = """Abbey Airport AmusementPark ATM Attraction Bank Beach BorderCrossing Building BuildingCommercial
BuildingGovernment BuildingIndustrial BusinessFacility BusStation BusStop Cafe CarDealer CarRacetrack CarRental
CarRepair Casino Castle Cemetery CentreArts CentreCommunity CentreConvention CentreCultural CentreExhibition
CentreFitness CentreLeisure CentreMusic CentreShopping CentreSports Church Cinema CityCentre CityHall ConcertHall
Condominium Courthouse Customs Dentist Diner Doctor DotWhite Embassy EmergencyAssistance EmergencyMedical
Entertainment FastFood FerryTerminal FireStation FirstAid Fishing Forest Fortress Fuel Geocache GeocacheFound Golf
GPS Harbour Heath Hippodrome Home Hospital Hotel Information Institution Kindergarten Library Lighthouse Marina
MilitaryCemetery MilitaryInstallation Monastery Monument Mosque MountainPass MountainPeak Museum Nightlife Number0
Number1 Number2 Number3 Number4 Number5 Number6 Number7 Number8 Number9 Opera Park ParkingCar ParkingCoachLorry
Pharmacy Phone PinBlack PinBlue PinCyan PinGreen PinOrange PinRed PinWhite PinYellow Police PostOffice Prison Pub
RecreationArea RecreationFacility Religious ReserveNative ReserveNature Restaurant RestStop ScenicView School Shop
SiteCamping SiteCaravan SiteRV SkatingIce SkatingRoller SkiLift Skull SportHall SportStadium SubwayStop Swimming
Synagogue Tennis Theatre Toilets Toll TrainCrossing TrainStation TramStation TramStop TravelAgent TruckStop
University Veterinarian WalkingArea WalkingTerrain Warehouse WaterDrinking WaterMill WaterSport WiFiClosed WiFiOpen
Windmill Winery Zoo""".split()
assert len(NAMES) == 155
# Numbers whose anchor is (0.5, 0.9): they stand on their position.
STANDING = {15, 19, 20, 57, 117, 126, 130, 137, 140, 142, 153}

FONT = {  # 5 x 7 glyphs, one row a string
    'A': "01110 10001 10001 11111 10001 10001 10001", 'B': "11110 10001 10001 11110 10001 10001 11110",
    'C': "01110 10001 10000 10000 10000 10001 01110", 'D': "11110 10001 10001 10001 10001 10001 11110",
    'E': "11111 10000 10000 11110 10000 10000 11111", 'F': "11111 10000 10000 11110 10000 10000 10000",
    'G': "01110 10001 10000 10111 10001 10001 01111", 'H': "10001 10001 10001 11111 10001 10001 10001",
    'I': "01110 00100 00100 00100 00100 00100 01110", 'J': "00111 00010 00010 00010 00010 10010 01100",
    'K': "10001 10010 10100 11000 10100 10010 10001", 'L': "10000 10000 10000 10000 10000 10000 11111",
    'M': "10001 11011 10101 10101 10001 10001 10001", 'N': "10001 10001 11001 10101 10011 10001 10001",
    'O': "01110 10001 10001 10001 10001 10001 01110", 'P': "11110 10001 10001 11110 10000 10000 10000",
    'Q': "01110 10001 10001 10001 10101 10010 01101", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    'W': "10001 10001 10001 10101 10101 10101 01010", 'X': "10001 10001 01010 00100 01010 10001 10001",
    'Y': "10001 10001 01010 00100 00100 00100 00100", 'Z': "11111 00001 00010 00100 01000 10000 11111",
    '0': "01110 10001 10011 10101 11001 10001 01110", '1': "00100 01100 00100 00100 00100 00100 01110",
    '2': "01110 10001 00001 00010 00100 01000 11111", '3': "11111 00010 00100 00010 00001 10001 01110",
    '4': "00010 00110 01010 10010 11111 00010 00010", '5': "11111 10000 11110 00001 00001 10001 01110",
    '6': "00110 01000 10000 11110 10001 10001 01110", '7': "11111 00001 00010 00100 01000 01000 01000",
    '8': "01110 10001 10001 01110 10001 10001 01110", '9': "01110 10001 10001 01111 00001 00010 01100",
    '?': "01110 10001 00001 00010 00100 00000 00100",
}

# Badge colours by kind of place.
KINDS = [
    ((30, 90, 180), "Airport Bus Car Ferry Fuel Parking Subway Train Tram Truck Toll RestStop BorderCrossing "
                    "MountainPass Harbour Marina TravelAgent"),
    ((215, 115, 20), "Cafe Diner FastFood Pub Restaurant Winery WaterDrinking Nightlife Hotel"),
    ((195, 40, 40), "Dentist Doctor Emergency FirstAid Hospital Pharmacy Police FireStation Veterinarian Prison "
                    "Skull"),
    ((40, 135, 60), "Beach Forest Heath Park Reserve Recreation Walking Fishing Golf ScenicView Site MountainPeak "
                    "Zoo Swimming WaterSport Skating SkiLift Tennis Sport Hippodrome AmusementPark Geocache"),
    ((120, 60, 160), "Abbey Church Mosque Synagogue Religious Monastery Cemetery MilitaryCemetery Castle Fortress "
                     "Monument Museum Centre Opera Theatre Cinema ConcertHall Library Attraction Lighthouse "
                     "WaterMill Windmill Entertainment Casino"),
]
SERVICE = (95, 100, 115)
PINS = {'Black': (40, 40, 40), 'Blue': (30, 90, 200), 'Cyan': (20, 170, 200), 'Green': (40, 150, 60),
        'Orange': (235, 130, 20), 'Red': (210, 35, 35), 'White': (245, 245, 245), 'Yellow': (240, 205, 30)}
CODES = {'WiFiClosed': 'WFX', 'WiFiOpen': 'WF', 'GeocacheFound': 'GCF', 'Geocache': 'GC', 'SiteRV': 'RV',
         'ParkingCoachLorry': 'PCL', 'CityCentre': 'CC', 'CityHall': 'CH', 'DotWhite': ''}
S = 32
DARK = (30, 30, 35)

def colour_of(name):
    for colour, words in KINDS:
        if any(name.startswith(w) for w in words.split()):
            return colour
    return SERVICE

def code_of(name):
    if name in CODES:
        return CODES[name]
    caps = [c for c in name if c.isupper() or c.isdigit()]
    return ''.join(caps[:3]) if len(caps) > 1 else name[:2].upper()

def coverage(w, h, inside, samples=4):
    img = []
    for y in range(h):
        row = []
        for x in range(w):
            n = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(x + (sx + .5) / samples, y + (sy + .5) / samples):
                        n += 1
            row.append(n / (samples * samples))
        img.append(row)
    return img

def circle(cx, cy, r): return lambda x, y: math.hypot(x - cx, y - cy) <= r
def segment(ax, ay, bx, by, w):
    def f(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w
    return f
def polyline(points, w):
    parts = [segment(*points[i], *points[i + 1], w) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)
def polygon(points):
    def f(x, y):
        inside = False
        for i in range(len(points)):
            (x1, y1), (x2, y2) = points[i], points[i - 1]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        return inside
    return f
def pin(cx, cy, r, tip):
    # a disc and the triangle from its tangents down to the tip
    def f(x, y):
        if math.hypot(x - cx, y - cy) <= r:
            return True
        if y < cy or y > tip:
            return False
        return abs(x - cx) <= r * (tip - y) / (tip - cy) * 0.95
    return f
def grow(shape, d):
    steps = [(d * math.cos(a), d * math.sin(a)) for a in [i * math.pi / 4 for i in range(8)]]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in steps)
def text(chars, cx, cy, scale):
    w = (len(chars) * 6 - 1) * scale
    x0, y0 = cx - w / 2, cy - 3.5 * scale
    def f(x, y):
        col, row = (x - x0) / scale, (y - y0) / scale
        if row < 0 or row >= 7 or col < 0:
            return False
        i, c = int(col // 6), int(col % 6)
        if i >= len(chars) or c >= 5:
            return False
        return FONT[chars[i]].split()[int(row)][c] == '1'
    return f

class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(fill) for _ in range(w)] for _ in range(h)]
    def paint(self, shape, colour, alpha=1.0):
        cov = coverage(self.w, self.h, shape)
        for y in range(self.h):
            for x in range(self.w):
                a = cov[y][x] * alpha
                if a <= 0:
                    continue
                p = self.px[y][x]
                da = p[3] / 255
                oa = a + da * (1 - a)
                for k in range(3):
                    p[k] = (colour[k] * a + p[k] * da * (1 - a)) / oa if oa > 0 else 0
                p[3] = oa * 255
    def rows(self):
        return [[tuple(int(round(min(255, max(0, v)))) for v in p) for p in row] for row in self.px]

def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)

# Baseline JPEG, 4:4:4, one quantisation table for all components and simple
# canonical Huffman tables (DC sizes at 4 bits, AC symbols at 8 bits).
ZIGZAG = []
for s in range(15):
    cells = [(r, s - r) for r in range(8) if 0 <= s - r < 8]
    ZIGZAG += cells[::-1] if s % 2 == 0 else cells
QUANT = [[3 + 2 * (r + c) for c in range(8)] for r in range(8)]
DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]

def huffman(symbols, length):
    return {s: (i, length) for i, s in enumerate(symbols)}

def write_jpeg(path, rgb):
    h, w = len(rgb), len(rgb[0])
    assert w % 8 == 0 and h % 8 == 0
    planes = [[[0.0] * w for _ in range(h)] for _ in range(3)]
    for y in range(h):
        for x in range(w):
            r, g, b = rgb[y][x]
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b
    dc, ac = huffman(DC_SYMBOLS, 4), huffman(AC_SYMBOLS, 8)
    bits = []
    def put(value, n):
        for i in range(n - 1, -1, -1):
            bits.append((value >> i) & 1)
    def category(v):
        m = abs(v)
        n = m.bit_length()
        return n, (v if v >= 0 else v + (1 << n) - 1)
    previous = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for k in range(3):
                block = [row[bx:bx + 8] for row in planes[k][by:by + 8]]
                tmp = [[sum(DCT[u][x] * block[y][x] for x in range(8)) for u in range(8)] for y in range(8)]
                coef = [[sum(DCT[v][y] * tmp[y][u] for y in range(8)) for u in range(8)] for v in range(8)]
                q = [int(round(coef[r][c] / QUANT[r][c])) for r, c in ZIGZAG]
                n, v = category(q[0] - previous[k])
                previous[k] = q[0]
                put(*dc[n]); put(v, n)
                run = 0
                for c in q[1:]:
                    if c == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(*ac[0xF0]); run -= 16
                    n, v = category(c)
                    put(*ac[(run << 4) | n]); put(v, n)
                    run = 0
                if run:
                    put(*ac[0x00])
    while len(bits) % 8:
        bits.append(1)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int(''.join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    def segment(marker, body): return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body
    def dht(cls, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes([cls << 4]) + bytes(counts) + bytes(symbols)
    out = b'\xFF\xD8'
    out += segment(0xE0, b'JFIF\0\x01\x01\0\0\x01\0\x01\0\0')
    out += segment(0xDB, b'\0' + bytes(QUANT[r][c] for r, c in ZIGZAG))
    out += segment(0xC0, struct.pack('>BHHB', 8, h, w, 3) + b''.join(bytes([i, 0x11, 0]) for i in (1, 2, 3)))
    out += segment(0xC4, dht(0, DC_SYMBOLS, 4) + dht(1, AC_SYMBOLS, 8))
    out += segment(0xDA, b'\x03' + b''.join(bytes([i, 0]) for i in (1, 2, 3)) + b'\0\x3F\0')
    out += bytes(data) + b'\xFF\xD9'
    open(path, 'wb').write(out)

# Symbols -----------------------------------------------------------------
def badge(chars, colour, cx=16, cy=16, r=13, standing=False):
    c = Canvas(S, S)
    if standing:
        c.paint(grow(segment(cx, cy + r - 1, cx, 29.5, 1.3), 1.0), (255, 255, 255))
        c.paint(segment(cx, cy + r - 1, cx, 29.5, 1.3), DARK)
    c.paint(circle(cx, cy, r + 0.8), DARK)
    c.paint(circle(cx, cy, r - 0.2), (255, 255, 255))
    c.paint(circle(cx, cy, r - 1.7), colour)
    if chars:
        scale = {1: 2.2, 2: 1.9, 3: 1.35}[len(chars)] * (r / 13)
        ink = (20, 20, 20) if sum(colour) > 600 else (255, 255, 255)
        c.paint(text(chars, cx, cy + 0.3, scale), ink)
    return c

def pin_symbol(colour, digit=None):
    c = Canvas(S, S)
    shape = pin(16, 11, 9, 29)
    c.paint(grow(shape, 1.1), DARK)
    c.paint(shape, colour)
    light = sum(colour) > 600
    if digit is None:
        c.paint(circle(13.2, 8.2, 2.4), (255, 255, 255), 0.75)
    else:
        c.paint(text(digit, 16, 11.3, 1.75), (20, 20, 20) if light else (255, 255, 255))
    return c

def waypoint_symbol(number, name):
    if name.startswith('Pin'):
        return pin_symbol(PINS[name[3:]])
    if name.startswith('Number'):
        return pin_symbol((30, 70, 170), name[-1])
    if name == 'DotWhite':
        c = Canvas(S, S)
        c.paint(circle(16, 16, 7.2), DARK)
        c.paint(circle(16, 16, 5.8), (255, 255, 255))
        return c
    if number in STANDING:
        return badge(code_of(name), colour_of(name), cy=12, r=10.5, standing=True)
    return badge(code_of(name), colour_of(name))

def feature_symbols():
    blue, green, route, track = (40, 90, 200), (60, 150, 70), (200, 50, 140), (230, 110, 20)
    line = Canvas(S, S)
    pts = [(4, 24), (11, 10), (19, 20), (28, 7)]
    line.paint(grow(polyline(pts, 1.6), 1.2), (255, 255, 255))
    line.paint(polyline(pts, 1.6), blue)
    poly = Canvas(S, S)
    shape = [(6, 9), (20, 4), (28, 15), (23, 28), (7, 25)]
    poly.paint(grow(polygon(shape), 1.6), DARK)
    poly.paint(polygon(shape), green, 0.85)
    rt = Canvas(S, S)
    pts = [(6, 25), (14, 9), (26, 21)]
    rt.paint(grow(polyline(pts, 1.5), 1.2), (255, 255, 255))
    rt.paint(polyline(pts, 1.5), route)
    for x, y in pts:
        rt.paint(circle(x, y, 3.8), DARK)
        rt.paint(circle(x, y, 2.6), (255, 255, 255))
    tr = Canvas(S, S)
    curve = [(4 + i * 3, 16 + 9 * math.sin(i * 0.75)) for i in range(9)]
    for i in range(0, len(curve) - 1, 2):
        tr.paint(grow(segment(*curve[i], *curve[i + 1], 1.6), 1.0), (255, 255, 255))
        tr.paint(segment(*curve[i], *curve[i + 1], 1.6), track)
    return {'Line': line, 'Polygon': poly, 'Route': rt, 'Track': tr, 'Waypoint': pin_symbol((210, 35, 35))}

# Map images -----------------------------------------------------------------
def noise(x, y, seed):
    n = (int(x) * 374761393 + int(y) * 668265263 + seed * 982451653) & 0xffffffff
    n = ((n ^ (n >> 13)) * 1274126177) & 0xffffffff
    return (n & 0xffff) / 65535.0
def smooth(x, y, seed, cell):
    gx, gy = x / cell, y / cell
    x0, y0 = math.floor(gx), math.floor(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = noise(x0, y0, seed), noise(x0 + 1, y0, seed)
    c, d = noise(x0, y0 + 1, seed), noise(x0 + 1, y0 + 1, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy
def height(x, y, size):
    u, v = x / size, y / size
    return (0.55 * math.exp(-((u - 0.3) ** 2 + (v - 0.35) ** 2) * 9) +
            0.45 * math.exp(-((u - 0.72) ** 2 + (v - 0.7) ** 2) * 12) + 0.08 * smooth(x, y, 7, size / 6))

def map_image(kind, w, h):
    size = max(w, h)
    mix = lambda a, b, t: tuple(a[k] + (b[k] - a[k]) * t for k in range(3))
    if kind == 'Road':
        land, water, road, major = (242, 238, 228), (170, 200, 230), (255, 255, 255), (250, 200, 90)
        river = polyline([(0, h * 0.8), (w * 0.35, h * 0.62), (w * 0.6, h * 0.9), (w, h * 0.75)], size * 0.04)
        streets = [segment(0, h * f, w, h * f, size * 0.012) for f in (0.2, 0.45)] + \
                  [segment(w * f, 0, w * f, h, size * 0.012) for f in (0.25, 0.7)]
        main = segment(0, h * 0.95, w, h * 0.05, size * 0.03)
        cov_r, cov_s, cov_m = (coverage(w, h, f, 2) for f in
                               (river, lambda x, y: any(s(x, y) for s in streets), main))
        edge = coverage(w, h, grow(segment(0, h * 0.95, w, h * 0.05, size * 0.03), size * 0.012), 2)
        out = []
        for y in range(h):
            row = []
            for x in range(w):
                c = mix(land, water, cov_r[y][x])
                c = mix(c, road, cov_s[y][x])
                c = mix(c, (190, 140, 60), edge[y][x])
                row.append(mix(c, major, cov_m[y][x]))
            out.append(row)
        return out
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            e = height(x, y, size)
            if kind == 'Topo':
                base = mix((200, 225, 180), (235, 220, 185), min(1, e * 1.6))
                step = e * 12
                line = abs(step - round(step)) < 0.09 * (1 + 256 / size * 0.0)
                row.append((160, 110, 70) if line else base)
            elif kind == 'Aerial':
                t = smooth(x, y, 3, size / 10) * 0.6 + smooth(x, y, 5, size / 30) * 0.4
                c = mix((55, 90, 45), (140, 130, 80), t)
                field = smooth(x, y, 11, size / 4) > 0.6
                row.append(mix(c, (170, 160, 100), 0.5) if field else c)
            else:  # Elevation: colour by height, shaded from the north-west
                dx = height(x + 1, y, size) - height(x - 1, y, size)
                dy = height(x, y + 1, size) - height(x, y - 1, size)
                shade = max(0.0, min(1.0, 0.75 - (dx + dy) * size * 0.9))
                c = mix((70, 140, 80), (215, 190, 130), min(1, e * 1.5))
                row.append(tuple(v * (0.45 + 0.55 * shade) for v in c))
        out.append(row)
    return out

# Tile placeholders: a light grid; the failed tile also carries a soft cross.
def tile(failed):
    c = Canvas(256, 256, (236, 236, 234, 255))
    grid = lambda x, y: (x % 32) < 1 or (y % 32) < 1
    c.paint(grid, (222, 222, 220))
    if failed:
        c.paint(circle(128, 128, 30), (215, 215, 212))
        c.paint(segment(114, 114, 142, 142, 3.2), (175, 175, 172))
        c.paint(segment(114, 142, 142, 114, 3.2), (175, 175, 172))
    return c

def main():
    root = os.path.join(sys.argv[1], 'GeoServer')
    for sub in ('Features', 'Waypoints'):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    write_png(os.path.join(root, 'Unknown.png'), badge('?', (140, 140, 145)).rows())
    for name, canvas in feature_symbols().items():
        write_png(os.path.join(root, 'Features', name + '.png'), canvas.rows())
    for number, name in enumerate(NAMES, 1):
        write_png(os.path.join(root, 'Waypoints', name + '.png'), waypoint_symbol(number, name).rows())
    for kind in ('Road', 'Topo', 'Aerial', 'Elevation'):
        icon = [[tuple(int(round(v)) for v in p) for p in row] for row in map_image(kind, 64, 64)]
        write_jpeg(os.path.join(root, 'MapIcon' + kind + '.jpg'), icon)
        preview = [[tuple(int(round(v)) for v in p) for p in row] for row in map_image(kind, 256, 192)]
        write_jpeg(os.path.join(root, 'MapPreview' + kind + '.jpg'), preview)
    write_png(os.path.join(root, 'TileLoading.png'), [[p[:3] + (255,) for p in r] for r in tile(False).rows()])
    write_png(os.path.join(root, 'TileFailed.png'), [[p[:3] + (255,) for p in r] for r in tile(True).rows()])

# The zoom control: white buttons with a grey rim, a grooved track with one
# tick per level, and a blue thumb as high as one track level.
ZOOM_W = 26
def rounded(x0, y0, x1, y1, r):
    def f(x, y):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r
    return f
def zoom_button(minus):
    c = Canvas(ZOOM_W, 26)
    c.paint(rounded(0.5, 0.5, 25.5, 25.5, 4), (115, 118, 125))
    c.paint(rounded(1.5, 1.5, 24.5, 24.5, 3), (252, 252, 252))
    c.paint(segment(7.5, 13, 18.5, 13, 1.3), (55, 58, 65))
    if not minus:
        c.paint(segment(13, 7.5, 13, 18.5, 1.3), (55, 58, 65))
    return c
def zoom_track(h, top=False, bottom=False, tick=False):
    c = Canvas(ZOOM_W, h)
    y0, y1 = (0.5 if top else -3), (h - 0.5 if bottom else h + 3)
    c.paint(rounded(9.5, y0, 16.5, y1, 3), (115, 118, 125), 0.9)
    c.paint(rounded(10.5, y0 + 1, 15.5, y1 - 1, 2), (238, 238, 240), 0.9)
    if tick:
        c.paint(segment(5.5, h / 2, 8.5, h / 2, 0.5), (115, 118, 125), 0.8)
        c.paint(segment(17.5, h / 2, 20.5, h / 2, 0.5), (115, 118, 125), 0.8)
    return c
def zoom_thumb():
    c = Canvas(ZOOM_W, 10)
    c.paint(rounded(2.5, 0.5, 23.5, 9.5, 3), (255, 255, 255))
    c.paint(rounded(3.5, 1.5, 22.5, 8.5, 2), (50, 100, 190))
    return c
def beacon():
    c = Canvas(22, 22)
    c.paint(circle(11, 11.5, 10.5), (0, 0, 0), 0.25)
    c.paint(circle(11, 11, 9.5), (255, 255, 255))
    c.paint(circle(11, 11, 7), (25, 105, 230))
    return c

def draw_map_view_images(folder):
    root = os.path.join(folder, 'MapView')
    os.makedirs(root, exist_ok=True)
    pieces = {'ZoomIn': zoom_button(False), 'ZoomOut': zoom_button(True), 'ZoomThumb': zoom_thumb(),
              'ZoomTrack': zoom_track(10, tick=True), 'ZoomTop': zoom_track(4, top=True),
              'ZoomBottom': zoom_track(4, bottom=True)}
    for name, canvas in pieces.items():
        write_png(os.path.join(root, name + '.png'), canvas.rows())
    write_png(os.path.join(folder, 'GeoServer', 'ABeacon.png'), beacon().rows())

if __name__ == '__main__':
    main()
    draw_map_view_images(sys.argv[1])

# The device catalogue's icons, 64 by 64, under <folder>/GeoServer/Devices:
#   Computer.png       the computer's own location device (a monitor on a stand)
#   Handheld.png       a handheld receiver (tall body, antenna, map screen, keys)
#   Automotive.png     a car navigator (wide body on a mount, route on the screen)
#   Navigator.png      another car navigator (light body, a turn arrow)
#   Receiver.png       a serial NMEA receiver (a puck with a cable, signal arcs)
#   Logger.png         a data logger (a small box with a light and a cable)
DEVICE_SIZE = 64
def arc(cx, cy, r, w, a0, a1):
    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(cy - y, x - cx))
        return abs(d - r) <= w / 2 and a0 <= a <= a1
    return f
def device_computer():
    c = Canvas(DEVICE_SIZE, DEVICE_SIZE)
    c.paint(polygon([(26, 44), (38, 44), (41, 55), (23, 55)]), (120, 124, 132))
    c.paint(rounded(16, 54, 48, 58, 2), (95, 99, 108))
    c.paint(rounded(5, 8, 59, 46, 4), (45, 48, 55))
    c.paint(rounded(8.5, 11.5, 55.5, 42.5, 1.5), (60, 130, 215))
    c.paint(polygon([(8.5, 42.5), (55.5, 11.5), (55.5, 42.5)]), (90, 160, 235), 0.5)
    return c
def device_handheld():
    c = Canvas(DEVICE_SIZE, DEVICE_SIZE)
    c.paint(rounded(38, 2, 44, 20, 2.5), (40, 42, 48))
    c.paint(rounded(17, 10, 47, 62, 7), (55, 58, 66))
    c.paint(rounded(19, 12, 45, 60, 5.5), (85, 89, 98))
    c.paint(rounded(21.5, 16.5, 42.5, 40.5, 1.5), (200, 220, 170))
    c.paint(polyline([(23, 37), (29, 30), (34, 33), (41, 20)], 1.6), (200, 60, 50))
    c.paint(circle(34, 33, 2.2), (30, 90, 200))
    for x, y in ((26, 48), (32, 48), (38, 48), (29, 54), (35, 54)):
        c.paint(circle(x, y, 2.1), (35, 37, 42))
    return c
def device_automotive(body, screen, mark):
    c = Canvas(DEVICE_SIZE, DEVICE_SIZE)
    c.paint(polygon([(29, 48), (35, 48), (37, 60), (27, 60)]), (70, 73, 80))
    c.paint(rounded(20, 58, 44, 62, 2), (60, 63, 70))
    c.paint(rounded(2, 12, 62, 50, 6), body)
    c.paint(rounded(7.5, 16.5, 56.5, 45.5, 2), screen)
    mark(c)
    return c
def route_mark(c):
    c.paint(polygon([(20, 45), (28, 26), (36, 26), (44, 45)]), (110, 115, 125))
    c.paint(polyline([(32, 45), (32, 36), (40, 28), (48, 22)], 2.4), (235, 175, 30))
    c.paint(circle(32, 40, 2.8), (30, 90, 200))
def turn_mark(c):
    c.paint(polyline([(24, 42), (24, 30), (36, 30)], 5), (60, 170, 80))
    c.paint(polygon([(35, 22), (46, 30), (35, 38)]), (60, 170, 80))
def device_receiver():
    c = Canvas(DEVICE_SIZE, DEVICE_SIZE)
    c.paint(polyline([(32, 48), (32, 54), (14, 58), (4, 62)], 2.4), (60, 62, 68))
    c.paint(circle(32, 40, 17), (50, 53, 60))
    c.paint(circle(32, 38.5, 15), (75, 79, 88))
    c.paint(circle(32, 38.5, 4), (230, 235, 240))
    for r in (7, 13, 19):
        c.paint(arc(32, 22, r, 2.4, 40, 140), (30, 110, 220))
    return c
def device_logger():
    c = Canvas(DEVICE_SIZE, DEVICE_SIZE)
    c.paint(polyline([(32, 50), (32, 56), (50, 60), (62, 62)], 2.4), (60, 62, 68))
    c.paint(rounded(14, 8, 50, 52, 6), (40, 43, 50))
    c.paint(rounded(16, 10, 48, 50, 4.5), (215, 218, 224))
    c.paint(circle(24, 18, 3), (40, 190, 80))
    c.paint(circle(32, 34, 8), (95, 99, 108))
    c.paint(circle(32, 34, 5.5), (150, 155, 165))
    for x in (22, 27, 37, 42):
        c.paint(segment(x, 44, x + 2, 44, 1.2), (110, 114, 122))
    return c
def draw_device_images(folder):
    root = os.path.join(folder, 'GeoServer', 'Devices')
    os.makedirs(root, exist_ok=True)
    icons = {'Computer': device_computer(), 'Handheld': device_handheld(),
             'Automotive': device_automotive((35, 37, 42), (40, 95, 60), route_mark),
             'Navigator': device_automotive((215, 218, 224), (30, 40, 70), turn_mark),
             'Receiver': device_receiver(), 'Logger': device_logger()}
    for name, canvas in icons.items():
        write_png(os.path.join(root, name + '.png'), canvas.rows())

if __name__ == '__main__':
    draw_device_images(sys.argv[1])

# The line icons of the preferences' style combos: a dark line across the
# icon, thick to thin, and the five dash patterns.
STYLE_W, STYLE_H = 48, 14
def style_line(half_width, dashes):
    c = Canvas(STYLE_W, STYLE_H)
    y = STYLE_H / 2
    x = 3.0
    pattern = dashes or [(STYLE_W - 6, 0)]
    while x < STYLE_W - 3:
        for on, off in pattern:
            end = min(x + on, STYLE_W - 3)
            if end > x:
                c.paint(segment(x, y, end, y, half_width), (40, 44, 52))
            x = end + off
            if x >= STYLE_W - 3:
                break
    return c
def draw_style_images(folder):
    widths = {'VeryThick': 4.0, 'Thick': 3.0, 'Medium': 2.0, 'Thin': 1.2, 'VeryThin': 0.7}
    for name, w in widths.items():
        write_png(os.path.join(folder, 'StyleWidth' + name + '.png'), style_line(w, None).rows())
    dashes = {'Solid': None, 'Dot': [(0.1, 4)], 'Bar': [(7, 4)], 'BarDot': [(7, 4), (0.1, 4)],
              'BarBarDot': [(7, 4), (7, 4), (0.1, 4)]}
    for name, d in dashes.items():
        write_png(os.path.join(folder, 'StyleDash' + name + '.png'), style_line(1.6, d).rows())

if __name__ == '__main__':
    draw_style_images(sys.argv[1])
