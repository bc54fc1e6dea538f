/*
 * Builds report tools and field elements for layout tests, and scripts menu commands into open
 * dialogs.
 */
#include "layoutfixture.h"

#include "rptelements.h"

namespace rpttest {

void LayoutFixture::SetUp()
{
    Report::SetUp();
    report_ = NewTool();
}

DSFieldElement* LayoutFixture::Field(const char* name, int x, int y, bool inUse, const char* text)
{
    auto* field = new DSFieldElement(window_, x, y, 80, 20, report_, name, text);
    field->SetInUse(inUse);
    field->AttachTo(report_);
    return field;
}

std::function<void(HWND)> Menu(int id)
{
    // WM_COMMAND with the id as its low word and notification 0, as a menu sends it.
    return [id](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
}

}  // namespace rpttest
