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

namespace {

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
    long value = std::strtol(text.c_str(), &end, 10);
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
    enum { Address1 = 1001, Address4 = 1004, PortId = 1005, DebugId = 1006, IntervalId = 1008 };

    GatewayConnectDialog(WCTCP000Dv* gateway, HWND target) : Dlg1("IDD_DIALOG3"), gateway_(gateway), target_(target) {}

    void InitDlg(HWND window) override
    {
        for (int i = 0; i < 4; ++i) SetNumber(window, Address1 + i, gateway_->m_IPAddress[i]);
        SetNumber(window, PortId, gateway_->m_Port);
        SetNumber(window, DebugId, GatewayDebugLevel);
        SetNumber(window, IntervalId, gateway_->Ev_Timer / 1000);
    }

    bool DoOk(HWND window) override
    {
        for (int i = 0; i < 4; ++i) gateway_->m_IPAddress[i] = uint8_t(FieldNumber(window, Address1 + i, 3));
        gateway_->m_Port = uint16_t(FieldNumber(window, PortId, 5));
        GatewayDebugLevel = uint8_t(FieldNumber(window, DebugId, 4));
        long seconds = FieldNumber(window, IntervalId, 7);
        if (seconds < 0) seconds = 0;
        EvTimer = int(seconds * 1000);
        gateway_->Ev_Timer = EvTimer;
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
    uint8_t OkPressed = 0;

    AdjustSVDialog(WCTCP000Dv* gateway, HWND host, QVX2RemDv* unit) : Dlg("PYXSV"), gateway_(gateway), host_(host), unit_(unit) {}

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

    bool DoOk(HWND window) override
    {
        gw::PYX4* model = unit_->Model();
        if (!model) return true;
        gw::PYX4 probe = *model;
        CopyText(probe.SetValueText, FieldText(window, SetpointId, 5).c_str());
        uint8_t data[gw::SetValueBytes];
        if (!probe.SetValueData(data)) {
            char text[96];
            std::snprintf(text, sizeof text, "Enter a set value from %g to %g", double(model->Low), double(model->High));
            ShowMessageBox(window, text, "Adjust SV", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        std::memcpy(model->SetValueText, probe.SetValueText, sizeof model->SetValueText);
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
    enum { AddBridgeId = 1000, ViewActions = 1003, ActionList = 1005, SetupComms = 1011 };
    enum { TagCount = 4 };

    explicit GatewayDialog(WCTCP000Dv* gateway) : Dlg("IDD_DIALOG2"), gateway_(gateway) {}
    ~GatewayDialog() override
    {
        for (HBITMAP b : tags_)
            if (b) DeleteObject(b);
    }

    void InitDlg(HWND window) override
    {
        background_.reset(hHalvikInst ? LoadBitmapA(hHalvikInst, "IDB_ETHBK1") : nullptr);
        static const char* const TagNames[TagCount] = {"IDB_GAUGE1", "IDB_LIGHT", "IDB_SWITCH1", "IDB_NOC"};
        for (int i = 0; i < TagCount; ++i) tags_[i] = hHalvikRes ? LoadBitmapA(hHalvikRes, TagNames[i]) : nullptr;
        gateway_->SetTAList(1);
        assembly_ = nullptr;
        terminal_ = nullptr;
    }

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
    }

    bool OnLButton(HWND window, LPARAM position) override
    {
        int x = short(LOWORD(position)), y = short(HIWORD(position));
        CDvTermAsm* hit = nullptr;
        if (gateway_->CheckTAList(window, x, y, hit)) {
            assembly_ = hit;
            assembly_->DisplayTags(window, tags_, TagCount);
            return true;
        }
        CDvTermination* terminal = nullptr;
        CDvTermAct* binding = nullptr;
        if (assembly_ && assembly_->CheckTrmList(window, x, y, terminal, binding)) terminal_ = terminal;
        return true;
    }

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
};

}  // namespace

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
    auto* unit = new QVX2RemDv(canvas, 100, 100, 130, 100, "P1", 1);
    AddToarray(unit);
    unit->RemoteConnect(canvas, gateway, "P1");
    unit->AddCalloutMenu();
    return unit;
}
