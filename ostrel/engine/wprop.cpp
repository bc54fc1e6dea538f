/*
 * Fills the global property list WPL with formatted, mask-tagged lines and shows the matching
 * lines in the property dialog's list box. WProp::InitDlg reads WPL when the dialog opens, and
 * WProp's destructor empties it. Lines must therefore be added before the dialog opens, and each
 * dialog sees only what was added since the previous one closed.
 */
#include "wprop.h"

#include <cstdio>
#include <cstring>

WPropList WPL;

namespace {
// Formats into the next free line, cut to fit its 39 characters. A line beyond
// the 30 that the list holds is dropped.
template <class... Args>
void AddLine(WPropList& list, char mask, const char* format, Args... args)
{
    if (list.Count >= WPropList::MaxLines) return;
    WPropLine& line = list.Lines[list.Count];
    // snprintf cuts at sizeof Text, so a 50-character line keeps its first 39 characters and the
    // terminator.
    std::snprintf(line.Text, sizeof line.Text, format, args...);
    line.Mask = static_cast<uint8_t>(mask);
    ++list.Count;
}

const char* Safe(const char* text) { return text ? text : ""; }
}  // namespace

void WPropList::AddPropertyLocal(char mask, const char* text) { AddLine(*this, mask, "%s", Safe(text)); }

void WPropList::AddPropertyLocal(char mask, const char* name, int value)
{
    // Passed through unsigned, so -1 prints as FFFFFFFF.
    AddLine(*this, mask, "%s: \t%X", Safe(name), static_cast<unsigned>(value));
}

void WPropList::AddPropertyLocal(char mask, const char* name, const char* value)
{
    AddLine(*this, mask, "%s: \t%s", Safe(name), Safe(value));
}

void WPropList::AddPropertyLocal(char mask, const char* name, void* address)
{
    AddLine(*this, mask, "%s: \t%X", Safe(name), static_cast<unsigned>(reinterpret_cast<uintptr_t>(address)));
}

void WPropList::Clear()
{
    Count = 0;
    std::memset(Lines, 0, sizeof Lines);
}

WProp::WProp(const char* templateName, unsigned char mask) : Dlg(templateName), Mask(mask) {}

WProp::~WProp() { WPL.Clear(); }

void WProp::InitDlg(HWND window)
{
    ShownCount = WPL.Count;
    if (ShownCount > WPropList::MaxLines) ShownCount = WPropList::MaxLines;
    // Tab stops are in dialog units; the tab after each name aligns its value at the first stop.
    INT tabs[] = {64, 128, 232, 336};
    SendDlgItemMessageA(window, ListId, LB_SETTABSTOPS, sizeof tabs / sizeof tabs[0], reinterpret_cast<LPARAM>(tabs));
    for (unsigned i = 0; i < ShownCount; ++i) {
        WPropLine& line = WPL.Lines[i];
        // A dialog mask of 129 shows both identity (128) and descriptive (1) lines.
        if (!(line.Mask & Mask)) continue;
        TerminateText(line.Text);
        AddProperty(window, line.Text);
    }
}

void WProp::AddProperty(HWND window, const char* text)
{
    SendDlgItemMessageA(window, ListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}
