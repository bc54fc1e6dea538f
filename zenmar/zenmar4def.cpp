/*
 * Runs the controller's definition dialog, which edits the station number and places canvas
 * objects bound to the device's terminals. A table of eight picture screens with hot spots becomes
 * the wizard. Each left click goes through CheckWiz, may move to another screen, and is dispatched
 * on the value of the spot that was hit. The user chooses an action from the list, then an
 * assembly and a terminal; these are kept in assembly_, terminal_ and termAct_ until a placing
 * spot makes a lamp, button or value box for them.
 */
#include "zenmar4def.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cdvact.h"
#include "cdvterm.h"
#include "cdvtact.h"
#include "errors.h"
#include "firmware.h"
#include "globals.h"
#include "profile.h"
#include "registry.h"
#include "wbtn0007.h"
#include "wiobindisp.h"
#include "wiomsg.h"
#include "wledev.h"
#include "zenmar_entry.h"
#include "zenmar_plugin.h"
#include "zenmar_res.h"
#include "zenmardv.h"

namespace {

#ifdef ZENMAR3
// The panel picture, its size and the fifth tag picture differ between the ZENMAR3 build and the
// other build.
const char* const PanelPicture = "IDB_BITMAP1";
const int PanelWidth = 80, PanelHeight = 39;
const char* const RangeTag = "IDB_ZENMAR3S";
#else
const char* const PanelPicture = "IDB_ZENMAR4";
const int PanelWidth = 164, PanelHeight = 103;
const char* const RangeTag = "IDB_BITMAP1";
#endif

// next and value are what CheckWiz returns for a hit on the spot; Click shows next when the flag
// is set and dispatches on value.
struct SpotDesc {
    uint16_t cx, cy;
    int16_t next;
    bool flag;
    uint32_t value;
};
struct ScreenDesc {
    const char* picture;
    bool flag;
    int16_t defaultNext;
    uint32_t defaultValue;
    SpotDesc spots[4];
    int spotCount;
};

// The eight screens; their spots are 10 by 10, centred relative to the
// screen's top-left corner. A next screen that does not exist (8, 10)
// shows nothing new.
const ScreenDesc Screens[] = {
    {"IDB_SELPAL0", true, 1, 0, {{139, 157, 1, true, 0}}, 1},
    {"IDB_SELPAL1", true, 2, 2, {{139, 157, 2, true, 2}, {59, 157, 0, true, 0}, {30, 67, 8, true, 8}}, 3},
    {"IDB_SELPAL2", false, 3, 3, {{139, 157, 3, true, 3}, {59, 157, 1, true, 4}}, 2},
    {"IDB_SELPAL3", true, 0, 0,
     {{139, 157, 0, false, 0}, {59, 157, 2, true, 0}, {40, 50, 4, true, 4}, {40, 75, 5, true, 5}}, 4},
    {"IDB_SELPAL1B", true, 0, 0, {{22, 85, 6, true, 6}}, 1},
    {"IDB_SELAD1", true, 0, 0, {{139, 157, 7, true, 7}, {40, 50, 7, true, 7}}, 2},
    {"IDB_SELCHT1", true, 6, 10, {{40, 50, 10, true, 10}}, 1},
    {"IDB_SELPAL1C", true, 2, 2, {{139, 157, 2, true, 0}}, 1},
};

HBITMAP LoadPicture(HINSTANCE module, const char* name)
{
    return module ? static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)) : nullptr;
}

// Fixed-size caption fields need not end in a terminator, so strnlen stops at the field size: a
// full 8-byte field gives 8 characters.
std::string FieldText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

CZenmar4def::CZenmar4def(ZenmarDv* device, HWND host)
    : Dialog(IDD_ZENMAR_DEFINE), Station(device ? device->Station : 1), device_(device), host_(host)
{
}

void CZenmar4def::BuildWizard()
{
    int16_t id = 0;
    for (const ScreenDesc& s : Screens) {
        wiz_.AddWiz(s.picture, WizardX, WizardY, WizardWidth, WizardHeight, id, s.flag, s.defaultNext, s.defaultValue);
        for (int k = 0; k < s.spotCount; ++k) {
            const SpotDesc& spot = s.spots[k];
            wiz_.screens[id]->AddHotSpot(spot.cx, spot.cy, 10, 10, int16_t(k), spot.next, spot.flag, spot.value);
        }
        ++id;
    }
}

