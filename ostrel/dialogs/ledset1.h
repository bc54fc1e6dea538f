// "LED Indicator Setup" (template 174) of the LEDs with event conditions:
// the true and false colours, and for one condition at a time where it is
// reported (an event tool's class or a capture tool). Works on copies of the
// colours and of the four conditions; writes them back after OK only.
#pragma once

#include <cstdint>

#include "dlg/dialog.h"
#include "ostrel_api.h"
#include "reportchoice.h"
#include "swatches.h"
#include "wledev.h"

class CDvIODevice;

class OSTREL_API CLedset1 : public dlg::Dialog {
public:
    enum {
        Template = 174, ActionId = 1000, TerminalId = 1001, TrueColorId = 1027, TrueSwatchId = 1026,
        FalseColorId = 1028, FalseSwatchId = 1025, ConditionId = 1010, DescriptionsId = 1031,
    };

    // The template name is not used (the dialog has one template of its own).
    CLedset1(const char* templateName, CDvIODevice* led, HWND parent, uint32_t& onColor, uint32_t& offColor,
             LEDEvTypeList* list);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;

private:
    void FillConditions() const;
    void ShowCondition() const;
    void WriteBack();

    CDvIODevice* led_;
    uint32_t& onColor_;
    uint32_t& offColor_;
    LEDEvTypeList* list_;
    LEDCondition conditions_[LEDEvTypeList::Conditions] = {};
    int condition_ = 0;
    ReportChoice choice_;
    ColorSwatches colors_;
};
