/*
 * Shows a device's data map as a modal, resizable list of tab-separated lines, rebuilt on Refresh
 * and on each tick of the 5 second timer that Refresh starts. ItemLine builds one line from the
 * item's terminal action (action, terminal, object label) and from a value decoded out of the
 * map's buffer by data type. FillList stores the terminal action as each line's item data, and
 * OnSelect uses it to select the bound object.
 */
#include "dmap.h"

#include <cstdio>
#include <cstring>

#include "cdvact.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "undo.h"

namespace {

// Text of a fixed char field that may lack its terminator.
std::string Field(const char* text, size_t size)
{
    // strnlen stops at `size`, so a field filled to its end without a zero still gives a bounded
    // string.
    return text ? std::string(text, strnlen(text, size)) : std::string();
}

}  // namespace

CDmap::CDmap(CDvDevice* device) : Dialog(Template), device_(device) {}

std::string CDmap::ItemLine(CDvDevice* device, int index)
{
    CDvDMap* map = device ? device->DataMap : nullptr;
    if (!map || index < 0 || index >= map->ItemCount || index >= CDvDMap::MaxItems) return "";
    const CDvDMapItem& item = map->Items[index];
    CDvTermAct* termAct = item.TermAct;
    if (!termAct) return "";

    std::string action = termAct->CDvOwn ? Field(termAct->CDvOwn->ActName, sizeof termAct->CDvOwn->ActName) : "";
    std::string terminal = termAct->CDvTrm ? Field(termAct->CDvTrm->Caption, sizeof termAct->CDvTrm->Caption) : "";
    std::string label = termAct->CDvIOD ? Field(termAct->CDvIOD->Label, 30 < sizeof termAct->CDvIOD->Label ? 30 : sizeof termAct->CDvIOD->Label) : "";
    // A zero length is read as one byte, so a bit item still has a byte to test.
    const uint8_t* bytes = map->At(item.Offset, item.Length ? item.Length : 1);

    char line[LineSize];
    switch (item.DataType) {
    case 0: {   // Bit
        const char* value = bytes && bytes[0] ? "1" : "0";
        std::snprintf(line, sizeof line, "%s\t%s\t%s\t\tBit\t%s", action.c_str(), terminal.c_str(), value, label.c_str());
        break;
    }
    case 2:     // Word
    case 3: {   // Int, shown as a word
        const uint8_t* word = map->At(item.Offset, 2);
        int16_t value = 0;
        if (word) {
            bool asStored = device->GetEndian() == 1;
            // Endian 1 takes the first byte as the low byte: bytes 12 34 give 0x3412 (13330), and
            // any other setting gives 0x1234 (4660).
            value = int16_t(asStored ? word[0] | word[1] << 8 : word[0] << 8 | word[1]);
        }
        std::snprintf(line, sizeof line, "%s\t%s\t%d\t%04X\tWord\t%s", action.c_str(), terminal.c_str(), value,
                      unsigned(int(value)), label.c_str());
        break;
    }
    case 7: {   // String: its bytes up to the first zero, at most 79
        char text[80] = {};
        // The zeroed buffer keeps its last byte zero, so the text ends after 79 characters or at
        // the first zero byte.
        size_t length = item.Length < 79 ? item.Length : 79;
        if (const uint8_t* s = map->At(item.Offset, int(length))) std::memcpy(text, s, length);
        std::snprintf(line, sizeof line, "%s\t%s\t%s\t\tString\t%s", action.c_str(), terminal.c_str(), text, label.c_str());
        break;
    }
    case 14: {  // HS Count,Float: three bytes as the upper three of a float
        uint8_t raw[4] = {};
        size_t length = item.Length < 3 ? item.Length : 3;
        if (const uint8_t* s = map->At(item.Offset, int(length))) std::memcpy(raw, s, length);
        // The float's low byte stays zero: bytes 00 80 3F give 0x3F800000, shown as 1.000 with hex
        // 00803F.
        uint32_t word = uint32_t(raw[0]) << 8 | uint32_t(raw[1]) << 16 | uint32_t(raw[2]) << 24;
        float value;
        std::memcpy(&value, &word, sizeof value);
        char hex[12];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", raw[0], raw[1], raw[2]);
        std::snprintf(line, sizeof line, "%s\t%s\t%2.3f\t%s\tHS Count Float\t%s", action.c_str(), terminal.c_str(),
                      double(value), hex, label.c_str());
        break;
    }
    default:
        // FillList leaves out items of any other data type.
        return "";
    }
    return line;
}

bool CDmap::OnInit()
{
    SetupResizing({{ListId, dlg::Resizer::SizeX | dlg::Resizer::SizeY},
                   {RefreshId, dlg::Resizer::MoveY},
                   {IDCANCEL, dlg::Resizer::MoveY}});
    FillList();
    return true;
}

void CDmap::FillList()
{
    HWND list = Item(ListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    INT tabs[] = {64, 128, 192, 280};
    SendMessageA(list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tabs));
    CDvDMap* map = device_ ? device_->DataMap : nullptr;
    if (!map) return;
    int count = map->ItemCount < int(CDvDMap::MaxItems) ? map->ItemCount : int(CDvDMap::MaxItems);
    for (int i = 0; i < count; ++i) {
        std::string line = ItemLine(device_, i);
        if (line.empty()) continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        // Skipped items make list positions differ from map indexes, so each line carries its
        // terminal action pointer instead.
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(map->Items[i].TermAct));
    }
}

void CDmap::OnSelect()
{
    LRESULT at = SendDlgItemMessageA(hwnd(), ListId, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    HWND host = GetParent(hwnd());
    // Clears selections on the parent window first, so earlier selections do not stay alongside
    // the bound object.
    DeselectAll(host);
    auto* termAct = reinterpret_cast<CDvTermAct*>(SendDlgItemMessageA(hwnd(), ListId, LB_GETITEMDATA, at, 0));
    if (termAct && termAct->CDvIOD) {
        termAct->CDvIOD->Select();
        termAct->CDvIOD->HighLite(host, -1, -1, 0, 0);
    }
}

bool CDmap::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case RefreshId:
        FillList();
        // SetTimer with the same id replaces the running timer, so repeated clicks do not add
        // timers.
        SetTimer(hwnd(), RefreshTimer, RefreshMs, nullptr);
        return true;
    case ListId:
        if (code == LBN_SELCHANGE) OnSelect();
        return true;
    case IDOK:   // Enter: the view has no OK, Cancel is its only way out
    case IDCANCEL:
        // Stopping the timer first keeps ticks from refilling a closing dialog.
        KillTimer(hwnd(), RefreshTimer);
        End(IDCANCEL);
        return true;
    default:
        return Dialog::OnCommand(id, code, control);
    }
}

bool CDmap::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    if (message != WM_TIMER) return false;
    // RefreshTimer is the only timer this view sets, so every tick rereads the values.
    FillList();
    result = 0;
    return true;
}

void ShowDataMapView(CDvDevice* device, HWND parent)
{
    CDmap view(device);
    view.DoModal(parent);
}
