// "Event Controller Setup": the log file name and the event classes of one
// controller (add, change, delete, choose a sound file, test the sound).
// Changes reach the controller on OK; a class deleted meanwhile stays deleted.
#pragma once

#include "dlg/dialog.h"

class ZNEventClass;
class ZNEventControl;

class CDialog2 : public dlg::Dialog {
public:
    enum {
        Template = 104, LogNameId = 1004, ClassListId = 1009, AddId = 1012, DeleteId = 1010,
        SoundsId = 1011, ClassNameId = 1008, LoggedId = 1006, AudibleId = 1007, SoundFileId = 1002,
        TestId = 1013,
    };

    explicit CDialog2(ZNEventControl* controller);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void FillClassList();
    void ClassSelected();
    void ChooseSound();
    void TestSound();
    bool Store();

    ZNEventControl* controller_;
    ZNEventClass* selected_ = nullptr;
    bool adding_ = false;
    bool audible_ = false;
    bool logged_ = false;
    bool testPlaying_ = false;
};
