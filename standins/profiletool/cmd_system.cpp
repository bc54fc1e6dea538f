// System object commands: the palettes of system objects, their set-up
// dialogs and the run mode, as an editing host and its designer reach them.
//
//   systools [BUTTON]...         open "Add System Tools" and press its buttons in order (by
//                                caption, e.g. "Start Polling", or by id), then "Close Window";
//                                the object added last becomes the object placed last
//   sysbgo [BUTTON]...           the same with "Basic Graphic Objects" ("Rectangle", "Line")
//   define [TEXT]                run "Define" on the object placed last; with TEXT, type it
//                                into the dialog's edit field and press OK (layer of a Set Layer,
//                                Help or protected-layer button, width of a line, password of a
//                                password button), without TEXT press Cancel
//   setcolor RRGGBB              the "Color" command on the object placed last
//   toggle                       the "Toggle" command on the object placed last
//   moveto X Y                   move the object placed last to X,Y (its top left corner, or a
//                                line's first end) as a move on the canvas does
//   resizeto X Y                 resize it so that its bottom right corner (a line's second
//                                end) lies at X,Y
#include "tool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "globals.h"
#include "iobase.h"
#include "sysbgobj.h"

namespace profiletool {
namespace {

// What to do with the next dialog this thread shows: fill edit fields, then
// press buttons in order. Runs from a timer inside the dialog's modal loop.
struct DialogScript {
    std::string caption;            // empty: any dialog of this thread
    std::vector<std::string> texts; // typed into edit 1000 (at most one)
    std::vector<std::string> presses;
    std::string failure;
    bool ran = false;
};

DialogScript* g_script = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    char cls[16] = {}, caption[128] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(cls) != "#32770" || !IsWindowVisible(window)) return TRUE;
    if (!g_script->caption.empty() && g_script->caption != caption) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A button by id or by caption.
HWND FindButton(HWND dialog, const std::string& name)
{
    char* end = nullptr;
    long id = std::strtol(name.c_str(), &end, 0);
    if (end && *end == '\0' && !name.empty()) return GetDlgItem(dialog, int(id));
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowTextA(child, text, sizeof text);
        if (name == text) return child;
    }
    return nullptr;
}

void CALLBACK RunScriptStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!g_script || g_script->ran) return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, LPARAM(&dialog));
    if (!dialog) return;
    KillTimer(nullptr, timer);
    g_script->ran = true;
    for (const std::string& text : g_script->texts) SetDlgItemTextA(dialog, 1000, text.c_str());
    for (const std::string& press : g_script->presses) {
        HWND button = FindButton(dialog, press);
        if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) {
            g_script->failure = "the dialog has no button \"" + press + "\" to press";
            // Leave the dialog as a designer would.
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SendMessageA(button, BM_CLICK, 0, 0);
        if (!IsWindow(dialog)) return;
    }
}

// Runs `open` with the script answering the dialog it opens.
template <class Open>
void WithDialog(DialogScript& script, Open open)
{
    g_script = &script;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, RunScriptStep);
    open();
    KillTimer(nullptr, timer);
    g_script = nullptr;
    if (!script.failure.empty()) throw Failure{script.failure};
    if (!script.ran) throw Failure{"no dialog opened"};
}

void Palette(const Words& w, const char* caption, void (*open)(HWND))
{
    DialogScript script;
    script.caption = caption;
    script.presses.assign(w.begin() + 1, w.end());
    script.presses.push_back("Close Window");
    size_t before = ::array.size();
    WithDialog(script, [&] { open(Canvas); });
    if (::array.size() > before) Last = ::array.back();
    std::printf("%s: %u object(s) added\n", caption, unsigned(::array.size() - before));
}

void SysTools(const Words& w) { Palette(w, "Add System Tools", GetSysTools); }
void SysBgo(const Words& w) { Palette(w, "Basic Graphic Objects", GetSysBGO); }

APPOBJ* LastObject()
{
    APPOBJ* object = dynamic_cast<APPOBJ*>(LastPlaced());
    if (!object) throw Failure{"the object placed last is not a canvas object"};
    return object;
}

void Define(const Words& w)
{
    APPOBJ* object = LastObject();
    DialogScript script;
    if (w.size() > 1) {
        script.texts.push_back(w[1]);
        script.presses.push_back("OK");
    } else {
        script.presses.push_back("Cancel");
    }
    WithDialog(script, [&] { object->DefineIOMessage(nullptr, object, nullptr, Canvas); });
}

void SetColorCmd(const Words& w) { LastObject()->SetColor(Canvas, Colour(w, 1, "a colour"), -1, -1); }
void ToggleCmd(const Words&) { LastObject()->Toggle(Canvas, -1, -1); }
void MoveTo(const Words& w)
{
    LastObject()->MoveToPos(Canvas, int(Arg(w, 1, "x")), int(Arg(w, 2, "y")), -1, -1, 0, 0);
}
void ResizeTo(const Words& w) { LastObject()->ResizeTo(Canvas, int(Arg(w, 1, "x")), int(Arg(w, 2, "y")), -1, -1); }

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"systools", SysTools}, {"sysbgo", SysBgo}, {"define", Define}, {"setcolor", SetColorCmd},
                     {"toggle", ToggleCmd}, {"moveto", MoveTo}, {"resizeto", ResizeTo})
