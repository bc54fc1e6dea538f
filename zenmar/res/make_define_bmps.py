#!/usr/bin/env python3
"""Draws the controller pictures of the definition dialogs and the Zenmar3
panel as 4-bit BMP files (the drawing helpers are those of the Sefrin
stand-in's pictures):

  zenmar4define.bmp  "IDB_ZENMAR4" of Zenmar4 (164 x 103): the terminal block
                     (the left 78 x 78, where the dialog's assemblies lie) and
                     the front of the controller beside it;
  zenmar4range.bmp   "IDB_BITMAP1" of Zenmar4 (20 x 20): the range tag;
  zenmar3panel.bmp   "IDB_BITMAP1" of Zenmar3 (80 x 39): its small front panel;
  zenmar3range.bmp   "IDB_ZENMAR3S" of Zenmar3 (20 x 20): the range tag.

    python3 make_define_bmps.py OUTPUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../standins/sefrin/res"))
from make_bitmaps import (Canvas, BLACK, WHITE, SILVER, GREY, DARK, RED, LIME, YELLOW, NAVY)  # noqa: E402


def define_picture():
    c = Canvas(164, 103, SILVER)
    # Terminal block: two rows of screws.
    c.rect(2, 2, 76, 76, GREY)
    c.frame(2, 2, 76, 76, BLACK)
    for row in range(2):
        for col in range(5):
            x, y = 8 + col * 14, 14 + row * 34
            c.rect(x, y, x + 9, y + 9, WHITE)
            c.frame(x, y, x + 9, y + 9, BLACK)
            c.rect(x + 4, y + 1, x + 5, y + 8, BLACK)
    c.text(6, 64, "TERMINALS", BLACK)
    # Front of the controller.
    c.rect(84, 2, 162, 101, DARK)
    c.rect(90, 10, 156, 30, BLACK)
    c.text(94, 17, "888.8", RED)
    c.rect(90, 36, 156, 54, BLACK)
    c.text(94, 42, "888.8", LIME)
    for i in range(4):
        c.rect(92 + 16 * i, 64, 102 + 16 * i, 74, GREY)
    c.text(92, 84, "ZENMAR", WHITE)
    return c


def range_tag(colour):
    c = Canvas(20, 20, SILVER)
    c.frame(0, 0, 20, 20, BLACK)
    c.rect(4, 12, 16, 15, colour)
    c.text(5, 4, "RG", BLACK)
    return c


def zenmar3_panel():
    c = Canvas(80, 39, DARK)
    c.frame(0, 0, 80, 39, BLACK)
    for x in (12, 18, 30, 41, 52):
        c.rect(x - 1, 9, x + 5, 15, BLACK)
    c.rect(22, 22, 62, 36, BLACK)
    c.text(3, 30, "Z3", WHITE)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    define_picture().save(os.path.join(out, "zenmar4define.bmp"))
    range_tag(NAVY).save(os.path.join(out, "zenmar4range.bmp"))
    zenmar3_panel().save(os.path.join(out, "zenmar3panel.bmp"))
    range_tag(YELLOW).save(os.path.join(out, "zenmar3range.bmp"))


if __name__ == "__main__":
    main()
