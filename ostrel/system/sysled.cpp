/*
 * Runs the status lamp, the command button built on it, and a replaceable hook for starting
 * outside programs. New, loaded and copied lamps create a connector of their own, which GetMember
 * may swap for a copy of a connector record found for the owner. Lamps of index 0 or 1 are
 * registered with SwitchCommLamp as their switch and are unregistered on destruction. A button
 * reuses the lamp drawing, lights on a left press and then acts by its kind. BuildId, BuildLink
 * and NSaveToFile handle the owned or attached records after the object's own.
 */
#include "sysled.h"

#include <string>

#include "appref.h"
#include "cdvterm.h"
#include "globals.h"
#include "mimic.h"
#include "rqthread.h"
#include "sysbtn1.h"
#include "syscommon.h"
#include "win/scoped.h"
#include "wled.h"
#include "wprop.h"

namespace {

// The request thread switches a registered lamp and draws it at once, from
// its own thread, under the engine lock that the lamp's destruction takes too.
void SwitchCommLamp(void* lamp, HWND window, int value)
{
    auto* led = static_cast<WSYSLED1*>(lamp);
    led->LedState = uint8_t(value);
    // Draws through WSYSLED1's own Draw at zero offsets and layers -1, bypassing any derived
    // override.
    led->WSYSLED1::Draw(window, 0, 0, -1, -1);
}

bool StartProgram(const char* application, const char* commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    PROCESS_INFORMATION process = {};
    // The command line is copied into a writable buffer, as CreateProcessA requires. A null
    // command line becomes an empty one.
    std::string line = commandLine ? commandLine : "";
    if (!CreateProcessA(application, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once: the program runs on unwaited and its exit is never read.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

ProcessStarter g_starter = StartProgram;

}  // namespace

ProcessStarter SetProcessStarter(ProcessStarter starter)
{
    ProcessStarter old = g_starter;
    // A null starter restores the default, and the previous starter is returned so that a caller
    // can put it back.
    g_starter = starter ? starter : StartProgram;
    return old;
}

bool StartOutsideProgram(const char* application, const char* commandLine)
{
    return g_starter(application, commandLine);
}

// ---- WSYSLED1 ------------------------------------------------------------------------

WSYSLED1::WSYSLED1() = default;

WSYSLED1::WSYSLED1(HWND window, int x, int y, int width, int height, const char* name, int index)
    : APPOBJ(window, x, y, width, height, name)
{
    // The connector is created with this lamp as its owner, and PlaceAs derives the lamp rectangle
    // from the box.
    OffColor = OnColor = 0xC0C0C0;
    HWnd = window;
    LedConn = new MimicIOConn(0, 0, hLibMain, this);
    LedState = 0;
    LedIndex = index;
    PlaceAs(Type, RecordSize);
    Layer = -1;
}

void WSYSLED1::PlaceAs(int type, int size)
{
    DrawX = DrawY = 0;
    LedRect = sysobj::BoxOf(X, Y, Width, Height);
    SetType(type);
    SetSize(size);
}

void WSYSLED1::LoadRecord(void* file, HWND window, int size, int type, const char* name)
{
    NReLoad(static_cast<HANDLE>(file), size, type, name);
    TidyLoaded();
    HWnd = window;
}

WSYSLED1::WSYSLED1(void* file, HWND window)
{
    // LoadRecord's TidyLoaded has cleared the stored connector pointer, so a fresh connector is
    // made here. Registering comes last, once the lamp is complete.
    LoadRecord(file, window, RecordSize, Type, "WSYSLED1");
    LedConn = new MimicIOConn(0, 0, hLibMain, this);
    RegisterCommLamp();
}

WSYSLED1::WSYSLED1(WSYSLED1* source) : APPOBJ(static_cast<APPOBJ*>(source))
{
    // A null source still gives a dark plain lamp of the default look, with its own connector.
    if (source) {
        DrawX = source->DrawX;
        DrawY = source->DrawY;
        Width = source->Width;
        Height = source->Height;
        OffColor = source->OffColor;
        OnColor = source->OnColor;
        LedRect = source->LedRect;
        Layer = source->Layer;
    }
    // A copy is a plain dark lamp: it must never register on a later load.
    LedState = 0;
    LedIndex = PlainIndex;
    LedConn = new MimicIOConn(0, 0, hLibMain, this);
    CopyText(ObDesc, "SYSR1LED");
    SetType(Type);
    SetSize(RecordSize);
}

WSYSLED1::WSYSLED1(const WSYSLED1& other) : APPOBJ(other)
{
    TextChain = nullptr;   // the source's chain stays the source's
    *this = other;
}

WSYSLED1& WSYSLED1::operator=(const WSYSLED1& other)
{
    if (this == &other) return *this;
    FreeTexts();
    // The lamp keeps its own connector across the assignment. A new one is created only when this
    // lamp has none and the source has one.
    MimicIOConn* conn = LedConn;
    APPOBJ::operator=(other);
    OffColor = other.OffColor;
    OnColor = other.OnColor;
    LedRect = other.LedRect;
    LedState = other.LedState;
    LedIndex = other.LedIndex;
    TextChain = nullptr;
    sysobj::CopyTexts(*this, other);
    if (!conn && other.LedConn) conn = new MimicIOConn(0, 0, hLibMain, this);
    LedConn = conn;
    return *this;
}

WSYSLED1::~WSYSLED1()
{
    // Unregistering comes first, so the request thread cannot switch the lamp while its connector
    // and texts are being released.
    UnregisterCommLed(this);
    delete LedConn;
    LedConn = nullptr;
    FreeTexts();
}

void WSYSLED1::TidyLoaded()
{
    APPOBJ::TidyLoaded();
    ClearLoaded(LedConn);
    // A stored layer outside -1..65535, such as 70000, becomes -1.
    Layer = sysobj::LoadedLayer(Layer);
}

void WSYSLED1::RegisterCommLamp()
{
    if (LedIndex == CommInIndex || LedIndex == CommOutIndex) RegisterCommLed(LedIndex, this, SwitchCommLamp);
}

void WSYSLED1::DrawLamp(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::DrawDC dc(window);
        if (dc.get()) DrawLampBox(dc, LedRect, dx, dy, LedState == 1 ? OnColor : OffColor);
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WSYSLED1::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    DrawLamp(window, dx, dy, layerA, layerB);
}

void WSYSLED1::ReDraw(HWND window, int, int, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WSYSLED1::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    MoveBoxTo(*this, LedRect, window, x, y, layerA, layerB);
}

void WSYSLED1::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    ResizeBoxTo(*this, LedRect, window, x, y, layerA, layerB);
}

void WSYSLED1::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

// The selection frame goes with its area, as for the other canvas objects.
void WSYSLED1::UnHighLite(HWND window, int layerA, int layerB) { APPBase::UnHighLite(window, layerA, layerB); }

void WSYSLED1::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    // Only the colour of the current state changes: a lit lamp gets a new OnColor, a dark one a
    // new OffColor.
    if (LedState == 1) OnColor = uint32_t(color);
    else OffColor = uint32_t(color);
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WSYSLED1::Toggle(HWND window, int layerA, int layerB)
{
    // Any state other than 1 counts as dark, so a state of 2 toggles to 1.
    LedState = LedState == 1 ? 0 : 1;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

int WSYSLED1::GetAPClass() { return Layer; }
void WSYSLED1::SetAPClass(int layer) { Layer = layer; }

void WSYSLED1::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    sysobj::AppendItems(menu, {{CmdToggle, "Toggle"}, {CmdColor, "Color"}, {CmdAddText, "Add Text"},
                               {CmdUpdateText, "Update Text"}, {CmdDefine, "Define"}});
}

void WSYSLED1::GetProperties(bool show, unsigned char mask, HWND window)
{
    APPOBJ::GetProperties(false, mask, window);
    // The location and status entries are added after the base entries and before the dialog
    // opens, so they appear in it.
    WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(this));
    WPL.AddPropertyLocal(1, "Status:", int(LedState));
    if (show) ShowPropertyDialog(mask, window);
}

void WSYSLED1::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) {}

