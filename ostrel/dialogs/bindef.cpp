/*
 * Fills the three dialogs' controls from their member values in InitDlg and reads the controls
 * back into those members in DoOk, which sets Result to 1. WBindef takes its names, decimal places
 * and capture set from the display when it is built. It opens WBindef1 on Advanced and keeps that
 * page's three numbers only when it returns 1. A capture tool picked through the capture-set
 * dialog is kept in ChosenCapture and ChosenSet.
 */
#include "bindef.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apptool.h"
#include "boundnames.h"
#include "caplist.h"
#include "cdvbdata.h"
#include "globals.h"
#include "registry.h"
#include "wiobindisp.h"
#include "win/scoped.h"

namespace {

// maxChars is capped at 63 so the text and its terminator fit the buffer; a cap of 19 reads at
// most 19 characters.
std::string ItemText(HWND window, int id, int maxChars)
{
    char text[64] = {};
    if (maxChars > int(sizeof text) - 1) maxChars = sizeof text - 1;
    GetDlgItemTextA(window, id, text, maxChars + 1);
    return text;
}

// Text that is not a number reads as 0.
int ItemInt(HWND window, int id, int maxChars) { return std::atoi(ItemText(window, id, maxChars).c_str()); }

void SetItemInt(HWND window, int id, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(window, id, text);
}

void SetItemFloat(HWND window, int id, float value)
{
    char text[64];
    // %f writes six decimals, so 2.5 shows as "2.500000".
    std::snprintf(text, sizeof text, "%f", value);
    SetDlgItemTextA(window, id, text);
}

// Validates the paint region without drawing anything.
void PaintNothing(HWND window) { win::PaintDC paint(window); }

}  // namespace

// ---- WBindef -------------------------------------------------------------------

WBindef::WBindef(const char* templateName, int displayType, WIOBinDisp* display, HWND)
    : Dlg(templateName), Display(display), DisplayType(displayType)
{
    // Without a display every member keeps its default, so SetNumber stays -1 and the names stay
    // empty.
    if (!display) return;
    Device = display->CDvTOwner;
    if (Device) {
        BoundNames names = BoundNamesOf(display);
        CopyText(ActionName, names.action.c_str());
        CopyText(TerminalName, names.terminal.c_str());
        DecimalPlaces = display->DecimalPlaces;
    }
    if (APToolMultiCap* tool = static_cast<APToolMultiCap*>(display->CaptureTool)) {
        CopyText(CaptureName, std::string(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName)).c_str());
        SetNumber = tool->GetSetNumber(display);
    }
}

void WBindef::InitDlg(HWND window)
{
    SetDlgItemTextA(window, ActionId, ActionName);
    SetDlgItemTextA(window, TerminalId, TerminalName);
    if (Display) {
        // One byte longer than Label, so the text ends even when Label fills its whole array.
        char label[sizeof Display->Label + 1] = {};
        std::memcpy(label, Display->Label, sizeof Display->Label);
        SetDlgItemTextA(window, LabelId, label);
    }
    SetItemFloat(window, InputLowId, InputLow);
    SetItemFloat(window, InputHighId, InputHigh);
    HWND types = GetDlgItem(window, TypeId);
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (const auto& name : DataTypeNames) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // An index outside DataTypeNames leaves the combo text empty.
    if (DisplayType >= 0 && DisplayType < DataTypeCount) SetWindowTextA(types, DataTypeNames[DisplayType]);
    ShowCapture(window);
    EnableWindow(GetDlgItem(window, SelectCaptureId), CheckCaptureDevices());
}

// SetNumber is kept 0-based and shown 1-based: 0 shows "1", and -1 shows an empty field.
void WBindef::ShowCapture(HWND window) const
{
    SetDlgItemTextA(window, CaptureNameId, CaptureName);
    if (SetNumber < 0)
        SetDlgItemTextA(window, SetId, "");
    else
        SetItemInt(window, SetId, SetNumber + 1);
}

