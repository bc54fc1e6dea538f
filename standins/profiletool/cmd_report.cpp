// Report commands, for the report tool placed last (type 82, placed with
// "place 82 X Y" after loading Quillon.dll with "driver"):
//
//   reportconfig STEP...         open "Configure Data Sheet" of the report and work its dialog
//                                in turn, as a designer does: "chart" (Link To Chart...),
//                                "datasheet" (Link To Data Sheet ...), "file" (Select Report
//                                File...), "path PATH" (type PATH into the report file field and
//                                leave it), "layout" (Setup Report Layout...), "layoutbutton" and
//                                "printbutton" (place the report's buttons; the placed button
//                                becomes the object placed last); then Close. The dialogs these
//                                open are answered by `dialog` lines given before, e.g.
//                                  dialog "Capture Device List" pick 1010 Kiln press 1
//                                  dialog "Select Data Sheet" pick 1005 Batch press 1
//                                  reportconfig chart datasheet path plant.rpx printbutton
//   reportprint                  press the report's "Print Report" button as the operator does:
//                                chart bitmap, data file, page bitmap, then the preview (answer
//                                it, e.g. dialog "Report Preview" press 1024 press 2)
//   reportlayout                 press the report's "Layout Report" button
//   reportprinter FILE           the preview's Print draws its page into the bitmap FILE (the
//                                size of the screen) instead of on a printer chosen in the print
//                                dialog; "reportprinter dialog" puts the print dialog back
#include "tool.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "datasheetrpt.h"
#include "globals.h"
#include "rpreview.h"

namespace profiletool {

DataSheetRPT* LastReport()
{
    for (size_t i = APToolArray.size(); i-- > 0;)
        if (auto* r = dynamic_cast<DataSheetRPT*>(APToolArray[i])) return r;
    throw Failure{"no report tool is placed (place 82 after loading Quillon.dll)"};
}

namespace {

std::string NameOf(const APPTool* tool)
{
    return tool ? std::string(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName)) : "none";
}

// ---------------------------------------------------------------------------
// Working the configuration dialog: a timer of this thread finds it and runs
// the steps once; a step that opens another dialog waits inside its click
// while the `dialog` answers play on that one.

const char* const ConfigCaption = "Data Sheet Report Configuration";
enum { ChartNameId = 1004, LayoutPathId = 1006 };

struct ConfigStep {
    std::string what;
    std::function<void(HWND)> run;
};
std::vector<ConfigStep> g_steps;
bool g_running = false;
bool g_done = false;

HWND FindConfig()
{
    HWND found = FindWindowA("#32770", ConfigCaption);
    return found && IsWindowVisible(found) ? found : nullptr;
}

void CALLBACK RunConfigSteps(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_running || g_done) return;
    HWND dialog = FindConfig();
    if (!dialog) return;
    g_running = true;
    for (const ConfigStep& step : g_steps) step.run(dialog);
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);   // "Close"
    g_running = false;
    g_done = true;
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Typed as a user types (the field's length limit applies), then the focus moves on.
void TypePath(HWND dialog, const std::string& path)
{
    HWND edit = GetDlgItem(dialog, LayoutPathId);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CLEAR, 0, 0);
    for (char c : path) SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    SetFocus(GetDlgItem(dialog, ChartNameId));
}

void ReportConfig(const Words& w)
{
    DataSheetRPT* report = LastReport();
    g_steps.clear();
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& word = w[i];
        int id = word == "chart" ? 1021 : word == "datasheet" ? 1022 : word == "file" ? 1025 : word == "layout" ? 1024
               : word == "layoutbutton" ? 1023 : word == "printbutton" ? 1018 : 0;
        if (id) {
            g_steps.push_back({word, [id](HWND d) { Click(d, id); }});
        } else if (word == "path") {
            std::string path = Text(w, ++i, "a layout path");
            g_steps.push_back({word, [path](HWND d) { TypePath(d, path); }});
        } else {
            throw Failure{"unknown configuration step \"" + word + "\""};
        }
    }
    g_done = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, RunConfigSteps);
    ReportButton *layoutBefore = report->LayoutButton, *printBefore = report->PrintButton;
    report->DefineProperties(nullptr, report, nullptr, Canvas);
    KillTimer(nullptr, timer);
    g_steps.clear();
    if (!g_done) throw Failure{"the configuration dialog did not open"};
    if (report->PrintButton != printBefore) Last = report->PrintButton;
    else if (report->LayoutButton != layoutBefore) Last = report->LayoutButton;
    std::printf("report: chart %s, data sheet %s, layout \"%s\", buttons: layout %s, print %s\n",
                NameOf(report->Chart).c_str(), NameOf(report->DataSheet).c_str(), report->LayoutPath,
                report->LayoutButton ? "placed" : "none", report->PrintButton ? "placed" : "none");
}

// ---------------------------------------------------------------------------
// Pressing the report buttons, and a printer that is a bitmap file.

void Press(ReportButton* button, const char* which)
{
    if (!button) throw Failure{std::string("the report has no \"") + which + "\" button"};
    button->RunCmd(Canvas, 0, 0, 0, 0, WM_LBUTTONDOWN);
}

void ReportPrint(const Words&) { Press(LastReport()->PrintButton, "Print Report"); }
void ReportLayout(const Words&) { Press(LastReport()->LayoutButton, "Layout Report"); }

class FilePrinter : public ReportPrinter {
public:
    explicit FilePrinter(std::string path) : path_(std::move(path)) {}
    ~FilePrinter() override { Release(); }

    HDC BeginPage() override
    {
        Release();
        dc_ = CreateCompatibleDC(nullptr);
        info_ = {};
        info_.biSize = sizeof info_;
        info_.biWidth = GetDeviceCaps(dc_, HORZRES);
        info_.biHeight = GetDeviceCaps(dc_, VERTRES);
        info_.biPlanes = 1;
        info_.biBitCount = 24;
        info_.biCompression = BI_RGB;
        page_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info_), DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!page_) {
            Release();
            return nullptr;
        }
        old_ = SelectObject(dc_, page_);
        PatBlt(dc_, 0, 0, info_.biWidth, info_.biHeight, WHITENESS);
        return dc_;
    }

    void FinishPage(HDC) override
    {
        GdiFlush();
        bool written = WriteBitmapFile(path_.c_str(), info_, bits_);
        std::printf("report printed to %s%s\n", path_.c_str(), written ? "" : ": cannot write it");
        Release();
    }

private:
    void Release()
    {
        if (dc_ && old_) SelectObject(dc_, old_);
        if (page_) DeleteObject(page_);
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
        page_ = nullptr;
        old_ = nullptr;
        bits_ = nullptr;
    }

    std::string path_;
    HDC dc_ = nullptr;
    HBITMAP page_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    BITMAPINFOHEADER info_ = {};
};
std::unique_ptr<FilePrinter> g_printer;

void ReportPrinterCmd(const Words& w)
{
    const std::string& to = Text(w, 1, "a bitmap file or \"dialog\"");
    SetReportPrinter(nullptr);
    g_printer.reset(to == "dialog" ? nullptr : new FilePrinter(to));
    if (g_printer) SetReportPrinter(g_printer.get());
}

}  // namespace

PROFILETOOL_COMMANDS({"reportconfig", ReportConfig}, {"reportprint", ReportPrint}, {"reportlayout", ReportLayout},
                     {"reportprinter", ReportPrinterCmd})

}  // namespace profiletool
