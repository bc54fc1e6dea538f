/*
 * The report tool's configuration dialog. OnInit fills the chart name, data-sheet name and layout
 * path from the report, and OnCommand routes each button to a helper or straight to the
 * DataSheetRPT, so every choice takes effect at once. The dialog keeps its own chart_ and
 * dataSheet_ pointers only to show their names. A layout path, whether chosen in the file box or
 * typed, always passes through SetLayoutPath, and a refused path leaves the report's current one
 * in place.
 */
#include "rcfg.h"

#include <commdlg.h>

#include <string>

#include "app/filedialog.h"
#include "caplist.h"
#include "datasheetrpt.h"
#include "dslayout.h"
#include "errors.h"
#include "selds.h"

CRcfg::CRcfg(HWND window, DataSheetRPT* report)
    : Dialog(Template), window_(window), report_(report), dataSheet_(report->DataSheet), chart_(report->Chart)
{
}

bool CRcfg::OnInit()
{
    // The cap only limits typing; text set by a program can still be longer, which TakeTypedPath
    // handles.
    SendDlgItemMessageA(hwnd(), LayoutPathId, EM_LIMITTEXT, DataSheetRPT::LayoutPathLength, 0);
    SetText(ChartNameId, ToolNameOf(chart_));
    SetText(DataSheetNameId, ToolNameOf(dataSheet_));
    SetText(LayoutPathId, report_->LayoutPath);
    return true;
}

bool CRcfg::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case LinkChartId: LinkChart(); return true;
    case LinkDataSheetId: LinkDataSheet(); return true;
    case SelectFileId: SelectFile(); return true;
    case LayoutPathId:
        // The typed path is taken only when the edit loses focus, so a half-typed path never
        // becomes the report's.
        if (code == EN_KILLFOCUS) TakeTypedPath();
        return true;
    case SetupLayoutId: RunLayoutEditor(hwnd(), report_); return true;
    case LayoutButtonId: report_->PlaceButton(window_, ReportButton::LayoutKind); return true;
    case PrintButtonId: report_->PlaceButton(window_, ReportButton::PrintKind); return true;
    default: return Dialog::OnCommand(id, code, control);
    }
}

void CRcfg::LinkChart()
{
    APPTool* chosen = GetCaptureDevice();
    if (!chosen) return;   // "none" or Cancel: the link stays
    chart_ = chosen;
    report_->LinkChart(chosen);
    SetText(ChartNameId, ToolNameOf(chosen));
}

void CRcfg::LinkDataSheet()
{
    CSelds select;
    // Cancel leaves the current link and the shown name as they are.
    if (select.DoModal(GetActiveWindow()) != IDOK) return;
    dataSheet_ = select.selected();
    report_->LinkDataSheet(dataSheet_);
    SetText(DataSheetNameId, ToolNameOf(dataSheet_));
}

void CRcfg::SelectFile()
{
    std::string path;
    // OFN_FILEMUSTEXIST makes the box accept only an existing file; a false return (Cancel)
    // changes nothing.
    if (!app::ShowSaveFileDialog(hwnd(), "rpx", "*.rpx", "Report XML Description (*.rpx)|*.rpx| All Files (*.*)|*.*|| ",
                                 OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path))
        return;
    // A longer path would name another file once cut: refused, the old one stays.
    if (!report_->SetLayoutPath(path.c_str())) {
        std::string message = "The path of the report layout file is longer than " +
                              std::to_string(int(DataSheetRPT::LayoutPathLength)) + " characters:\n" + path;
        ShowMessageBox(hwnd(), message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetText(LayoutPathId, report_->LayoutPath);
}

void CRcfg::TakeTypedPath()
{
    // The edit holds at most 63 characters as typed; a longer text set by a
    // program is refused like a long path from the file box.
    std::string typed = Text(LayoutPathId, 1024);
    // Refused: the edit shows the report's current path again.
    if (!report_->SetLayoutPath(typed.c_str())) SetText(LayoutPathId, report_->LayoutPath);
}
