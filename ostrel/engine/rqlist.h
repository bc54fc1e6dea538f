// The request list dialog ("View Global Action List"): one line per request
// of the request list with its position, its action's type and name and a
// mark for active requests. Choosing a line highlights the request's device
// on the canvas; "Delete Action" removes the request and "Toggle Status"
// switches it between active and inactive, both while polling may run.
#pragma once

#include "dlg.h"

class CDvAct;

class OSTREL_API DRQList : public Dlg {
public:
    enum { ListId = 1006, DeleteId = 1019, ToggleId = 1020 };

    HWND CanvasWindow = nullptr;     // where the device is highlighted
    CDvAct* SelectedAction = nullptr;
    int32_t SelectedIndex = -1;      // list line = position in the request list

    DRQList(const char* templateName, HWND canvas);
    DRQList(const DRQList&) = default;
    DRQList& operator=(const DRQList&) = default;
    ~DRQList() override = default;

    void InitDlg(HWND window) override;
    bool DoControls(HWND window, WPARAM command) override;
    void OnPaint(HWND window) override;

private:
    void FillList(HWND window);
    void OnSelect(HWND window);
    void DeleteSelected(HWND window);
    void ToggleSelected(HWND window);
    void ForgetSelection(HWND window);
};

// Shows the request list dialog over `window` (for an editing host).
OSTREL_API void OnActionList(HWND window);
