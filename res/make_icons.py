#!/usr/bin/env python3
"""Draws Korvane's icons and writes them as icon files.

Output: res/korvane.ico (the application icon, 16, 32 and 48 pixels) and
src/ui/button_icons.cpp (the four 16-pixel button icons as 1150-byte icon files in one array,
in the order About, Exit, Shuffle, Open). Every shape is described by geometry in a unit
square and rendered with 8 x 8 samples per pixel, which gives the soft, partly transparent
edges. Run it from anywhere; it needs nothing beyond Python 3.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

BLUE = (62, 120, 179)
RED = (201, 64, 37)
YELLOW = (232, 176, 86)
TAB_GREY = (120, 120, 120)
GEAR_GREY = (64, 64, 68)
WHITE = (255, 255, 255)


# ---- geometry: each test takes a point of the unit square (y grows downwards) ----

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        qx = max(x0 + radius - x, x - (x1 - radius), 0.0)
        qy = max(y0 + radius - y, y - (y1 - radius), 0.0)
        return qx * qx + qy * qy <= radius * radius
    return inside


def segment(ax, ay, bx, by, half_width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
        t = min(1.0, max(0.0, t))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= half_width * half_width
    return inside


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1 = side(ax, ay, bx, by, x, y)
        d2 = side(bx, by, cx, cy, x, y)
        d3 = side(cx, cy, ax, ay, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def gear(cx, cy, r_body, r_teeth, r_hole, teeth):
    def inside(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d <= r_hole:
            return False
        if d <= r_body:
            return True
        if d > r_teeth:
            return False
        phase = (math.atan2(dy, dx) / (2 * math.pi) * teeth) % 1.0
        return 0.25 <= phase <= 0.75
    return inside


# ---- the motifs: lists of (shape, colour), later layers painted over earlier ones ----

def about_layers():
    return [(disc(0.5, 0.5, 0.46), BLUE),
            (union(disc(0.5, 0.27, 0.085), rect(0.42, 0.42, 0.58, 0.78, 0.04)), WHITE)]


def exit_layers():
    ring = minus(disc(0.5, 0.5, 0.46), disc(0.5, 0.5, 0.31))
    bar = segment(0.5 - 0.3, 0.5 - 0.3, 0.5 + 0.3, 0.5 + 0.3, 0.075)
    return [(union(ring, bar), RED)]


def shuffle_layers():
    w = 0.065
    upper_to_lower = union(segment(0.05, 0.28, 0.28, 0.28, w), segment(0.28, 0.28, 0.62, 0.72, w),
                           segment(0.62, 0.72, 0.74, 0.72, w), triangle(0.72, 0.56, 0.97, 0.72, 0.72, 0.88))
    lower_to_upper = union(segment(0.05, 0.72, 0.28, 0.72, w), segment(0.28, 0.72, 0.62, 0.28, w),
                           segment(0.62, 0.28, 0.74, 0.28, w), triangle(0.72, 0.12, 0.97, 0.28, 0.72, 0.44))
    return [(union(upper_to_lower, lower_to_upper), BLUE)]


def open_layers():
    tab = rect(0.06, 0.14, 0.46, 0.36, 0.06)
    body = rect(0.04, 0.26, 0.96, 0.86, 0.07)
    return [(tab, TAB_GREY), (body, YELLOW)]


def application_layers():
    head = ellipse(0.33, 0.74, 0.17, 0.12, -0.45)
    stem = rect(0.43, 0.10, 0.50, 0.72)
    flag = minus(ellipse(0.50, 0.30, 0.24, 0.20, 0.5), ellipse(0.44, 0.38, 0.22, 0.18, 0.5),
                 lambda x, y: x < 0.47)
    note = union(head, stem, flag)
    cog = gear(0.72, 0.72, 0.17, 0.24, 0.075, 8)
    return [(note, BLUE), (cog, GEAR_GREY)]


# ---- rendering and the icon format ----

def render(layers, size, samples=8):
    """Returns rows of (r, g, b, a) from the top row down."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied colour and coverage
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1.0
            n = samples * samples
            a = acc[3] / n
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(a * 255)),))
        rows.append(row)
    return rows


def icon_image(rows):
    """A BITMAPINFOHEADER, 32-bit pixels from the bottom row up, then the AND mask."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def icon_file(images):
    """images: list of (size, image bytes) -> a complete icon file."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b''
    data = b''
    for size, image in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return out + entries + data


def write_button_icons(path):
    files = [icon_file([(16, icon_image(render(layers(), 16)))])
             for layers in (about_layers, exit_layers, shuffle_layers, open_layers)]
    for f in files:
        assert len(f) == 1150, len(f)
    blob = b''.join(files)
    lines = []
    for i in range(0, len(blob), 16):
        lines.append('    ' + ', '.join('0x%02x' % b for b in blob[i:i + 16]) + ',')
    with open(path, 'w', newline='\n') as out:
        out.write('// Generated by res/make_icons.py: the four button icons, 1150-byte icon files in the\n')
        out.write('// order About, Exit, Shuffle, Open. Edit the script, not this file.\n')
        out.write('#include "ui/button_icons.h"\n\n')
        out.write('const unsigned char ButtonIcons[kButtonIconCount * kButtonIconBytes] = {\n')
        out.write('\n'.join(lines) + '\n};\n')


def main():
    app = icon_file([(s, icon_image(render(application_layers(), s))) for s in (16, 32, 48)])
    with open(os.path.join(HERE, 'korvane.ico'), 'wb') as out:
        out.write(app)
    write_button_icons(os.path.join(ROOT, 'src', 'ui', 'button_icons.cpp'))


if __name__ == '__main__':
    main()
