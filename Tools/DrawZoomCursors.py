#!/usr/bin/env python3
# Writes the scene's zoom cursor images into the given folder:
#   Tools/DrawZoomCursors.py Resources/VadOdUvaru
# Each is a magnifier with "+", "-" or a cross.
import zlib, struct, math, sys
S = 20
def png(pixels, path):
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in pixels)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', S, S, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
def cov(f):
    # 4x4 supersampled coverage of a shape test f(x, y)
    img = [[0.0]*S for _ in range(S)]
    for y in range(S):
        for x in range(S):
            n = 0
            for sy in range(4):
                for sx in range(4):
                    if f(x + (sx + .5)/4, y + (sy + .5)/4): n += 1
            img[y][x] = n/16
    return img
# The lens is centred on the cursor's hot spot (6, 6).
cx, cy, r = 6.5, 6.5, 5.6
def ring(w): return lambda x, y: abs(math.hypot(x-cx, y-cy) - r) <= w
def disc(x, y): return math.hypot(x-cx, y-cy) <= r - 1
def handle(w):
    def f(x, y):
        # segment from the ring at 45 degrees to the lower right corner
        ax, ay = cx + r*0.72, cy + r*0.72; bx, by = 18.0, 18.0
        dx, dy = bx-ax, by-ay; t = max(0, min(1, ((x-ax)*dx + (y-ay)*dy)/(dx*dx+dy*dy)))
        return math.hypot(x-(ax+t*dx), y-(ay+t*dy)) <= w
    return f
def bar(horizontal, w=0.8, half=3.2):
    return lambda x, y: (abs(y-cy) <= w and abs(x-cx) <= half) if horizontal else (abs(x-cx) <= w and abs(y-cy) <= half)
def cross(w=0.8, half=3.0):
    def f(x, y):
        u, v = (x-cx + y-cy)/math.sqrt(2), (x-cx - (y-cy))/math.sqrt(2)
        return (abs(u) <= w and abs(v) <= half) or (abs(v) <= w and abs(u) <= half)
    return f
def make(symbol, path):
    outline = cov(lambda x, y: ring(1.7)(x, y) or handle(2.4)(x, y))
    body = cov(lambda x, y: ring(0.75)(x, y) or handle(1.4)(x, y))
    glass = cov(disc)
    sym = cov(symbol)
    pixels = []
    for y in range(S):
        row = []
        for x in range(S):
            # white lens, black frame with a white halo, black symbol
            a_halo, a_body, a_glass, a_sym = outline[y][x], body[y][x], glass[y][x], sym[y][x]
            alpha = max(a_halo, a_glass*0.85)
            lum = 255*(1 - a_body)*(1 - a_sym)
            v = int(round(lum))
            row.append((v, v, v, int(round(255*max(alpha, a_body, a_sym)))))
        pixels.append(row)
    png(pixels, path)
out = sys.argv[1]
make(lambda x, y: bar(True)(x, y) or bar(False)(x, y), out + '/CursorZoomIn.png')
make(bar(True), out + '/CursorZoomOut.png')
make(cross(), out + '/CursorZoomStop.png')
