/*
 * Sets up an LED with event conditions. The constructor copies the caller's colours into
 * ColorSwatches and the four conditions into conditions_, and every button works on those copies.
 * The condition combo picks which condition the report section shows and which one WriteBack
 * changes, while ReportChoice keeps the tool chosen with the report buttons. OK calls WriteBack,
 * which puts the choice into the shown condition and copies the conditions and colours to the
 * caller.
 */
#include "ledset1.h"

#include <cstring>

#include "apptool.h"
#include "boundnames.h"
#include "evtdesc.h"

CLedset1::CLedset1(const char*, CDvIODevice* led, HWND, uint32_t& onColor, uint32_t& offColor,
                   LEDEvTypeList* list)
    : Dialog(Template), led_(led), onColor_(onColor), offColor_(offColor), list_(list),
      colors_({TrueColorId, TrueSwatchId, FalseColorId, FalseSwatchId}, onColor, offColor)
{
    // With no list the conditions stay zeroed.
    if (list_) std::memcpy(conditions_, list_->Cond, sizeof conditions_);
}

bool CLedset1::OnInit()
{
    BoundNames names = BoundNamesOf(led_);
    SetText(ActionId, names.action);
    SetText(TerminalId, names.terminal);
    FillConditions();
    ShowCondition();
    ReportChoice::EnableButtons(hwnd());
    Enable(IDOK, false);   // until something is chosen
    return true;
}

void CLedset1::FillConditions() const
{
    HWND list = Item(ConditionId);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < LEDEvTypeList::Conditions; ++i) {
        // One byte more than the field keeps the name terminated even when it fills the field.
        char name[sizeof conditions_[i].Name + 1] = {};
        std::memcpy(name, conditions_[i].Name, sizeof conditions_[i].Name);
        LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(list, CB_SETITEMDATA, at, i);
    }
    // Restores the shown condition after a refill, such as after renaming.
    SendMessageA(list, CB_SETCURSEL, condition_, 0);
}

void CLedset1::ShowCondition() const
{
    const LEDCondition& c = conditions_[condition_];
    ReportChoice::Show(hwnd(), c.Tool, c.EventKey);
}

bool CLedset1::OnCommand(int id, int code, HWND control)
{
    if (colors_.IsButton(id)) {
        if (colors_.Pick(hwnd(), id)) Enable(IDOK, true);
        return true;
    }
    switch (id) {
    case ConditionId:
        if (code == CBN_SELCHANGE) {
            // The item data gives the condition index; a tool chosen before switching is kept and
            // goes to the condition shown at OK.
            LRESULT at = SendMessageA(control, CB_GETCURSEL, 0, 0);
            LRESULT condition = at < 0 ? -1 : SendMessageA(control, CB_GETITEMDATA, at, 0);
            if (condition >= 0 && condition < LEDEvTypeList::Conditions) {
                condition_ = int(condition);
                ShowCondition();
                InvalidateRect(hwnd(), nullptr, TRUE);
            }
        }
        return true;
    case ReportChoice::SelectRecorderId:
    case ReportChoice::CaptureId:
    case ReportChoice::ActionGeneratorId:
        if (choice_.Command(hwnd(), id)) Enable(IDOK, true);
        return true;
    case DescriptionsId:
        // Renames the working copy; the LED's list changes only with OK here,
        // so a rename alone must make OK available.
        if (CEvtdesc(conditions_).DoModal(GetActiveWindow()) == IDOK) Enable(IDOK, true);
        FillConditions();
        return true;
    case IDOK:
        WriteBack();
        break;
    default:
        break;
    }
    return Dialog::OnCommand(id, code, control);
}

void CLedset1::WriteBack()
{
    // Only the condition shown at OK takes the choice; a capture tool wins
    // over an event tool. Without a choice in this dialog it keeps its tool.
    LEDCondition& c = conditions_[condition_];
    if (choice_.eventChosen) {
        c.Tool = choice_.eventTool;
        // A cleared event tool keeps no class key.
        c.EventKey = choice_.eventTool ? choice_.classKey : -1;
    }
    if (choice_.captureTool) {
        c.Tool = choice_.captureTool;
        c.EventKey = 0;
    }
    // With no tool at all, for example when the event tool was cleared and no capture tool was
    // picked, the key, type and id all become -1.
    if (!c.Tool) c.EventKey = c.ToolType = c.ToolId = -1;
    // All four conditions go back, including names changed through the descriptions dialog.
    if (list_) std::memcpy(list_->Cond, conditions_, sizeof conditions_);
    onColor_ = colors_.on();
    offColor_ = colors_.off();
}

HBRUSH CLedset1::OnCtlColor(UINT message, HDC, HWND control)
{
    return colors_.Brush(message, control);
}
