/*
 * Holds the data-sheet control and its fields. The control keeps a singly linked chain of DSField
 * objects, but the canvas list holds them: the control never deletes a field, and each side
 * unlinks the other when it is destroyed. Each field owns a DSTextCell, kept in its formatter
 * slot, that holds its typed text. A loaded control rebuilds its chain in GetMember by scanning
 * the canvas list for fields owned by it. Before a save, BuildId numbers the control, then the
 * fields and their connectors, then the control's connector; BuildLink then records the control as
 * each field's owner.
 */
#include "dscontrol.h"

#include <cstring>

#include "appref.h"
#include "cdvterm.h"
#include "dialog2.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "errors.h"
#include "globals.h"
#include "idlg.h"
#include "mimic.h"
#include "profile.h"
#include "win/scoped.h"

// The module whose resources LoadPicture reads; the setup command also hands it to
// DefineProperties.
HINSTANCE hDravikInst = nullptr;

namespace {

const char* const ControlName = "Data Sheet";
// The picture is drawn 100 wide, while the control's rectangle is 99 wide and as tall as the
// picture.
enum { PictureWidth = 100, PictureHeight = 134, ControlWidth = 99 };

// The resource is loaded by name at its own size (0, 0); a null result is kept as is, and the
// destructor then skips DeleteObject.
HBITMAP LoadPicture() { return static_cast<HBITMAP>(LoadImageA(hDravikInst, "IDB_DS", IMAGE_BITMAP, 0, 0, 0)); }

// Dialogs are owned by the active window when there is one, else by `fallback`.
HWND ActiveOr(HWND fallback)
{
    HWND active = GetActiveWindow();
    return active ? active : fallback;
}

// The first pending record owned by `owner` with this type, or null.
Persist* OwnedRecord(const Persist& owner, int type)
{
    // A negative index means no such record.
    int i = Persist::GetIdViaOwner(owner.ObId, unsigned(owner.ObC), unsigned(type));
    return i < 0 ? nullptr : PersArray[size_t(i)];
}

}  // namespace

// ---- DSTextCell -----------------------------------------------------------------------

void DSTextCell::Draw(HDC dc, RECT* box, int dx, int dy)
{
    // A null context or box draws nothing.
    if (!dc || !box) return;
    RECT r = {box->left + dx, box->top + dy, box->right + dx, box->bottom + dy};
    // The previous background mode is put back, so the caller's context is unchanged afterwards.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, Text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
}

// ---- DSField --------------------------------------------------------------------------

DSField::DSField(HWND window, int x, int y, int width, int height, const char* label, unsigned short word,
                 DataSheetControl* control, short, const char* name, const char* kindText)
    : WSysBinDisp(window, x, y, width, height, label, word), Control(control)
{
    // The type and size set here are what a save writes: 388 bytes as a DSField record.
    SetDesc("DS Field");
    SetType(Type);
    SetSize(RecordSize);
    CopyText(FieldName, name);
    CopyText(KindText, kindText);
    // The cell belongs to the field; the control is only the cell's owner object.
    Formatter = new DSTextCell(control);
}

// The record read from file still holds the pointers it had when saved, so each is reset here.
// Only the control's GetMember puts the field back into a chain.
DSField::DSField(HANDLE file, HWND window) : WSysBinDisp()
{
    NReLoad(file, RecordSize, Type, "DS Field");
    TidyLoaded();
    HWnd = window;
    Reserved212 = 0;
    Next = nullptr;
    Control = nullptr;
    Formatter = nullptr;
    DataConn = nullptr;
    TerminateText(FieldName);
    TerminateText(KindText);
    // A loaded field starts with an empty cell that has no owner, because the record does not hold
    // the value.
    Formatter = new DSTextCell(nullptr);
}

DSField::~DSField()
{
    // The walk goes through pointer-to-link, so removing the head needs no separate case.
    // FieldCount drops only when the field is actually found.
    if (Control) {
        for (DSField** link = &Control->FirstField; *link; link = &(*link)->Next) {
            if (*link != this) continue;
            *link = Next;
            --Control->FieldCount;
            break;
        }
    }
    // The cell is freed through the formatter slot, and the slot is cleared afterwards.
    delete Cell();
    Formatter = nullptr;
}

void DSField::SetValue(const char* text)
{
    // A field without a cell drops the text.
    if (DSTextCell* cell = Cell()) CopyText(cell->Text, text);
}

// The walk reaches the end of the chain. It returns early if it meets this field, so repeated
// GetMember calls never list a field twice.
void DSField::Attach(DataSheetControl* control)
{
    if (!control) return;
    DSField** link = &control->FirstField;
    while (*link) {
        if (*link == this) return;   // already in the chain
        link = &(*link)->Next;
    }
    *link = this;
    // The appended field becomes the chain's end.
    Next = nullptr;
    Control = control;
}