bool CZenmar4def::OnInit()
{
    OutputDebugStringA("CZenmar4def::OnInitDialog()\n");
    BuildWizard();
    SetInt(StationId, Station);
    // Limits the station edit to 3 characters, the same 3 that are read back on OK.
    SendDlgItemMessageA(hwnd(), StationId, EM_LIMITTEXT, 3, 0);
    panel_.reset(LoadPicture(hZenmarInst, PanelPicture));
    const char* tagNames[TagCount] = {"IDB_GAUGE1", "IDB_LIGHT", "IDB_SWITCH1", "IDB_NOC", RangeTag};
    for (int i = 0; i < TagCount; ++i) tags_[i].reset(LoadPicture(i < 4 ? hZenmarRes : hZenmarInst, tagNames[i]));
    device_->SetTAList(1);
    // Everything chosen before is cleared, so the dialog starts on screen 0 with no action,
    // assembly or terminal.
    action_ = nullptr;
    chosen_ = false;
    assembly_ = nullptr;
    terminal_ = nullptr;
    termAct_ = nullptr;
    lamps_ = 0;
    buttons_ = valueBoxes_ = 0;
    wiz_.current = 0;
    return true;
}

void CZenmar4def::Show(int16_t screen)
{
    // Screens outside 0 to count - 1, such as the 8 and 10 named in the table, are ignored.
    if (screen < 0 || screen >= wiz_.count) return;
    wiz_.DisplayWiz(hwnd(), screen);
}

bool CZenmar4def::OnPaint()
{
    win::PaintDC dc(hwnd());
    if (panel_) {
        win::MemoryDC source(dc);
        win::Select chosen(source, panel_);
        BitBlt(dc, PanelX, PanelY, PanelWidth, PanelHeight, source, 0, 0, SRCCOPY);
    }
    // The screen on show; one whose picture failed shows the first.
    int16_t screen = wiz_.current;
    wiz_.DisplayWiz(hwnd(), screen >= 0 ? screen : 0);
    device_->DrawTermAsmList(hwnd());
    if (assembly_) DrawActionTags(false);
    return true;
}

void CZenmar4def::ShowActions()
{
    device_->BuildCDvActList(hwnd(), ActionListId);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so no action is chosen until the user changes the
    // selection.
    SendDlgItemMessageA(hwnd(), ActionListId, LB_SETCURSEL, 0, 0);
}

