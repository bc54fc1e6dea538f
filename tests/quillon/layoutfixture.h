// Shared pieces of the layout editor and elements dialog tests: a report
// tool placed in the report test's folder, field elements chained into it,
// and menu commands sent to an open dialog.
#pragma once

#include <windows.h>

#include <functional>

#include "reportfixture.h"

class DSFieldElement;

namespace rpttest {

class LayoutFixture : public Report {
protected:
    void SetUp() override;
    // A field element chained into the report.
    DSFieldElement* Field(const char* name, int x, int y, bool inUse, const char* text = "");

    DataSheetRPT* report_ = nullptr;
};

// A dialog step that sends a menu command, as the dialog's menu does.
std::function<void(HWND)> Menu(int id);

}  // namespace rpttest
