// Mouse handling on the canvas. The host window hands its mouse messages to
// the four Do... functions. What a press does depends on AppState (editing,
// running, or a tool holding the mouse) and, while editing, on the edit mode
// that the host keeps in an int and passes by pointer (the runtime program
// passes the address of AppCommand):
//
//   0 select             press: select (click menu among overlapping objects),
//                        shift toggles, a free text starts a text drag (-> 8);
//                        move: drag the selection; release: snap, repaint
//   1 place              press: create an object of ObjectClass/APWidget;
//                        move: size it; release: draw it, -> 0
//   3 move armed         press: record drag offsets, -> 4
//   4 moving             move: drag the selection; release: snap, -> 0
//   5 resizing           move: resize the selection; release: repaint, -> 0
//   7 text armed         press: show the text frame, -> 8
//   8 text dragging      move: carry the frame; release: place the text, -> 0
//   9 rubber band armed  press: start the band, -> 10
//   10 rubber band       move: stretch it; release: select inside, -> 3
//
// Status texts go to the window as message 1029 (WM_USER + 5), the text in
// the second parameter.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "ostrel_api.h"

class APPBase;
class APOText;

enum : UINT {
    StatusTextMessage = WM_USER + 5,
    RunButtonDown = WM_LBUTTONDOWN,   // 513, handed to RunCmd in run mode
    RunButtonUp = WM_LBUTTONUP,       // 514
};

// Key flags of the mouse messages.
enum : unsigned { MouseLeftButton = MK_LBUTTON, MouseShiftKey = MK_SHIFT };

// Edit modes (the int the host passes by pointer).
enum EditMode : int {
    EditSelect = 0, EditPlace = 1, EditMoveArmed = 3, EditMoving = 4, EditResizing = 5,
    EditTextArmed = 7, EditTextDragging = 8, EditBandArmed = 9, EditBandDragging = 10,
};

OSTREL_API void DoLButtonDown(HWND window, unsigned flags, POINT point, int* mode, int type, int layerA,
                              int layerB, int dx, int dy);
OSTREL_API void DoMouseMove(HWND window, unsigned flags, POINT point, int* mode, int type, int layerA,
                            int layerB, int dx, int dy);
OSTREL_API void DoLButtonUp(HWND window, unsigned flags, POINT point, int* mode, int type, int layerA,
                            int layerB, int dx, int dy);
// The context menu of the last selected object (canvas objects first, then
// communication objects, then tools), editing only.
OSTREL_API void DoRButtonDown(HWND window, unsigned flags, POINT point, int* mode, int type, int layerA,
                              int layerB, int dx, int dy);

// Sets the layer of the object at `index` of `array`; an index outside the list does nothing.
OSTREL_API void SetMClass(HWND window, int layer, int index);
// Moves the rubber band's right and bottom edges to (x, y).
OSTREL_API void ResizeSysObjRect(HWND window, int x, int y);
// Draws the rubber band SysObjRect as a focus rectangle: drawing it twice removes it.
OSTREL_API void DrawSysObjRect(HWND window);
// The object's Label when not empty, else its description; null for null.
OSTREL_API char* ObjectDisplayName(APPBase* object);

// Whether the object is still in one of the canvas lists (array, WCArray,
// APToolArray): pointers kept across a gesture are checked before use.
OSTREL_API bool IsOnCanvas(const APPBase* object);

// The grid point nearest to a coordinate (halves round down) when snapping
// is on (GSnap), else the coordinate itself.
OSTREL_API int SnapToGrid(int coordinate, int step);

// ---------------------------------------------------------------------------
// The click menu: a plain click that hits several objects offers them in a
// pop-up menu, front-most first, with the command ids HitMenuBase + 1, + 2, ...
// Choosing one sends that command to the window; SelectThisItem narrows the
// selection to that object.

enum : int { HitMenuBase = 32858 };

struct HitItem {
    APPBase* Object;
    int16_t Word;      // always 0
    int CommandId;
};

// The objects hit by the last plain click (emptied at every press).
OSTREL_API extern std::vector<HitItem*> HitList;
// The click menu; made by a plain click, destroyed by the next release.
OSTREL_API extern HMENU HitMenu;
// Index in APToolArray of the tool hit by the last run-mode press; -1 for none.
OSTREL_API extern int ActiveToolIndex;

// ---------------------------------------------------------------------------
// Text placement: the frame carried by the mouse while a text is placed.

class OSTREL_API TempObjFrame {
public:
    RECT Frame;
    int16_t FramePos[2];    // top-left as last placed
    int16_t FrameGrab[2];   // extra margin around the frame (0)

    TempObjFrame(short left, short top, short width, short height);
    // Draws the frame as a focus rectangle (twice removes it).
    void DrawFrame(HWND window, short unusedA, short unusedB);
    // Moves the frame's top-left to (x, y), kept right of and below the
    // window's pending update rectangle; erases the old frame and draws the new.
    void MoveToPos(HWND window, short x, short y, short unusedA, short unusedB);
};

// The frame being dragged (null when none). SetTextFrame replaces it and
// frees the one before; null frees it.
OSTREL_API extern TempObjFrame* pTObjFrame;
OSTREL_API void SetTextFrame(TempObjFrame* frame);
// The object whose text is placed or dragged, and that text.
OSTREL_API extern APPBase* TextOwner;
OSTREL_API extern APOText* PlaceText;
