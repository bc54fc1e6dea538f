/*
 * Aligns or resizes the selected canvas objects, then resets AppCommand and saves an undo step.
 * Sizing takes APB as its reference. ArrayOnObjectDefault sets APB to the first selected object
 * and deselects it, so the reference itself is not resized.
 */
#include "align.h"

#include "appbase.h"
#include "globals.h"
#include "iobase.h"
#include "mouse.h"
#include "render.h"
#include "undo.h"

namespace {

enum class Edge { Left, Right, Top, Bottom };

void InvalidatePlace(HWND window, APPBase* o)
{
    RECT r = RepaintRect(o, 0, 0);
    if (window) InvalidateRect(window, &r, TRUE);
}

// The reference starts at the first selected object's own edge, so an
// alignment never moves every object to a fixed value.
void Align(HWND window, int a, int b, Edge edge)
{
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool smallest = edge == Edge::Left || edge == Edge::Top;
    bool found = false;
    int reference = 0;
    for (APPOBJ* o : ::array) {
        if (!o || !o->IsSelected) continue;
        int value = vertical ? o->Y : o->X;
        // Left and Top take the smallest coordinate, Right and Bottom the largest: X values 40, 10
        // and 25 give 10 for Left and 40 for Right.
        if (!found || (smallest ? value < reference : value > reference)) reference = value;
        found = true;
    }
    for (size_t i = 0; i < ::array.size(); ++i) {
        APPOBJ* o = ::array[i];
        if (!o || !o->IsSelected) continue;
        // Only the aligned coordinate changes; the other one stays.
        o->MoveToPos(window, vertical ? o->X : reference, vertical ? reference : o->Y, a, b, 0, 0);
        InvalidatePlace(window, o);
    }
    AppCommand = 0;
    SaveforUndo();
}

void SameSize(HWND window, bool width, bool height)
{
    // The reference may have left the canvas since it was chosen.
    if (!APB || !IsOnCanvas(APB)) return;
    int refWidth = APB->Width, refHeight = APB->Height;
    for (size_t i = 0; i < ::array.size(); ++i) {
        APPOBJ* o = ::array[i];
        if (!o || !o->IsSelected) continue;
        if (width) o->Width = refWidth;
        if (height) o->Height = refHeight;
        // An object at (10, 20) sized 50 by 50, with an 80 wide reference and width only, is
        // resized to the corner (90, 70).
        o->ResizeTo(window, o->X + o->Width, o->Y + o->Height, 0, 0);
        InvalidatePlace(window, o);
    }
    AppCommand = 0;
    SaveforUndo();
}

}  // namespace

void ArrayOnLeft(HWND window, int a, int b) { Align(window, a, b, Edge::Left); }
void ArrayOnRight(HWND window, int a, int b) { Align(window, a, b, Edge::Right); }
void ArrayOnAlignTop(HWND window, int a, int b) { Align(window, a, b, Edge::Top); }
void ArrayOnAlignBottom(HWND window, int a, int b) { Align(window, a, b, Edge::Bottom); }

void ArrayOnObjectDefault(HWND window, int a, int b)
{
    for (APPOBJ* o : ::array) {
        if (!o || !o->IsSelected) continue;
        APB = o;
        o->DeSelect(window, a, b);
        // Returns with AppCommand unchanged; it is reset only when nothing is selected.
        return;
    }
    AppCommand = 0;
}

void ArrayOnSameVertSize(HWND window, int, int) { SameSize(window, false, true); }
void ArrayOnSameHorizSize(HWND window, int, int) { SameSize(window, true, false); }
void ArrayOnSameBothSize(HWND window, int, int) { SameSize(window, true, true); }
