/*
 * Lets the host move the selection to another layer, select everything on one layer and show the
 * selection in its status bar. Each function walks the canvas list and then the tool list, so a
 * selected tool counts as later than any canvas object; communication objects are not considered.
 */
#include "layers.h"

#include <cstring>

#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "layer.h"
#include "undo.h"

namespace {

enum { SelectInfoSize = 52 };
// Filled with lstrcpynA, so it stays NUL-terminated at no more than 51 characters.
char g_selectInfo[SelectInfoSize];

// The last selected canvas object, or the last selected tool when one is selected.
APPBase* LastSelected(int* count = nullptr)
{
    APPBase* last = nullptr;
    int n = 0;
    for (APPOBJ* o : ::array)
        if (o && o->IsSelected) last = o, ++n;
    for (APPTool* t : APToolArray)
        if (t && t->IsSelected) last = t, ++n;
    if (count) *count = n;
    return last;
}

}  // namespace

void ArrayOnLayer(HWND)
{
    APPBase* last = LastSelected();
    // With nothing selected the dialog starts on every layer (and changes nothing).
    int layer = last ? last->GetAPClass() : -1;
    CLayer(&layer).DoModal(GetActiveWindow());
    for (APPOBJ* o : ::array)
        if (o && o->IsSelected) o->SetAPClass(layer);
    for (APPTool* t : APToolArray)
        if (t && t->IsSelected) t->SetAPClass(layer);
    // The undo snapshot is taken after the layers are changed.
    SaveforUndo();
}

void SelectionLayer(HWND window)
{
    DeselectAll(window);
    // The dialog writes SelectedLayer directly because it gets the variable's address.
    CLayer(&SelectedLayer).DoModal(GetActiveWindow());
    for (APPOBJ* o : ::array)
        if (o && o->GetAPClass() == SelectedLayer) o->Select();
    for (APPTool* t : APToolArray)
        if (t && t->GetAPClass() == SelectedLayer) t->Select();
    if (window) InvalidateRect(window, nullptr, TRUE);
}

char* ArrayOnGetSelectInfo(HWND)
{
    std::memset(g_selectInfo, 0, sizeof g_selectInfo);
    int count = 0;
    APPBase* last = LastSelected(&count);
    // A chosen selection layer wins over any selection, even an empty one.
    if (SelectedLayer != -1) {
        lstrcpynA(g_selectInfo, "Selection By Layer", SelectInfoSize);
        return g_selectInfo;
    }
    if (count == 0) return nullptr;
    const char* desc = last->GetDesc();
    lstrcpynA(g_selectInfo, desc ? desc : "", SelectInfoSize);
    return g_selectInfo;
}
