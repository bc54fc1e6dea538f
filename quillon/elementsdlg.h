// "Data Sheet Elements": the report's field elements in two lists, "Record
// Fields" (not on the report) and "Datasheet Fields" (on it). Fields move
// between the lists, a field on the report gets a caption or test data, a
// test chart becomes the report's image, and an element file (".elx")
// replaces every element. Every change acts at once on the report's
// elements; OK and Cancel only close the dialog.
#pragma once

#include <windows.h>

#include <string>

#include "dlg/bitmapbutton.h"
#include "dlg/dialog.h"
#include "quillon_api.h"

class DataSheetRPT;
class DSFieldElement;

class QUILLON_API CDialog2 : public dlg::Dialog {
public:
    enum {
        Template = 104, TitleId = 1005, ElementNameId = 1008, RecordListId = 1009, TestDataId = 1010,
        ChartLocationId = 1011, FontId = 1012, ReportListId = 1014, CaptionId = 1015, PutOnId = 1016,
        TakeOffId = 1017, ChartButtonId = 1020, ChartPicture = 115, ChartPictureWidth = 36,
        CmdImport = 40007, CmdAddCaption = 40008, CmdAddTestData = 40009, CmdDeleteTestData = 40010,
        FieldWidth = 80, FieldHeight = 20, ImageX = 100, ImageY = 100, ImageWidth = 310, ImageHeight = 170,
    };

    // `editor` is the layout editor's window, `canvas` its drawing area.
    CDialog2(HWND editor, DataSheetRPT* report, HWND canvas);

    // The field element last moved or chosen.
    DSFieldElement* Current() const { return current_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnClose() override { return true; }   // the close box does not close it
    void OnDestroy() override;

private:
    void FillLists();
    // Moves the chosen line of `from` to `to` and sets its field's in-use flag.
    void MoveLine(int from, int to, bool inUse);
    // The field of the chosen line of "Datasheet Fields" (now current), or null.
    DSFieldElement* ChosenField();
    void ShowChosen();
    void AddCaption();
    void AddTestData();
    void DeleteTestData();
    void LoadTestChart();
    void Import();

    HWND editor_;
    DataSheetRPT* report_;
    HWND canvas_;
    DSFieldElement* current_ = nullptr;
    dlg::BitmapButton chartButton_;
};
