/*
 * Lets a test answer modal dialogs by running a scripted list of steps on them. Each Expect call
 * adds a Script with a match predicate, and the Script's builder methods add steps to it. Each
 * driver registers in a shared list and starts a thread timer, and OnTimer sends each tick to its
 * owner's Tick. Tick collects the visible dialog-class windows of this thread, or of the given
 * process, and runs the first unopened script on the first unclaimed window it matches. The newest
 * driver also counts ticks for stray dialogs and for dialogs left open after their script, and
 * cancels them when the count reaches its limit.
 */
#include "dialogdriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

// ---- dialog templates ----

namespace {

// Bounds-checked reading of a DLGTEMPLATE or DLGTEMPLATEEX resource.
class TemplateReader {
public:
    // Reads only, from byte 0 up to `size`, and never frees `data`.
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    // Little-endian: bytes 0x34, 0x12 give 0x1234. On short data it returns 0 and leaves the
    // reader failed for good.
    uint16_t word()
    {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    // The low word is read before the high word, because the left operand is evaluated into `lo`
    // first.
    uint32_t dword()
    {
        uint32_t lo = word();
        return lo | (uint32_t(word()) << 16);
    }
    void skip(size_t n)
    {
        if (need(n)) pos_ += n;
    }
    // Pads to the next multiple of 4, counted from the start of the resource: at pos 6 it skips 2,
    // at pos 8 it skips 0.
    void align4() { skip((4 - pos_ % 4) % 4); }
    // A zero-terminated UTF-16 string, as ANSI.
    std::string text()
    {
        std::wstring w;
        // Stops at the terminator, which is consumed, or as soon as a read runs past the end.
        for (uint16_t c; ok_ && (c = word()) != 0;) w.push_back(wchar_t(c));
        if (w.empty()) return {};
        // The first call only measures the result, and a failed conversion (n <= 0) gives an empty
        // string.
        int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
        std::string s(size_t(n > 0 ? n : 0), '\0');
        if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), &s[0], n, nullptr, nullptr);
        return s;
    }
    // sz_Or_Ord: nothing, an ordinal, or a string.
    void nameOrOrdinal()
    {
        if (!need(2)) return;
        uint16_t first = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        if (first == 0) skip(2);
        else if (first == 0xFFFF) skip(4);
        else text();
    }

private:
    // Written as `n > size_ - pos_` so the check cannot overflow; pos_ never passes size_, so the
    // subtraction cannot wrap. Once it has failed, every later call fails too.
    bool need(size_t n)
    {
        if (!ok_ || n > size_ - pos_) ok_ = false;
        return ok_;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Text longer than 511 characters is cut off.
std::string WindowText(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A window counts as open only while it exists and is visible, so a hidden dialog stops its
// script.
bool IsOpen(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

}  // namespace

// Returns `found == false` when the resource is missing or when parsing runs past its end.
DialogTemplateInfo ReadDialogTemplate(HINSTANCE module, const dlg::ResourceRef& templ)
{
    DialogTemplateInfo info;
    HRSRC found = FindResourceA(module, templ.get(), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data) return info;
    TemplateReader in(data, SizeofResource(module, found));

    // A classic template begins with its style dword, so these two words are its halves. An
    // extended one begins with version 1 and the 0xFFFF signature.
    uint16_t version = in.word(), signature = in.word();
    bool extended = version == 1 && signature == 0xFFFF;
    uint32_t style;
    uint16_t count;
    if (extended) {
        in.skip(4 + 4);          // help id, extended style
        style = in.dword();
        count = in.word();
    } else {
        // Rebuilds the classic style from the two words read: version 0x00C8 and signature 0x80C8
        // give 0x80C800C8.
        style = uint32_t(version) | (uint32_t(signature) << 16);
        in.skip(4);              // extended style
        count = in.word();
    }
    in.skip(8);                  // x, y, cx, cy
    in.nameOrOrdinal();          // menu
    in.nameOrOrdinal();          // class
    info.caption = in.text();
    if (style & DS_SETFONT) {
        in.skip(2);              // point size
        if (extended) in.skip(4);  // weight, italic, charset
        in.text();               // typeface
    }
    // The loop stops early once a read has failed, so a truncated template does not report ids
    // made up from garbage.
    for (uint16_t i = 0; i < count && in.ok(); ++i) {
        // Every item in the template starts on a dword boundary.
        in.align4();
        int id;
        if (extended) {
            in.skip(4 + 4 + 4 + 8);  // help id, extended style, style, x, y, cx, cy
            id = int(in.dword());
        } else {
            in.skip(4 + 4 + 8);
            // Classic ids are 16-bit. The signed cast turns 0xFFFF into -1, the same value an
            // extended -1 id gets.
            id = int16_t(in.word());
        }
        in.nameOrOrdinal();      // class
        in.nameOrOrdinal();      // title
        // The length of the item's creation data, which is skipped whole.
        uint16_t extra = in.word();
        in.skip(extra);
        // Ids 0 and -1 are left out, so a window needs no control with those ids to match.
        if (in.ok() && id != -1 && id != 0) info.ids.push_back(id);
    }
    // The template counts as found only if the whole parse stayed in bounds, item list included.
    info.found = in.ok();
    return info;
}

// ---- scripts ----

DialogDriver::Script& DialogDriver::Script::Add(std::string what, std::function<bool(HWND)> run)
{
    // Returns the script so that step calls can be chained.
    steps_.push_back({std::move(what), std::move(run)});
    return *this;
}

namespace {

// Reports a missing control under the step's name. The caller still has to check for null.
HWND Control(HWND dialog, int id, const std::string& step)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) ADD_FAILURE() << step << ": the dialog has no control " << id;
    return control;
}

// Tells the parent about a selection change the way the control itself does
// when the user changes it.
void NotifySelChange(HWND dialog, HWND control, int id, WORD code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Multi-select list boxes get LB_SETSEL, which adds to the selection without clearing it.
// Single-select ones get LB_SETCURSEL. The parent is notified only when LBS_NOTIFY is set, and a
// combo box always notifies. A list view is first cleared of selected and focused state on all
// items (index -1), then given both states on `index`.
bool SelectInControl(HWND dialog, int id, HWND control, int index, const std::string& step)
{
    std::string kind = ClassOf(control);
    if (_stricmp(kind.c_str(), "ListBox") == 0) {
        LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) SendMessageA(control, LB_SETSEL, TRUE, index);
        else SendMessageA(control, LB_SETCURSEL, index, 0);
        if (style & LBS_NOTIFY) NotifySelChange(dialog, control, id, LBN_SELCHANGE);
        return true;
    }
    if (_stricmp(kind.c_str(), "ComboBox") == 0) {
        SendMessageA(control, CB_SETCURSEL, index, 0);
        NotifySelChange(dialog, control, id, CBN_SELCHANGE);
        return true;
    }
    if (_stricmp(kind.c_str(), WC_LISTVIEWA) == 0) {
        // The list view sends its own change notices.
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = 0;
        SendMessageA(control, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&item));
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(control, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
        return true;
    }
    ADD_FAILURE() << step << ": control " << id << " is a " << kind << ", not a list";
    return false;
}

// Searches the whole list (start -1). Returns -1 when nothing matches or the class is not one of
// the three lists.
int FindInControl(HWND control, const std::string& text)
{
    std::string kind = ClassOf(control);
    if (_stricmp(kind.c_str(), "ListBox") == 0)
        return int(SendMessageA(control, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
    if (_stricmp(kind.c_str(), "ComboBox") == 0)
        return int(SendMessageA(control, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
    if (_stricmp(kind.c_str(), WC_LISTVIEWA) == 0) {
        LVFINDINFOA find = {};
        find.flags = LVFI_STRING;
        find.psz = text.c_str();
        return int(SendMessageA(control, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
    }
    return -1;
}

// The item data of entry `index` of a list box or combo box (0 for others).
LPARAM ItemDataOf(HWND control, int index)
{
    std::string kind = ClassOf(control);
    if (_stricmp(kind.c_str(), "ListBox") == 0) return LPARAM(SendMessageA(control, LB_GETITEMDATA, index, 0));
    if (_stricmp(kind.c_str(), "ComboBox") == 0) return LPARAM(SendMessageA(control, CB_GETITEMDATA, index, 0));
    return 0;
}

// Returns an empty vector for other classes. The buffer has room for the terminator and is trimmed
// to the copied length; list view text is cut to 511 characters.
std::vector<std::string> LinesOf(HWND control)
{
    std::vector<std::string> lines;
    std::string kind = ClassOf(control);
    bool isList = _stricmp(kind.c_str(), "ListBox") == 0;
    if (isList || _stricmp(kind.c_str(), "ComboBox") == 0) {
        int count = int(SendMessageA(control, isList ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            int length = int(SendMessageA(control, isList ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0));
            std::string line(size_t(length > 0 ? length : 0) + 1, '\0');
            SendMessageA(control, isList ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
            line.resize(std::strlen(line.c_str()));
            lines.push_back(line);
        }
    } else if (_stricmp(kind.c_str(), WC_LISTVIEWA) == 0) {
        int count = int(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[512] = {};
            LVITEMA item = {};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(control, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
            lines.push_back(text);
        }
    }
    return lines;
}

}  // namespace

// The lambda copies `id`, `text` and `what`, so the step stays valid after this call returns. A
// failed SetWindowTextA fails the step.
DialogDriver::Script& DialogDriver::Script::SetText(int id, const std::string& text)
{
    std::string what = "SetText(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        return control && SetWindowTextA(control, text.c_str());
    });
}

// Focus moves first through WM_NEXTDLGCTL (TRUE: wParam is a handle). EM_SETSEL 0..-1 and WM_CLEAR
// then empty the edit. Each byte is sent as its own WM_CHAR with a repeat count of 1.
DialogDriver::Script& DialogDriver::Script::Type(int id, const std::string& text)
{
    std::string what = "Type(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        SendMessageA(control, EM_SETSEL, 0, -1);
        SendMessageA(control, WM_CLEAR, 0, 0);
        for (char c : text) SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 1);
        return true;
    });
}

// Up to three clicks, so a box that cycles through three states can reach either wanted state.
// Failing that, the step fails.
DialogDriver::Script& DialogDriver::Script::Check(int id, bool checked)
{
    std::string what = "Check(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        UINT want = checked ? BST_CHECKED : BST_UNCHECKED;
        for (int i = 0; i < 3 && IsDlgButtonChecked(dialog, id) != want; ++i) SendMessageA(control, BM_CLICK, 0, 0);
        if (IsDlgButtonChecked(dialog, id) != want) {
            ADD_FAILURE() << what << ": clicking does not give the wanted state";
            return false;
        }
        return true;
    });
}

// Fails, and reports it, when no entry has exactly this text.
DialogDriver::Script& DialogDriver::Script::Select(int id, const std::string& text)
{
    std::string what = "Select(" + std::to_string(id) + ", \"" + text + "\")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        int index = FindInControl(control, text);
        if (index < 0) {
            ADD_FAILURE() << what << ": no such entry";
            return false;
        }
        return SelectInControl(dialog, id, control, index, what);
    });
}

// The index is not checked against the list's size.
DialogDriver::Script& DialogDriver::Script::SelectIndex(int id, int index)
{
    std::string what = "SelectIndex(" + std::to_string(id) + ", " + std::to_string(index) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        return control && SelectInControl(dialog, id, control, index, what);
    });
}