// These do nothing, because a field gets its id and owner from its control through BuildChildId
// and BuildChildLink.
void DSField::BuildId() {}
void DSField::BuildLink() {}

void DSField::BuildChildId()
{
    // The field's own parts are numbered first, then its connector.
    APPBase::BuildId();
    if (DataConn) DataConn->BuildId();
}

void DSField::BuildChildLink()
{
    APPBase::BuildLink();
    // The connector's owner is the field itself, not the control.
    if (DataConn) DataConn->NSetOwner(ObId, unsigned(ObC));
}

void DSField::NSaveToFile(HANDLE file, int mode)
{
    WSysBinDisp::NSaveToFile(file, mode);   // the texts, then the image
    // The connector's record follows the field's record, so a loader meets them in that order.
    if (DataConn) DataConn->NSaveToFile(file, mode);
}

void DSField::RunCmd(HWND window, int, int, int dx, int dy, unsigned int message)
{
    // In run mode a left click opens the input dialog, filled with the current text and titled
    // with the field name. Any message then redraws the field.
    if (message == WM_LBUTTONDOWN) {
        CIdlg input(Value(), FieldName);
        // The dialog's text after OK, the unchanged value after Cancel.
        if (input.Run(ActiveOr(window))) SetValue(input.TextValue);
    }
    Draw(window, dx, dy, -1, -1);
}

void DSField::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // A field that is not on the layer being drawn is skipped entirely.
    if (!CheckLayer(Layer, layerA)) return;
    WSysBinDisp::Draw(window, dx, dy, layerA, layerB);
    win::WindowDC dc(window);
    // The text is drawn over the base drawing, inside the field's box shifted by (dx, dy).
    if (dc.get() && Cell()) Cell()->Draw(dc, &BoxRect, dx, dy);
}

// The colour is only stored; nothing is redrawn here.
void DSField::SetColor(HWND, unsigned long color, int, int) { BoxColor = uint32_t(color); }

// ---- DataSheetControl -----------------------------------------------------------------

DataSheetControl::DataSheetControl(HWND window, int x, int y, const char* name, unsigned long, unsigned long)
    : APPTool(window, x, y, 38, 35, name)
{
    SetDesc("WDSCtrl");
    SetType(Type);
    SetSize(RecordSize);
    CopyText(ToolName, ControlName);
    CopyText(SecondName, ControlName);
    Picture = LoadPicture();
    // This connector is replaced in GetMember when a connector record owned by the control has
    // been loaded.
    DataConnector = new MimicDataConn(0, 0, hLibMain, this);
    Width = ControlWidth;
    Height = PictureHeight;
    // For example, x 10 and y 20 give {10, 20, 109, 154}.
    ToolRect = RECT{x, y, x + ControlWidth, y + PictureHeight};
    X = x;
    Y = y;
    Layer = -1;
}

// The stored picture handle and pointers mean nothing after a load. So the picture is reloaded,
// and the chain and connector stay null until GetMember.
DataSheetControl::DataSheetControl(HANDLE file, HWND window) : APPTool()
{
    NReLoad(file, RecordSize, Type, "WDSCtrl");
    TidyLoaded();
    TerminateText(SecondName);
    Picture = LoadPicture();
    HWnd = window;
    CopyText(ToolName, ControlName);
    FirstField = nullptr;
    DataConnector = nullptr;
    Width = ControlWidth;
    Height = PictureHeight;
}

DataSheetControl::~DataSheetControl()
{
    // The fields stay on the canvas; none may keep a pointer to this control.
    for (DSField* f = FirstField; f;) {
        DSField* next = f->Next;
        f->Control = nullptr;
        f->Next = nullptr;
        f = next;
    }
    FirstField = nullptr;
    // Only the connector and the picture are owned here; the fields were only unlinked above.
    delete DataConnector;
    if (Picture) DeleteObject(Picture);
    FreeTexts();
}

int DataSheetControl::ChainLength() const
{
    int n = 0;
    // GetMember replaces FieldCount with this count.
    for (DSField* f = FirstField; f; f = f->Next) ++n;
    return n;
}

void DataSheetControl::NSaveToFile(HANDLE file, int mode)
{
    // Only the control's image is written, and its connector's record follows it.
    WriteImage(file);
    if (DataConnector) DataConnector->NSaveToFile(file, mode);
}

void DataSheetControl::BuildId()
{
    // The control's id comes first, then each field with its texts and connector, then the
    // control's connector. BuildLink needs these ids, so it must run after this.
    NSetId();
    for (DSField* f = FirstField; f; f = f->Next) {
        f->NSetId();
        f->BuildChildId();
    }
    if (DataConnector) DataConnector->BuildId();
}

