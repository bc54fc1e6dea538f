// The gateway plug-in's dialogs, on the shared dialog bases.
#include <winsock2.h>  // before windows.h
#include "gateway_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cdvterm.h"
#include "cdvtact.h"
#include "dlg.h"
#include "errors.h"
#include "fujipanel.h"
#include "gateway_link.h"
#include "globals.h"
#include "halvik_plugin.h"
#include "profile.h"
#include "pyx4.h"
#include "qvx2remdv.h"
#include "wctcp000dv.h"
#include "win/scoped.h"
#include "wizard.h"

namespace {

// Reads at most maxChars characters into a 64-byte buffer, so a field never yields more than 63.
// GetDlgItemTextA counts the terminating zero, hence the +1: for maxChars 7 the limit passed is 8,
// and up to 7 characters come back.
std::string FieldText(HWND dialog, int id, int maxChars)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, maxChars + 1 < int(sizeof text) ? maxChars + 1 : int(sizeof text));
    return text;
}

// A field read as a decimal number; text that is not one reads as 0.
long FieldNumber(HWND dialog, int id, int maxChars)
{
    std::string text = FieldText(dialog, id, maxChars);
    char* end = nullptr;
    // strtol stops at the first character that is not a digit, so "12x" reads as 12. Text longer
    // than the field's limit was already cut by FieldText.
    long value = std::strtol(text.c_str(), &end, 10);
    // end stays at the start only when no digits were parsed, as with an empty field or "abc",
    // which then reads as 0.
    return end == text.c_str() ? 0 : value;
}

void SetNumber(HWND dialog, int id, long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%ld", value);
    SetDlgItemTextA(dialog, id, text);
}

// ---------------------------------------------------------------------------
// "Connect to TCP/IP"

class GatewayConnectDialog : public Dlg1 {
public:
    // The control ids of IDD_DIALOG3. The four address octets use the consecutive ids 1001 to
    // 1004, which the loops reach as Address1 + i.
    enum { Address1 = 1001, Address4 = 1004, PortId = 1005, DebugId = 1006, IntervalId = 1008 };
    // The largest whole number of seconds whose milliseconds still fit a signed 32-bit int.
    // 2147483 * 1000 = 2147483000 stays below 2147483647, while 2147484 * 1000 would not fit.
    enum : long { MaxPollSeconds = 2147483 };

    // target is the window handed to Connect on OK; it is separate from the owner the dialog is
    // shown under.
    GatewayConnectDialog(WCTCP000Dv* gateway, HWND target) : Dlg1("IDD_DIALOG3"), gateway_(gateway), target_(target) {}

    void InitDlg(HWND window) override
    {
        // Fills the fields from the gateway's current settings. The interval is shown in whole
        // seconds, so an Ev_Timer of 2500 ms shows as 2.
        for (int i = 0; i < 4; ++i) SetNumber(window, Address1 + i, gateway_->m_IPAddress[i]);
        SetNumber(window, PortId, gateway_->m_Port);
        SetNumber(window, DebugId, GatewayDebugLevel);
        SetNumber(window, IntervalId, gateway_->Ev_Timer / 1000);
    }

