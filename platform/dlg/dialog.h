// The dialog layer of the system: modal dialogs from the .rc templates of the
// module that owns them, with one virtual handler per kind of message (init,
// command, notify, paint, colour, close, and the rest), ending with the id of
// the button that closed them.
//
// A dialog class derives from dlg::Dialog, names its template (a number or a
// string name such as "IDD_DPROP") and overrides the handlers it needs:
//
//   class CLabel : public dlg::Dialog {
//   public:
//       CLabel() : Dialog(173) {}
//   protected:
//       bool OnInit() override { SetText(1000, text_); return true; }
//       bool OnCommand(int id, int code, HWND control) override {
//           if (id == IDOK) text_ = Text(1000, 31);
//           return Dialog::OnCommand(id, code, control);   // ends with the id
//       }
//   };
//   if (CLabel().DoModal(parent) == IDOK) ...
//
// This library is static: each module links its own copy, so ThisModule() is
// the module whose code made the dialog and holds its templates. The dialog
// object is bound to its window through DWLP_USER (the layer's own slot).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "resizer.h"

namespace dlg {

// The module that this copy of the layer is linked into.
HINSTANCE ThisModule();

// A resource by number or by string name ("#172" also names number 172).
class ResourceRef {
public:
    ResourceRef(int id) : id_(id) {}
    ResourceRef(const char* name) : id_(0), name_(name ? name : "") {}
    ResourceRef(const std::string& name) : id_(0), name_(name) {}
    LPCSTR get() const { return name_.empty() ? MAKEINTRESOURCEA(id_) : name_.c_str(); }
    bool isNumber() const { return name_.empty(); }
    std::string describe() const;   // "172" or "IDD_DPROP"

private:
    int id_;
    std::string name_;
};

// Whether `module` holds a dialog template of that name or number.
bool HasTemplate(HINSTANCE module, const ResourceRef& templ);

// Runs a modal dialog on a plain dialog procedure. Returns the value the
// dialog was ended with, or -1 when the template is missing or the dialog
// could not be created (GetLastError tells why).
INT_PTR RunModal(HINSTANCE module, const ResourceRef& templ, HWND parent, DLGPROC proc, LPARAM param);

// Answers a notification from inside a dialog procedure: the value goes
// through DWLP_MSGRESULT and the procedure returns TRUE.
inline INT_PTR NotifyResult(HWND dialog, LRESULT value)
{
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, value);
    return TRUE;
}

class BitmapButton;

class Dialog {
public:
    explicit Dialog(const ResourceRef& templ, HINSTANCE module = ThisModule());
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Shows the dialog modally over `parent` and returns the id it was ended
    // with (IDOK, IDCANCEL or any other), or -1 when it could not be created.
    int DoModal(HWND parent);

    HWND hwnd() const { return hwnd_; }
    HINSTANCE module() const { return module_; }
    const ResourceRef& templ() const { return templ_; }
    void End(int id);

    // Control helpers.
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    void SetText(int id, const char* text) const;
    void SetText(int id, const std::string& text) const { SetText(id, text.c_str()); }
    // The control's text, at most maxChars characters.
    std::string Text(int id, int maxChars = 255) const;
    void SetInt(int id, int value) const;
    // atoi of the control's text (at most maxChars characters); 0 for no number.
    int Int(int id, int maxChars = 15) const;
    void SetCheck(int id, bool checked) const;
    bool Checked(int id) const;
    void Enable(int id, bool enabled) const;

    // Makes the dialog resizable around its current layout (call from OnInit);
    // each anchor says how a control follows the dialog's size.
    void SetupResizing(std::initializer_list<Resizer::Anchor> anchors, bool sizeGrip = true,
                       bool minTrackIsInitial = true)
    {
        resizer_.Setup(hwnd_, anchors, sizeGrip, minTrackIsInitial);
    }
    // Owner-drawn buttons whose WM_DRAWITEM this dialog hands on (kept by the caller).
    void AddBitmapButton(BitmapButton& button);

protected:
    // WM_INITDIALOG. Return true to let the system set the focus.
    virtual bool OnInit();
    // WM_COMMAND. The base ends the dialog with IDOK or IDCANCEL and returns true
    // for them; any other command is not handled.
    virtual bool OnCommand(int id, int code, HWND control);
    // WM_NOTIFY. Set `result` and return true to answer it (through DWLP_MSGRESULT).
    virtual bool OnNotify(int id, NMHDR* header, LRESULT& result);
    // WM_PAINT. Return false to let the dialog paint itself; an override that
    // returns true paints with a win::PaintDC (whatever it leaves is validated).
    virtual bool OnPaint();
    // WM_CTLCOLOR*: a brush to answer with, or null for the default colours.
    virtual HBRUSH OnCtlColor(UINT message, HDC dc, HWND control);
    // WM_CLOSE (close box). Not handled by default, so it becomes IDCANCEL.
    virtual bool OnClose();
    // WM_DESTROY.
    virtual void OnDestroy();
    // Any other message (timers, private messages, sizing...). Set `result`
    // (returned as the dialog procedure's value) and return true when handled.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    ResourceRef templ_;
    HINSTANCE module_;
    HWND hwnd_ = nullptr;
    Resizer resizer_;
    std::vector<BitmapButton*> buttons_;
};

}  // namespace dlg
