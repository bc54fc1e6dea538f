/*
 * Edits one controller's log file name and its chain of event classes. The list box keeps a
 * pointer to each class as its item data; selecting an entry copies that class into the edit boxes
 * and into selected_, audible_ and logged_. Add clears selected_ and sets adding_, and those two
 * fields decide what Store does on OK: change the selected class, add a new one, or only keep the
 * log name. Delete takes effect at once, and Test plays the selected class's saved sound until it
 * is pressed again.
 */
#include "dialog2.h"

#include <commdlg.h>

#include "errors.h"
#include "eventoutput.h"
#include "filedialog.h"
#include "znevent.h"

CDialog2::CDialog2(ZNEventControl* controller) : Dialog(Template, hPellomInst), controller_(controller) {}

bool CDialog2::OnInit()
{
    // These limits keep typed text within the same lengths that Store later reads back with Text.
    SendMessageA(Item(ClassNameId), EM_LIMITTEXT, ZNEventClass::NameLength, 0);
    SendMessageA(Item(LogNameId), EM_LIMITTEXT, ZNEventControl::LogNameLength, 0);
    SendMessageA(Item(SoundFileId), EM_LIMITTEXT, ZNEventClass::SoundLength, 0);
    // The list is rebuilt from the chain, so it has to be refilled after any class is deleted.
    FillClassList();
    SetText(LogNameId, controller_->LogFileName);
    Enable(DeleteId, false);
    adding_ = false;
    testPlaying_ = false;
    return true;
}

void CDialog2::FillClassList()
{
    HWND list = Item(ClassListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (ZNEventClass* c = controller_->ClassChain; c; c = c->Next) {
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(c->ClassName));
        // Keeping the class pointer as item data lets ClassSelected reach the class directly from
        // the list index.
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(c));
    }
}

void CDialog2::ClassSelected()
{
    HWND list = Item(ClassListId);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    selected_ = reinterpret_cast<ZNEventClass*>(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    if (!selected_) return;
    Enable(DeleteId, true);
    SetText(ClassNameId, selected_->ClassName);
    SetText(SoundFileId, selected_->SoundFile);
    // Only the value 1 counts as on; any other stored value shows unchecked, and Store then writes
    // 0.
    audible_ = selected_->Audible == 1;
    logged_ = selected_->Logged == 1;
    SetCheck(AudibleId, audible_);
    SetCheck(LoggedId, logged_);
    // The controller's SelectedClassKey follows the list at once, even if the dialog is later
    // cancelled.
    controller_->SelectedClassKey = selected_->ClassKey;
}

void CDialog2::ChooseSound()
{
    std::string path;
    if (!app::ShowOpenFileDialog(hwnd(), nullptr, nullptr, "Sound Source|*.wav|*.wav||",
                                 OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, path))
        return;
    // The class keeps at most 63 characters: a longer path would be cut to
    // another file's name.
    if (path.size() > ZNEventClass::SoundLength) {
        ShowMessageBox(hwnd(), "The path of the sound file is too long (at most 63 characters)", "Error", MB_OK);
        return;
    }
    SetText(SoundFileId, path);
}

void CDialog2::TestSound()
{
    // Test plays the class's saved SoundFile, not the text currently in the edit box.
    if (!selected_) return;
    // A second press stops the sound; each press toggles between playing and stopping.
    if (testPlaying_) {
        EventOutput.StopAll();
        testPlaying_ = false;
        return;
    }
    std::string path = FindSoundFile(selected_->SoundFile);
    // The sound loops until stopped. The flag is set even when no file was found, so the next
    // press only stops.
    if (!path.empty()) EventOutput.PlayFile(path.c_str(), true);
    testPlaying_ = true;
}

bool CDialog2::Store()
{
    // A blank name keeps the dialog open, because OK ends the dialog only when Store returns true.
    std::string name = Text(ClassNameId, ZNEventClass::NameLength);
    if (name.empty()) {
        ShowMessageBox(hwnd(), "Title Cannot be blank", "Error", MB_OK);
        return false;
    }
    // The log name is kept first, whichever of the branches below runs.
    CopyText(controller_->LogFileName, Text(LogNameId, ZNEventControl::LogNameLength).c_str());
    std::string sound = Text(SoundFileId, ZNEventClass::SoundLength);
    // With no class selected and Add not pressed, only the log name is stored.
    if (selected_) {
        CopyText(selected_->ClassName, name.c_str());
        CopyText(selected_->SoundFile, sound.c_str());
        selected_->Audible = audible_ ? 1 : 0;
        selected_->Logged = logged_ ? 1 : 0;
    } else if (adding_) {
        // AddEventClass gives the new class the controller's next key and appends it to the chain.
        controller_->AddEventClass(0, 1, sound.c_str(), audible_ ? 1 : 0, logged_ ? 1 : 0, name.c_str());
    }
    return true;
}

bool CDialog2::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case ClassListId:
        if (code == LBN_SELCHANGE) ClassSelected();
        return true;
    case AddId:
        // Clearing the selection makes Store take the adding branch. The two check states keep
        // their last values.
        selected_ = nullptr;
        Enable(DeleteId, false);
        SetText(ClassNameId, "");
        SetText(SoundFileId, "");
        adding_ = true;
        return true;
    case DeleteId:
        if (selected_) {
            // Detach unlinks and deletes the class at once, so Cancel does not bring it back; the
            // pointer is dropped before the list is refilled.
            selected_->Detach(controller_);
            selected_ = nullptr;
            FillClassList();
            adding_ = false;
            Enable(DeleteId, false);
        }
        return true;
    case LoggedId:
        // Only clicks update the mirrored flag that Store reads.
        if (code == BN_CLICKED) logged_ = Checked(LoggedId);
        return true;
    case AudibleId:
        if (code == BN_CLICKED) audible_ = Checked(AudibleId);
        return true;
    case SoundsId:
        ChooseSound();
        return true;
    case TestId:
        TestSound();
        return true;
    case IDOK:
        if (Store()) End(IDOK);
        return true;
    default:
        return Dialog::OnCommand(id, code, control);
    }
}
