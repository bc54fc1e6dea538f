// The property list and the property dialog. An object's GetProperties adds
// name/value lines, each tagged with a mask byte, to the global list WPL;
// WProp (on the template "IDD_DPROP" of the resource library) lists the lines
// whose mask shares a bit with its own, and its destruction empties the list.
// Mask 128 marks identity lines (ids, addresses), 1 descriptive lines.
#pragma once

#include <windows.h>
#include <cstdint>

#include "dlg.h"
#include "ostrel_api.h"

struct WPropLine {
    uint8_t Mask;
    char Text[40];   // at most 39 characters
};

class OSTREL_API WPropList {
public:
    enum { MaxLines = 30, TextSize = 40 };

    uint16_t Count = 0;
    WPropLine Lines[MaxLines] = {};

    WPropList() = default;
    WPropList(const WPropList&) = default;
    WPropList& operator=(const WPropList&) = default;

    // The text as it is.
    void AddPropertyLocal(char mask, const char* text);
    // "name: \t" and the value in upper-case hexadecimal without leading zeros.
    void AddPropertyLocal(char mask, const char* name, int value);
    // "name: \tvalue".
    void AddPropertyLocal(char mask, const char* name, const char* value);
    // "name: \t" and the address in upper-case hexadecimal.
    void AddPropertyLocal(char mask, const char* name, void* address);
    // Every line back to mask 0 and an all-zero text; count 0.
    void Clear();
};

static_assert(sizeof(WPropLine) == 41, "property line");
static_assert(sizeof(WPropList) == 2 + 30 * 41, "property list");

OSTREL_API extern WPropList WPL;

class OSTREL_API WProp : public Dlg {
public:
    uint8_t Mask = 0;           // lines shown: (line mask & Mask) != 0
    RecordPad<1> pad41;
    uint16_t ShownCount = 0;    // WPL's count when the dialog opened

    enum { ListId = 1000 };

    WProp(const char* templateName, unsigned char mask);
    WProp(const WProp& other) = default;
    WProp& operator=(const WProp& other) = default;
    // Empties WPL for the next object.
    ~WProp() override;

    void InitDlg(HWND window) override;
    void AddProperty(HWND window, const char* text);
};

static_assert(sizeof(WProp) == 44, "WProp size");
