// The controller's definition dialog ("Zenmar IO Process"), driven the way an
// author uses it, for the device placed last:
//
//   definedevice STEP...         one session of the dialog, then OK. Steps:
//     request:ACTION             queue a poll request for the action ("Poll PV/SV")
//     value:TERMACT[@X,Y]        place a value box bound to the term-act ("Fuji3,7-8C")
//     square:TERMACT[@X,Y]       place a square lamp (WLed0003) bound to it
//     round:TERMACT[@X,Y]        place a round lamp (WLed0004) bound to it
//     button:ACTION[@X,Y]        place a controller button for a command action ("Adjust SV")
//     station:N                  the station number (1 to 247)
//   Each step chooses its action in the dialog's list ("View Actions..."), clicks the
//   controller picture and the terminal, then the wizard's spot for the object; a
//   placed object is then moved to X,Y as a host's drag would move it. Requests are
//   queued in step order. Boxes the dialog shows are printed; a refused OK fails.
#include "tool.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appbase.h"
#include "cdvact.h"
#include "cdvdevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "globals.h"
#include "iobase.h"
#include "persist.h"

namespace profiletool {
namespace {

// The dialog's layout: its list, buttons and the wizard's hot spots (the
// screens lie at 50,224; spots are given by their centres).
enum { StationId = 1000, ViewActionsId = 1003, ActionListId = 1005 };
const POINT AddRequestSpot = {50 + 30, 224 + 67};
const POINT SquareLampSpot = {50 + 40, 224 + 50};
const POINT RoundLampSpot = {50 + 40, 224 + 75};
const POINT ValueBoxSpot = {50 + 40, 224 + 50};
const POINT ButtonSpot = {50 + 22, 224 + 85};

struct Step {
    std::string kind, name;
    bool moved = false;
    int x = 0, y = 0;
};

Step ParseStep(const std::string& word)
{
    size_t colon = word.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == word.size())
        throw Failure{"definedevice step " + Quoted(word.c_str()) + " is not KIND:NAME"};
    Step s;
    s.kind = word.substr(0, colon);
    s.name = word.substr(colon + 1);
    size_t at = s.name.rfind('@');
    if (at != std::string::npos) {
        std::string place = s.name.substr(at + 1);
        s.name = s.name.substr(0, at);
        char* end = nullptr;
        s.x = int(std::strtol(place.c_str(), &end, 10));
        if (!end || *end != ',') throw Failure{"definedevice step " + Quoted(word.c_str()) + ": place is @X,Y"};
        s.y = int(std::strtol(end + 1, &end, 10));
        if (*end) throw Failure{"definedevice step " + Quoted(word.c_str()) + ": place is @X,Y"};
        s.moved = true;
    }
    static const char* kinds[] = {"request", "value", "square", "round", "button", "station"};
    for (const char* k : kinds)
        if (s.kind == k) return s;
    throw Failure{"unknown definedevice step " + Quoted(s.kind.c_str())};
}

POINT Centre(int x, int y, int w, int h) { return POINT{x + w / 2, y + h / 2}; }

class DialogRun {
public:
    DialogRun(CDvDevice* device, std::vector<Step> steps) : device_(device), steps_(std::move(steps)) {}

