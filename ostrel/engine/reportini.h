#pragma once
// Where the chart writes its report bitmap link and the report reads it:
// "Velkin.ini" or "Kavrun.ini" by the host kind, section "<profile> RptBitmap".
// Each library keeps its own copy, fixed when it is loaded, so a profile
// opened later in the same process does not move the link.
#include <string>

#include "globals.h"

struct ReportIniNames {
    std::string File = "Velkin.ini";
    std::string Section = " RptBitmap";

    void Fix()
    {
        File = ZNEnvironment == 0 ? "Velkin.ini" : "Kavrun.ini";
        Section = std::string(AppName) + " RptBitmap";
    }
};
