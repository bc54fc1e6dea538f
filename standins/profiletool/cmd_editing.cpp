// Editing commands, as an editing host runs them on the selection:
//
//   select WHAT...               select objects: "all", "none" (deselect everything), an index
//                                of the canvas list, "tool N", "comm N", "last" (placed last)
//   cmd NAME [ARGS]              run an object command on the selection (the name with or
//                                without "ArrayOn"): color RRGGBB, lock, delete, deleteall,
//                                define, iosetup, text, label, updatetext, toggle,
//                                font FACE HEIGHT [WEIGHT], textjustify FLAGS, triggerio A B,
//                                triggeriodev A B INDEX, iomessage, controlpad,
//                                showconnections 0|1, showallconnections 0|1, sendtoback,
//                                bringtofront, export, layer, selectionlayer, selectinfo,
//                                systools, sysbgo
//   align left|right|top|bottom  line the selected objects up
//   size default|vert|horiz|both the first selected object becomes the size reference
//                                (default), or the selected objects take its size
//   snapshot                     write the undo snapshot
//   undo                         load the undo snapshot
//   dialog CAPTION STEP...       answer the next dialog with that caption when it opens:
//                                "text ID VALUE" sets a control's text, "pick ID TEXT" chooses
//                                a list or combo entry, "press ID" clicks a button (1 OK,
//                                2 Cancel); several dialog lines answer dialogs in turn
#include "tool.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "align.h"
#include "appbase.h"
#include "apptool.h"
#include "cdvdevice.h"
#include "commands.h"
#include "globals.h"
#include "iobase.h"
#include "layers.h"
#include "mouse.h"
#include "sysbgobj.h"
#include "undo.h"
#include "wcomct.h"

namespace profiletool {
namespace {

// ---------------------------------------------------------------------------
// Scripted answers to dialogs: a timer of this thread looks for the dialog
// while a command's modal loop runs, and plays the steps on it.

struct DialogAnswer {
    std::string caption;
    Words steps;
};
std::deque<DialogAnswer> g_answers;
UINT_PTR g_answerTimer = 0;

struct FoundDialog {
    const char* caption;
    HWND window;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<FoundDialog*>(param);
    char title[128] = {}, cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && std::strcmp(cls, "#32770") == 0 && std::strcmp(title, found->caption) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

void Pick(HWND control, const std::string& text)
{
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    bool combo = _stricmp(cls, "ComboBox") == 0;
    LRESULT at = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                              LPARAM(text.c_str()));
    if (at < 0) {
        std::fprintf(stderr, "dialog: no entry \"%s\"\n", text.c_str());
        return;
    }
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(at), 0);
    int id = GetDlgCtrlID(control);
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 LPARAM(control));
}

void PlayAnswer(HWND dialog, const Words& steps)
{
    for (size_t i = 0; i + 1 < steps.size();) {
        const std::string& step = steps[i];
        int id = std::atoi(steps[i + 1].c_str());
        if (step == "press") {
            // Posted: the dialog's own loop runs the button (which may open another dialog).
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
            i += 2;
        } else if ((step == "text" || step == "pick") && i + 2 < steps.size()) {
            if (step == "text") SetDlgItemTextA(dialog, id, steps[i + 2].c_str());
            else Pick(GetDlgItem(dialog, id), steps[i + 2]);
            i += 3;
        } else {
            std::fprintf(stderr, "dialog: unknown step \"%s\"\n", step.c_str());
            return;
        }
    }
}

void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_answers.empty()) return;
    FoundDialog found = {g_answers.front().caption.c_str(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, LPARAM(&found));
    if (!found.window) return;
    DialogAnswer answer = g_answers.front();
    g_answers.pop_front();
    PlayAnswer(found.window, answer.steps);
}

void DialogCmd(const Words& w)
{
    DialogAnswer answer{Text(w, 1, "a dialog caption"), Words(w.begin() + 2, w.end())};
    g_answers.push_back(answer);
    if (!g_answerTimer) g_answerTimer = SetTimer(nullptr, 0, 50, AnswerDialogs);
}

