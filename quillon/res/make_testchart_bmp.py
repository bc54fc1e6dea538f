#!/usr/bin/env python3
"""Draws the elements dialog's test-chart button picture (bitmap 115, 37 x 24,
4 bits per pixel): a small chart with two lines on white, framed in black,
on silver (the transparent colour)."""
import struct
import sys

W, H = 37, 24
# BGR entries: silver (transparent), black, white, red, blue
PALETTE = [(192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 255), (255, 0, 0)]
SILVER, BLACK, WHITE, RED, BLUE = range(5)


def index(x, y):
    if not (2 <= x <= 33 and 2 <= y <= 21):
        return SILVER
    if x in (2, 33) or y in (2, 21):
        return BLACK
    if y == 18 - (x - 3) // 3:
        return RED
    if y == 8 + ((x - 3) // 4) % 4:
        return BLUE
    return WHITE


def main(path):
    row = ((W * 4 + 31) // 32) * 4
    data = bytearray()
    for y in reversed(range(H)):
        line = bytearray(row)
        for x in range(W):
            i = index(x, y)
            line[x // 2] |= i << 4 if x % 2 == 0 else i
        data += line
    colors = b''.join(struct.pack('<BBBB', b, g, r, 0) for (b, g, r) in PALETTE)
    colors += bytes(4 * (16 - len(PALETTE)))
    offset = 14 + 40 + len(colors)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    with open(path, 'wb') as f:
        f.write(header + info + colors + data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'testchart.bmp')
