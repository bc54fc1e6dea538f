// "View/Change Event Descriptions" (template 177): renames the four
// conditions of an LED's event list. Works on its own copies of the four
// descriptions and writes them back after OK only.
#pragma once

#include "dlg/dialog.h"
#include "ostrel_api.h"

class LEDEvTypeList;
struct LEDCondition;

class OSTREL_API CEvtdesc : public dlg::Dialog {
public:
    enum {
        Template = 177, DescriptionId = 1000, DefaultsId = 1006, CurrentId = 1009, DefaultId = 1032,
        ApplyId = 1033, DescriptionLength = 29,
    };

    explicit CEvtdesc(LEDEvTypeList* list);
    // The four conditions whose names it edits (an LED set-up's working copy).
    explicit CEvtdesc(LEDCondition* conditions);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    int SelectedCondition() const;   // -1 when none is selected
    void FillCurrent() const;

    LEDCondition* conditions_;
    char working_[4][30] = {};
};
