/*
 * Runs a chart's modal setup dialog. Its Properties button opens the chart's properties dialog.
 * Each row of ChartSetupRows ties a control id to a chart button, which is placed on the canvas
 * given to RunChartSetup, one button per click.
 */
#include "chartsetup.h"

#include "charttool.h"
#include "dlg/dialog.h"
#include "globals.h"

namespace {

class CDialog1 : public dlg::Dialog {
public:
    enum { Template = 115, IdProperties = 1020 };
    CDialog1(ChartTool* chart, HWND host) : Dialog(Template), chart_(chart), host_(host) {}

protected:
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == IdProperties) {
            // Passes false here, where placing a chart from the menu passes true.
            chart_->RunProperties(hwnd(), false);
            return true;
        }
        for (int i = 0; i < ChartSetupRowCount; ++i) {
            const ChartButtonRow& row = ChartSetupRows[i];
            // The first row with the clicked id places its button; ids matching no row go to the
            // base dialog.
            if (row.Id != id) continue;
            PlaceChartButton(chart_, host_, row.Caption, row.Command, row.Latch);
            return true;
        }
        return Dialog::OnCommand(id, code, control);
    }

private:
    ChartTool* chart_;
    HWND host_;
};

}  // namespace

void RunChartSetup(ChartTool* chart, HWND window)
{
    CDialog1 dialog(chart, window);
    dialog.DoModal(GetActiveWindow());
}
