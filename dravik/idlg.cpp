/*
 * Implements the one-value input dialog. Each constructor stores the value in the field of its
 * kind and sets ValueKind. OnInit writes the prompt and the value as text into the template.
 * OnCommand reads the edit box back into that same field, but only on OK, so Cancel leaves the
 * value passed in. Run maps the modal result to 1 or 2.
 */
#include "idlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record.h"

namespace {

// A null module falls back to this library's own module, so the template is looked up there.
HINSTANCE Templates(HINSTANCE module) { return module ? module : dlg::ThisModule(); }

}  // namespace

CIdlg::CIdlg(short value, const char* prompt, HINSTANCE templates)
    : Dialog(Template, Templates(templates)), ShortValue(value), ValueKind(ShortKind)
{
    CopyText(Prompt, prompt);
}

CIdlg::CIdlg(float value, const char* prompt, HINSTANCE templates)
    : Dialog(Template, Templates(templates)), FloatValue(value), ValueKind(FloatKind)
{
    CopyText(Prompt, prompt);
}

CIdlg::CIdlg(const char* text, const char* prompt, HINSTANCE templates)
    : Dialog(Template, Templates(templates)), ValueKind(TextKind)
{
    CopyText(TextValue, text);
    CopyText(Prompt, prompt);
}

int CIdlg::Run(HWND owner)
{
    int result = DoModal(owner);
    // Any result other than IDOK counts as Cancel.
    return result == IDOK ? 1 : 2;
}

bool CIdlg::OnInit()
{
    // The prompt is the template's only static text.
    HWND prompt = FindWindowExA(hwnd(), nullptr, "Static", nullptr);
    if (prompt) SetWindowTextA(prompt, Prompt);
    char text[64];
    switch (ValueKind) {
    case ShortKind: std::snprintf(text, sizeof text, "%d", ShortValue); break;
    case FloatKind: std::snprintf(text, sizeof text, "%3.1f", double(FloatValue)); break;
    default: std::snprintf(text, sizeof text, "%s", TextValue); break;
    }
    SetText(ValueId, text);
    return true;
}

bool CIdlg::OnCommand(int id, int code, HWND control)
{
    if (id != IDOK) return Dialog::OnCommand(id, code, control);
    // On OK the edit text is parsed into the field of the value's kind; text that strtol or strtof
    // cannot read gives 0.
    switch (ValueKind) {
    case ShortKind: ShortValue = short(std::strtol(Text(ValueId, 5).c_str(), nullptr, 10)); break;
    case FloatKind: FloatValue = std::strtof(Text(ValueId, 5).c_str(), nullptr); break;
    default: CopyText(TextValue, Text(ValueId, 38).c_str()); break;
    }
    End(IDOK);
    return true;
}
