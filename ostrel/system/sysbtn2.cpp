/*
 * Implements the two password buttons and their dialogs. A System Password button opens CSysbtn2
 * in check mode when pressed and in define mode for the designer, copying the field back only on
 * OK. A protected-layer button shows its layer only while the shared PasswordAccepted flag is set.
 * The helpers keep the two button types' drawing, saving and copying alike. Each save of a System
 * Password button first hardens a password still in clear.
 */
#include "sysbtn2.h"

#include <cstring>
#include <string>

#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "password.h"
#include "syscommon.h"

// Starts unaccepted; a right password sets it, and defining a new one clears it.
uint8_t PasswordAccepted = 0;

namespace {

// The press of a password button lights it; the layer buttons show lit in
// run mode exactly while their layer is shown.
template <class Button>
void LightOnLayer(Button& button, int layer)
{
    if (AppState == 2) button.Pressed = button.LedState = CurrentLayer == layer ? 1 : 0;
}

template <class Button>
void SaveButton(Button& button, HANDLE file, int mode)
{
    // The base writes first, then the button's record image.
    button.APPBase::NSaveToFile(file, mode);
    button.WriteImage(file);
}

template <class Button>
void CopyButton(Button& button, const Button& source, const char* desc)
{
    // The copy gets its own name, type and size and never starts pressed; the reserved bytes and
    // texts come from the source.
    CopyText(button.ObDesc, desc);
    button.SetType(Button::Type);
    button.SetSize(Button::RecordSize);
    button.Pressed = 0;
    std::memcpy(button.Reserved252, source.Reserved252, sizeof button.Reserved252);
    button.Reserved268 = source.Reserved268;
    sysobj::CopyTexts(button, source);
}

}  // namespace

// ---- WSYSBTN2 ------------------------------------------------------------------------

WSYSBTN2::WSYSBTN2(HWND window, int x, int y, int width, int height, const char* name)
    : WSYSLED1(window, x, y, width, height, name, PlainIndex)
{
    LitLayer = -1;
    Pressed = 0;
    std::memset(Password, 0, sizeof Password);
    PlaceAs(Type, RecordSize);
}

WSYSBTN2::WSYSBTN2(void* file, HWND window)
{
    LoadRecord(file, window, RecordSize, Type, "WSYSBTN2");
    // A loaded button never starts pressed.
    Pressed = 0;
    // A crafted record may fill the field: it is one terminated string.
    TerminateText(Password);
}

WSYSBTN2::WSYSBTN2(WSYSBTN2* source) : WSYSLED1(static_cast<WSYSLED1*>(source))
{
    // With no source, only the name, type and size are set.
    if (!source) {
        CopyText(ObDesc, "SYS BTN2");
        SetType(Type);
        SetSize(RecordSize);
        return;
    }
    CopyButton(*this, *source, "SYS BTN2");
    LitLayer = source->LitLayer;
    std::memcpy(Password, source->Password, sizeof Password);
}

// The field is wiped before the memory goes, hashed or not.
WSYSBTN2::~WSYSBTN2() { SecureZeroMemory(Password, sizeof Password); }

void WSYSBTN2::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    LightOnLayer(*this, LitLayer);
    DrawLamp(window, dx, dy, layerA, layerB);
}

void WSYSBTN2::RunCmd(HWND window, int, int, int, int, unsigned int message)
{
    // Only a left-button press opens the dialog.
    if (message != WM_LBUTTONDOWN) return;
    Pressed = 1;
    LedState = 1;
    // The dialog works on a copy of the field; check mode never changes the button's password and
    // can only set the shared flag.
    CSysbtn2 dialog(window, LitLayer, Password, CSysbtn2::Check, &PasswordAccepted);
    dialog.DoModal(GetActiveWindow());
}

void WSYSBTN2::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    CSysbtn2 dialog(window, LitLayer, Password, CSysbtn2::Define, &PasswordAccepted);
    // Cancel leaves the password as it was.
    if (dialog.DoModal(GetActiveWindow()) == IDOK) std::memcpy(Password, dialog.Field(), sizeof Password);
}

void WSYSBTN2::GetMember() { WSYSLED1::GetMember(); }

void WSYSBTN2::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WSYSBTN2::BuildLink() { APPBase::BuildLink(); }

void WSYSBTN2::NSaveToFile(HANDLE file, int mode)
{
    // A password in clear (an old profile's) is hashed now. When that fails
    // nothing of the button is written, never the clear text: the write
    // counts as failed, so a save keeps the file on disk as it was.
    if (!password::Harden(Password)) {
        ++FWriteFailures;
        ShowMessageBox(HWnd, "The screen's password could not be protected, so it was not written.", "Error",
                       MB_OK);
        return;
    }
    SaveButton(*this, file, mode);
}

void WSYSBTN2::Export() {}

