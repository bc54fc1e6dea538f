// The report layout editor, as an editing host opens it for the report tool
// placed last (type 82, Quillon.dll must be loaded with "driver"):
//
//   layouteditor                 opens "Datasheet Layout" and waits for its user (answer it
//                                with "dialog": e.g. press 40001 opens "Data Sheet Elements",
//                                40005 saves, 40006 loads, 40011 renders the page bitmap,
//                                40004 closes; a file dialog takes its name with
//                                dialog Open text 1148 NAME press 1); afterwards prints the report's elements, one
//                                line each: "field NAME X Y INUSE TEXT" with "caption X Y
//                                TEXT" beneath its field, "image X Y PATH"
#include "tool.h"

#include <cstdio>

#include "datasheetrpt.h"
#include "dslayout.h"
#include "rptelements.h"

namespace profiletool {
namespace {

void PrintElements(const DataSheetRPT* report)
{
    for (const DSElement* e = report->Chain; e; e = e->Next == e ? nullptr : e->Next) {
        if (e->ElementKind == DSElement::ImageKind) {
            std::printf("image %d %d %s\n", e->X, e->Y, static_cast<const DSImageElement*>(e)->BitmapPath);
            continue;
        }
        if (e->ElementKind != DSElement::FieldKind) continue;
        auto* field = static_cast<const DSFieldElement*>(e);
        std::printf("field %s %d %d %d %s\n", Quoted(field->FieldName).c_str(), e->X, e->Y, int(e->InUse),
                    Quoted(field->Text().c_str()).c_str());
        if (const DSCaptionElement* c = field->Caption)
            std::printf("caption %d %d %s\n", c->X, c->Y, Quoted(c->CaptionText).c_str());
    }
}

void LayoutEditor(const Words&)
{
    DataSheetRPT* report = LastReport();
    RunLayoutEditor(Canvas, report);
    PrintElements(report);
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"layouteditor", LayoutEditor})
