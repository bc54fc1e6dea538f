// WCap: a modal dialog that lets the operator pick one capture tool of the
// open profile and name the data set of that tool an object is to feed. Its
// creator names the template ("IDD_WCAP" is the library's), runs it with
// ShowDialog and reads the chosen tool and the data set afterwards.
#pragma once

#include "dlg.h"

class APPTool;

class OSTREL_API WCap : public Dlg1 {
public:
    enum { ToolListId = 1002, SetCountId = 1007, SetToUseId = 1008, ToolNameId = 1014 };

    int32_t SetToUse = 0;            // set by OK: 1 or more
    HWND Owner = nullptr;
    APPTool* ChosenTool = nullptr;   // the capture tool last chosen in the list

    WCap(const char* templateName, HWND owner);
    WCap(const WCap&) = default;
    WCap& operator=(const WCap&) = default;
    ~WCap() override = default;

    void InitDlg(HWND window) override;
    bool DoControls(HWND window, WPARAM command) override;
    bool DoOk(HWND window) override;
    void OnPaint(HWND window) override;

private:
    void FillToolList(HWND window);
};