// ---- WSYSBTN3 ------------------------------------------------------------------------

WSYSBTN3::WSYSBTN3(HWND window, int x, int y, int width, int height, const char* name)
    : WSYSLED1(window, x, y, width, height, name, PlainIndex)
{
    ProtectedLayer = -1;
    Reserved284 = 0;
    Reserved288 = -1;
    Pressed = 0;
    PlaceAs(Type, RecordSize);
}

WSYSBTN3::WSYSBTN3(void* file, HWND window)
{
    LoadRecord(file, window, RecordSize, Type, "WSYSBTN3");
    Pressed = 0;
}

WSYSBTN3::WSYSBTN3(WSYSBTN3* source) : WSYSLED1(static_cast<WSYSLED1*>(source))
{
    if (!source) {
        CopyText(ObDesc, "SYS BTN3");
        SetType(Type);
        SetSize(RecordSize);
        return;
    }
    CopyButton(*this, *source, "SYS BTN3");
    ProtectedLayer = source->ProtectedLayer;
    Reserved288 = source->Reserved288;
}

WSYSBTN3::~WSYSBTN3() = default;

void WSYSBTN3::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    LightOnLayer(*this, ProtectedLayer);
    DrawLamp(window, dx, dy, layerA, layerB);
}

void WSYSBTN3::RunCmd(HWND window, int, int, int, int, unsigned int message)
{
    if (message != WM_LBUTTONDOWN) return;
    Pressed = 1;
    LedState = 1;
    // The flag is shared by all password buttons, so any right password unlocks every
    // protected-layer button.
    if (!PasswordAccepted) {
        ShowMessageBox(window, "Not Authorized", nullptr, MB_OK);
        return;
    }
    CurrentLayer = ProtectedLayer;
    // The whole window is invalidated and erased so the new layer is painted; with no window the
    // layer still changes.
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void WSYSBTN3::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    CSysbtn3 dialog(window, ProtectedLayer);
    // Cancel keeps the layer.
    if (dialog.DoModal(GetActiveWindow()) == IDOK) ProtectedLayer = dialog.Layer();
}

void WSYSBTN3::GetMember() { WSYSLED1::GetMember(); }

void WSYSBTN3::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WSYSBTN3::BuildLink() { APPBase::BuildLink(); }

void WSYSBTN3::NSaveToFile(HANDLE file, int mode) { SaveButton(*this, file, mode); }

void WSYSBTN3::Export() {}

// ---- CSysbtn2 ------------------------------------------------------------------------

CSysbtn2::CSysbtn2(HWND window, int layer, const char (&password)[10], Mode mode, uint8_t* accepted)
    : Dialog(Template), window_(window), layer_(layer), mode_(mode), accepted_(accepted)
{
    std::memcpy(field_, password, sizeof field_);
    // The last byte is forced to NUL, so a full field from a crafted record stays one terminated
    // string.
    field_[sizeof field_ - 1] = '\0';
}

CSysbtn2::~CSysbtn2() { SecureZeroMemory(field_, sizeof field_); }

bool CSysbtn2::OnInit()
{
    SetText(PasswordEdit, "");
    return true;
}

bool CSysbtn2::Accept()
{
    // At most MaxTyped characters are read from the edit.
    std::string typed = Text(PasswordEdit, password::MaxTyped);
    bool done = false;
    if (mode_ == Check) {
        done = password::Matches(field_, typed.c_str());
        if (done && accepted_) *accepted_ = 1;
        if (!done) ShowMessageBox(hwnd(), "Invalid Password", "", MB_OK);
    } else {
        // Hashing into a local buffer leaves field_ unchanged when hashing fails.
        char made[10] = {};
        done = password::Hash(typed.c_str(), made);
        if (done) {
            std::memcpy(field_, made, sizeof field_);
            // A new password withdraws any earlier acceptance, so protected layers need it typed
            // again.
            if (accepted_) *accepted_ = 0;
        } else {
            ShowMessageBox(hwnd(), "The password could not be stored", "Error", MB_OK);
        }
    }
    // The typed text is wiped in either mode before the string goes; an empty string wipes
    // nothing.
    SecureZeroMemory(&typed[0], typed.size());
    return done;
}

bool CSysbtn2::OnCommand(int id, int code, HWND control)
{
    // A failed check or hash swallows OK; Cancel and other commands reach the base.
    if (id == IDOK && !Accept()) return true;   // stays open for another try
    return Dialog::OnCommand(id, code, control);
}

// ---- CSysbtn3 ------------------------------------------------------------------------

bool CSysbtn3::OnInit()
{
    SetInt(LayerEdit, layer_);
    return true;
}

bool CSysbtn3::OnCommand(int id, int code, HWND control)
{
    // The layer is read only on OK.
    if (id == IDOK) layer_ = Int(LayerEdit, 4);
    return Dialog::OnCommand(id, code, control);
}
