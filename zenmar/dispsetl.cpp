/*
 * The display range dialog. A decoded read goes straight into the group's Live.Range and fills the
 * unit buttons, the input type list and the low, high and decimal texts. OK builds an edited copy
 * of Live.Range from the controls, checks it and keeps it in edited_. SendWrite copies edited_
 * into Live.Range before the group writes it.
 */
#include "dispsetl.h"

#include <cstring>

#include "zenmar_entry.h"
#include "zenmar_plugin.h"
#include "zenmar_res.h"
#include "zenmardv.h"

namespace {

// Zero-fills the field and copies at most N - 1 bytes, so the field stays nul-terminated. For
// example, with N = 6, "12345678" becomes "12345".
template <size_t N>
void CopyField(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

}  // namespace

CDispsetl::CDispsetl(ZenmarDv* device, HWND host) : ZenmarDeviceDialog(IDD_ZENMAR_DISPLAY, device, host) {}

bool CDispsetl::TakeReply(const uint8_t* reply, int length)
{
    // Decoded into the group: what the controller holds is in force.
    if (!DecodeRange(Live(), reply, length)) return false;
    const RangeSettings& r = Live().Range;
    // A unit code other than 0 or 1 checks neither button.
    if (r.UnitCode == 0) SetCheck(CelsiusId, true);
    if (r.UnitCode == 1) SetCheck(FahrenheitId, true);
    HWND list = Item(TypeListId);
    int selected = 0;
    for (const InputType& t : InputTypes) {
        // The list is filled again on each decoded reply; a string that cannot be added is
        // skipped.
        LRESULT line = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.Name));
        if (line < 0) continue;
        SendMessageA(list, CB_SETITEMDATA, line, t.Code);
        // The selection follows the matching code; with no match, the first line stays selected.
        if (t.Code == r.InputTypeCode) selected = int(line);
    }
    SendMessageA(list, CB_SETCURSEL, selected, 0);
    // strnlen keeps the read inside each field even if the field has no terminator.
    SetText(LowId, std::string(r.LowText, strnlen(r.LowText, sizeof r.LowText)));
    SetText(HighId, std::string(r.HighText, strnlen(r.HighText, sizeof r.HighText)));
    SetText(DecimalId, std::string(r.DecimalText, strnlen(r.DecimalText, sizeof r.DecimalText)));
    return true;
}

int CDispsetl::SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel)
{
    return group.ReadRange(window, d, channel);
}

bool CDispsetl::CheckWrite(std::string& error)
{
    RangeSettings edited = Live().Range;
    LRESULT line = SendDlgItemMessageA(hwnd(), TypeListId, CB_GETCURSEL, 0, 0);
    // With no selection, the input type code becomes 0.
    edited.InputTypeCode = line >= 0 ? uint16_t(SendDlgItemMessageA(hwnd(), TypeListId, CB_GETITEMDATA, line, 0)) : 0;
    // With neither button checked, the unit read from the controller is kept.
    if (Checked(CelsiusId)) edited.UnitCode = 0;
    else if (Checked(FahrenheitId)) edited.UnitCode = 1;
    CopyField(edited.LowText, Text(LowId, 5));
    CopyField(edited.HighText, Text(HighId, 5));
    CopyField(edited.DecimalText, Text(DecimalId, 3));
    if (!CheckRangeEntry(edited, error)) return false;
    // edited_ is replaced only when the check passes.
    edited_ = edited;
    return true;
}

int CDispsetl::SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel)
{
    group.Live.Range = edited_;   // the write puts it in force first
    return group.WriteRange(host, d, channel);
}