// Walks the entries in order and stops at the first one accepted. `chosen` is written before the
// selection is made, so it is set even when selecting fails.
DialogDriver::Script& DialogDriver::Script::SelectFirst(
    int id, std::function<bool(const std::string&, LPARAM)> accept, std::string* chosen)
{
    std::string what = "SelectFirst(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        std::vector<std::string> lines = LinesOf(control);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!accept(lines[i], ItemDataOf(control, int(i)))) continue;
            if (chosen) *chosen = lines[i];
            return SelectInControl(dialog, id, control, int(i), what);
        }
        ADD_FAILURE() << what << ": no entry of " << lines.size() << " is acceptable";
        return false;
    });
}

// `out` is written only when the step runs, so it must stay alive until the dialog has been met.
DialogDriver::Script& DialogDriver::Script::ReadText(int id, std::string* out)
{
    std::string what = "ReadText(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        *out = WindowText(control);
        return true;
    });
}

// Like ReadText, `out` must outlive the point where the dialog is met.
DialogDriver::Script& DialogDriver::Script::ReadList(int id, std::vector<std::string>* out)
{
    std::string what = "ReadList(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND control = Control(dialog, id, what);
        if (!control) return false;
        *out = LinesOf(control);
        return true;
    });
}

namespace {
// The button a user could click, or null (reported).
HWND ClickableButton(HWND dialog, int id, const std::string& what)
{
    HWND button = Control(dialog, id, what);
    if (button && (!IsWindowVisible(button) || !IsWindowEnabled(button))) {
        ADD_FAILURE() << what << ": the button is hidden or disabled";
        return nullptr;
    }
    return button;
}
}  // namespace

