// Dlg and Dlg1: the two template dialog bases of the shared classes. A dialog
// class derives from one of them, is constructed with the name of its dialog
// template and is shown with ShowDialog, which returns 1 after OK and 0 after
// Cancel (the Cancel button, Escape or the close box).
//
// The two bases are alike but unrelated, each with its own pseudoThis and
// dialog procedure, so that a Dlg1 dialog can be opened from inside a Dlg
// dialog. Every command, OK and Cancel included, reaches DoControls first; OK
// then asks DoOk, which may refuse (false) to keep the dialog open.
// The object shown is bound to its dialog window (DWLP_USER), so a second
// dialog of the same base opened from inside the first leaves the first
// one's messages with the first object.
#pragma once

#include <windows.h>
#include <cstdint>

#include "ostrel_api.h"
#include "record.h"

class OSTREL_API Dlg {
public:
    enum { TemplateNameSize = 30 };

    int32_t Result = 0;                       // what ShowDialog returns
    char TemplateName[TemplateNameSize] = {}; // at most 29 characters
    RecordPad<2> pad38;

    // The object whose dialog is being shown (the last one shown).
    static Dlg* pseudoThis;

    explicit Dlg(const char* templateName);
    Dlg(const Dlg& other) = default;
    Dlg& operator=(const Dlg& other) = default;

    // Slot order is shared by every dialog class of the system: keep it.
    virtual void InitDlg(HWND window);
    virtual int ShowDialog(HINSTANCE module, HWND parent);
    // command: control id in the low 16 bits, notification code in the high 16.
    virtual bool DoControls(HWND window, WPARAM command);
    virtual bool DoOk(HWND window);
    // The base paints nothing and validates the dialog window.
    virtual void OnPaint(HWND window);
    // A notification's answer (custom draw stages and the like) is given with
    // SetNotifyResult; it is 0 unless the handler sets it.
    virtual bool OnNotify(HWND window, UINT message, WPARAM first, LPARAM second);
    // position: x in the low 16 bits, y in the high 16 (client coordinates).
    virtual bool OnLButton(HWND window, LPARAM position);
    virtual ~Dlg();

    static INT_PTR CALLBACK fnDlgProc(HWND window, UINT message, WPARAM first, LPARAM second);
    // Sets the value the current notification answers with (DWLP_MSGRESULT).
    static void SetNotifyResult(HWND window, LRESULT value);
};

class OSTREL_API Dlg1 {
public:
    enum { TemplateNameSize = 30 };

    int32_t Result = 0;
    char TemplateName[TemplateNameSize] = {};
    RecordPad<2> pad38;

    static Dlg1* pseudoThis;

    explicit Dlg1(const char* templateName);
    Dlg1(const Dlg1& other) = default;
    Dlg1& operator=(const Dlg1& other) = default;

    virtual void InitDlg(HWND window);
    virtual int ShowDialog(HINSTANCE module, HWND parent);
    virtual bool DoControls(HWND window, WPARAM command);
    virtual bool DoOk(HWND window);
    virtual void OnPaint(HWND window);
    virtual bool OnNotify(HWND window, UINT message, WPARAM first, LPARAM second);
    virtual bool OnLButton(HWND window, LPARAM position);
    virtual ~Dlg1();

    static INT_PTR CALLBACK fnDlgProc(HWND window, UINT message, WPARAM first, LPARAM second);
    static void SetNotifyResult(HWND window, LRESULT value);
};

static_assert(sizeof(Dlg) == 40 && sizeof(Dlg1) == 40, "dialog base size");
static_assert(offsetof(Dlg, Result) == 4 && offsetof(Dlg, TemplateName) == 8, "Dlg layout");
static_assert(offsetof(Dlg1, Result) == 4 && offsetof(Dlg1, TemplateName) == 8, "Dlg1 layout");