void DataSheetControl::BuildLink()
{
    for (DSField* f = FirstField; f; f = f->Next) {
        // Each field's owner becomes the control's id and class. GetMember matches on exactly
        // these values after a load.
        f->NSetOwner(ObId, unsigned(ObC));
        f->BuildChildLink();
    }
    if (DataConnector) DataConnector->NSetOwner(ObId, unsigned(ObC));
}

void DataSheetControl::DoMenu(HMENU menu)
{
    APPTool::DoMenu(menu);
    // DoLMenu handles this entry.
    AppendMenuA(menu, MF_STRING, CmdSetup, "Setup DataSheet");
}

void DataSheetControl::DoLMenu(HWND window, unsigned short command, long extra)
{
    // Any other command goes to the base tool.
    if (command == CmdSetup) DefineProperties(nullptr, this, hDravikInst, window);
    else APPTool::DoLMenu(window, command, extra);
}

void DataSheetControl::RunCmd(HWND window, int, int command, int, int, unsigned int)
{
    // The old file stays when the new one cannot be written: say so, or its
    // values would pass for the current ones.
    if (command == CmdExport && !ExportData()) ShowMessageBox(window, DataFileNotWritten, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void DataSheetControl::RunCallout(HWND, int, int, int, int) {}
void DataSheetControl::ResizeTo(HWND, int, int, int, int) {}

void DataSheetControl::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // The picture is drawn at its full 100 x 134 size.
    DrawPicture(window, dx, dy, layerA, layerB, Picture, PictureWidth, PictureHeight);
}

void DataSheetControl::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    // The clearFrame flag is ignored.
    Draw(window, dx, dy, layerA, layerB);
}

void DataSheetControl::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy)
{
    {
        // DrawFocusRect inverts, so drawing the old rectangle again erases it. A rectangle with no
        // width, as on a new control, is not drawn. Each context sits in its own block, so it is
        // released before the base move draws.
        win::WindowDC dc(window);
        if (dc.get() && FocusRect.right > FocusRect.left) DrawFocusRect(dc, &FocusRect);
    }
    APPTool::MoveToPos(window, x, y, layerA, layerB, dx, dy);
    // The new rectangle is Width x Height from (x, y), and it gets the focus frame.
    ToolRect = RECT{x, y, x + Width, y + Height};
    FocusRect = ToolRect;
    {
        win::WindowDC dc(window);
        if (dc.get()) DrawFocusRect(dc, &FocusRect);
    }
    X = ToolRect.left;
    Y = ToolRect.top;
}

void DataSheetControl::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    IsHighlighted = 0;
    APPTool::HighLite(window, layerA, layerB, dx, dy);
}

void DataSheetControl::GetMember()
{
    // The fields: every data-sheet field of the canvas that this control
    // owns, in canvas order (their order in the profile).
    if (FieldCount > 0) {
        for (APPOBJ* o : ::array) {
            auto* field = dynamic_cast<DSField*>(o);
            if (field && field->OwnerId == ObId && field->OwnerType == uint32_t(ObC)) field->Attach(this);
        }
    }
    // The count becomes the chain's real length, so a counted field that was not found on the
    // canvas no longer counts.
    FieldCount = ChainLength();
    // A loaded connector record owned by this control replaces the connector made by the
    // constructor.
    if (auto* record = dynamic_cast<MimicDataConn*>(OwnedRecord(*this, MimicDataConn::Type))) {
        delete DataConnector;
        DataConnector = new MimicDataConn(record);
        DataConnector->SetOwn(this);
        TakeRecord(record);
    }
}

void DataSheetControl::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND window)
{
    CDialog2 dialog(window, this);
    dialog.DoModal(ActiveOr(window));
}

DSField* DataSheetControl::AddField(HWND canvas, const char* name)
{
    // Fields are stacked by the current count. The third field (count 2) goes at y 140, and its
    // kind text is "Element".
    auto* field = new DSField(canvas, 100, 100 + 20 * FieldCount, 100, 20, name, 2, this, 0, name, "Element");
    // The canvas list holds the field; the chain only links it.
    AddToarray(field);
    field->Attach(this);
    field->SetAPClass(-1);
    field->SetDesc(name);
    // Attach does not count fields, so the count is raised here.
    ++FieldCount;
    return field;
}

bool DataSheetControl::ExportData()
{
    std::vector<DSFieldValue> fields;
    // Each field gives its name and current text, in chain order.
    for (DSField* f = FirstField; f; f = f->Next) fields.push_back({f->FieldName, f->Value()});
    // A failed write returns false and leaves the earlier file in place.
    return ReplaceFileWith(DataSheetFileName, DataFileText(fields));
}
