#!/usr/bin/env python3
"""Writes quillon.ico: the program's icon, a golden padlock with a quill
feather across it, at every size Windows asks for (16, 20, 24, 32, 40, 48,
64 and 256 pixels), each drawn for its size, in 32-bit colour with alpha.

Run it from anywhere: python3 resources/make_icon.py [OUTPUT]
(OUTPUT defaults to quillon.ico beside this script). The same script always
writes the same bytes: only exact arithmetic and square roots, no clock.

The picture is made of shapes in a square of side 1 (y grows downward),
each given by its signed distance (negative inside). Every size draws them
anew: outlines one pixel wide up to 32 pixels and wider above, the shading
and the feather's barbs only where there are pixels enough for them, and
each pixel covered by sampling it on a grid.
"""
import math
import os
import struct
import sys
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# Each pixel is sampled on a grid of SAMPLES x SAMPLES points.
SAMPLES = 4

OUTLINE = (48, 32, 8)
GOLD = (236, 184, 40)
GOLD_SHADE = (186, 132, 24)
GOLD_SHINE = (252, 226, 130)
SILVER = (206, 208, 216)
SILVER_SHADE = (128, 130, 142)
FEATHER = (252, 252, 252)
FEATHER_EDGE = (120, 196, 228)
SHAFT = (28, 40, 120)


def length(x, y):
    return math.sqrt(x * x + y * y)