// ---------------------------------------------------------------------------
// Selection

// Pointers the tool keeps are dropped once their objects are gone.
void ForgetGone()
{
    if (Last && !IsOnCanvas(Last)) Last = nullptr;
    if (Device && !IsOnCanvas(Device)) Device = nullptr;
}

template <class T>
T* At(const std::vector<T*>& list, long index, const char* what)
{
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)])
        throw Failure{std::string("no ") + what + " at that index"};
    return list[size_t(index)];
}

void SelectCmd(const Words& w)
{
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& what = w[i];
        if (what == "none") {
            DeselectAll(Canvas);
        } else if (what == "all") {
            for (APPOBJ* o : ::array)
                if (o) o->Select();
            for (APPTool* t : APToolArray)
                if (t) t->Select();
        } else if (what == "last") {
            LastPlaced()->Select();
        } else if (what == "tool") {
            At(APToolArray, Arg(w, ++i, "a tool index"), "tool")->Select();
        } else if (what == "comm") {
            At(WCArray, Arg(w, ++i, "a communication object index"), "communication object")->Select();
        } else {
            At(::array, Arg(w, i, "an object index"), "canvas object")->Select();
        }
    }
}

// ---------------------------------------------------------------------------
// Object commands

void Color(const Words& w) { ArrayOnColor(Canvas, Colour(w, 2, "the colour"), &Mode, -1, -1); }
void Lock(const Words&) { ArrayOnLock(Canvas, &Mode, CurrentLayer, 0); }
void Delete(const Words&) { ArrayOnDelete(Canvas, &Mode, 0, 0); }
void DeleteAll(const Words&) { ArrayOnDeleteAll(Canvas, &Mode); }
void Define(const Words&) { ArrayOnDefine(Canvas, &Mode, GetModuleHandleA(nullptr)); }
void IOSetup(const Words&) { ArrayOnIOSetup(Canvas, &Mode, GetModuleHandleA(nullptr)); }
void NewText(const Words&) { ArrayOnText(Canvas); }
void LabelCmd(const Words&) { ArrayOnLabel(Canvas); }
void UpdateText(const Words&) { ArrayOnUpdateText(Canvas); }
void Toggle(const Words&) { ArrayOnToggle(Canvas, -1, -1); }

void Font(const Words& w)
{
    LOGFONTA font = AppLogFont;
    lstrcpynA(font.lfFaceName, Text(w, 2, "a font face").c_str(), LF_FACESIZE);
    font.lfHeight = Arg(w, 3, "the font height");
    if (w.size() > 4) font.lfWeight = Arg(w, 4, "the font weight");
    ArrayOnFont(Canvas, font, &Mode);
}

void Justify(const Words& w) { ArrayOnTextJustify(unsigned(Arg(w, 2, "the DrawText flags"))); }

void TriggerIO(const Words& w)
{
    ArrayOnTriggerIO(Canvas, uint8_t(Arg(w, 2, "a")), uint8_t(Arg(w, 3, "b")));
}

void TriggerDev(const Words& w)
{
    TriggerIODev(Canvas, uint8_t(Arg(w, 2, "a")), uint8_t(Arg(w, 3, "b")), int(Arg(w, 4, "the index")));
}

void IOMessage(const Words&) { ArrayOnIOMessage(Canvas); }
void ControlPad(const Words&) { ArrayOnControlPad(Canvas, GetModuleHandleA(nullptr)); }
void Connections(const Words& w) { ArrayOnShowConnections(Arg(w, 2, "0 or 1") != 0, Canvas, 0, 0); }
void AllConnections(const Words& w) { ArrayOnShowAllConnections(Arg(w, 2, "0 or 1") != 0, Canvas, 0, 0); }
void ToBack(const Words&) { ArrayOnSendToBack(Canvas); }
void ToFront(const Words&) { ArrayOnBringToFront(Canvas); }
void Export(const Words&) { ArrayOnExport(Canvas, 0, 0); }
void LayerCmd(const Words&) { ArrayOnLayer(Canvas); }
void ByLayer(const Words&) { SelectionLayer(Canvas); }

