// "Input Parameter": asks for one value beside a prompt. Three kinds of
// value: a short integer, a floating-point number and a text (at most 38
// characters typed, 39 kept). After the run the caller reads the value of
// its kind; after Cancel it is the value passed in. Each data-sheet plug-in
// lays out its own template 109: `templates` is the module that holds it
// (null: this library).
#pragma once

#include <cstdint>

#include "dlg/dialog.h"
#include "dravik_api.h"

class DRAVIK_API CIdlg : public dlg::Dialog {
public:
    enum { Template = 109, ValueId = 1004, TextSize = 40 };
    enum Kind : uint8_t { ShortKind = 1, FloatKind = 2, TextKind = 3 };

    CIdlg(short value, const char* prompt, HINSTANCE templates = nullptr);
    CIdlg(float value, const char* prompt, HINSTANCE templates = nullptr);
    CIdlg(const char* text, const char* prompt, HINSTANCE templates = nullptr);

    // 1 after OK, 2 after Cancel (also Escape and the close box).
    int Run(HWND owner);

    char Prompt[TextSize] = {};
    short ShortValue = 0;
    float FloatValue = 0;
    char TextValue[TextSize] = {};
    uint8_t ValueKind;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
};
