/*
 * The PID parameter dialog. A decoded read reply fills the seven edits, and OK parses the edits
 * back into Values for the group's PID write.
 */
#include "ctrldiag.h"

#include "zenmar_entry.h"
#include "zenmar_plugin.h"
#include "zenmar_res.h"
#include "zenmardv.h"

// The out-of-class definition gives the static constexpr array storage, so the EditIds[i] uses
// below have an object to refer to.
constexpr int CCtrldiag::EditIds[7];

CCtrldiag::CCtrldiag(ZenmarDv* device, HWND host) : ZenmarDeviceDialog(IDD_ZENMAR_PID, device, host) {}

bool CCtrldiag::TakeReply(const uint8_t* reply, int length)
{
    if (!DecodePid(Values, Live(), reply, length)) return false;
    // P, I and d always show one decimal; the others the controller's places.
    const float values[7] = {Values.P, Values.I, Values.D, Values.Hys, Values.Cool, Values.DeadBand, Values.ArW};
    for (int i = 0; i < 7; ++i) {
        FormatValue(values[i], i < 3 ? 1 : Live().DecimalPlaces, Texts[i]);
        SetText(EditIds[i], Texts[i]);
    }
    return true;
}

int CCtrldiag::SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel)
{
    return group.ReadPid(window, d, channel);
}

bool CCtrldiag::CheckWrite(std::string& error)
{
    std::string texts[7];
    PidEntry entry;
    for (int i = 0; i < 7; ++i) {
        texts[i] = Text(EditIds[i], 5);
        // The entry points into texts, which stays alive through PidEntryValues.
        entry.Texts[i] = texts[i].c_str();
    }
    return PidEntryValues(entry, Live(), Values, error);
}

int CCtrldiag::SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel)
{
    // Sends the Values that CheckWrite filled in.
    return group.WritePid(host, d, channel, Values);
}
