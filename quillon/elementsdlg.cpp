/*
 * Runs the elements dialog of the report layout editor. FillLists walks the report's chain and
 * puts each named field element into one of two list boxes by its in-use flag; each line keeps a
 * pointer to its field as item data. An image element only fills in the chart location text.
 * Commands act on those field objects directly: moving a line flips its in-use flag, and the
 * chosen report line gets captions and test data. A checked bitmap becomes a new image element,
 * and an import rebuilds the whole chain from an element file and refills both lists.
 */
#include "elementsdlg.h"

#include <commdlg.h>

#include <vector>

#include "datasheetrpt.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "errors.h"
#include "filedialog.h"
#include "idlg.h"
#include "rptelements.h"

namespace {

const char* const ChartFilter = "Bitmap Files (*.bmp)|*.bmp| All Files (*.*)|*.*|| ";

// The element a list line carries, and the line's text.
DSFieldElement* LineField(HWND list, LRESULT line)
{
    // Yields the pointer AddLine stored on the line, or null for a line without one.
    return reinterpret_cast<DSFieldElement*>(SendMessageA(list, LB_GETITEMDATA, WPARAM(line), 0));
}

void AddLine(HWND list, DSFieldElement* field)
{
    // A negative result (LB_ERR or LB_ERRSPACE) means no line was added, so no pointer is
    // attached.
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(field->FieldName));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
}

// Asks for one text beside `prompt` in this plug-in's input dialog; after
// Cancel the text is empty, as it was passed in.
std::string AskText(const char* prompt)
{
    CIdlg input("", prompt, dlg::ThisModule());
    input.Run(GetActiveWindow());
    return input.TextValue;
}

// A caption for `field` in place of the one it had, shown as the field is.
void SetCaption(DSFieldElement* field, DSCaptionElement* caption)
{
    // The field owns its caption: the old one is deleted before the new one takes its place, and
    // the new one takes the field's in-use flag so it shows or hides with the field.
    delete field->Caption;
    field->Caption = caption;
    caption->InUse = field->InUse;
}

}  // namespace

CDialog2::CDialog2(HWND editor, DataSheetRPT* report, HWND canvas)
    : Dialog(Template), editor_(editor), report_(report), canvas_(canvas)
{
}

bool CDialog2::OnInit()
{
    FillLists();
    // Without the image list the chart button stays a plain button.
    if (HIMAGELIST images = dlg::LoadImageList(module(), ChartPicture, ChartPictureWidth, RGB(0xC0, 0xC0, 0xC0))) {
        chartButton_.Attach(hwnd(), ChartButtonId, images, 0, 0, 0, 0);
        AddBitmapButton(chartButton_);
    }
    return true;
}

// Runs however the dialog closes, after OK and Cancel alike.
void CDialog2::OnDestroy() { ClearReadElements(); }

bool CDialog2::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case IDCANCEL: End(IDCANCEL); return true;
    case IDOK: End(IDOK); return true;
    case PutOnId: MoveLine(RecordListId, ReportListId, true); return true;
    case TakeOffId: MoveLine(ReportListId, RecordListId, false); return true;
    // These controls need no action for their own messages; returning true keeps them from default
    // handling.
    case FontId: return true;
    case CmdAddCaption: AddCaption(); return true;
    case CmdAddTestData: AddTestData(); return true;
    case CmdDeleteTestData: DeleteTestData(); return true;
    case TestDataId:
    case ChartLocationId: return true;
    case ChartButtonId: LoadTestChart(); return true;
    case CmdImport: Import(); return true;
    case ReportListId:
        if (code == LBN_SELCHANGE) ShowChosen();
        return true;
    default: return Dialog::OnCommand(id, code, control);
    }
}

void CDialog2::FillLists()
{
    HWND records = Item(RecordListId), onReport = Item(ReportListId);
    // ElementCount is counted again from zero as the lists are rebuilt.
    report_->ElementCount = 0;
    SendMessageA(records, LB_RESETCONTENT, 0, 0);
    SendMessageA(onReport, LB_RESETCONTENT, 0, 0);
    // An element whose Next points to itself ends the walk.
    for (DSElement* e = report_->Chain; e; e = e->Next == e ? nullptr : e->Next) {
        if (e->ElementKind == DSElement::ImageKind) {
            SetText(ChartLocationId, static_cast<DSImageElement*>(e)->BitmapPath);
            continue;
        }
        if (e->ElementKind != DSElement::FieldKind) continue;
        auto* field = static_cast<DSFieldElement*>(e);
        if (!field->FieldName[0]) break;   // a field without a name ends the list
        AddLine(field->InUse ? onReport : records, field);
        ++report_->ElementCount;
    }
}

