/*
 * Lists the request list in a dialog and lets the operator delete or switch a chosen request.
 * FillList copies each request's line text and action pointer under the engine lock, and the
 * action rides along as the list item's data. OnSelect reads that data back, keeps the chosen
 * index and action, and highlights the action's device. Delete and Toggle act only if the request
 * at that index still has the same action; both then rebuild the list and clear the selection.
 */
#include "rqlist.h"

#include <cstdio>
#include <string>
#include <vector>

#include "appbase.h"
#include "cdvact.h"
#include "cdvdevice.h"
#include "firmware.h"
#include "globals.h"
#include "rqthread.h"
#include "wiomsg.h"

namespace {

// The device that owns the action, through its firmware; null when unknown.
CDvDevice* DeviceOf(CDvAct* action)
{
    return action && action->CDvOwn ? action->CDvOwn->CDvOwn : nullptr;
}

}  // namespace

DRQList::DRQList(const char* templateName, HWND canvas) : Dlg(templateName), CanvasWindow(canvas) {}

void DRQList::InitDlg(HWND window)
{
    // Both buttons stay off until a line is chosen, so Delete and Toggle never run with
    // SelectedIndex at -1 from the start.
    EnableWindow(GetDlgItem(window, DeleteId), FALSE);
    EnableWindow(GetDlgItem(window, ToggleId), FALSE);
    FillList(window);
}

void DRQList::OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    // Begin and end paint together validate the update region, so WM_PAINT does not keep coming
    // back.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
}

void DRQList::FillList(HWND window)
{
    HWND list = GetDlgItem(window, ListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    INT tabs[] = {32, 80};
    SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));

    struct Line {
        std::string text;
        CDvAct* action;
    };
    // The lines are built while the lock is held, but the list box is filled only after it is
    // released, so the lock lasts only as long as the copy.
    std::vector<Line> lines;
    {
        EngineGuard lock;   // the request thread may be walking the list
        for (size_t i = 0; i < DRarray.size(); ++i) {
            WIOMsg* r = DRarray[i];
            CDvAct* action = r ? r->CDvA : nullptr;
            char text[120];
            // ActType goes through int8_t, so 0xFF prints as -1; a null request or action prints
            // type 0 and an empty name.
            std::snprintf(text, sizeof text, r && r->GetStatus() == 1 ? "x \t Pos:%d Type:%d %s" : "  \t Pos:%d Type:%d %s",
                          int(i), action ? int(int8_t(action->ActType)) : 0, action ? action->GetActName() : "");
            lines.push_back({text, action});
        }
    }
    for (const Line& line : lines) {
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
        // A negative result (LB_ERR or LB_ERRSPACE) means no line was added, so no item data is
        // set.
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(line.action));
    }
}

bool DRQList::DoControls(HWND window, WPARAM command)
{
    switch (LOWORD(command)) {
    case ListId:
        if (HIWORD(command) == LBN_SELCHANGE) OnSelect(window);
        break;
    case DeleteId:
        DeleteSelected(window);
        break;
    case ToggleId:
        ToggleSelected(window);
        break;
    default:
        break;
    }
    return true;
}

void DRQList::OnSelect(HWND window)
{
    // Every canvas object is unhighlighted first, so only the newly chosen device stays
    // highlighted.
    for (APPBase* o : array)
        if (o) o->UnHighLite(CanvasWindow, -1, CurrentLayer);
    LRESULT at = SendDlgItemMessageA(window, ListId, LB_GETCURSEL, 0, 0);
    // LB_ERR (-1) means nothing is selected; the earlier selection is kept.
    if (at < 0) return;
    SelectedIndex = int(at);
    SelectedAction = reinterpret_cast<CDvAct*>(SendDlgItemMessageA(window, ListId, LB_GETITEMDATA, at, 0));
    if (CDvDevice* device = DeviceOf(SelectedAction)) device->HighLite(CanvasWindow, -1, CurrentLayer, 0, 0);
    EnableWindow(GetDlgItem(window, DeleteId), TRUE);
    EnableWindow(GetDlgItem(window, ToggleId), TRUE);
}

// The request is taken out and destroyed in one step under the engine lock,
// so the request thread never meets it half gone, and only when the line
// still names the request the operator chose (replies may have pruned the
// list since it was filled).
void DRQList::DeleteSelected(HWND window)
{
    {
        EngineGuard lock;
        WIOMsg* r = DRq.GetRequest(SelectedIndex);
        if (r && r->CDvA == SelectedAction) {
            DRq.DeleteRequest(SelectedIndex);
            delete r;
        }
    }
    ForgetSelection(window);
}

void DRQList::ToggleSelected(HWND window)
{
    {
        EngineGuard lock;
        WIOMsg* r = DRq.GetRequest(SelectedIndex);
        // Status 1 becomes 0, and any other status becomes 1.
        if (r && r->CDvA == SelectedAction) r->SetStatus(r->GetStatus() != 1);
    }
    ForgetSelection(window);
}

void DRQList::ForgetSelection(HWND window)
{
    FillList(window);
    SelectedAction = nullptr;
    SelectedIndex = -1;
    EnableWindow(GetDlgItem(window, DeleteId), FALSE);
    EnableWindow(GetDlgItem(window, ToggleId), FALSE);
}

void OnActionList(HWND window)
{
    DRQList dialog("IDD_RQ", window);
    dialog.ShowDialog(hLibMain, window);
}