bool WBindef::DoControls(HWND window, WPARAM command)
{
    switch (LOWORD(command)) {
    case SelectCaptureId: {
        short set = 0;
        APToolMultiCap* tool = nullptr;
        if (GetCapDeviceSelection(window, const_cast<char*>("Capture Setup"), &set, &tool)) {
            ChosenCapture = tool;
            ChosenSet = set;
            CopyText(CaptureName, std::string(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName)).c_str());
            // The dialog's set counts from 1, so set 3 is stored as SetNumber 2 and shows as "3";
            // ChosenSet keeps the 1-based value.
            SetNumber = static_cast<int16_t>(set - 1);
            ShowCapture(window);
        }
        break;
    }
    case AdvancedId: {
        // The page starts from this dialog's numbers, and a display's raw range then replaces
        // BinaryLow and BinaryHigh.
        WBindef1 advanced("IDD_WBINDEF1", window, *this);
        if (Display) {
            advanced.BinaryLow = Display->RawLow;
            advanced.BinaryHigh = Display->RawHigh;
        }
        // Only a result of 1 copies the three numbers back; any other result leaves this dialog's
        // values as they were.
        if (advanced.ShowDialog(hLibMain, window) == 1) {
            BinaryLow = advanced.BinaryLow;
            BinaryHigh = advanced.BinaryHigh;
            DecimalPlaces = advanced.DecimalPlaces;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool WBindef::DoOk(HWND window)
{
    Result = 1;
    // Compares the text exactly with each DataTypeNames entry; text that matches none keeps the
    // previous DisplayType.
    std::string type = ItemText(window, TypeId, 19);
    for (int i = 0; i < DataTypeCount; ++i)
        if (type == DataTypeNames[i]) DisplayType = i;
    // Each bound is read as at most 9 characters, and text that is not a number becomes 0.
    InputLow = static_cast<float>(std::atof(ItemText(window, InputLowId, 9).c_str()));
    InputHigh = static_cast<float>(std::atof(ItemText(window, InputHighId, 9).c_str()));
    return true;
}

void WBindef::OnPaint(HWND window) { PaintNothing(window); }

// ---- WBindef1 ------------------------------------------------------------------

WBindef1::WBindef1(const char* templateName, HWND, const WBindef& owner)
    : Dlg1(templateName), BinaryLow(owner.BinaryLow), BinaryHigh(owner.BinaryHigh),
      DecimalPlaces(owner.DecimalPlaces)
{
}

void WBindef1::InitDlg(HWND window)
{
    SetItemInt(window, BinaryLowId, BinaryLow);
    SetItemInt(window, BinaryHighId, BinaryHigh);
    SetItemInt(window, DecimalsId, DecimalPlaces);
}

bool WBindef1::DoControls(HWND, WPARAM) { return true; }

bool WBindef1::DoOk(HWND window)
{
    Result = 1;
    // Each field is read as at most 5 characters, so "123456" becomes 12345.
    BinaryLow = ItemInt(window, BinaryLowId, 5);
    BinaryHigh = ItemInt(window, BinaryHighId, 5);
    DecimalPlaces = ItemInt(window, DecimalsId, 5);
    return true;
}

void WBindef1::OnPaint(HWND window) { PaintNothing(window); }

// ---- WBitdef -------------------------------------------------------------------

WBitdef::WBitdef(const char* templateName) : Dlg(templateName) {}

void WBitdef::InitDlg(HWND window)
{
    SetItemInt(window, InputLocationId, InputLocation);
    SetItemInt(window, MessagePositionId, MessagePosition);
    SetItemInt(window, DeviceId, DeviceNumber);
    SetItemInt(window, MessageId, MessageNumber);
    SetItemInt(window, SubNodeId, SubNode);
}

bool WBitdef::DoOk(HWND window)
{
    Result = 1;
    // As in WBindef1, at most 5 characters of each field are read.
    InputLocation = ItemInt(window, InputLocationId, 5);
    MessagePosition = ItemInt(window, MessagePositionId, 5);
    DeviceNumber = ItemInt(window, DeviceId, 5);
    MessageNumber = ItemInt(window, MessageId, 5);
    SubNode = ItemInt(window, SubNodeId, 5);
    return true;
}
