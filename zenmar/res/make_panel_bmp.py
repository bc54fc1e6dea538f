#!/usr/bin/env python3
"""Draws the controller front panel bitmap "IDB_ZENMAR4TST4" (200 x 200,
24-bit BMP) of Zenmar4.dll: a dark frame, a row of lamp sockets, a black
display window for the PV and SV texts, a socket for the communication lamp
and four keys. The lamps and the value texts are drawn over it at run time.

    python3 make_panel_bmp.py [output.bmp]
"""
import struct
import sys

W = H = 200

# 3 x 5 letters for the small captions.
FONT = {
    'A': ["010", "101", "111", "101", "101"],
    'C': ["011", "100", "100", "100", "011"],
    'L': ["100", "100", "100", "100", "111"],
    'M': ["101", "111", "111", "101", "101"],
    'O': ["010", "101", "101", "101", "010"],
    'P': ["110", "101", "110", "100", "100"],
    'S': ["011", "100", "010", "001", "110"],
    'T': ["111", "010", "010", "010", "010"],
    'U': ["101", "101", "101", "101", "111"],
    'V': ["101", "101", "101", "101", "010"],
    '1': ["010", "110", "010", "010", "111"],
    '2': ["110", "001", "010", "100", "111"],
    '<': ["001", "010", "100", "010", "001"],
    '>': ["100", "010", "001", "010", "100"],
    '^': ["010", "101", "000", "000", "000"],
    'v': ["000", "000", "000", "101", "010"],
}

FRAME = (52, 52, 60)
FRAME_LIGHT = (110, 110, 120)
FRAME_DARK = (24, 24, 28)
BEZEL = (70, 70, 80)
SOCKET = (30, 30, 34)
CAPTION = (205, 205, 210)
KEY = (150, 150, 158)
KEY_LIGHT = (215, 215, 220)
KEY_DARK = (80, 80, 88)
BLACK = (0, 0, 0)

px = [[FRAME for _ in range(W)] for _ in range(H)]


def rect(l, t, r, b, c):
    """Fills [l, r) x [t, b)."""
    for y in range(max(t, 0), min(b, H)):
        for x in range(max(l, 0), min(r, W)):
            px[y][x] = c


def raised(l, t, r, b, face, light, dark):
    rect(l, t, r, b, face)
    rect(l, t, r, t + 1, light)
    rect(l, t, l + 1, b, light)
    rect(l, b - 1, r, b, dark)
    rect(r - 1, t, r, b, dark)


def sunken(l, t, r, b, face):
    raised(l, t, r, b, face, FRAME_DARK, FRAME_LIGHT)


def disc(x, y, d, c):
    """A filled circle in the box (x, y, x + d, y + d)."""
    cx, cy, rr = x + (d - 1) / 2.0, y + (d - 1) / 2.0, d / 2.0
    for yy in range(y, y + d):
        for xx in range(x, x + d):
            if (xx - cx) ** 2 + (yy - cy) ** 2 <= rr * rr:
                px[yy][xx] = c


def text(x, y, s, c):
    for ch in s:
        if ch != ' ':
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        px[y + row][x + col] = c
        x += 4


# Frame with a bevel, then the inner face.
raised(0, 0, W, H, FRAME, FRAME_LIGHT, FRAME_DARK)
raised(4, 4, W - 4, H - 4, BEZEL, FRAME_DARK, FRAME_LIGHT)
rect(6, 6, W - 6, H - 6, FRAME)

# Lamp row: outputs at x 45 and 74, alarms at 102 and 129, y 23, 10 wide.
sunken(38, 19, 146, 37, SOCKET)
for x, caption in ((45, "OUT1"), (74, "OUT2"), (102, "AL1"), (129, "AL2")):
    disc(x - 1, 22, 12, FRAME_DARK)
    text(x + 5 - 2 * len(caption), 13, caption, CAPTION)

# Display window: PV text 40..80 and SV text 90..130, ending at x 160.
sunken(58, 37, 190, 135, BLACK)
rect(60, 39, 188, 133, BLACK)
rect(62, 86, 186, 87, (40, 40, 40))
text(14, 54, "PV", CAPTION)
text(14, 104, "SV", CAPTION)

# Communication lamp: x 38, y 127, 15 wide.
disc(36, 125, 19, FRAME_DARK)
text(40, 145, "COM", CAPTION)

# Four keys.
for i, caption in enumerate(("<", "v", "^", ">")):
    l = 70 + i * 30
    raised(l, 156, l + 24, 180, KEY, KEY_LIGHT, KEY_DARK)
    text(l + 11, 165, caption, FRAME_DARK)


def bmp_bytes():
    row = W * 3
    pad = (4 - row % 4) % 4
    image = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        for r, g, b in px[y]:
            image += bytes((b, g, r))
        image += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    return header + info + bytes(image)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "zenmar4panel.bmp"
    with open(out, "wb") as f:
        f.write(bmp_bytes())
