// Data-sheet controls for the report tests (Dravik's DSTextCell and the
// report's own cannot meet in one file).
#include "dscontrol.h"
#include "profile.h"

namespace rpttest {

APPTool* NewDataSheetControl(HWND window, const char* name)
{
    auto* control = new DataSheetControl(window, 10, 10, "Data Sheet", 0, 0);
    CopyText(control->ToolName, name);
    AddToAPToolArray(control);
    return control;
}

APPOBJ* AddDataSheetField(APPTool* control, HWND canvas, const char* name)
{
    return static_cast<DataSheetControl*>(control)->AddField(canvas, name);
}

}  // namespace rpttest
