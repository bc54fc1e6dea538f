#!/usr/bin/env python3
"""Draws the data-sheet control's canvas picture "IDB_DS" (100 x 134, 8 bits
per pixel): a white sheet with a blue title bar and ruled lines."""
import struct
import sys

W, H = 100, 134
PALETTE = [(255, 255, 255), (0, 0, 0), (160, 96, 32), (200, 200, 200)]  # BGR: white, black, blue, grey


def index(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return 1
    if 4 <= y <= 20 and 4 <= x <= W - 5:
        return 2
    if y > 28 and (y - 28) % 12 == 0 and 8 <= x <= W - 9:
        return 3
    return 0


def main(path):
    row = (W + 3) & ~3
    data = bytearray()
    for y in reversed(range(H)):
        line = bytes(index(x, y) for x in range(W))
        data += line + bytes(row - len(line))
    colors = b''.join(struct.pack('<BBBB', b, g, r, 0) for (b, g, r) in PALETTE)
    colors += bytes(4 * (256 - len(PALETTE)))
    offset = 14 + 40 + len(colors)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, 'wb') as f:
        f.write(header + info + colors + data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'ds.bmp')