// BM_CLICK is sent, so any handler, or nested dialog, runs before the step returns.
DialogDriver::Script& DialogDriver::Script::Press(int id)
{
    std::string what = "Press(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND button = ClickableButton(dialog, id, what);
        if (button) SendMessageA(button, BM_CLICK, 0, 0);
        return button != nullptr;
    });
}

// Posted to the dialog, not the button, so the step returns before the click is handled.
DialogDriver::Script& DialogDriver::Script::PostPress(int id)
{
    std::string what = "PostPress(" + std::to_string(id) + ")";
    return Add(what, [=](HWND dialog) {
        HWND button = ClickableButton(dialog, id, what);
        if (button) PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return button != nullptr;
    });
}

namespace {

// A key pressed and released on the focused control of `dialog` (or the
// dialog itself), handled as the dialog's message loop handles it.
bool PressKey(HWND dialog, WPARAM key)
{
    HWND focus = GetFocus();
    if (!focus || (focus != dialog && !IsChild(dialog, focus))) focus = dialog;
    MSG down = {focus, WM_KEYDOWN, key, 0x00010001};
    if (!IsDialogMessageA(dialog, &down)) {
        TranslateMessage(&down);
        DispatchMessageA(&down);
    }
    // The dialog may be gone once the key ended it.
    if (!IsWindow(dialog)) return true;
    // The key-up is skipped once the key-down has destroyed the dialog.
    MSG up = {focus, WM_KEYUP, key, LPARAM(0xC0010001)};
    if (!IsDialogMessageA(dialog, &up)) DispatchMessageA(&up);
    return true;
}

}  // namespace