    // Runs the dialog; the steps run from a timer once it is open.
    void Run()
    {
        current_ = this;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, &DialogRun::OnTimer);
        device_->DefineIOMessage(nullptr, device_, nullptr, Canvas);
        KillTimer(nullptr, timer);
        current_ = nullptr;
        if (!error_.empty()) throw Failure{error_};
        if (!started_) throw Failure{"the definition dialog did not open"};
    }

private:
    static BOOL CALLBACK FindDialog(HWND w, LPARAM out)
    {
        char caption[64] = {};
        GetWindowTextA(w, caption, sizeof caption);
        if (std::string(caption) != "Zenmar IO Process" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogRun* run = current_;
        if (!run || run->started_) return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &DialogRun::FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        run->started_ = true;
        try {
            run->Drive(dialog);
        } catch (const Failure& f) {
            run->error_ = f.text;
        }
        if (IsWindow(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }

    void Click(HWND dialog, POINT p) { SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }

    void Choose(HWND dialog, CDvAct* action)
    {
        HWND list = GetDlgItem(dialog, ActionListId);
        LRESULT line = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(action->ActName));
        if (line < 0) throw Failure{"action " + Quoted(action->ActName) + " is not in the dialog's list"};
        SendMessageA(list, LB_SETCURSEL, line, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ActionListId, LBN_SELCHANGE), LPARAM(list));
    }

    // Chooses the term-act's action and clicks its terminal block and terminal.
    void ClickTerminal(HWND dialog, CDvTermAct* termAct)
    {
        CDvTermination* terminal = termAct->CDvTrm;
        if (!termAct->CDvOwn || !terminal || !terminal->CDvOwn)
            throw Failure{"term-act " + Quoted(termAct->Name) + " has no terminal"};
        Choose(dialog, termAct->CDvOwn);
        CDvTermAsm* assembly = terminal->CDvOwn;
        Click(dialog, Centre(assembly->x1, assembly->y1, assembly->width, assembly->height));
        Click(dialog, Centre(terminal->x1, terminal->y1, terminal->width, terminal->height));
    }

    void Drive(HWND dialog)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ViewActionsId, BN_CLICKED), 0);
        for (const Step& s : steps_) {
            size_t before = array.size();
            if (s.kind == "station") {
                SetDlgItemTextA(dialog, StationId, s.name.c_str());
                continue;
            }
            if (s.kind == "request") {
                Choose(dialog, FindAction(device_, s.name));
                Click(dialog, AddRequestSpot);
                continue;
            }
            CDvTermAct* termAct;
            POINT spot;
            if (s.kind == "button") {
                termAct = FindAction(device_, s.name)->CDvTAct;
                if (!termAct) throw Failure{"action " + Quoted(s.name.c_str()) + " has no terminal"};
                spot = ButtonSpot;
            } else {
                termAct = FindTermAct(device_, s.name);
                spot = s.kind == "value" ? ValueBoxSpot : s.kind == "square" ? SquareLampSpot : RoundLampSpot;
            }
            ClickTerminal(dialog, termAct);
            Click(dialog, spot);
            if (array.size() != before + 1)
                throw Failure{"the dialog placed nothing for " + s.kind + ":" + s.name};
            APPOBJ* made = array.back();
            long expected = s.kind == "value"    ? long(TypeId::WIOBinDisp)
                            : s.kind == "square" ? long(TypeId::WLed0003)
                            : s.kind == "round"  ? long(TypeId::WLed0004)
                                                 : long(made->ObC);
            if (made->ObC != expected)
                throw Failure{"the terminal of " + s.kind + ":" + s.name + " takes another kind of object"};
            Last = made;
            if (s.moved) made->MoveToPos(Canvas, s.x, s.y, -1, -1, 0, 0);
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (IsWindow(dialog) && IsWindowVisible(dialog)) throw Failure{"the definition dialog refused OK"};
    }

    static DialogRun* current_;
    CDvDevice* device_;
    std::vector<Step> steps_;
    bool started_ = false;
    std::string error_;
};

DialogRun* DialogRun::current_ = nullptr;

void Define(const Words& w)
{
    CDvDevice* device = LastDevice();
    if (w.size() < 2) throw Failure{"definedevice needs at least one step"};
    std::vector<Step> steps;
    for (size_t i = 1; i < w.size(); ++i) steps.push_back(ParseStep(w[i]));
    APPBase* last = Last;
    DialogRun(device, steps).Run();
    // The device stays the one the next definedevice or bind refers to.
    Device = device;
    if (!Last) Last = last;
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"definedevice", Define})
