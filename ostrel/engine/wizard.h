// Wizard screens: a set of picture screens drawn into a window, each with up
// to four rectangular hot spots. Showing a screen copies its bitmap (taken by
// name from the resource library) to a fixed place of the window; a click is
// tested against the spots of the screen on show, and the answer names the
// screen to show next and hands out the value the spot (or, without a hit,
// the screen) carries. What a value means is the caller's business.
//
// Numbering: a screen's id is its position in the set and a spot's id its
// position in its screen; the set indexes by them.
//
//   WizMaster wiz;
//   wiz.AddWiz("IDB_SELPAL0", 50, 224, 253, 181, 0, true, 1, 0);
//   wiz.screens[0]->AddHotSpot(139, 157, 10, 10, 0, 1, true, 0);
//   wiz.DisplayWiz(window, 0);
//   ... on a click: short next; uint32_t value;
//   wiz.CheckWiz(x, y, &next, &value); wiz.DisplayWiz(window, next);
#pragma once

#include <windows.h>
#include <cstdint>

#include "ostrel_api.h"

// A fixed table of N owned elements, laid out as N pointers: deleting the
// table deletes the elements, and a copy gets copies of them.
template <class T, int N>
class OwnedTable {
public:
    OwnedTable() = default;
    OwnedTable(const OwnedTable& other) { CopyFrom(other); }
    OwnedTable& operator=(const OwnedTable& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    ~OwnedTable()
    {
        for (T*& element : items_) {
            delete element;
            element = nullptr;
        }
    }
    T*& operator[](int i) { return items_[i]; }
    T* operator[](int i) const { return items_[i]; }

private:
    void CopyFrom(const OwnedTable& other)
    {
        for (int i = 0; i < N; ++i) {
            T* copy = other.items_[i] ? new T(*other.items_[i]) : nullptr;
            delete items_[i];
            items_[i] = copy;
        }
    }
    T* items_[N] = {};
};
static_assert(sizeof(OwnedTable<int, 4>) == 4 * sizeof(int*), "laid out as its pointers");

class OSTREL_API WizHotSpot {
public:
    int16_t id = 0;
    int16_t next = 0;
    bool hit = false;
    bool flag = false;
    uint32_t value = 0;
    uint16_t left = 0, top = 0;
    uint16_t width = 0, height = 0;

    // The spot centred on (cx, cy).
    WizHotSpot(uint16_t cx, uint16_t cy, uint16_t width, uint16_t height, int16_t id, int16_t next,
               bool flag, uint32_t value);
    // Whether the point lies on the spot, edges included; also kept in `hit`.
    bool CheckActiveStatus(uint16_t x, uint16_t y);
};

class OSTREL_API Wiz {
public:
    enum { MaxSpots = 4, NameSize = 20 };

    HBITMAP bitmap = nullptr;    // of the last display (freed after drawing)
    char name[NameSize] = {};    // bitmap resource of the resource library
    int16_t id = 0;
    bool flag = false;
    int16_t defaultNext = 0;
    uint32_t defaultValue = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint8_t spotCount = 0;
    OwnedTable<WizHotSpot, MaxSpots> spots;

    Wiz(const char* name, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int16_t id,
        bool flag, int16_t defaultNext, uint32_t defaultValue);
    // Each screen owns its spots: a copy gets spots of its own.
    Wiz(const Wiz&) = default;
    Wiz& operator=(const Wiz&) = default;

    // A spot centred on (cx, cy) relative to the screen's top-left corner.
    // Beyond four spots nothing is added (false).
    bool AddHotSpot(uint16_t cx, uint16_t cy, uint16_t width, uint16_t height, int16_t id,
                    int16_t next, bool flag, uint32_t value);
    // The id of the first spot (in the order added) under the point, or -1.
    int16_t CheckGroup(uint16_t x, uint16_t y);
    // Draws the bitmap unscaled at (x, y) and returns the screen's id; -1 and
    // nothing drawn when the bitmap cannot be loaded.
    int16_t DisplayWiz(HWND window);
};

class OSTREL_API WizMaster {
public:
    enum { MaxScreens = 10 };

    int16_t current = 0;      // screen on show; -1 when its bitmap failed to load
    int16_t next = 0;         // next screen of the last spot hit
    int16_t count = 0;
    bool flag = false;        // of the screen last shown or the spot last hit
    bool hit = false;         // once any spot was hit
    int16_t lastHit = 0;      // spot hit by the last check, -1 for none
    OwnedTable<Wiz, MaxScreens> screens;

    WizMaster() = default;
    // Each set owns its screens: a copy gets screens (and spots) of its own.
    WizMaster(const WizMaster&) = default;
    WizMaster& operator=(const WizMaster&) = default;

    // Beyond ten screens nothing is added (false).
    bool AddWiz(const char* name, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int16_t id,
                bool flag, int16_t defaultNext, uint32_t defaultValue);
    // Shows screen n; nothing for a screen that does not exist.
    void DisplayWiz(HWND window, int16_t n);
    // Tests a click on the screen on show. Returns the spot hit (its next
    // screen and value go to *next and *value) or -1 (the screen's defaults
    // go there). With no screen on show: -1, and next and value are left.
    int16_t CheckWiz(uint16_t x, uint16_t y, int16_t* next, uint32_t* value);
};
