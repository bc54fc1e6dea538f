/*
 * Drives the data-sheet builder over the control's chain of fields. OnInit lists the chain and
 * recounts FieldCount. Add makes a field on the canvas and lists it with its pointer as item data.
 * Choosing an entry makes that field current for Update to rename. Export writes the title and
 * names to an element file.
 */
#include "dialog2.h"

#include <commdlg.h>

#include <vector>

#include "dscontrol.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "filedialog.h"

CDialog2::CDialog2(HWND canvas, DataSheetControl* control)
    : Dialog(Template, hDravikInst), canvas_(canvas), control_(control)
{
}

bool CDialog2::OnInit()
{
    // Bounds the edit text to the length that Text reads and that CopyText puts into FieldName.
    SendMessageA(Item(ElementNameId), EM_LIMITTEXT, NameLength, 0);
    SendMessageA(Item(TitleId), EM_LIMITTEXT, TitleLength, 0);
    // The list and the count from the chain, up to a field without a name.
    HWND list = Item(ListId);
    control_->FieldCount = 0;
    // The walk ends at the chain's end or at the first field with an empty name.
    for (DSField* f = control_->FirstField; f && f->FieldName[0]; f = f->Next) {
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(f->FieldName));
        // The field pointer is kept as item data so Selected gets the field back from a list
        // entry.
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(f));
        ++control_->FieldCount;
    }
    return true;
}

void CDialog2::Add()
{
    std::string name = Text(ElementNameId, NameLength);
    if (name.empty()) return;
    LRESULT at = SendMessageA(Item(ListId), LB_ADDSTRING, 0, LPARAM(name.c_str()));
    current_ = control_->AddField(canvas_, name.c_str());
    // Drawn at once, since every change is made on the live canvas.
    current_->Draw(canvas_, 0, 0, -1, -1);
    SendMessageA(Item(ListId), LB_SETITEMDATA, WPARAM(at), LPARAM(current_));
}

void CDialog2::Update()
{
    // Before any field was added or chosen there is nothing to rename.
    if (!current_) return;
    std::string name = Text(ElementNameId, NameLength);
    CopyText(current_->FieldName, name.c_str());
    current_->SetDesc(name.c_str());
}

void CDialog2::Selected()
{
    HWND list = Item(ListId);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    char text[64] = {};
    // A text of 64 bytes or more is not copied, so the name box is then cleared.
    if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text))
        SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(text));
    SetText(ElementNameId, text);
    current_ = reinterpret_cast<DSField*>(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
}

void CDialog2::Export()
{
    std::string path;
    // A save dialog: the element file may be a new one.
    if (!app::ShowSaveFileDialog(hwnd(), "elx", "*.elx",
                                 "Element XML Description (*.elx)|*.elx| All Files (*.*)|*.*|| ", OFN_HIDEREADONLY,
                                 path))
        return;
    std::vector<std::string> names;
    // Uses the same stop rule as OnInit, so the file lists what the list shows.
    for (DSField* f = control_->FirstField; f && f->FieldName[0]; f = f->Next) names.push_back(f->FieldName);
    WriteAskingToReplace(hwnd(), path, ElementFileText(Text(TitleId, TitleLength), names));
}

bool CDialog2::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case AddId: Add(); return true;
    case DeleteId: return true;
    case UpdateId: Update(); return true;
    case ExportId: Export(); return true;
    case ListId:
        // Only selection changes matter; other list notifications are taken and ignored.
        if (code == LBN_SELCHANGE) Selected();
        return true;
    default: return Dialog::OnCommand(id, code, control);
    }
}
