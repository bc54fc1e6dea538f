// "Data Sheet Report Configuration" (template 116), the report tool's
// "Configure Data Sheet": links the chart and the data-sheet control,
// chooses the layout file, places the two report buttons and opens the
// layout editor. Every choice is the report's at once; "Close" ends it.
#pragma once

#include "dlg/dialog.h"

class APPTool;
class DataSheetRPT;

class CRcfg : public dlg::Dialog {
public:
    enum {
        Template = 116, LinkChartId = 1021, ChartNameId = 1004, LinkDataSheetId = 1022, DataSheetNameId = 1005,
        SelectFileId = 1025, LayoutPathId = 1006, SetupLayoutId = 1024, LayoutButtonId = 1023,
        PrintButtonId = 1018,
    };

    CRcfg(HWND window, DataSheetRPT* report);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void LinkChart();
    void LinkDataSheet();
    void SelectFile();
    void TakeTypedPath();

    HWND window_;
    DataSheetRPT* report_;
    APPTool* dataSheet_;
    APPTool* chart_;
};
