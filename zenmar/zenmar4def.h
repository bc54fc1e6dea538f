// The definition dialog ("Zenmar IO Process"): where a profile author binds a
// controller to the screen. A guided picture sequence (the wizard screens in
// the lower left) leads from choosing an action of the device ("View
// Actions...") to clicking its terminal block on the controller picture and
// a terminal there, and places a lamp, a value box or a controller button
// bound to that terminal, or queues the action as a poll request. OK stores
// the station.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dlg/dialog.h"
#include "win/scoped.h"
#include "wizard.h"

class ZenmarDv;
class CDvAct;
class CDvTermAsm;
class CDvTermination;
class CDvTermAct;

class CZenmar4def : public dlg::Dialog {
public:
    enum { StationId = 1000, ViewActionsId = 1003, ActionListId = 1005 };
    // Where things lie in the dialog (client pixels).
    enum { WizardX = 50, WizardY = 224, WizardWidth = 253, WizardHeight = 181, PanelX = 380, PanelY = 121 };
    // What a click does, by the value its hot spot (or screen) hands out.
    enum ClickValue : uint32_t {
        CheckAssembly = 2, CheckTerminal = 3, PlaceSquareLamp = 4, PlaceRoundLamp = 5, PlaceButton = 6,
        PlaceValueBox = 7, AddRequest = 8,
    };
    enum { TagCount = 5 };

    CZenmar4def(ZenmarDv* device, HWND host);

    int Station;

    // A left click at (x, y) in client coordinates (the dialog's handler).
    void Click(int x, int y);
    int16_t CurrentScreen() const { return wiz_.current; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnPaint() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void BuildWizard();
    void ShowActions();
    void ChooseAction();
    void Show(int16_t screen);
    void ShowScreenForTerminal();
    void Place(uint32_t what);
    void DrawActionTags(bool reset);

    ZenmarDv* device_;
    HWND host_;
    WizMaster wiz_;
    win::Bitmap panel_;
    win::Bitmap tags_[TagCount];
    CDvAct* action_ = nullptr;
    bool chosen_ = false;
    CDvTermAsm* assembly_ = nullptr;
    CDvTermination* terminal_ = nullptr;
    CDvTermAct* termAct_ = nullptr;
    int16_t lamps_ = 0;
    int32_t buttons_ = 0;
    int32_t valueBoxes_ = 0;
};

#ifdef ZENMAR3
using CZenmar3def = CZenmar4def;
#endif
