#!/usr/bin/env python3
"""Draws the bitmaps of Halvik000.dll and the callout selector of our
resource library stand-in:
  pyx4a.bmp  "IDB_PYX4A"  (75 x 76, 8 bits per pixel) the front of a Fuji PYX
             controller: a dark bezel, the PV and SV display windows (the
             values are drawn over them) and the LED sockets.
  ethbk1.bmp "IDB_ETHBK1" (240 x 81, 24 bits) the gateway dialog's picture of
             the gateway: a grey case with its ports P1 to P4 and R1-R3.
  cms.bmp    "IDB_CMS"    (16 x 16, 24 bits) the callout menu selector.

    python3 make_bitmaps.py OUTDIR
"""
import os
import struct
import sys


def bmp24(w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return head + info + bytes(data)


def bmp8(w, h, palette, index):
    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(index(x, y) for x in range(w))
        line += b"\0" * (row - len(line))
        data += line
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += b"\0" * (1024 - len(table))
    offset = 54 + 1024
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    return head + info + table + bytes(data)


def inside(x, y, box):
    l, t, r, b = box
    return l <= x < r and t <= y < b


def pyx4a():
    # 0 bezel, 1 light edge, 2 dark edge, 3 display, 4 socket, 5 key
    palette = [(60, 60, 68), (120, 120, 130), (25, 25, 30), (0, 0, 0), (35, 35, 40), (150, 150, 158)]
    windows = [(6, 4, 60, 22), (6, 22, 60, 39)]
    sockets = [(63, 15, 71, 23), (63, 23, 71, 31), (63, 31, 71, 39), (63, 39, 71, 47), (11, 51, 19, 59)]
    keys = [(24, 56, 34, 64), (38, 56, 48, 64), (52, 56, 62, 64)]

    def index(x, y):
        if x == 0 or y == 0:
            return 1
        if x == 74 or y == 75:
            return 2
        for box in windows:
            if inside(x, y, box):
                return 3
        for box in sockets:
            if inside(x, y, box):
                return 4
        for box in keys:
            if inside(x, y, box):
                return 5
        return 0
    return bmp8(75, 76, palette, index)


def ethbk1():
    ports = [(23, 30, 48, 40), (59, 30, 84, 40), (94, 30, 119, 40), (130, 30, 155, 40)]

    def pixel(x, y):
        if x == 0 or y == 0:
            return (230, 230, 230)
        if x == 239 or y == 80:
            return (70, 70, 70)
        if inside(x, y, (20, 52, 116, 66)):
            return (40, 40, 40)
        for box in ports:
            if inside(x, y, box):
                return (30, 60, 30)
        if inside(x, y, (170, 20, 230, 60)):
            return (0, 0, 110)
        return (180, 180, 176)
    return bmp24(240, 81, pixel)


def cms():
    def pixel(x, y):
        if x in (0, 15) or y in (0, 15):
            return (64, 64, 64)
        if 4 <= y <= 11 and abs(x - 7.5) <= (11 - y) * 0.6 and y >= 5:
            return (0, 0, 0)
        return (192, 192, 192)
    return bmp24(16, 16, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in (("pyx4a.bmp", pyx4a()), ("ethbk1.bmp", ethbk1()), ("cms.bmp", cms())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