def rounded_box(px, py, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = length(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment(px, py, ax, ay, bx, by):
    """Distance from the point to the segment from a to b."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return length(px - ax - t * dx, py - ay - t * dy)


# The shackle: a U whose centre line is an arch of radius SHACKLE_RADIUS over
# (SHACKLE_X, SHACKLE_Y) and two legs down into the body.
SHACKLE_X, SHACKLE_Y, SHACKLE_RADIUS = 0.42, 0.34, 0.18
SHACKLE_BOTTOM = 0.50


def shackle(px, py, half_width):
    if py <= SHACKLE_Y:
        line = abs(length(px - SHACKLE_X, py - SHACKLE_Y) - SHACKLE_RADIUS)
    else:
        line = min(segment(px, py, SHACKLE_X - SHACKLE_RADIUS, SHACKLE_Y, SHACKLE_X - SHACKLE_RADIUS, SHACKLE_BOTTOM),
                   segment(px, py, SHACKLE_X + SHACKLE_RADIUS, SHACKLE_Y, SHACKLE_X + SHACKLE_RADIUS, SHACKLE_BOTTOM))
    return line - half_width


BODY = (0.10, 0.44, 0.74, 0.94, 0.07)


def body(px, py):
    return rounded_box(px, py, *BODY)


def keyhole(px, py):
    round_part = length(px - 0.42, py - 0.62) - 0.065
    stem = rounded_box(px, py, 0.40, 0.62, 0.44, 0.80, 0.0)
    return min(round_part, stem)


# The feather: a vane along the axis from its top A to its base B, widest a
# third of the way down, and the shaft on from B to the nib.
A = (0.97, 0.04)
B = (0.46, 0.70)
NIB = (0.28, 0.96)
VANE_WIDTH = 0.12


def vane(px, py):
    ax, ay = A
    dx, dy = B[0] - ax, B[1] - ay
    axis = length(dx, dy)
    ux, uy = dx / axis, dy / axis
    along = (px - ax) * ux + (py - ay) * uy
    across = abs(-(px - ax) * uy + (py - ay) * ux)
    t = along / axis
    if t <= 0.0 or t >= 1.0:
        return length(px - (ax if t <= 0.0 else B[0]), py - (ay if t <= 0.0 else B[1]))
    # Rounded at the top, narrowing to the base.
    half = VANE_WIDTH * 27.0 / 4.0 * t * (1.0 - t) * (1.0 - t)
    return across - half


def shaft(px, py, half_width):
    return segment(px, py, A[0], A[1], NIB[0], NIB[1]) - half_width


def barbs(px, py, pixel):
    """Thin gaps across the vane, parallel lines a few pixels apart."""
    ax, ay = A
    dx, dy = B[0] - ax, B[1] - ay
    axis = length(dx, dy)
    # Slanted against the axis, as barbs lean toward the tip.
    along = ((px - ax) * dx + (py - ay) * dy) / axis + 0.5 * abs(-(px - ax) * dy + (py - ay) * dx) / axis
    spacing = 0.09
    phase = along / spacing - math.floor(along / spacing)
    return (0.5 - abs(phase - 0.5)) * spacing - 0.6 * pixel


def colour_at(px, py, size):
    """The colour and opacity (0 to 1) at one point of the picture drawn at `size`."""
    pixel = 1.0 / size
    line = pixel * max(1, round(size / 32))
    detailed = size >= 24
    layers = []  # (distance, colour), painted in order

    # Shackle: outline, then the metal, shaded on its right leg.
    shackle_half = 0.055 if size >= 24 else 0.07
    d = shackle(px, py, shackle_half)
    layers.append((d, OUTLINE))
    metal = SILVER_SHADE if detailed and px > SHACKLE_X + SHACKLE_RADIUS - 0.01 and py > SHACKLE_Y else SILVER
    layers.append((d + line, metal))

    # Body: outline, gold, its shade at the bottom and right, a shine at the top left.
    d = body(px, py)
    layers.append((d, OUTLINE))
    left, top, right, bottom, _ = BODY
    colour = GOLD
    if detailed:
        if px > right - 0.12 or py > bottom - 0.10:
            colour = GOLD_SHADE
        elif px < left + 0.09 and py < top + 0.22:
            colour = GOLD_SHINE
    layers.append((d + line, colour))
    layers.append((keyhole(px, py) + (0.0 if size >= 20 else -0.01), OUTLINE))

    # Feather: the vane, outlined, its barbs where there is room, then the shaft.
    d = vane(px, py)
    layers.append((d, FEATHER_EDGE if size < 24 else OUTLINE))
    if size >= 24:
        layers.append((d + line, FEATHER_EDGE))
        layers.append((d + 2 * line, FEATHER))
        if size >= 40:
            layers.append((max(d + 2 * line, barbs(px, py, pixel)), FEATHER_EDGE))
    layers.append((shaft(px, py, max(line / 2, 0.012)), SHAFT))

    colour, alpha = (0.0, 0.0, 0.0), 0.0
    for distance, layer in layers:
        if distance < 0.0:
            colour, alpha = layer, 1.0
    return colour, alpha


def draw(size):
    """Rows of (red, green, blue, alpha) bytes, top row first."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            red = green = blue = cover = 0.0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    px = (x + (i + 0.5) / SAMPLES) / size
                    py = (y + (j + 0.5) / SAMPLES) / size
                    (r, g, b), a = colour_at(px, py, size)
                    red, green, blue, cover = red + r * a, green + g * a, blue + b * a, cover + a
            count = SAMPLES * SAMPLES
            if cover == 0.0:
                row.append((0, 0, 0, 0))
            else:
                # Colours averaged over the covered samples, opacity over all.
                row.append((int(red / cover + 0.5), int(green / cover + 0.5), int(blue / cover + 0.5),
                            int(255 * cover / count + 0.5)))
        rows.append(row)
    return rows


def bitmap_image(size, rows):
    """A 32-bit device-independent bitmap with its mask, as icons hold them."""
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = (size + 31) // 32 * 4
    for row in reversed(rows):  # bottom-up
        bits = bytearray(mask_row_bytes)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    # The height counts the colour image and the mask together.
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def png_image(size, rows):
    """The 256-pixel image as PNG, which Windows takes in icons at that size."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b''.join(b'\0' + bytes(value for pixel in row for value in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', stored_zlib(raw)) + chunk(b'IEND', b'')


def stored_zlib(data):
    """`data` in zlib's format as stored blocks: the same bytes whatever
    compression library is installed."""
    out = bytearray(b'\x78\x01')
    for start in range(0, len(data), 65535):
        block = data[start:start + 65535]
        final = 1 if start + 65535 >= len(data) else 0
        out += struct.pack('<BHH', final, len(block), len(block) ^ 0xFFFF) + block
    return bytes(out + struct.pack('>I', zlib.adler32(data) & 0xFFFFFFFF))


def icon_bytes():
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append(png_image(size, rows) if size >= 256 else bitmap_image(size, rows))
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b''
    for size, image in zip(SIZES, images):
        side = size if size < 256 else 0  # 0 stands for 256
        entries += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b''.join(images)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'quillon.ico')
    with open(path, 'wb') as out:
        out.write(icon_bytes())
    print(path)


if __name__ == '__main__':
    main()
