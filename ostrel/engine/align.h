// Alignment and common size of the selected canvas objects (never
// communication objects or tools). The four alignment commands line the
// selected objects up on a reference edge found over all of them:
//
//   ArrayOnLeft         X := smallest X        ArrayOnAlignTop     Y := smallest Y
//   ArrayOnRight        X := largest X         ArrayOnAlignBottom  Y := largest Y
//
// The reference is always a left or a top edge (widths and heights take no
// part). (a, b) go to MoveToPos as its layer pair. The size commands give
// every selected object the height, width or both of the size reference APB,
// which ArrayOnObjectDefault sets. Every command that acts sets AppCommand 0
// and then writes the undo snapshot.
#pragma once

#include <windows.h>
#include "ostrel_api.h"

OSTREL_API void ArrayOnLeft(HWND window, int a, int b);
OSTREL_API void ArrayOnRight(HWND window, int a, int b);
OSTREL_API void ArrayOnAlignTop(HWND window, int a, int b);
OSTREL_API void ArrayOnAlignBottom(HWND window, int a, int b);
// The first selected canvas object becomes APB and is deselected (with a, b);
// with none selected APB stays and AppCommand becomes 0.
OSTREL_API void ArrayOnObjectDefault(HWND window, int a, int b);
// Nothing at all while there is no size reference.
OSTREL_API void ArrayOnSameVertSize(HWND window, int unusedA, int unusedB);
OSTREL_API void ArrayOnSameHorizSize(HWND window, int unusedA, int unusedB);
OSTREL_API void ArrayOnSameBothSize(HWND window, int unusedA, int unusedB);
