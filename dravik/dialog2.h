// "Data Sheet Builder": fields are added to the canvas beneath the control's
// earlier ones, renamed, and exported as an element file (".elx"). Every
// change is made at once on the live objects; OK and Cancel only close.
#pragma once

#include "dlg/dialog.h"

class DataSheetControl;
class DSField;

class CDialog2 : public dlg::Dialog {
public:
    enum {
        Template = 104, LocationId = 1004, ElementNameId = 1008, TitleId = 1005, ListId = 1009, AddId = 1012,
        DeleteId = 1010, UpdateId = 1011, ExportId = 1013, NameLength = 19, TitleLength = 29,
    };

    // `canvas` is the window on which fields are made and drawn.
    CDialog2(HWND canvas, DataSheetControl* control);

    DSField* Current() const { return current_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void Add();
    void Update();
    void Selected();
    void Export();

    HWND canvas_;
    DataSheetControl* control_;
    DSField* current_ = nullptr;
};
