// demodriver.exe: drives a running Kavrun from outside, as its operator
// would, through the tests' dialog driver watching Kavrun's dialogs. Each
// argument is one action on Kavrun's canvas, in order:
//
//   type X,Y TEXT    click the canvas at (X, Y) in run mode (a data-sheet
//                    field), type TEXT into the "Input Parameter" dialog, OK
//   report X,Y       click (X, Y) (a "Print Report" button), let the
//                    "Report Preview" paint, press its "Print", answer the
//                    print dialog with OK (the chosen queue prints; with no
//                    queue the dialog's own notice is closed), close the preview
//   printer NAME     in the print dialogs of the next reports, choose the
//                    queue NAME (the dialog must list it) before OK
//
// Exits 0 when every dialog opened and was driven, 1 otherwise.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogdriver.h"

namespace {

enum { InputValueId = 1004, PreviewPrintId = 1024, PreviewCloseId = 2, PrinterNameId = 0x473 };
const DWORD WaitMs = 120000;   // emulated Wine is slow

bool HasClass(HWND window, const char* name)
{
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    return std::strcmp(cls, name) == 0;
}

BOOL CALLBACK FindViewIn(HWND child, LPARAM found)
{
    if (!HasClass(child, "Kavrun.View")) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

BOOL CALLBACK FindFrame(HWND top, LPARAM found)
{
    if (HasClass(top, "Kavrun.Frame")) EnumChildWindows(top, &FindViewIn, found);
    return *reinterpret_cast<HWND*>(found) ? FALSE : TRUE;
}

// Kavrun's canvas view.
HWND FindView()
{
    HWND found = nullptr;
    EnumWindows(&FindFrame, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Pumps this thread's messages (the driver's timer) until `done` or the time is up.
template <class Done>
bool PumpUntil(Done done)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > WaitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

bool ParsePoint(const char* text, POINT& p)
{
    long x = 0, y = 0;
    if (std::sscanf(text, "%ld,%ld", &x, &y) != 2) return false;
    p = POINT{x, y};
    return true;
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

void PressDown(HWND view, POINT p)
{
    PostMessageA(view, WM_MOUSEMOVE, 0, At(p));
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
}

void Release(HWND view, POINT p) { PostMessageA(view, WM_LBUTTONUP, 0, At(p)); }

bool TypeInto(HWND view, DWORD process, POINT p, const std::string& text)
{
    HWND input = nullptr;
    testsupport::DialogDriver driver(process);
    driver.ExpectCaption("Input Parameter").Type(InputValueId, text).Do([&](HWND d) { input = d; }).Press(IDOK);
    PressDown(view, p);
    bool ok = PumpUntil([&] { return input && !IsWindow(input); });
    Release(view, p);
    std::printf("demodriver: typed \"%s\" at %ld,%ld%s\n", text.c_str(), p.x, p.y, ok ? "" : ": no input dialog");
    return ok && driver.AllOpened();
}

bool PrintReport(HWND view, DWORD process, POINT p, const std::string& queue)
{
    HWND preview = nullptr, print = nullptr;
    testsupport::DialogDriver driver(process);
    driver.ExpectCaption("Report Preview")
        .Do([&](HWND d) {
            preview = d;
            UpdateWindow(d);
        })
        .PostPress(PreviewPrintId);
    auto& choose = driver.ExpectCaption("Print").Do([&](HWND d) { print = d; });
    if (!queue.empty()) choose.Select(PrinterNameId, queue);
    choose.Press(IDOK);
    PressDown(view, p);
    bool ok = PumpUntil([&] { return print && !IsWindow(print); });
    // Kavrun prints once the print dialog has gone and only then reads its
    // queue again: the close posted now comes after the page.
    if (preview && IsWindow(preview)) PostMessageA(preview, WM_COMMAND, MAKEWPARAM(PreviewCloseId, BN_CLICKED), 0);
    if (ok) ok = PumpUntil([&] { return !IsWindow(preview); });
    Release(view, p);
    std::printf("demodriver: report printed from the preview%s%s%s\n", queue.empty() ? "" : " to ", queue.c_str(),
                ok ? "" : ": the preview or print dialog did not come");
    return ok && driver.AllOpened();
}

}  // namespace

int main(int argc, char** argv)
{
    HWND view = nullptr;
    PumpUntil([&] { return (view = FindView()) != nullptr; });
    if (!view) {
        std::fprintf(stderr, "demodriver: no running Kavrun\n");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(view, &process);
    bool ok = true;
    std::string queue;
    for (int i = 1; i < argc && ok; ++i) {
        std::string action = argv[i];
        POINT p = {};
        if (action == "type" && i + 2 < argc && ParsePoint(argv[i + 1], p)) {
            ok = TypeInto(view, process, p, argv[i + 2]);
            i += 2;
        } else if (action == "report" && i + 1 < argc && ParsePoint(argv[i + 1], p)) {
            ok = PrintReport(view, process, p, queue);
            i += 1;
        } else if (action == "printer" && i + 1 < argc) {
            queue = argv[++i];
        } else {
            std::fprintf(stderr, "demodriver: cannot read the action \"%s\"\n", action.c_str());
            return 1;
        }
    }
    ok = ok && !::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
    return ok ? 0 : 1;
}