void WSYSLED1::ClaimConnector()
{
    // The cast gives null for a record of another type, and the lamp then keeps its current
    // connector.
    auto* loaded = dynamic_cast<MimicIOConn*>(sysobj::OwnedRecord(*this, MimicIOConn::Type));
    if (!loaded) return;
    delete LedConn;
    // The old connector is replaced by a copy of the loaded record, which SetOwn ties to this
    // lamp.
    LedConn = new MimicIOConn(loaded);
    LedConn->SetOwn(this);
    TakeRecord(loaded);
}

void WSYSLED1::GetMember()
{
    ClaimTexts();
    ClaimConnector();
}

void WSYSLED1::BuildId()
{
    NSetId();
    APPBase::BuildId();
    if (LedConn) LedConn->BuildId();
}

void WSYSLED1::BuildLink()
{
    APPBase::BuildLink();
    // The connector gets this object's ObId and ObC as its owner, the same pair that OwnedRecord
    // looks up after a load.
    if (LedConn) LedConn->NSetOwner(ObId, unsigned(ObC));
}

void WSYSLED1::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
    if (LedConn) LedConn->NSaveToFile(file, 0);
}

void WSYSLED1::Export() {}

// ---- WSYSBTN1 ------------------------------------------------------------------------

WSYSBTN1::WSYSBTN1() = default;

