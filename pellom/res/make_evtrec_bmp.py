#!/usr/bin/env python3
"""Draws the event controller's canvas picture (31 x 20, 24-bit BMP): a grey
plate with a dark speaker and a red record mark."""
import struct
import sys

W, H = 31, 20


def pixel(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return (64, 64, 64)
    if 4 <= x <= 8 and 7 <= y <= 12:
        return (32, 32, 32)            # speaker body
    if 9 <= x <= 13 and abs(y - 9.5) <= (x - 7):
        return (32, 32, 32)            # speaker cone
    if (x - 22) ** 2 + (y - 9.5) ** 2 <= 20:
        return (32, 32, 224)           # record mark (BGR: red)
    return (192, 192, 192)


def main(path):
    row = (W * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(H)):
        line = bytearray()
        for x in range(W):
            line += bytes(pixel(x, y))
        data += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'evtrec1.bmp')
