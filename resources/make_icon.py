#!/usr/bin/env python3
"""Writes quillon.ico: the program's icon, a golden padlock with a quill
feather across it, one 32 x 32 image in 16 colours.

Run it from anywhere: python3 resources/make_icon.py
The picture is drawn below as text, one character per pixel.
"""
import os
import struct

# The 16 colours of the standard Windows palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# '.' is transparent; every other character names a palette entry.
COLOURS = {
    'k': 0,   # black outline
    'o': 3,   # dark gold (shadow of the body)
    'y': 11,  # gold
    'g': 8,   # dark grey (shackle shadow)
    's': 7,   # silver
    'w': 15,  # white (shine, feather)
    'b': 4,   # navy (quill shaft)
    'c': 14,  # cyan (feather barbs)
}

PICTURE = [
    "................................",
    "..........kkkkkkkkk.............",
    ".........ksssssssssk............",
    "........kswwsssssgssk...........",
    ".......kswkkkkkkkkgssk..........",
    ".......kssk.......kgsk..........",
    ".......kssk.......kgsk.......kk.",
    ".......kssk.......kgsk......kcck",
    ".......kssk.......kgsk.....kcwck",
    ".......kssk.......kgsk....kcwck.",
    ".......kssk.......kgsk...kcwck..",
    ".......kssk.......kgsk..kcwck...",
    ".....kkkkkkkkkkkkkkkkkkkcwck....",
    ".....kwyyyyyyyyyyyyyyykcwcko....",
    ".....kwyyyyyyyyyyyyyykcwckyo....",
    ".....kyyyyyyyyyyyyyykcwckyyo....",
    ".....kyyyyyyykkkyyykcwckyyyo....",
    ".....kyyyyyykkkkkykcwckyyyyo....",
    ".....kyyyyyykkkkkkcwckyyyyyo....",
    ".....kyyyyyyykkkkbwckyyyyyyo....",
    ".....kyyyyyyyykkbkckyyyyyyyo....",
    ".....kyyyyyyyykbkkkyyyyyyyyo....",
    ".....kyyyyyyyybkkkyyyyyyyyyo....",
    ".....kyyyyyyybkkkkyyyyyyyyyo....",
    ".....kyyyyyybkyyyyyyyyyyyyyo....",
    ".....kyyyyybkyyyyyyyyyyyyyyo....",
    ".....kyyyybkyyyyyyyyyyyyyyoo....",
    ".....koooboooooooooooooooooo....",
    ".....kkkbkkkkkkkkkkkkkkkkkkk....",
    ".......b........................",
    "......b.........................",
    "................................",
]

SIZE = 32


def pixel_rows():
    assert len(PICTURE) == SIZE and all(len(row) == SIZE for row in PICTURE)
    return PICTURE


def icon_bytes():
    rows = pixel_rows()
    # Bitmaps are stored bottom-up.
    colour_data = bytearray()
    mask_data = bytearray()
    for row in reversed(rows):
        for x in range(0, SIZE, 2):
            high = COLOURS.get(row[x], 0)
            low = COLOURS.get(row[x + 1], 0)
            colour_data.append(high << 4 | low)
        bits = 0
        for x, char in enumerate(row):
            if char == '.':
                bits |= 1 << (SIZE - 1 - x)
        mask_data += struct.pack('>I', bits)  # 32 pixels: exactly one 4-byte row

    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    # The header's height counts the colour image and the mask together.
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(colour_data) + len(mask_data), 0, 0, 16, 0)
    image = header + palette + bytes(colour_data) + bytes(mask_data)

    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4, len(image),
                        len(directory) + 16)
    return directory + entry + image


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'quillon.ico')
    with open(path, 'wb') as out:
        out.write(icon_bytes())
    print(path)


if __name__ == '__main__':
    main()