WSYSBTN1::WSYSBTN1(HWND window, int x, int y, int width, int height, const char* name, int kind)
    : WSYSLED1(window, x, y, width, height, name, PlainIndex)
{
    ButtonKind = kind;
    ButtonTarget = -1;
    AttachedA = AttachedB = nullptr;
    Pressed = 0;
    // PlaceAs runs again so that the button's type and record size replace the lamp's.
    PlaceAs(Type, RecordSize);
    TakeHostCommand();
}

WSYSBTN1::WSYSBTN1(void* file, HWND window)
{
    LoadRecord(file, window, RecordSize, Type, "WSYSBTN1");
    // The attached pointers read from the file are cleared. Kinds 1 to 3 then take the command ids
    // of the host now running instead of the stored ones.
    ClearLoaded(AttachedA);
    ClearLoaded(AttachedB);
    Pressed = 0;
    TakeHostCommand();
}

WSYSBTN1::WSYSBTN1(WSYSBTN1* source) : WSYSLED1(static_cast<WSYSLED1*>(source))
{
    CopyText(ObDesc, "SYS BTN1");
    SetType(Type);
    SetSize(RecordSize);
    Pressed = 0;
    if (!source) return;
    ButtonKind = source->ButtonKind;
    ButtonTarget = source->ButtonTarget;
    AttachedA = source->AttachedA;
    AttachedB = source->AttachedB;
    std::memcpy(Reserved260, source->Reserved260, sizeof Reserved260);
    Reserved284 = source->Reserved284;
    // The copy's texts are its own: either object may go first.
    sysobj::CopyTexts(*this, *source);
}

WSYSBTN1::~WSYSBTN1() = default;

int32_t WSYSBTN1::HostCommand(int kind, int32_t current)
{
    static const int32_t editing[] = {32788, 32795, 32796};
    static const int32_t runtime[] = {32772, 32773, 32774};
    // Kinds outside 1..3 keep their value. Within that range, kind 2 under ZNEnvironment 1 gives
    // runtime[1].
    if (kind < SetComm || kind > StopPoll) return current;
    if (ZNEnvironment == 0) return editing[kind - SetComm];
    if (ZNEnvironment == 1) return runtime[kind - SetComm];
    return current;
}

void WSYSBTN1::TakeHostCommand() { ButtonTarget = HostCommand(ButtonKind, ButtonTarget); }

void WSYSBTN1::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // In AppState 2 a layer button shows whether its layer is current: target 3 with CurrentLayer
    // 3 lights it, and any other layer darkens it.
    if (AppState == 2 && ButtonKind == SetLayer) Pressed = LedState = CurrentLayer == ButtonTarget ? 1 : 0;
    DrawLamp(window, dx, dy, layerA, layerB);
}

void WSYSBTN1::RunCmd(HWND window, int, int, int, int, unsigned int message)
{
    // Only a left-button press acts. It marks the button pressed and lit whatever its kind.
    if (message != WM_LBUTTONDOWN) return;
    Pressed = 1;
    LedState = 1;
    switch (ButtonKind) {
    case SetLayer:
        CurrentLayer = ButtonTarget;
        // The whole window is invalidated so that every object redraws for the new layer.
        if (window) InvalidateRect(window, nullptr, TRUE);
        break;
    case SetComm:
    case StartPoll:
    case StopPoll:
        // Only the low 16 bits of the target are sent as the command id.
        SendMessageA(window, WM_COMMAND, WPARAM(uint16_t(ButtonTarget)), 0);
        break;
    case Help:
        // The program is named on its own and quoted in the command line, so
        // the blanks of its folder cannot make the system start another one.
        StartOutsideProgram(SYS_HELP_READER, "\"" SYS_HELP_READER "\" " SYS_HELP_DOCUMENT);
        break;
    default:
        break;
    }
}

void WSYSBTN1::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    if (ButtonKind != SetLayer && ButtonKind != Help) return;
    // The dialog receives the two colours by address. The target is taken only on OK.
    CSysbtn1 dialog(window, ButtonTarget, &OnColor, &OffColor);
    if (dialog.DoModal(GetActiveWindow()) == IDOK) ButtonTarget = dialog.Layer();
}

void WSYSBTN1::GetMember() { WSYSLED1::GetMember(); }

void WSYSBTN1::BuildId()
{
    NSetId();
    APPBase::BuildId();
    // Attached records get their ids here, and their owners and saved records in the methods
    // below, always after the button's own and only when set.
    if (AttachedA) AttachedA->BuildId();
    if (AttachedB) AttachedB->BuildId();
}

void WSYSBTN1::BuildLink()
{
    APPBase::BuildLink();
    if (AttachedA) AttachedA->NSetOwner(ObId, unsigned(ObC));
    if (AttachedB) AttachedB->NSetOwner(ObId, unsigned(ObC));
}

void WSYSBTN1::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
    if (AttachedA) AttachedA->NSaveToFile(file, 0);
    if (AttachedB) AttachedB->NSaveToFile(file, 0);
}

void WSYSBTN1::Export() {}
