/*
 * OnInit shows the lamp's wiring, enables the report-choice buttons and disables OK. A recorder,
 * capture or action-generator command that ReportChoice accepts enables OK, and the opener reads
 * the result through choice().
 */
#include "bvled.h"

#include "boundnames.h"
#include "wbvled.h"

CBvled::CBvled(const char*, WBVLed001* lamp, HWND) : Dialog(Template), lamp_(lamp) {}

bool CBvled::OnInit()
{
    BoundNames names = BoundNamesOf(lamp_);
    SetText(ActionId, names.action);
    SetText(TerminalId, names.terminal);
    ReportChoice::EnableButtons(hwnd());
    Enable(IDOK, false);   // until something is chosen
    return true;
}

bool CBvled::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case ReportChoice::SelectRecorderId:
    case ReportChoice::CaptureId:
    case ReportChoice::ActionGeneratorId:
        if (choice_.Command(hwnd(), id)) Enable(IDOK, true);
        return true;
    case DescriptionsId:   // the lamp has no descriptions to change
        return true;
    default:
        return Dialog::OnCommand(id, code, control);
    }
}
