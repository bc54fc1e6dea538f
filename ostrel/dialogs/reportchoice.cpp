/*
 * Runs the report buttons of the LED set-up dialogs: SelectRecorder asks the event tools for a
 * class and SelectCapture opens the capture device list. Each stores its answer in the public
 * fields and writes names into the three name fields. Show displays a condition's current target
 * without changing those fields.
 */
#include "reportchoice.h"

#include <cstring>
#include <string>

#include "apptool.h"
#include "caplist.h"
#include "globals.h"
#include "registry.h"

namespace {

template <size_t N>
std::string FieldText(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

void ShowNames(HWND dialog, const char* controller, const char* eventClass)
{
    SetDlgItemTextA(dialog, ReportChoice::ControllerNameId, controller);
    SetDlgItemTextA(dialog, ReportChoice::ClassNameId, eventClass);
}

}  // namespace

void ReportChoice::EnableButtons(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, CaptureId), CheckCaptureDevices());
    EnableWindow(GetDlgItem(dialog, SelectRecorderId), CheckEventDevices());
    EnableWindow(GetDlgItem(dialog, ActionGeneratorId), CheckBMacroDevice());
}

bool ReportChoice::Command(HWND dialog, int id)
{
    if (id == SelectRecorderId) return SelectRecorder(dialog);
    if (id == CaptureId) return SelectCapture(dialog);
    // No tool of this system generates actions: nothing to choose.
    return false;
}

bool ReportChoice::SelectRecorder(HWND dialog)
{
    // Every event tool is asked in turn; the last one's answer counts.
    APTEv selection = {};
    selection.ClassKey = -1;
    APToolEvDev* asked = nullptr;
    bool answered = false;
    // Each event tool gets the same selection record, so a later tool sees what earlier ones
    // filled in; `asked` ends as the last event tool in the array.
    for (size_t i = 0; i < APToolArray.size(); ++i) {
        APPTool* tool = APToolArray[i];
        if (!tool || tool->ToolKind != EventToolKind) continue;
        asked = static_cast<APToolEvDev*>(tool);
        answered = asked->SelectEventInfo(dialog, &selection);
    }
    if (!answered) return false;
    eventChosen = true;
    // An answer left at class key -1 clears the event tool.
    if (selection.ClassKey == -1) {
        eventTool = nullptr;
        classKey = -1;
        ShowNames(dialog, "none", "none");
    } else {
        eventTool = asked;
        classKey = selection.ClassKey;
        ShowNames(dialog, FieldText(selection.ControllerName).c_str(), FieldText(selection.ClassName).c_str());
        // Clears only the capture name shown; captureTool itself keeps its value.
        SetDlgItemTextA(dialog, CaptureNameId, "none");
    }
    return true;
}

bool ReportChoice::SelectCapture(HWND dialog)
{
    APPTool* tool = nullptr;
    {
        // Opened with nothing preselected; a null result (none, Cancel or unknown text) leaves the
        // earlier choice as it was.
        CCaplist list(nullptr);
        list.DoModal(GetActiveWindow());
        tool = list.chosen();
    }
    if (!tool) return false;
    captureTool = tool;
    ShowNames(dialog, "none", "none");
    SetDlgItemTextA(dialog, CaptureNameId, FieldText(tool->ToolName).c_str());
    return true;
}

void ReportChoice::Show(HWND dialog, APPTool* tool, int32_t key)
{
    if (!tool) {
        ShowNames(dialog, "none", "none");
        SetDlgItemTextA(dialog, CaptureNameId, "none");
    } else if (tool->ToolKind == EventToolKind) {
        APTEv info = {};
        info.ClassKey = -1;
        // When the tool does not know the key, the class shows as none.
        bool known = static_cast<APToolEvDev*>(tool)->GetEventInfo(dialog, &info, key);
        ShowNames(dialog, FieldText(tool->ToolName).c_str(), known ? FieldText(info.ClassName).c_str() : "none");
    } else {
        ShowNames(dialog, "none", "none");
        SetDlgItemTextA(dialog, CaptureNameId, FieldText(tool->ToolName).c_str());
    }
}