void CDialog2::MoveLine(int from, int to, bool inUse)
{
    HWND source = Item(from);
    LRESULT line = SendMessageA(source, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return;
    DSFieldElement* field = LineField(source, line);
    if (!field) return;
    // The line is added to the target list before it leaves the source, and current_ then names
    // the moved field.
    AddLine(Item(to), field);
    current_ = field;
    field->SetInUse(inUse);   // its caption follows
    SendMessageA(source, LB_DELETESTRING, WPARAM(line), 0);
}

DSFieldElement* CDialog2::ChosenField()
{
    // Only the "Datasheet Fields" list is consulted, so a field not on the report cannot take a
    // caption or test data.
    HWND list = Item(ReportListId);
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return nullptr;
    if (DSFieldElement* field = LineField(list, line)) current_ = field;
    return LineField(list, line);
}

void CDialog2::ShowChosen()
{
    DSFieldElement* field = ChosenField();
    if (!field) return;
    SetText(ElementNameId, field->FieldName);
    SetText(TestDataId, field->Text());
    SetText(CaptionId, field->Caption ? field->Caption->CaptionText : "");
}

void CDialog2::AddCaption()
{
    DSFieldElement* field = ChosenField();
    if (!field) return;
    // Cancel still creates a caption, with empty text, and it replaces any caption the field had.
    std::string text = AskText("Caption");
    SetText(CaptionId, "");
    SetCaption(field, new DSCaptionElement(editor_, 0, 0, FieldWidth, FieldHeight, report_, text.c_str()));
    SetText(CaptionId, field->Caption->CaptionText);
}

void CDialog2::AddTestData()
{
    DSFieldElement* field = ChosenField();
    if (!field) return;
    // After Cancel the empty text replaces the field's test data.
    std::string text = AskText("Test Data");
    SetText(TestDataId, text);
    field->SetText(text.c_str());
}

void CDialog2::DeleteTestData()
{
    DSFieldElement* field = ChosenField();
    if (!field) return;
    SetText(TestDataId, "");
    field->SetText("");
}

void CDialog2::LoadTestChart()
{
    std::string path;
    if (!app::ShowOpenFileDialog(editor_, "bmp", "*.bmp", ChartFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, path))
        return;
    // The path shows even when the bitmap is then rejected.
    SetText(ChartLocationId, path);
    // Checked whole before any of it is used: sizes, dimensions, colour table.
    ReportBitmap picture;
    std::string error;
    if (!ReadReportBitmap(path.c_str(), picture, error)) {
        ShowMessageBox(hwnd(), "Size Error in bitmap", "", MB_OK);
        return;
    }
    // The image sits at 100, 100 with size 310 x 170 and is on the report from the start.
    auto* image = new DSImageElement(hwnd(), ImageX, ImageY, ImageWidth, ImageHeight, report_, path.c_str());
    image->Picture = std::move(picture);
    image->InUse = 1;
    image->AttachTo(report_);
}

void CDialog2::Import()
{
    // A cancelled choice, or a file that could not be read, changes nothing.
    if (!ImportElementFile(hwnd())) return;
    std::vector<DSElementDesc> descriptions = ReadElements();
    // The old elements are destroyed before any new ones are built, so a caption error leaves only
    // what was built up to that point.
    report_->ClearElements();
    DSFieldElement* last = nullptr;
    for (const DSElementDesc& desc : descriptions) {
        // Each caption belongs to the field built just before it; a caption with no field before
        // it stops the import, and other kinds are skipped.
        if (desc.Kind == DSFieldKind) {
            last = new DSFieldElement(hwnd(), desc.X, desc.Y, FieldWidth, FieldHeight, report_, desc.FieldName,
                                      desc.Value.c_str());
            last->SetInUse(desc.InUse != 0);
            last->AttachTo(report_);
        } else if (desc.Kind == DSCaptionKind) {
            if (!last) {
                ShowMessageBox(hwnd(), "Error in Caption", "", MB_OK);
                break;
            }
            SetCaption(last, new DSCaptionElement(hwnd(), desc.X, desc.Y, FieldWidth, FieldHeight, report_,
                                                  desc.Value.c_str()));
        }
    }
    // After ClearElements, current_ may point to a destroyed field, so it is reset before the
    // lists are refilled.
    current_ = nullptr;
    FillLists();
}
