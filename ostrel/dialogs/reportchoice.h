// Where an LED's event is reported, as chosen in the LED set-up dialogs: an
// event tool with one of its event classes, or a capture tool that logs it.
// The three buttons and three name fields are the same in both dialogs.
#pragma once

#include <windows.h>
#include <cstdint>

class APPTool;
class APToolEvDev;

class ReportChoice {
public:
    enum {
        SelectRecorderId = 1002, CaptureId = 1030, ActionGeneratorId = 1032,
        ControllerNameId = 1020, ClassNameId = 1011, CaptureNameId = 1029,
    };

    // A choice made in this dialog (answered by an event tool, or a capture
    // tool picked from the list); until then the dialog changes no tool.
    bool eventChosen = false;
    APToolEvDev* eventTool = nullptr;   // null: the event tool was cleared
    int32_t classKey = -1;
    APPTool* captureTool = nullptr;

    // The three buttons enabled only when a tool of their kind exists.
    static void EnableButtons(HWND dialog);
    // One of the three buttons: asks for a choice and shows it. True when a
    // choice was made (the dialog then enables OK).
    bool Command(HWND dialog, int id);
    // Shows where a condition reports: `tool` may be null, a capture tool or
    // an event tool (whose class name it gives for `key`).
    static void Show(HWND dialog, APPTool* tool, int32_t key);

private:
    bool SelectRecorder(HWND dialog);
    bool SelectCapture(HWND dialog);
};