DialogDriver::Script& DialogDriver::Script::PressEscape()
{
    return Add("PressEscape", [](HWND dialog) { return PressKey(dialog, VK_ESCAPE); });
}

DialogDriver::Script& DialogDriver::Script::PressEnter()
{
    return Add("PressEnter", [](HWND dialog) { return PressKey(dialog, VK_RETURN); });
}

// Sent, so the dialog's close handling has run by the time the step returns.
DialogDriver::Script& DialogDriver::Script::CloseBox()
{
    return Add("CloseBox", [](HWND dialog) {
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    });
}

// RunScript checks IsOpen before every step, so a closed dialog fails at this step's turn.
DialogDriver::Script& DialogDriver::Script::ExpectOpen()
{
    // Checked before every step: nothing more to do here.
    return Add("ExpectOpen", [](HWND) { return true; });
}

// The step cannot fail; `step` reports its own failures.
DialogDriver::Script& DialogDriver::Script::Do(std::function<void(HWND)> step)
{
    return Add("Do", [step](HWND dialog) {
        step(dialog);
        return true;
    });
}

// ---- the driver ----

namespace {
// Drivers alive on this thread, oldest first (a test may keep a second one
// while the first still waits).
std::vector<DialogDriver*>& Drivers()
{
    static std::vector<DialogDriver*> drivers;
    return drivers;
}
// Ticks every 20 ms, so 250 ticks come to about 5 s.
const UINT TickMs = 20;
const int SafetyTicks = 250;   // about 5 s before a stuck dialog is cancelled
}  // namespace

