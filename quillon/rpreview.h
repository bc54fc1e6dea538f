// "Report Preview" (template 118): the report page at 480 x 640 pixels on a
// PreviewCanvas, and "Print", which prints it as the job "Tarrow Report".
#pragma once

#include <windows.h>

#include "dlg/dialog.h"
#include "quillon_api.h"

class DataSheetRPT;

// Where "Print" puts its page. By default the print dialog chooses a
// printer; a program without one (the tests) sets its own, which hands out
// a memory or metafile DC and reads the page back.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // A DC ready for one page, or null: nothing is printed (the user cancelled).
    virtual HDC BeginPage() = 0;
    // Ends the page and the job and lets the DC go.
    virtual void FinishPage(HDC dc) = 0;
};
// Null puts the print dialog's printer back.
QUILLON_API void SetReportPrinter(ReportPrinter* printer);

// The page at the preview's scale, drawn on every paint.
class PreviewCanvas {
public:
    enum { Left = 60, Top = 40, Width = 480, Height = 640, FontHeight = 12 };   // Arial of 12 pixels character height
    static constexpr const char* ClassName = "ReportPreviewCanvas";

    PreviewCanvas(HWND parent, DataSheetRPT* report, dlg::Dialog* dialog);
    ~PreviewCanvas();
    PreviewCanvas(const PreviewCanvas&) = delete;
    PreviewCanvas& operator=(const PreviewCanvas&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);

    HWND hwnd_ = nullptr;
    HWND parent_;
    DataSheetRPT* report_;
    dlg::Dialog* dialog_;
    HFONT font_;
};

class CRpreview : public dlg::Dialog {
public:
    enum { Template = 118, PrintId = 1024 };

    CRpreview(HWND window, DataSheetRPT* report);
    ~CRpreview() override;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void PrintPage();

    HWND window_;
    DataSheetRPT* report_;
    PreviewCanvas* canvas_ = nullptr;
};
