// Data-sheet commands: what the data-sheet builder dialog does, for the
// data-sheet control placed last (type 80, Dravik.dll must be loaded with
// "driver"):
//
//   datafield NAME               add a field named NAME (at most 19 characters) beneath
//                                the control's earlier fields, as the builder's Add does
#include "tool.h"

#include "dscontrol.h"
#include "globals.h"

namespace profiletool {
namespace {

DataSheetControl* LastSheet()
{
    for (size_t i = APToolArray.size(); i-- > 0;)
        if (auto* c = dynamic_cast<DataSheetControl*>(APToolArray[i])) return c;
    throw Failure{"no data-sheet control is placed (place 80 after loading Dravik.dll)"};
}

void DataField(const Words& w)
{
    DataSheetControl* c = LastSheet();
    const std::string& name = Text(w, 1, "a field name");
    if (name.empty() || name.size() > 19) throw Failure{"a field name has 1 to 19 characters"};
    DSField* field = c->AddField(Canvas, name.c_str());
    Last = field;
}

}  // namespace

PROFILETOOL_COMMANDS({"datafield", DataField})

}  // namespace profiletool
