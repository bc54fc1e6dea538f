/*
 * The report preview dialog and printing. On init, CRpreview creates a PreviewCanvas child; the
 * canvas registers its window class once per module, keeps its own pointer in the window's user
 * data, and redraws the report elements at 480 x 640 on each WM_PAINT. "Print" asks the current
 * ReportPrinter for a page DC, has the report print onto it, then hands the DC back to FinishPage.
 * By default this is DialogPrinter, which gets the DC from the print dialog; SetReportPrinter
 * replaces it for the whole process.
 */
#include "rpreview.h"

#include <cderr.h>
#include <commdlg.h>

#include "datasheetrpt.h"
#include "errors.h"
#include "rptelements.h"
#include "win/scoped.h"

namespace {

const char* const JobName = "Tarrow Report";

// One message for any failure after a printer has been chosen.
void ReportPrintFailure() { ShowMessageBox(nullptr, "The report could not be printed", nullptr, MB_OK | MB_ICONEXCLAMATION); }

// The printer the user chooses in the print dialog, one job of one page.
class DialogPrinter : public ReportPrinter {
public:
    HDC BeginPage() override
    {
        PRINTDLGA choice = {};
        choice.lStructSize = sizeof choice;
        // PD_RETURNDC has the dialog create the printer DC; page numbers and selection are hidden
        // because the job is one page.
        choice.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
        BOOL chosen = PrintDlgA(&choice);
        // The mode and device-name handles are freed at once; only the DC is used.
        if (choice.hDevMode) GlobalFree(choice.hDevMode);
        if (choice.hDevNames) GlobalFree(choice.hDevNames);
        if (!chosen || !choice.hDC) {
            // Cancel says nothing, and neither do we when the dialog itself
            // told the user that no printer is installed; any other failure is reported.
            DWORD error = CommDlgExtendedError();
            // After Cancel, CommDlgExtendedError returns 0, so no message is shown.
            if (error != 0 && error != PDERR_NODEFAULTPRN && error != PDERR_NODEVICES)
                ShowMessageBox(nullptr, "The print dialog could not be shown", nullptr, MB_OK | MB_ICONEXCLAMATION);
            // A DC that comes back along with a failure is still released.
            if (choice.hDC) DeleteDC(choice.hDC);
            return nullptr;
        }
        DOCINFOA job = {};
        job.cbSize = sizeof job;
        job.lpszDocName = JobName;
        // No job has started yet, so deleting the DC is enough.
        if (StartDocA(choice.hDC, &job) <= 0) {
            DeleteDC(choice.hDC);
            ReportPrintFailure();
            return nullptr;
        }
        if (StartPage(choice.hDC) <= 0) {
            // Once StartDoc has succeeded, the job must be aborted before the DC goes.
            AbortDoc(choice.hDC);
            DeleteDC(choice.hDC);
            ReportPrintFailure();
            return nullptr;
        }
        return choice.hDC;
    }

    void FinishPage(HDC dc) override
    {
        // EndDoc runs only after a successful EndPage; otherwise the job is aborted. The DC is
        // deleted in both cases.
        bool printed = EndPage(dc) > 0;
        if (printed) printed = EndDoc(dc) > 0;
        else AbortDoc(dc);
        DeleteDC(dc);
        if (!printed) ReportPrintFailure();
    }
};

DialogPrinter TheDialogPrinter;
// CurrentPrinter always points to a printer, so PrintPage needs no null check.
ReportPrinter* CurrentPrinter = &TheDialogPrinter;

}  // namespace

// The printer is not deleted here; the caller keeps owning it and must keep it alive while it is
// set.
void SetReportPrinter(ReportPrinter* printer) { CurrentPrinter = printer ? printer : &TheDialogPrinter; }

// ---- PreviewCanvas --------------------------------------------------------------------


PreviewCanvas::PreviewCanvas(HWND parent, DataSheetRPT* report, dlg::Dialog* dialog)
    : parent_(parent), report_(report), dialog_(dialog)
{
    // A negative height asks GDI for the character height rather than the cell height.
    font_ = CreateFontA(-FontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    HINSTANCE module = dlg::ThisModule();
    WNDCLASSA known = {};
    // A second preview in the same module reuses the already registered class.
    if (!GetClassInfoA(module, ClassName, &known)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = module;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour index plus 1, cast to a brush, is the Win32 convention for a
        // system-colour background.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = ClassName;
        RegisterClassA(&wc);
    }
    // this goes in as the creation parameter, and Proc stores it at WM_NCCREATE.
    hwnd_ = CreateWindowExA(0, ClassName, "", WS_CHILD | WS_VISIBLE, Left, Top, Width, Height, parent, nullptr,
                            module, this);
}

PreviewCanvas::~PreviewCanvas()
{
    if (hwnd_ && IsWindow(hwnd_)) {
        // Clearing the pointer first sends messages raised during destruction to DefWindowProcA,
        // not to a half-destroyed object.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (font_) DeleteObject(font_);
}

LRESULT CALLBACK PreviewCanvas::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // WM_NCCREATE is the first message that carries lpCreateParams; any earlier message finds
        // no pointer and falls through to DefWindowProcA.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* canvas = reinterpret_cast<PreviewCanvas*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (canvas && message == WM_PAINT) {
        win::PaintDC dc(hwnd);
        canvas->Paint(dc);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void PreviewCanvas::Paint(HDC dc)
{
    // Its own scale every time: printing or the layout editor may have set another.
    SetReportScale(Width, Height);
    win::Select keepFont(dc, font_);
    DrawReportElements(dc);   // a chart that cannot be shown stays blank; no box from a paint
}

// ---- CRpreview ------------------------------------------------------------------------

CRpreview::CRpreview(HWND window, DataSheetRPT* report) : Dialog(Template), window_(window), report_(report) {}

// The canvas destructor destroys its child window if it still exists.
CRpreview::~CRpreview() { delete canvas_; }

bool CRpreview::OnInit()
{
    SetReportScale(PreviewCanvas::Width, PreviewCanvas::Height);
    canvas_ = new PreviewCanvas(hwnd(), report_, this);
    ShowWindow(canvas_->hwnd(), SW_SHOW);
    return true;
}

bool CRpreview::OnCommand(int id, int code, HWND control)
{
    if (id == PrintId) {
        PrintPage();
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

void CRpreview::PrintPage()
{
    // Read at click time, so a printer set after the dialog opened is still used.
    ReportPrinter* printer = CurrentPrinter;
    HDC dc = printer->BeginPage();
    // Null means cancelled or already reported, so there is no page to finish.
    if (!dc) return;
    report_->Print(dc);
    printer->FinishPage(dc);
}