// A thread timer with no window, fired from this thread's message loop. Its id is how OnTimer
// finds this driver.
DialogDriver::DialogDriver()
{
    Drivers().push_back(this);
    timer_ = SetTimer(nullptr, 0, TickMs, &DialogDriver::OnTimer);
}

// Only the source of windows changes; registration and the timer come from the default
// constructor.
DialogDriver::DialogDriver(DWORD processId) : DialogDriver() { process_ = processId; }

// Stops the timer before unregistering, so no tick reaches a driver that is going away.
DialogDriver::~DialogDriver()
{
    if (timer_) KillTimer(nullptr, timer_);
    auto& drivers = Drivers();
    for (auto it = drivers.begin(); it != drivers.end(); ++it)
        if (*it == this) {
            drivers.erase(it);
            break;
        }
    for (auto& script : scripts_)
        if (!script->opened_) ADD_FAILURE() << "expected dialog " << script->what_ << " never opened";
}

// Scripts are held by unique_ptr, so the returned reference stays valid as more are added.
DialogDriver::Script& DialogDriver::ExpectCaption(const std::string& caption)
{
    scripts_.push_back(std::make_unique<Script>());
    Script& script = *scripts_.back();
    script.what_ = "\"" + caption + "\"";
    script.matches_ = [caption](HWND window) { return WindowText(window) == caption; };
    return script;
}

// The template is read once, here. If it is not found, the script's predicate never matches, so
// the destructor also reports it as never opened.
DialogDriver::Script& DialogDriver::ExpectTemplate(HINSTANCE module, const dlg::ResourceRef& templ)
{
    scripts_.push_back(std::make_unique<Script>());
    Script& script = *scripts_.back();
    script.what_ = "template " + templ.describe();
    DialogTemplateInfo info = ReadDialogTemplate(module, templ);
    if (!info.found) {
        ADD_FAILURE() << "no dialog template " << templ.describe() << " in that module";
        script.matches_ = [](HWND) { return false; };
        return script;
    }
    // A window matches when it has every template id, whatever else it has. With ids {1, 2, 1000},
    // a window with all three and more matches, and one lacking 1000 does not. A template with no
    // ids falls back to an exact caption match.
    script.matches_ = [info](HWND window) {
        for (int id : info.ids)
            if (!GetDlgItem(window, id)) return false;
        return !info.ids.empty() || WindowText(window) == info.caption;
    };
    return script;
}

// A match needs all three ids, and each must be a ComboBox.
DialogDriver::Script& DialogDriver::ExpectFontDialog()
{
    scripts_.push_back(std::make_unique<Script>());
    Script& script = *scripts_.back();
    script.what_ = "the common font dialog";
    script.matches_ = [](HWND window) {
        for (int id : {FontFaceBox, FontStyleBox, FontSizeBox}) {
            HWND box = GetDlgItem(window, id);
            if (!box || _stricmp(ClassOf(box).c_str(), "ComboBox") != 0) return false;
        }
        return true;
    };
    return script;
}

bool DialogDriver::AllOpened() const
{
    for (auto& script : scripts_)
        if (!script->opened_) return false;
    return true;
}

// Gives the tick to the registered driver whose timer id matches, if any.
void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    for (DialogDriver* driver : Drivers())
        if (driver->timer_ == id) {
            driver->Tick();
            return;
        }
}

// Only opened scripts whose window still exists claim it, so one driver never takes another's live
// dialog.
bool DialogDriver::Claims(HWND window) const
{
    for (auto& script : scripts_)
        if (script->window_ == window && script->opened_ && IsWindow(window)) return true;
    return false;
}

