#!/usr/bin/env python3
"""Draws the controller icons of the dialogs as 32 x 32, 32-bit icon files:

  zenmar4.ico  icon 106 of Zenmar4: a controller face with a red display;
  zenmar3.ico  icon 112 of Zenmar3: the smaller model, a green display.

    python3 make_icons.py OUTPUT_DIR
"""
import os
import struct
import sys

SIZE = 32


def face(display):
    """Rows top to bottom of (b, g, r, a) pixels: a grey case with a dark
    display window and two lamps under it."""
    grey, dark, black = (192, 192, 192, 255), (64, 64, 64, 255), (0, 0, 0, 255)
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if x < 2 or x > 29 or y < 2 or y > 29:
                row.append(clear)
            elif x in (2, 29) or y in (2, 29):
                row.append(black)
            elif 6 <= x <= 25 and 6 <= y <= 15:
                row.append(display if 8 <= x <= 23 and 9 <= y <= 12 else dark)
            elif 19 <= y <= 22 and (8 <= x <= 11 or 20 <= x <= 23):
                row.append((0, 160, 0, 255) if x < 16 else (0, 0, 200, 255))
            else:
                row.append(grey)
        rows.append(row)
    return rows


def icon(rows):
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask_row = (SIZE + 31) // 32 * 4
    mask = b"\0" * (mask_row * SIZE)   # the alpha channel decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main(out):
    for name, display in (("zenmar4.ico", (0, 0, 255, 255)), ("zenmar3.ico", (0, 255, 0, 255))):
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon(face(display)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