void SelectInfo(const Words&)
{
    const char* info = ArrayOnGetSelectInfo(Canvas);
    std::printf("select info %s\n", info ? (std::string("\"") + info + "\"").c_str() : "none");
}

void SysTools(const Words&) { GetSysTools(Canvas); }
void SysBGO(const Words&) { GetSysBGO(Canvas); }

const std::map<std::string, void (*)(const Words&)>& ObjectCommands()
{
    static const std::map<std::string, void (*)(const Words&)> commands = {
        {"color", Color},         {"lock", Lock},
        {"delete", Delete},       {"deleteall", DeleteAll},
        {"define", Define},       {"iosetup", IOSetup},
        {"text", NewText},        {"label", LabelCmd},
        {"updatetext", UpdateText}, {"toggle", Toggle},
        {"font", Font},           {"textjustify", Justify},
        {"triggerio", TriggerIO}, {"triggeriodev", TriggerDev},
        {"iomessage", IOMessage}, {"controlpad", ControlPad},
        {"showconnections", Connections}, {"showallconnections", AllConnections},
        {"sendtoback", ToBack},   {"bringtofront", ToFront},
        {"export", Export},       {"layer", LayerCmd},
        {"selectionlayer", ByLayer}, {"selectinfo", SelectInfo},
        {"systools", SysTools},   {"sysbgo", SysBGO},
    };
    return commands;
}

void Cmd(const Words& w)
{
    std::string name = Text(w, 1, "a command name");
    if (name.compare(0, 7, "ArrayOn") == 0) name.erase(0, 7);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The exported names that differ from the short ones.
    static const std::map<std::string, std::string> aliases = {
        {"getselectinfo", "selectinfo"}, {"getsystools", "systools"}, {"getsysbgo", "sysbgo"},
        {"trigger", "triggerio"}};
    if (auto a = aliases.find(name); a != aliases.end()) name = a->second;
    auto found = ObjectCommands().find(name);
    if (found == ObjectCommands().end()) throw Failure{"unknown object command \"" + w[1] + "\""};
    found->second(w);
    ForgetGone();
}

// ---------------------------------------------------------------------------
// Alignment, size, undo

void AlignCmd(const Words& w)
{
    const std::string& edge = Text(w, 1, "left, right, top or bottom");
    if (edge == "left") ArrayOnLeft(Canvas, -1, -1);
    else if (edge == "right") ArrayOnRight(Canvas, -1, -1);
    else if (edge == "top") ArrayOnAlignTop(Canvas, -1, -1);
    else if (edge == "bottom") ArrayOnAlignBottom(Canvas, -1, -1);
    else throw Failure{"align: left, right, top or bottom"};
}

void SizeCmd(const Words& w)
{
    const std::string& what = Text(w, 1, "default, vert, horiz or both");
    if (what == "default") ArrayOnObjectDefault(Canvas, -1, -1);
    else if (what == "vert") ArrayOnSameVertSize(Canvas, 0, 0);
    else if (what == "horiz") ArrayOnSameHorizSize(Canvas, 0, 0);
    else if (what == "both") ArrayOnSameBothSize(Canvas, 0, 0);
    else throw Failure{"size: default, vert, horiz or both"};
}

void Snapshot(const Words&) { SaveforUndo(); }

void UndoCmd(const Words&)
{
    Undo(Canvas);
    Last = nullptr;
    Device = nullptr;
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"select", SelectCmd}, {"cmd", Cmd}, {"align", AlignCmd}, {"size", SizeCmd},
                     {"snapshot", Snapshot}, {"undo", UndoCmd}, {"dialog", DialogCmd})