namespace {
// Keeps only visible windows of the system dialog class "#32770".
BOOL CALLBACK CollectDialog(HWND window, LPARAM param)
{
    if (IsWindowVisible(window) && ClassOf(window) == "#32770")
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

struct ProcessDialogs {
    DWORD process;
    std::vector<HWND>* open;
};

// Looks at every top-level window and keeps the dialogs owned by the wanted process.
BOOL CALLBACK CollectProcessDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ProcessDialogs*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process) CollectDialog(window, reinterpret_cast<LPARAM>(search->open));
    return TRUE;
}
}  // namespace

void DialogDriver::Tick()
{
    // Forget the windows of closed dialogs (a handle may be used again).
    for (auto& script : scripts_)
        if (script->done_ && script->window_ && !IsWindow(script->window_)) script->window_ = nullptr;

    std::vector<HWND> open;
    if (process_) {
        ProcessDialogs search = {process_, &open};
        EnumWindows(&CollectProcessDialog, reinterpret_cast<LPARAM>(&search));
    } else {
        EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&open));
    }

    auto claimed = [](HWND window) {
        for (DialogDriver* driver : Drivers())
            if (driver->Claims(window)) return true;
        return false;
    };

    // The next expected dialog, in order.
    Script* next = nullptr;
    for (auto& script : scripts_)
        if (!script->opened_) {
            next = script.get();
            break;
        }
    for (HWND window : open) {
        // A step that opens a modal dialog pumps messages, so Tick can run again inside it. The
        // outer script is already opened, with its window set, so the outer dialog counts as
        // claimed and the nested one is matched instead.
        if (next && !claimed(window) && next->matches_(window)) {
            RunScript(*next, window);   // may run nested dialogs (and re-enter Tick) before it returns
            return;
        }
    }

    // Safety net: stray dialogs and dialogs left open after their script (kept
    // by the newest driver).
    if (Drivers().empty() || Drivers().back() != this) return;
    for (HWND window : open) {
        bool stuck = false;
        const char* why = nullptr;
        if (claimed(window)) {
            for (DialogDriver* driver : Drivers()) {
                for (auto& script : driver->scripts_) {
                    if (script->window_ != window || !script->done_) continue;
                    // Equality, not >=, so a dialog is reported and cancelled once, at tick 250,
                    // while its count goes on rising.
                    if (++script->ticksAfterDone_ == SafetyTicks) {
                        stuck = true;
                        why = "is still open after its script";
                    }
                }
            }
        } else {
            // A window unseen before starts at 0 ticks. Entries are never removed.
            auto it = strays_.begin();
            while (it != strays_.end() && it->window != window) ++it;
            if (it == strays_.end()) {
                strays_.push_back({window, 0});
                it = strays_.end() - 1;
            }
            if (++it->ticks == SafetyTicks) {
                stuck = true;
                why = "opened but no test step expects it";
            }
        }
        if (stuck) {
            ADD_FAILURE() << "dialog \"" << WindowText(window) << "\" " << why << "; cancelling it";
            // Posted as a Cancel click, so a dialog without a Cancel button may stay open.
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
}

// opened_ and window_ are set before any step runs, so nested Ticks see this dialog as claimed.
// done_ is set even after a failed step, which starts the safety count.
void DialogDriver::RunScript(Script& script, HWND dialog)
{
    script.opened_ = true;
    script.window_ = dialog;
    for (const Script::Step& step : script.steps_) {
        if (!IsOpen(dialog)) {
            ADD_FAILURE() << "dialog " << script.what_ << " closed before step " << step.what;
            break;
        }
        if (!step.run(dialog)) break;
    }
    script.done_ = true;
}

// Tries control 1152 first and falls back to 1148 when the dialog has no 1152.
void ChooseFile(DialogDriver& driver, const std::string& caption, const std::string& path)
{
    driver.ExpectCaption(caption)
        .Do([path](HWND d) {
            HWND name = GetDlgItem(d, 1152);   // the file name edit
            if (!name) name = GetDlgItem(d, 1148);
            SetWindowTextA(name, path.c_str());
        })
        .Press(IDOK);
}

}  // namespace testsupport
