// The capture tool choices: "Capture Device List" (CCaplist, template 175)
// picks one capture tool or "none"; CCapset (template 169, caption given by
// the caller) picks a capture tool and the data set of it an object feeds.
#pragma once

#include <string>

#include "dlg/dialog.h"
#include "ostrel_api.h"

class APPTool;
class APToolMultiCap;

class OSTREL_API CCaplist : public dlg::Dialog {
public:
    enum { Template = 175, ListId = 1010 };

    // `preselect` may be null or a tool that is gone: "none" is selected then.
    explicit CCaplist(APPTool* preselect);

    // After the dialog: the tool chosen with OK; null for "none", Cancel or
    // text that names no entry.
    APPTool* chosen() const { return chosen_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    APPTool* preselect_;
    APPTool* chosen_ = nullptr;
};

class OSTREL_API CCapset : public dlg::Dialog {
public:
    enum { Template = 169, ListId = 1006, NameId = 1014, CountId = 1007, SetId = 1008 };

    CCapset(HWND window, const char* caption);

    // After OK: the chosen tool (null when none was selected) and the data set
    // number typed, 1 up to the tool's number of data sets.
    APToolMultiCap* tool() const { return tool_; }
    int set() const { return set_; }

    // The handlers of its messages: dialog initialisation, WM_PAINT, a
    // selection change of the list, OK and Cancel.
    bool OnInitDialog();
    bool OnPaint() override;
    void OnSelChanged();
    void OnIdok();
    void OnIdcancel();

protected:
    bool OnInit() override { return OnInitDialog(); }
    bool OnCommand(int id, int code, HWND control) override;

private:
    HWND window_;
    std::string caption_;
    APToolMultiCap* tool_ = nullptr;
    int set_ = 0;
};

// "Capture Device List" with nothing preselected, over the active window:
// the capture tool chosen with OK, or null.
OSTREL_API APPTool* GetCaptureDevice();

// CCapset over the active window. True only when it ends with OK and a tool:
// *set gets the data set number (1 up to the tool's count) and *tool the
// tool. Otherwise false, both left as they were.
OSTREL_API bool GetCapDeviceSelection(HWND window, char* caption, short* set, APToolMultiCap** tool);
