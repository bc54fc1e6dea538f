// The plug-in's CSV log stream and the reporting of file problems.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "charttool.h"
#include "chartfiles.h"
#include "dlg/dialog.h"
#include "errors.h"

namespace {

win::CriticalSection& LogGuard()
{
    // A function-local static is made on first use, so the guard exists before any log call, even
    // one from another static's constructor.
    static win::CriticalSection guard;
    return guard;
}
// One stream for all charts, read and changed only under LogGuard.
FILE* ChartLog = nullptr;

const UINT WM_CHARTPROBLEM = WM_APP + 0x43;
HWND ProblemWindow = nullptr;

struct Problem {
    std::string text, caption;
};

LRESULT CALLBACK ProblemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHARTPROBLEM) {
        // The posted Problem belongs to this message and is deleted once the box closes.
        auto* problem = reinterpret_cast<Problem*>(lParam);
        ShowMessageBox(nullptr, problem->text.c_str(), problem->caption.c_str(), MB_OK | MB_ICONWARNING);
        delete problem;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Report(const char* text, const char* caption)
{
    auto* problem = new Problem{text ? text : "", caption};
    // Ownership passes to the window only when the post succeeds. With no window or a failed post,
    // the box shows on the caller's thread and the problem is deleted here.
    if (!ProblemWindow || !PostMessageA(ProblemWindow, WM_CHARTPROBLEM, 0, reinterpret_cast<LPARAM>(problem))) {
        ShowMessageBox(nullptr, problem->text.c_str(), problem->caption.c_str(), MB_OK | MB_ICONWARNING);
        delete problem;
    }
}

std::atomic<bool> RegionErrorShown{false};

}  // namespace

void OpenChartLog(const char* name, bool replace)
{
    win::Lock lock(LogGuard());
    if (ChartLog && !replace) return;   // one stream: the first chart's log
    if (ChartLog) std::fclose(ChartLog);
    // Replace truncates ("w"), otherwise lines are appended. A null or empty name leaves no
    // stream, which also closes a replaced one.
    ChartLog = name && name[0] ? std::fopen(name, replace ? "w" : "a") : nullptr;
}

void CloseChartLog()
{
    win::Lock lock(LogGuard());
    if (ChartLog) std::fclose(ChartLog);
    ChartLog = nullptr;
}

bool ChartLogOpen()
{
    win::Lock lock(LogGuard());
    return ChartLog != nullptr;
}

void WriteChartLog(const char* line)
{
    win::Lock lock(LogGuard());
    if (!ChartLog) return;
    std::fputs(line, ChartLog);
    std::fputc('\n', ChartLog);
    // Flushed after each line, so the file holds every line written so far.
    std::fflush(ChartLog);
}

void ChartTool::PrintLog(const char* text)
{
    WriteChartLog(CsvEventLine(LocalTime(time(nullptr)), text).c_str());
}

// Made by the first chart on the UI thread; the messages it gets come back
// to that thread whichever thread posts them.
void MakeProblemWindow()
{
    if (ProblemWindow) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProblemProc;
    wc.hInstance = dlg::ThisModule();
    wc.lpszClassName = "ChartProblemWindow";
    RegisterClassA(&wc);
    // A message-only window (HWND_MESSAGE) is never shown; it only receives the posted problems.
    ProblemWindow = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

void ReportChartProblem(const char* text) { Report(text, "Chart"); }

void ReportRegionError()
{
    // exchange sets the flag and returns its old value, so only the first region error in the
    // process shows a box.
    if (!RegionErrorShown.exchange(true)) Report("Region Error", "Error");
}
