#!/usr/bin/env python3
"""Draws the wizard screens and terminal tag pictures of our Sefrin.dll
stand-in as 4-bit BMP files: each wizard screen (253 x 181) carries a title,
a line of help and a small marked square on every hot spot with its caption;
the tag pictures (20 x 20) are small symbols of a gauge, a lamp, a switch and
a contact.

    python3 make_bitmaps.py OUTPUT_DIR
"""
import os
import struct
import sys

FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011",
    'D': "110101101101110", 'E': "111100110100111", 'F': "111100110100100",
    'G': "011100101101011", 'H': "101101111101101", 'I': "111010010010111",
    'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010",
    'P': "110101110100100", 'Q': "010101101110011", 'R': "110101110101101",
    'S': "011100010001110", 'T': "111010010010010", 'U': "101101101101111",
    'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111", '0': "111101101101111",
    '1': "010110010010111", '2': "110001010100111", '3': "110001010001110",
    '4': "101101111001001", '5': "111100110001110", '6': "011100111101111",
    '7': "111001010010010", '8': "111101111101111", '9': "111101111001110",
    '<': "001010100010001", '>': "100010001010100", '-': "000000111000000",
    '/': "001001010100100", '.': "000000000000010", ' ': "000000000000000",
    ',': "000000000010100", ':': "000010000010000",
}