    // The interval is checked before any field is copied. A refused entry therefore leaves the
    // gateway and the globals unchanged, and the false result keeps the dialog open.
    bool DoOk(HWND window) override
    {
        // The poll timer counts milliseconds in 31 bits: what does not fit
        // is refused before anything is taken.
        long seconds = FieldNumber(window, IntervalId, 7);
        // A 7-character field can hold a minus sign or up to 9999999, so both ends of the range
        // are checked.
        if (seconds < 0 || seconds > MaxPollSeconds) {
            ShowMessageBox(window, "Poll Interval: enter 0 to 2147483 seconds.", "Connect to TCP/IP",
                           MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Each octet keeps only the low byte of what was typed, so 300 becomes 44. The port
        // (uint16_t) and the debug level are narrowed in the same way.
        for (int i = 0; i < 4; ++i) gateway_->m_IPAddress[i] = uint8_t(FieldNumber(window, Address1 + i, 3));
        gateway_->m_Port = uint16_t(FieldNumber(window, PortId, 5));
        GatewayDebugLevel = uint8_t(FieldNumber(window, DebugId, 4));
        // The global EvTimer and the gateway's Ev_Timer get the same millisecond value; 30 seconds
        // becomes 30000.
        EvTimer = int(seconds * 1000);
        gateway_->Ev_Timer = EvTimer;
        // Connect runs with the new settings and its outcome goes to Result. DoOk still returns
        // true, so the dialog closes whether or not the connection opened.
        Result = gateway_->Connect(target_) ? 1 : 0;
        return true;
    }

private:
    WCTCP000Dv* gateway_;
    HWND target_;
};

// ---------------------------------------------------------------------------
// "Adjust SV"

class AdjustSVDialog : public Dlg {
public:
    enum { SetpointId = 1007 };
    // Set to 1 only after a set value has passed the model's check and been stored. ShowAdjustSV
    // reports this flag, not the dialog's return.
    uint8_t OkPressed = 0;

    AdjustSVDialog(WCTCP000Dv* gateway, HWND host, QVX2RemDv* unit) : Dlg("PYXSV"), gateway_(gateway), host_(host), unit_(unit) {}

    // Shows the model's SV with one decimal, so 25.46 appears as "25.5".
    void InitDlg(HWND window) override
    {
        gw::PYX4* model = unit_->Model();
        // Only a value that was read is offered; otherwise the field is empty.
        if (model && model->ValuesRead) {
            char text[16];
            std::snprintf(text, sizeof text, "%3.1f", model->SV);
            SetDlgItemTextA(window, SetpointId, text);
        }
    }

    // With no model, OK just closes the dialog and OkPressed stays 0. Otherwise the raw text goes
    // to SetValueRefusal. A non-empty answer is shown and keeps the dialog open; an empty answer
    // lets the text be stored.
    bool DoOk(HWND window) override
    {
        gw::PYX4* model = unit_->Model();
        if (!model) return true;
        // The whole text, as the operator sees it: sent exactly, or refused.
        std::string typed = FieldText(window, SetpointId, 63);
        std::string refusal = model->SetValueRefusal(typed.c_str());
        if (!refusal.empty()) {
            ShowMessageBox(window, refusal.c_str(), "Adjust SV", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Leading and trailing spaces and tabs are cut before storing. For "  12.5 ", first is 2
        // and the last non-blank character is at 5, so the substring has 5 + 1 - 2 = 4 characters:
        // "12.5".
        size_t first = typed.find_first_not_of(" \t");
        CopyText(model->SetValueText, typed.substr(first, typed.find_last_not_of(" \t") + 1 - first).c_str());
        OkPressed = 1;
        Result = 1;
        return true;
    }

private:
    WCTCP000Dv* gateway_;
    HWND host_;
    QVX2RemDv* unit_;
};

// ---------------------------------------------------------------------------
// "Assign Station"

class AssignStationDialog : public Dlg1 {
public:
    enum { StationField = 10000, PortField = 10001 };

    explicit AssignStationDialog(QVX2RemDv* unit) : Dlg1("IDD_STNO"), unit_(unit) {}

    void InitDlg(HWND window) override
    {
        SetNumber(window, StationField, unit_->StationId);
        SetDlgItemTextA(window, PortField, unit_->PortName);
    }

    bool DoOk(HWND window) override
    {
        // The station number takes up to 5 characters and is narrowed to its low byte, so 257 is
        // stored as 1. The port name keeps at most 7 characters before CopyText stores it.
        unit_->StationId = uint8_t(FieldNumber(window, StationField, 5));
        CopyText(unit_->PortName, FieldText(window, PortField, 7).c_str());
        Result = 1;
        return true;
    }

private:
    QVX2RemDv* unit_;
};

// ---------------------------------------------------------------------------
// "Ethernet Gateway Interface "

class GatewayDialog : public Dlg {
public:
    // The command ids DoControls handles. ActionList is the list control that BuildCDvActList
    // fills.
    enum { AddBridgeId = 1000, ViewActions = 1003, ActionList = 1005, SetupComms = 1011 };
    // TagCount is the number of tag bitmaps. SelectAssembly and SelectTerminal are the hot-spot
    // values that OnLButton acts on.
    enum { TagCount = 4, SelectAssembly = 2, SelectTerminal = 3 };

    // Builds the wizard once per dialog from the Screens table. Each screen is added with AddWiz,
    // then the first spots entries of its spot[] become hot spots on it.
    explicit GatewayDialog(WCTCP000Dv* gateway) : Dlg("IDD_DIALOG2"), gateway_(gateway)
    {
        // Six screens at (206, 190); each spot is 10 x 10 around its point.
        struct Spot {
            uint16_t x, y;
            int16_t id, next;
            bool flag;
            uint32_t value;
        };
        struct Screen {
            const char* bitmap;
            bool flag;
            int16_t next;
            uint32_t value;
            int spots;
            Spot spot[4];
        };
        static const Screen Screens[] = {
            {"IDB_SELPAL0", true, 1, 0, 1, {{139, 157, 0, 1, true, 0}}},
            {"IDB_SELPAL1", true, 2, 2, 3, {{139, 157, 0, 2, true, 0}, {59, 157, 1, 0, true, 0}, {30, 112, 2, 8, true, 8}}},
            {"IDB_SELPAL2", false, 3, 3, 2, {{139, 157, 0, 3, true, 3}, {59, 157, 1, 1, true, 4}}},
            {"IDB_SELPAL3", true, 0, 0, 4,
             {{139, 157, 0, 0, false, 0}, {59, 157, 1, 2, true, 0}, {40, 50, 2, 4, true, 4}, {40, 75, 3, 5, false, 0}}},
            {"IDB_SELPAL1B", true, 0, 0, 1, {{22, 85, 0, 6, true, 6}}},
            {"IDB_SELAD1", true, 0, 0, 1, {{40, 50, 0, 7, true, 7}}},
        };
        // id counts screens in table order. It is both the id given to AddWiz and the index into
        // wiz_.screens used for that screen's hot spots.
        int16_t id = 0;
        for (const Screen& screen : Screens) {
            wiz_.AddWiz(screen.bitmap, 206, 190, 253, 181, id, screen.flag, screen.next, screen.value);
            for (int i = 0; i < screen.spots; ++i) {
                const Spot& p = screen.spot[i];
                wiz_.screens[id]->AddHotSpot(p.x, p.y, 10, 10, p.id, p.next, p.flag, p.value);
            }
            ++id;
        }
    }
    // Frees the tag bitmaps that InitDlg loaded. Entries that never loaded stay null and are
    // skipped.
    ~GatewayDialog() override
    {
        for (HBITMAP b : tags_)
            if (b) DeleteObject(b);
    }

    // Loads the background from hHalvikInst and the tags from hHalvikRes, leaving a null handle
    // when a module handle is missing. It then clears the selection and sets the wizard to screen
    // 0 with screen 0's flag.
    void InitDlg(HWND window) override
    {
        background_.reset(hHalvikInst ? LoadBitmapA(hHalvikInst, "IDB_ETHBK1") : nullptr);
        static const char* const TagNames[TagCount] = {"IDB_GAUGE1", "IDB_LIGHT", "IDB_SWITCH1", "IDB_NOC"};
        for (int i = 0; i < TagCount; ++i) tags_[i] = hHalvikRes ? LoadBitmapA(hHalvikRes, TagNames[i]) : nullptr;
        gateway_->SetTAList(1);
        assembly_ = nullptr;
        terminal_ = nullptr;
        binding_ = nullptr;
        wiz_.current = 0;
        wiz_.flag = wiz_.screens[0] && wiz_.screens[0]->flag;
    }

    // The inner block ends the paint and releases the memory DC and its selected bitmap before the
    // list, the selected assembly's tags and the current wizard screen are drawn.
    void OnPaint(HWND window) override
    {
        {
            win::PaintDC paint(window);
            if (background_) {
                win::MemoryDC memory(paint);
                win::Select picture(memory, background_);
                BitBlt(paint, 204, 99, 240, 81, memory, 0, 0, SRCCOPY);
            }
        }
        gateway_->DrawTermAsmList(window);
        if (assembly_) assembly_->DisplayTags(window, tags_, TagCount);
        wiz_.DisplayWiz(window, wiz_.current);
    }

    bool OnLButton(HWND window, LPARAM position) override
    {
        // The coordinates are read as signed shorts, so a position left of or above the client
        // area comes out negative.
        int x = short(LOWORD(position)), y = short(HIWORD(position));
        bool follow = wiz_.flag;   // the flag of the screen on show
        int16_t next = 0;
        uint32_t value = 0;
        // next and value start at 0, and CheckWiz fills them from the spot under the click.
        wiz_.CheckWiz(uint16_t(x), uint16_t(y), &next, &value);
        // The next screen is shown only when the screen that was on show before the click has its
        // flag set.
        if (follow) wiz_.DisplayWiz(window, next);
        // Value 2 picks an assembly from the list and moves to screen 2 with that assembly's tags.
        // Value 3 picks a terminal of the selected assembly and does nothing until an assembly is
        // selected.
        if (value == SelectAssembly) {
            CDvTermAsm* hit = nullptr;
            if (gateway_->CheckTAList(window, x, y, hit)) {
                assembly_ = hit;
                wiz_.DisplayWiz(window, 2);
                assembly_->DisplayTags(window, tags_, TagCount);
            }
        } else if (value == SelectTerminal && assembly_) {
            CDvTermination* terminal = nullptr;
            CDvTermAct* binding = nullptr;
            if (assembly_->CheckTrmList(window, x, y, terminal, binding)) {
                terminal_ = terminal;
                binding_ = binding;
                // The screen for the terminal's kind of I/O.
                static const int16_t ScreenOfType[] = {5, 3, 4, 3};
                // IOType 0 shows screen 5, types 1 and 3 show screen 3, and type 2 shows screen 4.
                // A type of 4 or more leaves the screen unchanged.
                if (terminal->IOType < 4) wiz_.DisplayWiz(window, ScreenOfType[terminal->IOType]);
            }
        }
        return true;
    }

    // Handles the three buttons. Any other command is ignored, and every command is reported as
    // handled. The unit that AddBridge returns is not kept here.
    bool DoControls(HWND window, WPARAM command) override
    {
        switch (LOWORD(command)) {
        case AddBridgeId:
            AddBridge(gateway_, window);
            break;
        case ViewActions:
            gateway_->BuildCDvActList(window, ActionList);
            break;
        case SetupComms:
            // The connect dialog is owned by this dialog but connects for the main window.
            ShowConnectDialog(gateway_, window, hWndMain);
            break;
        default:
            break;
        }
        return true;
    }

private:
    WCTCP000Dv* gateway_;
    win::Bitmap background_;
    HBITMAP tags_[TagCount] = {};
    CDvTermAsm* assembly_ = nullptr;
    CDvTermination* terminal_ = nullptr;
    CDvTermAct* binding_ = nullptr;
    WizMaster wiz_;
};

}  // namespace

// A null gateway returns false without showing a dialog. Otherwise the result is ShowDialog's
// return compared with 1.
bool ShowConnectDialog(WCTCP000Dv* gateway, HWND owner, HWND target)
{
    if (!gateway) return false;
    GatewayConnectDialog dialog(gateway, target);
    return dialog.ShowDialog(hHalvikInst, owner) == 1;
}

void ShowGatewayDialog(WCTCP000Dv* gateway, HWND owner)
{
    if (!gateway) return;
    GatewayDialog dialog(gateway);
    dialog.ShowDialog(hHalvikInst, owner);
}

// Returns OkPressed rather than the dialog's return, so the result is true only when a set value
// was stored.
bool ShowAdjustSV(WCTCP000Dv* gateway, QVX2RemDv* unit, HWND owner)
{
    if (!gateway || !unit) return false;
    AdjustSVDialog dialog(gateway, owner, unit);
    dialog.ShowDialog(hHalvikInst, owner);
    return dialog.OkPressed == 1;
}

bool ShowAssignStation(QVX2RemDv* unit, HWND owner)
{
    if (!unit) return false;
    AssignStationDialog dialog(unit);
    return dialog.ShowDialog(hHalvikInst, owner) == 1;
}

QVX2RemDv* AddBridge(WCTCP000Dv* gateway, HWND window)
{
    if (!gateway) return nullptr;
    // The unit lives on the canvas, not on the dialog that made it.
    HWND canvas = hWndMain ? hWndMain : window;
    // The unit is made with new and handed to AddToarray. It is not deleted here, and the pointer
    // goes back to the caller.
    auto* unit = new QVX2RemDv(canvas, 100, 100, 130, 100, "P1", 1);
    AddToarray(unit);
    // The unit is already in the canvas list before it connects to the gateway's port "P1" and
    // gets its callout menu.
    unit->RemoteConnect(canvas, gateway, "P1");
    unit->AddCalloutMenu();
    return unit;
}