void CZenmar4def::ChooseAction()
{
    LRESULT line = SendDlgItemMessageA(hwnd(), ActionListId, LB_GETCURSEL, 0, 0);
    if (line < 0) return;
    auto* action = reinterpret_cast<CDvAct*>(SendDlgItemMessageA(hwnd(), ActionListId, LB_GETITEMDATA, line, 0));
    if (!action || reinterpret_cast<LRESULT>(action) == LB_ERR) return;
    device_->SetTAList(0);
    action_ = action;
    // A new action drops the assembly and terminal chosen for the previous one.
    assembly_ = nullptr;
    terminal_ = nullptr;
    termAct_ = nullptr;
    CDvTermAct* first = action->CDvTAct;
    if (first && first->CDvTrm && first->CDvTrm->CDvOwn) first->CDvTrm->CDvOwn->State = 1;
    Show(1);
    chosen_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CZenmar4def::DrawActionTags(bool reset)
{
    if (!assembly_ || !action_) return;
    HBITMAP tags[TagCount];
    for (int i = 0; i < TagCount; ++i) tags[i] = tags_[i].get();
    assembly_->DisplayTags(hwnd(), tags, action_, reset, TagCount);
}

void CZenmar4def::ShowScreenForTerminal()
{
    switch (terminal_->IOType) {
    case 0: Show(5); break;             // a value
    case 1: case 3: Show(3); break;     // a lamp
    case 2: Show(4); break;             // a button
    case 5:
        // The capture screen shows only when CheckCaptureDevices succeeds; otherwise the current
        // screen stays.
        if (CheckCaptureDevices()) Show(6);
        break;
    default: break;                     // the range: nothing to place
    }
}

void CZenmar4def::Click(int x, int y)
{
    int16_t next = 0;
    uint32_t value = 0;
    int16_t shown = wiz_.current;
    int16_t spot = wiz_.CheckWiz(uint16_t(x), uint16_t(y), &next, &value);
    // With a spot hit, the wizard's flag decides; with none, the shown screen's own flag does,
    // after a check that its index is in range.
    bool flag = spot >= 0 ? wiz_.flag : (shown >= 0 && shown < wiz_.count && wiz_.screens[shown]->flag);
    if (flag) Show(next);

    switch (value) {
    case CheckAssembly: {
        CDvTermAsm* hit = nullptr;
        // A hit assembly becomes the current one, screen 2 asks for a terminal, and the assembly's
        // tags are drawn afresh.
        if (device_->CheckTAList(hwnd(), x, y, hit)) {
            assembly_ = hit;
            Show(2);
            DrawActionTags(true);
        }
        break;
    }
    case CheckTerminal: {
        CDvTermination* terminal = nullptr;
        CDvTermAct* termAct = nullptr;
        // A terminal can only be taken from an assembly that has already been chosen.
        if (assembly_ && assembly_->CheckTrmList(hwnd(), x, y, terminal, termAct)) {
            terminal_ = terminal;
            termAct_ = termAct;
            ShowScreenForTerminal();
        }
        break;
    }
    case PlaceRoundLamp: case PlaceSquareLamp: case PlaceButton: case PlaceValueBox:
        Place(value);
        break;
    case AddRequest:
        // The message request is queued only when an action is chosen and a firmware object is
        // present.
        if (action_ && device_->Fw)
            DRq.AddRequest(new WIOMsg(host_, device_->Fw->CDvFwG, action_->IBMsgId, action_->OBMsgId, action_, 2, nullptr));
        break;
    default:
        break;
    }
    if (assembly_) DrawActionTags(false);
}

// A new object bound to the remembered terminal, each kind 10 pixels below
// the one placed before it.
void CZenmar4def::Place(uint32_t what)
{
    if (!termAct_ || !terminal_) return;
    // A terminal that is already joined to a screen object gets a message and no second object.
    if (termAct_->CDvIOD) {
        std::string text = "Terminal " + FieldText(terminal_->Caption, sizeof terminal_->Caption) +
                           " already shows on the screen";
        ShowMessageBox(hwnd(), text.c_str(), "Define", MB_OK);
        return;
    }
    std::string label = FieldText(terminal_->Caption, sizeof terminal_->Caption);
    const int x = 100;
    CDvIODevice* made = nullptr;
    switch (what) {
    case PlaceRoundLamp:
    case PlaceSquareLamp: {
        ++lamps_;
        // Round and square lamps share one counter, so the third lamp goes to y 130.
        int y = 100 + 10 * lamps_;
        if (what == PlaceSquareLamp) made = new WLed0003(host_, x, y, 60, 30, label.c_str());
        else made = new WLed0004(host_, x, y, 60, 30, label.c_str());
        break;
    }
    case PlaceButton: {
        CDvAct* owner = termAct_->CDvOwn;
        if (!owner) return;
        ++buttons_;
        // A button takes its action's name and message ids, not the terminal caption.
        label = FieldText(owner->ActName, sizeof owner->ActName);
        made = new ZenmarButton(host_, x, 100 + 10 * buttons_, 150, 150, label.c_str(), device_,
                                uint8_t(owner->IBMsgId), uint8_t(owner->OBMsgId));
        break;
    }
    case PlaceValueBox:
        ++valueBoxes_;
        made = new WIOBinDisp(host_, x, 100 + 10 * valueBoxes_, 80, 20, label.c_str(), 3, 100);
        break;
    default:
        return;
    }
    // The object joins the canvas array and the current layer before it is bound to the terminal;
    // its label is then truncated to the Label field.
    AddToarray(made);
    made->Layer = CurrentLayer;
    termAct_->ConnectIOD(made, device_);
    std::snprintf(made->Label, sizeof made->Label, "%s", label.c_str());
    made->Draw(host_, 0, 0, -1, -1);
    // Returns to screen 2 so that another terminal can be clicked.
    Show(2);
}

bool CZenmar4def::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case ViewActionsId:
        ShowActions();
        return true;
    case ActionListId:
        if (code == LBN_SELCHANGE) ChooseAction();
        return true;
    case IDOK: {
        std::string error;
        int station = 0;
        // An invalid station shows the error and keeps the dialog open; a valid one goes both to
        // Station and, as one byte, to the device.
        if (!StationEntry(Text(StationId, 3).c_str(), station, error)) {
            ShowMessageBox(hwnd(), error.c_str(), "Error", MB_OK);
            return true;
        }
        Station = station;
        device_->Station = uint8_t(station);
        End(IDOK);
        return true;
    }
    default:
        return Dialog::OnCommand(id, code, control);
    }
}

bool CZenmar4def::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result)
{
    if (message != WM_LBUTTONDOWN) return false;
    // The click position comes as signed client coordinates; other messages return false.
    Click(short(LOWORD(lParam)), short(HIWORD(lParam)));
    result = 0;
    return true;
}
