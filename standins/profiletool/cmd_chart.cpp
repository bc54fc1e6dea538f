// Chart commands: placing a chart and wiring it, as an editing host does
// through the chart's own dialogs (the dialogs are answered here).
//
//   chart NAME SETS YMAX YMIN SECONDS
//                                place a line chart (type 40) at 0,0 through its menu entry;
//                                its properties dialog is answered with the name, the number
//                                of data sets, the value range and a time window of SECONDS
//   at X Y W H                   move and size the chart placed last
//   capture SET                  connect the object placed last to data set SET (from 0) of
//                                the chart placed last (ConnectSet)
//   pen SET RRGGBB               the pen colour of data set SET (from 1) of the chart placed
//                                last, chosen through its setup, properties and colour dialogs
//   chartbutton CAPTION          place a chart button of the chart placed last through its setup
//                                dialog (CAPTION as the dialog's button reads, e.g. "Pan Right");
//                                the button becomes the object placed last (move it with `at`)
//   chartcmd COMMAND             send a chart command to the chart placed last as the report
//                                does (RunCmd; 5 writes the chart bitmap)
#include "tool.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "apptool.h"
#include "globals.h"
#include "iobase.h"

namespace profiletool {
namespace {

APToolMultiCap* Chart = nullptr;

APToolMultiCap* LastChart()
{
    if (!Chart) throw Failure{"no chart placed yet"};
    return Chart;
}

// Answers the dialogs that the next call opens: each step waits for a dialog
// of its caption on this thread and acts on it.
struct Step {
    std::string caption;
    std::function<void(HWND)> act;
};
std::deque<Step> Steps;

struct Search {
    const std::string* caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<Search*>(p);
    char text[64] = {};
    GetWindowTextA(w, text, sizeof text);
    if (IsWindowVisible(w) && *s->caption == text) s->found = w;
    return s->found ? FALSE : TRUE;
}

HWND FindDialog(const std::string& caption)
{
    Search search = {&caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    if (Steps.empty()) return;
    HWND dialog = FindDialog(Steps.front().caption);
    if (!dialog) return;
    // Taken off first: a step that opens a modal dialog lets the next step
    // answer it from inside.
    Step step = Steps.front();
    Steps.pop_front();
    step.act(dialog);
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void Set(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

// Runs `open` (which shows modal dialogs) with the steps answering them.
void Answered(std::function<void()> open)
{
    UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerDialogs);
    open();
    KillTimer(nullptr, timer);
    bool left = !Steps.empty();
    Steps.clear();
    if (left) throw Failure{"a chart dialog did not open as expected"};
}

void ChartCmd(const Words& w)
{
    std::string name = Text(w, 1, "the chart name");
    long sets = Arg(w, 2, "the number of data sets");
    std::string yMax = Text(w, 3, "y max"), yMin = Text(w, 4, "y min");
    long seconds = Arg(w, 5, "the time window in seconds");
    Steps.push_back({"Chart Properties", [=](HWND d) {
                         Set(d, 1011, name);
                         Set(d, 1012, std::to_string(sets));
                         Set(d, 1002, yMax);
                         Set(d, 1003, yMin);
                         Set(d, 1004, std::to_string(seconds / 3600));
                         Set(d, 1018, std::to_string(seconds / 60 % 60));
                         Set(d, 1019, std::to_string(seconds % 60));
                         Set(d, 1020, "0");
                         Set(d, 1021, "0");
                         Set(d, 1022, "0");
                         Click(d, IDOK);
                     }});
    Answered([] { Place(40, 0, 0, false, 0, 0); });
    Chart = dynamic_cast<APToolMultiCap*>(LastPlaced());
    if (!Chart) throw Failure{"the placed object is not a chart"};
}

void At(const Words& w)
{
    APPBase* o = LastPlaced();
    o->X = int(Arg(w, 1, "x"));
    o->Y = int(Arg(w, 2, "y"));
    o->MoveToPos(Canvas, o->X, o->Y, -1, -1, 0, 0);
    o->ResizeTo(Canvas, o->X + int(Arg(w, 3, "the width")), o->Y + int(Arg(w, 4, "the height")), -1, -1);
}

void Capture(const Words& w)
{
    auto* object = dynamic_cast<APPOBJ*>(LastPlaced());
    if (!object) throw Failure{"the object placed last is not a canvas object"};
    LastChart()->ConnectSet(object, short(Arg(w, 1, "the data set")));
    if (object->CaptureTool != LastChart()) throw Failure{"the chart has no such data set"};
}

void Pen(const Words& w)
{
    long set = Arg(w, 1, "the data set");
    uint32_t colour = Colour(w, 2, "the colour");
    APToolMultiCap* chart = LastChart();
    Steps.push_back({"Chart V2.0 Setup", [](HWND d) { Click(d, 1020); }});
    Steps.push_back({"Chart Properties", [=](HWND d) {
                         Set(d, 1013, std::to_string(set));
                         Click(d, 1008);
                     }});
    Steps.push_back({"Color", [=](HWND d) {
                         Set(d, 706, std::to_string(GetRValue(colour)));
                         Set(d, 707, std::to_string(GetGValue(colour)));
                         Set(d, 708, std::to_string(GetBValue(colour)));
                         Click(d, IDOK);
                     }});
    Steps.push_back({"Chart Properties", [](HWND d) { Click(d, IDOK); }});
    Steps.push_back({"Chart V2.0 Setup", [](HWND d) { Click(d, IDCANCEL); }});
    Answered([&] { chart->DefineProperties(nullptr, chart, nullptr, Canvas); });
}

void ChartButton(const Words& w)
{
    std::string caption = Text(w, 1, "the caption of a setup dialog button");
    APToolMultiCap* chart = LastChart();
    size_t before = ::array.size();
    Steps.push_back({"Chart V2.0 Setup", [=](HWND d) {
                         HWND button = FindWindowExA(d, nullptr, "Button", caption.c_str());
                         if (button) SendMessageA(button, BM_CLICK, 0, 0);
                         Click(d, IDCANCEL);
                     }});
    Answered([&] { chart->DefineProperties(nullptr, chart, nullptr, Canvas); });
    if (::array.size() == before) throw Failure{"the setup dialog has no button " + Quoted(caption.c_str())};
    Last = ::array.back();
}

void ChartCommand(const Words& w) { LastChart()->RunCmd(Canvas, -1, int(Arg(w, 1, "the command")), 0, 0, 513); }

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"chart", ChartCmd}, {"at", At}, {"capture", Capture}, {"pen", Pen}, {"chartbutton", ChartButton}, {"chartcmd", ChartCommand})
