#!/usr/bin/env python3
"""Draws the splash skin's pictures as PNG files beside this script.

The pictures are shapes given by signed distances, sampled 4 x 4 per pixel
and blended against the colours they sit on, so edges are smooth at the
design size and stay crisp when the program doubles pixels at 192 dpi.
Run it again after changing a shape; the build compiles the PNG files.
"""
import math
import struct
import zlib

ACCENT = (0x00, 0x78, 0x78)
SURFACE = (0xFF, 0xFF, 0xFF)
SOFT = (0x80, 0xBC, 0xBC)  # white over the accent at half strength


def write_png(path, width, height, pixels):
    raw = b''.join(b'\0' + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p)
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Distance to a box centred at (cx, cy) with half sizes hw, hh and corner radius r."""
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def ring_arc_bottom(x, y, cx, cy, radius, half_width):
    """The lower half of a ring: distance to the arc of the given radius below cy."""
    if y < cy:
        # Past the arc's ends the distance is to the end points.
        d = min(math.hypot(x - (cx - radius), y - cy), math.hypot(x - (cx + radius), y - cy))
    else:
        d = abs(math.hypot(x - cx, y - cy) - radius)
    return d - half_width


def render(width, height, layers, background):
    """layers: list of (distance function, colour), painted in order."""
    pixels = []
    n = 4
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = px + (sx + 0.5) / n
                    y = py + (sy + 0.5) / n
                    colour = background
                    for distance, fill in layers:
                        if distance(x, y) <= 0:
                            colour = fill
                    if colour is None:
                        continue
                    acc[0] += colour[0]
                    acc[1] += colour[1]
                    acc[2] += colour[2]
                    acc[3] += 255
            samples = n * n
            alpha = acc[3] / samples
            if alpha == 0:
                pixels.append((0, 0, 0, 0))
            else:
                k = 255 / acc[3]
                pixels.append((round(acc[0] * k), round(acc[1] * k), round(acc[2] * k), round(alpha)))
    return pixels


def logo():
    """A white rounded square with a microphone in the accent colour, on the accent."""
    size = 160
    c = size / 2
    layers = [
        (lambda x, y: rounded_box(x, y, c, c, 80, 80, 36), SURFACE),
        # Capsule of the microphone.
        (lambda x, y: rounded_box(x, y, c, 66, 20, 34, 20), ACCENT),
        # Holder: the lower half of a ring around the capsule.
        (lambda x, y: ring_arc_bottom(x, y, c, 74, 34, 4), ACCENT),
        # Stem and foot.
        (lambda x, y: rounded_box(x, y, c, 118, 4, 10, 0), ACCENT),
        (lambda x, y: rounded_box(x, y, c, 128, 22, 4, 4), ACCENT),
    ]
    return size, size, render(size, size, layers, ACCENT)


def dots():
    """Three dots that say the program is starting, on the accent."""
    w, h = 56, 8
    layers = [(lambda x, y, cx=cx: math.hypot(x - cx, y - 4) - 4, fill)
              for cx, fill in ((4, SURFACE), (28, SOFT), (52, SOFT))]
    return w, h, render(w, h, layers, ACCENT)


if __name__ == '__main__':
    for name, make in (('splash_logo', logo), ('splash_dots', dots)):
        w, h, pixels = make()
        write_png(name + '.png', w, h, pixels)
