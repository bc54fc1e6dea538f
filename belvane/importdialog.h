// "View Import Properties" (template 118): where the last imported record
// file lies and what its header says.
#pragma once

#include <string>

#include "chart_api.h"
#include "chartfiles.h"
#include "dlg/dialog.h"

class CHART_API CDialog2 : public dlg::Dialog {
public:
    enum { Template = 118, IdYMax = 1002, IdYMin = 1003, IdPoints = 1006, IdName = 1011, IdSets = 1012,
           IdLocation = 1013 };
    CDialog2(HWND parent, const ChartFileHeader& header, const std::string& path, int samples);

protected:
    bool OnInit() override;

private:
    ChartFileHeader header_;
    std::string path_;
    int samples_;
};