# 16-colour palette (B, G, R order is written below).
PALETTE = [
    (0, 0, 0), (255, 255, 255), (192, 192, 192), (128, 128, 128),
    (0, 0, 128), (0, 128, 0), (160, 0, 0), (255, 255, 0),
    (0, 0, 255), (0, 200, 0), (255, 0, 0), (255, 255, 200),
    (40, 40, 40), (200, 220, 255), (0, 128, 128), (255, 128, 0),
]
BLACK, WHITE, SILVER, GREY, NAVY, GREEN, MAROON, YELLOW = range(8)
BLUE, LIME, RED, CREAM, DARK, SKY, TEAL, ORANGE = range(8, 16)


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def rect(self, l, t, r, b, c):
        for y in range(max(t, 0), min(b, self.h)):
            for x in range(max(l, 0), min(r, self.w)):
                self.px[y][x] = c

    def frame(self, l, t, r, b, c):
        self.rect(l, t, r, t + 1, c)
        self.rect(l, b - 1, r, b, c)
        self.rect(l, t, l + 1, b, c)
        self.rect(r - 1, t, r, b, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s.upper():
            bits = FONT.get(ch, FONT[' '])
            for i, bit in enumerate(bits):
                if bit == '1':
                    cx, cy = x + (i % 3) * scale, y + (i // 3) * scale
                    self.rect(cx, cy, cx + scale, cy + scale, c)
            x += 4 * scale

    def spot(self, cx, cy, caption, c=NAVY, left=False):
        """A 10 x 10 hot spot centred on (cx, cy) with its caption beside it."""
        self.rect(cx - 5, cy - 5, cx + 6, cy + 6, c)
        self.frame(cx - 5, cy - 5, cx + 6, cy + 6, BLACK)
        self.rect(cx - 2, cy - 2, cx + 3, cy + 3, WHITE)
        width = 4 * len(caption)
        x = cx - 8 - width if left else cx + 9
        self.text(x, cy - 2, caption, BLACK)

    def save(self, path):
        row = ((self.w + 1) // 2 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for x in range(0, self.w, 2):
                a = self.px[y][x]
                b = self.px[y][x + 1] if x + 1 < self.w else 0
                line.append((a << 4) | b)
            line.extend(b'\0' * (row - len(line)))
            data.extend(line)
        palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
        offset = 14 + 40 + len(palette)
        header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 4, 0, len(data), 2835, 2835, 16, 0)
        with open(path, 'wb') as f:
            f.write(header + info + palette + data)


def screen(title, lines, spots):
    """A wizard screen: title bar, help lines and its hot spots."""
    c = Canvas(253, 181, CREAM)
    c.rect(0, 0, 253, 16, NAVY)
    c.text(5, 4, title, WHITE, 2 if len(title) <= 30 else 1)
    for i, line in enumerate(lines):
        c.text(8, 24 + 9 * i, line, DARK)
    c.frame(0, 0, 253, 181, GREY)
    for s in spots:
        c.spot(*s)
    return c


NEXT = (139, 157, "NEXT", GREEN)
BACK = (59, 157, "BACK", MAROON, True)

SCREENS = {
    "IDB_SELPAL0": screen("DEFINE THE CONTROLLER",
                          ["PRESS VIEW ACTIONS AND", "CHOOSE AN ACTION FROM THE LIST,",
                           "OR GO ON WITH NEXT."], [NEXT]),
    "IDB_SELPAL1": screen("ACTION CHOSEN",
                          ["CLICK THE LIT TERMINAL BLOCK", "ON THE CONTROLLER PICTURE.", "",
                           "", "", "ADD THE ACTION TO THE POLL LIST:"],
                          [(30, 67, "ADD POLL REQUEST", ORANGE), NEXT, BACK]),
    "IDB_SELPAL2": screen("TERMINAL BLOCK",
                          ["CLICK A TERMINAL OF THE BLOCK", "TO PLACE AN OBJECT FOR IT."],
                          [NEXT, BACK]),
    "IDB_SELPAL3": screen("PLACE A LAMP",
                          ["CHOOSE THE KIND OF LAMP."],
                          [(40, 50, "SQUARE LAMP", RED), (40, 75, "ROUND LAMP", RED), NEXT, BACK]),
    "IDB_SELPAL1B": screen("PLACE A BUTTON",
                           ["A BUTTON RUNS THE ACTION", "OF THIS TERMINAL."],
                           [(22, 85, "PLACE BUTTON", BLUE)]),
    "IDB_SELAD1": screen("PLACE A VALUE BOX",
                         ["A VALUE BOX SHOWS THE VALUE", "OF THIS TERMINAL."],
                         [(40, 50, "PLACE VALUE BOX", TEAL), (139, 157, "PLACE", TEAL)]),
    "IDB_SELCHT1": screen("CHART THE VALUE",
                          ["CONNECT THE TERMINAL TO", "A CAPTURE TOOL."],
                          [(40, 50, "CHOOSE CHART", ORANGE)]),
    "IDB_SELPAL1C": screen("OBJECT PLACED",
                           ["THE NEW OBJECT LIES AT THE", "LEFT OF THE CANVAS. GO ON."],
                           [NEXT]),
}


def tag(kind):
    c = Canvas(20, 20, SILVER)
    c.frame(0, 0, 20, 20, BLACK)
    if kind == "gauge":
        c.rect(4, 4, 16, 16, WHITE)
        c.frame(4, 4, 16, 16, BLACK)
        for i in range(6):
            c.rect(6 + i, 13 - i, 7 + i, 14 - i, RED)
    elif kind == "light":
        c.rect(6, 4, 14, 16, YELLOW)
        c.frame(6, 4, 14, 16, BLACK)
        c.rect(8, 16, 12, 18, GREY)
    elif kind == "switch":
        c.rect(3, 8, 17, 12, GREY)
        c.rect(11, 5, 16, 15, NAVY)
    else:  # contact
        c.rect(3, 9, 8, 11, BLACK)
        c.rect(12, 9, 17, 11, BLACK)
        for i in range(5):
            c.rect(8 + i, 9 - i, 9 + i, 10 - i, BLACK)
    return c


TAGS = {"IDB_GAUGE1": "gauge", "IDB_LIGHT": "light", "IDB_SWITCH1": "switch", "IDB_NOC": "contact"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, c in SCREENS.items():
        c.save(os.path.join(out, name.lower()[4:] + ".bmp"))
    for name, kind in TAGS.items():
        tag(kind).save(os.path.join(out, name.lower()[4:] + ".bmp"))


if __name__ == "__main__":
    main()
