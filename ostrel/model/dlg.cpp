#include "dlg.h"

#include <cstdio>

#include "dlg/dialog.h"
#include "errors.h"
#include "win/scoped.h"

// Dlg and Dlg1 share their behaviour through these templates; each class keeps
// its own pseudoThis and its own dialog procedure.
namespace {

template <class Base>
int ShowModal(Base* self, HINSTANCE module, HWND parent)
{
    Base::pseudoThis = self;
    self->Result = 0;
    TerminateText(self->TemplateName);
    INT_PTR ended = dlg::RunModal(module, dlg::ResourceRef(self->TemplateName), parent, &Base::fnDlgProc,
                                  reinterpret_cast<LPARAM>(self));
    if (ended != 0) {
        // The dialog always ends with 0: anything else means it never ran.
        DWORD error = GetLastError();
        char text[64];
        std::snprintf(text, sizeof text, " Dialog Creation Error %lu", static_cast<unsigned long>(error));
        ShowMessageBox(parent, text, "Error", MB_OK);
    }
    return self->Result;
}

// The object of a dialog window is bound to the window when the dialog starts
// (the object that ShowDialog passes, else pseudoThis), so a dialog shown
// while another of the same base is open does not take over its messages.
template <class Base>
INT_PTR DialogProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    Base* self;
    if (message == WM_INITDIALOG) {
        self = second ? reinterpret_cast<Base*>(second) : Base::pseudoThis;
        SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Base*>(GetWindowLongPtrA(window, DWLP_USER));
    }
    if (!self) return FALSE;

    switch (message) {
    case WM_INITDIALOG:
        self->InitDlg(window);
        return TRUE;
    case WM_COMMAND:
        self->DoControls(window, first);
        switch (LOWORD(first)) {
        case IDOK:
            if (self->DoOk(window)) EndDialog(window, 0);
            return TRUE;
        case IDCANCEL:
            EndDialog(window, 0);
            self->Result = 0;
            return TRUE;
        default:
            return FALSE;
        }
    case WM_PAINT:
        self->OnPaint(window);
        // Reported as handled, so nothing may stay invalid (or WM_PAINT
        // would come back for ever), whatever an override did.
        ValidateRect(window, nullptr);
        return TRUE;
    case WM_NOTIFY:
        // The answer is 0 unless the handler gives one with SetNotifyResult.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
        self->OnNotify(window, message, first, second);
        return TRUE;
    case WM_LBUTTONDOWN:
        self->OnLButton(window, second);
        return TRUE;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, DWLP_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

void PaintNothing(HWND window)
{
    win::PaintDC paint(window);
}

}  // namespace

// ---- Dlg ----

Dlg* Dlg::pseudoThis = nullptr;

Dlg::Dlg(const char* templateName) { CopyText(TemplateName, templateName); }

Dlg::~Dlg() = default;

void Dlg::InitDlg(HWND) {}

int Dlg::ShowDialog(HINSTANCE module, HWND parent) { return ShowModal(this, module, parent); }

bool Dlg::DoControls(HWND, WPARAM)
{
    Result = 1;
    return true;
}

bool Dlg::DoOk(HWND)
{
    Result = 1;
    return true;
}

void Dlg::OnPaint(HWND window) { PaintNothing(window); }

bool Dlg::OnNotify(HWND, UINT, WPARAM, LPARAM) { return true; }

bool Dlg::OnLButton(HWND, LPARAM) { return true; }

INT_PTR CALLBACK Dlg::fnDlgProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    return DialogProc<Dlg>(window, message, first, second);
}

void Dlg::SetNotifyResult(HWND window, LRESULT value) { SetWindowLongPtrA(window, DWLP_MSGRESULT, value); }

// ---- Dlg1 ----

Dlg1* Dlg1::pseudoThis = nullptr;

Dlg1::Dlg1(const char* templateName) { CopyText(TemplateName, templateName); }

Dlg1::~Dlg1() = default;

void Dlg1::InitDlg(HWND) {}

int Dlg1::ShowDialog(HINSTANCE module, HWND parent) { return ShowModal(this, module, parent); }

bool Dlg1::DoControls(HWND, WPARAM)
{
    Result = 1;
    return true;
}

bool Dlg1::DoOk(HWND)
{
    Result = 1;
    return true;
}

void Dlg1::OnPaint(HWND window) { PaintNothing(window); }

bool Dlg1::OnNotify(HWND, UINT, WPARAM, LPARAM) { return true; }

bool Dlg1::OnLButton(HWND, LPARAM) { return true; }

INT_PTR CALLBACK Dlg1::fnDlgProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    return DialogProc<Dlg1>(window, message, first, second);
}

void Dlg1::SetNotifyResult(HWND window, LRESULT value) { SetWindowLongPtrA(window, DWLP_MSGRESULT, value); }
