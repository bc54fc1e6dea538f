/*
 * Shows a dialog template modally and turns each dialog-procedure message into a virtual call.
 * Proc binds the object to the window at WM_INITDIALOG, hands each message to Dispatch and unbinds
 * it at WM_NCDESTROY. Dispatch calls the matching handler, gives WM_DRAWITEM to bitmap buttons and
 * sizing messages to the resizer, and offers the rest to OnMessage.
 */
#include "dialog.h"

#include <cstdio>
#include <cstdlib>

#include "bitmapbutton.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace dlg {

// The image base symbol that the linker defines sits at the start of the module's loaded image, so
// its address is this module's handle.
HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::string ResourceRef::describe() const
{
    if (!isNumber()) return name_;
    char text[16];
    std::snprintf(text, sizeof text, "%d", id_);
    return text;
}

bool HasTemplate(HINSTANCE module, const ResourceRef& templ)
{
    return FindResourceA(module, templ.get(), MAKEINTRESOURCEA(5) /* RT_DIALOG */) != nullptr;
}

INT_PTR RunModal(HINSTANCE module, const ResourceRef& templ, HWND parent, DLGPROC proc, LPARAM param)
{
    // Checked first so that a missing template fails with this error code rather than whatever
    // creation leaves.
    if (!HasTemplate(module, templ)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxParamA(module, templ.get(), parent, proc, param);
}

namespace {
// Messages whose answer is the dialog procedure's own return value rather
// than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}
}  // namespace

Dialog::Dialog(const ResourceRef& templ, HINSTANCE module) : templ_(templ), module_(module) {}

Dialog::~Dialog() = default;

int Dialog::DoModal(HWND parent)
{
    return static_cast<int>(RunModal(module_, templ_, parent, &Dialog::Proc, reinterpret_cast<LPARAM>(this)));
}

void Dialog::End(int id)
{
    if (hwnd_) EndDialog(hwnd_, id);
}

void Dialog::SetText(int id, const char* text) const { SetDlgItemTextA(hwnd_, id, text ? text : ""); }

std::string Dialog::Text(int id, int maxChars) const
{
    if (maxChars < 0) maxChars = 0;
    std::string text(static_cast<size_t>(maxChars) + 1, '\0');
    UINT n = GetDlgItemTextA(hwnd_, id, &text[0], maxChars + 1);
    // The copy stops at maxChars characters: with maxChars 3 and the text "hello", the 4-character
    // buffer gets "hel" and n is 3. A negative maxChars becomes 0 and gives an empty string.
    text.resize(n <= static_cast<UINT>(maxChars) ? n : static_cast<UINT>(maxChars));
    return text;
}

void Dialog::SetInt(int id, int value) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetText(id, text);
}

// atoi reads only leading digits: "12ab" gives 12, and "ab" gives 0.
int Dialog::Int(int id, int maxChars) const { return std::atoi(Text(id, maxChars).c_str()); }

void Dialog::SetCheck(int id, bool checked) const { CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED); }

bool Dialog::Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }

void Dialog::Enable(int id, bool enabled) const { EnableWindow(Item(id), enabled ? TRUE : FALSE); }

void Dialog::AddBitmapButton(BitmapButton& button) { buttons_.push_back(&button); }

bool Dialog::OnInit() { return true; }

bool Dialog::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK || id == IDCANCEL) {
        End(id);
        return true;
    }
    return false;
}

bool Dialog::OnNotify(int id, NMHDR* header, LRESULT& result) { return false; }

bool Dialog::OnPaint() { return false; }

HBRUSH Dialog::OnCtlColor(UINT message, HDC dc, HWND control) { return nullptr; }

bool Dialog::OnClose() { return false; }

void Dialog::OnDestroy() {}

bool Dialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) { return false; }

INT_PTR CALLBACK Dialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        if (self) self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    // Messages before WM_INITDIALOG, and any after WM_NCDESTROY, find no object and get the
    // default handling.
    if (!self) return FALSE;
    INT_PTR answer = self->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Cleared after the dispatch, so WM_NCDESTROY still reaches OnMessage but no later message
        // reaches the object.
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
    }
    return answer;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInit() ? TRUE : FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // An unhandled notification returns FALSE, and the dialog's default handling applies.
        if (header && OnNotify(static_cast<int>(header->idFrom), header, result)) return NotifyResult(hwnd_, result);
        return FALSE;
    }
    case WM_PAINT:
        if (!OnPaint()) return FALSE;
        // Whatever the handler left unpainted counts as painted: a dialog
        // that reports WM_PAINT handled must never leave its update region.
        ValidateRect(hwnd_, nullptr);
        return TRUE;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        // The brush is the answer itself; a null brush returns FALSE, so the default colours
        // apply.
        return reinterpret_cast<INT_PTR>(OnCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CLOSE:
        return OnClose() ? TRUE : FALSE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_DRAWITEM:
        for (BitmapButton* button : buttons_)
            if (button->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        // The resizer sees these messages but does not answer them, so OnMessage may still answer
        // them.
        resizer_.Handle(message, wParam, lParam);
        break;
    default:
        break;
    }
    INT_PTR result = 0;
    // Messages handled in the switch above have already returned; only the ones that broke out of
    // it reach OnMessage.
    if (!OnMessage(message, wParam, lParam, result)) return FALSE;
    // WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and WM_QUERYDRAGICON answer with the result
    // itself; every other message answers through DWLP_MSGRESULT.
    if (AnswersDirectly(message)) return result;
    return NotifyResult(hwnd_, result);
}

}  // namespace dlg
