/*
 * Builds picture screens with clickable spots and answers clicks on them. WizMaster owns up to ten
 * Wiz screens, and each Wiz owns up to four WizHotSpot rectangles. DisplayWiz loads a screen's
 * bitmap, copies it into the window and records the returned id as the current screen. CheckWiz
 * then tests a click against that screen's spots through CheckGroup and hands out the spot's next
 * screen and value, or the screen's defaults on a miss. Screen and spot ids are used directly as
 * indexes, so each must equal its position.
 */
#include "wizard.h"

#include <cstring>

#include "globals.h"
#include "win/scoped.h"

// The corner is the centre less half the size: cx 189 and width 10 give left 184, and an odd width
// loses its half pixel to the right.
WizHotSpot::WizHotSpot(uint16_t cx, uint16_t cy, uint16_t width, uint16_t height, int16_t id,
                       int16_t next, bool flag, uint32_t value)
    : id(id), next(next), flag(flag), value(value),
      left(uint16_t(cx - width / 2)), top(uint16_t(cy - height / 2)), width(width), height(height)
{
}

bool WizHotSpot::CheckActiveStatus(uint16_t x, uint16_t y)
{
    // Both edges count, so a spot spans width + 1 pixels: left 184 and width 10 hit x from 184 to
    // 194.
    hit = x >= left && x <= left + width && y >= top && y <= top + height;
    return hit;
}

Wiz::Wiz(const char* bitmapName, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int16_t id,
         bool flag, int16_t defaultNext, uint32_t defaultValue)
    : id(id), flag(flag), defaultNext(defaultNext), defaultValue(defaultValue),
      x(x), y(y), width(width), height(height)
{
    // name starts all zero and at most NameSize - 1 bytes are copied, so it stays terminated; a
    // null name leaves it empty.
    if (bitmapName) std::strncpy(name, bitmapName, NameSize - 1);
}

bool Wiz::AddHotSpot(uint16_t cx, uint16_t cy, uint16_t w, uint16_t h, int16_t spotId, int16_t spotNext,
                     bool spotFlag, uint32_t spotValue)
{
    if (spotCount >= MaxSpots) return false;
    // cx and cy are offsets from the screen's corner, while the spot stores window coordinates.
    spots[spotCount++] = new WizHotSpot(uint16_t(x + cx), uint16_t(y + cy), w, h, spotId, spotNext,
                                        spotFlag, spotValue);
    return true;
}

int16_t Wiz::CheckGroup(uint16_t px, uint16_t py)
{
    for (int i = 0; i < spotCount; ++i)
        if (spots[i]->CheckActiveStatus(px, py)) return spots[i]->id;
    return -1;
}

int16_t Wiz::DisplayWiz(HWND window)
{
    win::Bitmap picture(static_cast<HBITMAP>(LoadImageA(hResLib, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    bitmap = picture.get();
    if (!picture) return -1;
    win::WindowDC dc(window);
    win::MemoryDC source(dc);
    {
        // This scope ends before `picture` and the DCs are destroyed, so the bitmap is already
        // deselected from the memory DC when they go.
        win::Select chosen(source, picture);
        BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    }
    bitmap = nullptr;   // freed with `picture`
    return id;
}

bool WizMaster::AddWiz(const char* name, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int16_t id,
                       bool screenFlag, int16_t defaultNext, uint32_t defaultValue)
{
    if (count >= MaxScreens) return false;
    screens[count++] = new Wiz(name, x, y, width, height, id, screenFlag, defaultNext, defaultValue);
    return true;
}

void WizMaster::DisplayWiz(HWND window, int16_t n)
{
    if (n < 0 || n >= count) return;
    flag = screens[n]->flag;
    // A failed load stores -1, so CheckWiz answers -1 until another screen is shown successfully.
    current = screens[n]->DisplayWiz(window);
}

int16_t WizMaster::CheckWiz(uint16_t x, uint16_t y, int16_t* nextOut, uint32_t* valueOut)
{
    // Cleared first so that an early return also reports no spot.
    lastHit = -1;
    if (current < 0 || current >= count) return -1;
    Wiz* screen = screens[current];
    int16_t h = screen->CheckGroup(x, y);
    lastHit = h;
    // A spot id outside the added spots counts as a miss and yields the screen's defaults.
    if (h < 0 || h >= screen->spotCount) {
        if (nextOut) *nextOut = screen->defaultNext;
        if (valueOut) *valueOut = screen->defaultValue;
        return -1;
    }
    // hit stays true once set, and next and flag change only on a hit.
    hit = true;
    WizHotSpot* spot = screen->spots[h];
    next = spot->next;
    flag = spot->flag;
    if (nextOut) *nextOut = spot->next;
    if (valueOut) *valueOut = spot->value;
    return h;
}
