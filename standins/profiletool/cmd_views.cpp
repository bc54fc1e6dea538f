// Views an editing host opens for the author (each is shown over the canvas
// and waits for its user):
//
//   actionlist                   the request list dialog ("View Global Action List"):
//                                requests toggled or deleted there stay so for a save
//   datamap                      the data map view of the device placed last
//   capturedevice                the capture device dialog; prints the chosen tool and
//                                data set ("capture \"NAME\" set N"), or "capture none"
#include "tool.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apptool.h"
#include "cdvdevice.h"
#include "dmap.h"
#include "globals.h"
#include "rqlist.h"
#include "wcap.h"

namespace profiletool {
namespace {

void ActionList(const Words&) { OnActionList(Canvas); }

void DataMap(const Words&) { ShowDataMapView(LastDevice(), Canvas); }

void CaptureDevice(const Words&)
{
    WCap dialog("IDD_WCAP", Canvas);
    if (dialog.ShowDialog(hLibMain, Canvas) == 1 && dialog.ChosenTool) {
        APPTool* tool = dialog.ChosenTool;
        std::string name(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName));
        std::printf("capture \"%s\" set %d\n", name.c_str(), int(dialog.SetToUse));
    } else {
        std::printf("capture none\n");
    }
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"actionlist", ActionList}, {"datamap", DataMap}, {"capturedevice", CaptureDevice})
