// "Binary Value LED Setup" (template 179) of the binary-value lamp: shows its
// wiring and lets the designer pick an event recorder class or a capture
// tool as the LED set-up does; it stores nothing in the lamp.
#pragma once

#include "dlg/dialog.h"
#include "ostrel_api.h"
#include "reportchoice.h"

class WBVLed001;

class OSTREL_API CBvled : public dlg::Dialog {
public:
    enum { Template = 179, ActionId = 1000, TerminalId = 1001, EntriesId = 1006, ConditionId = 1010,
           DescriptionsId = 1031 };

    // The template name is not used (the dialog has one template of its own).
    CBvled(const char* templateName, WBVLed001* lamp, HWND parent);

    const ReportChoice& choice() const { return choice_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    WBVLed001* lamp_;
    ReportChoice choice_;
};
