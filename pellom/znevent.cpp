/*
 * Defines the event classes and the event controller that owns them. A controller keeps its
 * classes in a singly linked chain through Next, together with a data connector, a bitmap and an
 * open log. New classes get increasing keys from ClassCounter. Classes loaded from a file arrive
 * as loose records that GetMember copies into the chain in file order. PutEvent finds a class by
 * key, and DoEvent logs its text and plays its sound. Saving writes the controller and then its
 * members in the order GetMember reads them back, after BuildId and BuildLink have passed ids and
 * the owner link down to them.
 */
#include "znevent.h"

#include <cstring>

#include "appref.h"
#include "cdvterm.h"
#include "dialog2.h"
#include "cevr.h"
#include "eventoutput.h"
#include "globals.h"
#include "mimic.h"
#include "win/scoped.h"

// Set by DllMain; used for the dialog templates and the tool bitmap.
HINSTANCE hPellomInst = nullptr;

namespace {

const char* const ControllerName = "Sound Event,Log";
const char* const ControllerDesc = "ZNEvtCtl";
const char* const ClassDesc = "ZNE Class";
enum { BitmapWidth = 31, BitmapHeight = 20 };

// The dialogs open over whatever window is active, as a host's menu would.
HWND DialogOwner(HWND fallback)
{
    HWND active = GetActiveWindow();
    return active ? active : fallback;
}

}  // namespace

// ---- ZNEventClass ---------------------------------------------------------------------

ZNEventClass::ZNEventClass(int key, ZNEventControl* controller, short reserved, const char* soundFile,
                           uint8_t audible, uint8_t logged, const char* className)
    : Controller(controller), ClassKey(key), Audible(audible), Logged(logged), Reserved152(uint8_t(reserved))
{
    SetDesc(ClassDesc);
    SetType(Type);
    SetSize(RecordSize);
    CopyText(SoundFile, soundFile);
    // The key comes from the caller; AddEventClass passes the controller's counter.
    CopyText(ClassName, className);
}

ZNEventClass::ZNEventClass(const ZNEventClass* record, ZNEventControl* controller) : Controller(controller)
{
    SetDesc(ClassDesc);
    SetType(Type);
    SetSize(RecordSize);
    // With a null record, only the description, type and size are set.
    if (!record) return;
    std::memcpy(SoundFile, record->SoundFile, sizeof SoundFile);
    std::memcpy(ClassName, record->ClassName, sizeof ClassName);
    // Both buffers come from a record read from a file, so they pass through TerminateText before
    // being used as strings.
    TerminateText(SoundFile);
    TerminateText(ClassName);
    Audible = record->Audible;
    Logged = record->Logged;
    Loop = record->Loop;   // saved with the class: a looping class stays one
    ClassKey = record->ClassKey;
    Reserved152 = record->Reserved152;
}

ZNEventClass::ZNEventClass(HANDLE file, HWND)
{
    NReLoad(file, RecordSize, Type, "ZN Event Class");
    // The record image read from the file holds stale pointers and play state, so these are reset
    // before use.
    Next = nullptr;
    Controller = nullptr;
    Playing = 0;
    TerminateText(SoundFile);
    TerminateText(ClassName);
}

// This copies Next and Controller too, so a copy shares the original's links until Attach resets
// them.
ZNEventClass::ZNEventClass(const ZNEventClass& other) : Persist(other) { *this = other; }

ZNEventClass& ZNEventClass::operator=(const ZNEventClass& other)
{
    if (this == &other) return *this;
    Persist::operator=(other);
    Next = other.Next;
    Controller = other.Controller;
    ClassKey = other.ClassKey;
    std::memcpy(Reserved68, other.Reserved68, sizeof Reserved68);
    std::memcpy(SoundFile, other.SoundFile, sizeof SoundFile);
    Playing = other.Playing;
    Audible = other.Audible;
    Loop = other.Loop;
    Logged = other.Logged;
    Reserved152 = other.Reserved152;
    std::memcpy(ClassName, other.ClassName, sizeof ClassName);
    return *this;
}

ZNEventClass::~ZNEventClass() = default;

void ZNEventClass::BuildId() { NSetId(); }
void ZNEventClass::BuildLink() {}
void ZNEventClass::NSaveToFile(HANDLE file, int) { WriteImage(file); }

void ZNEventClass::DoEvent(HWND window, int, int, const char* text)
{
    // Logging needs Logged to be exactly 1 and an owning controller.
    if (Logged == 1 && Controller) Controller->PrintLog(text);
    if (Audible != 1) return;
    Playing = 1;
    PlayEventSound(window, SoundFile, Loop != 0);
    // A single play needs no stop; only a looping sound stays marked.
    if (Loop == 0) Playing = 0;
}

void ZNEventClass::Attach(ZNEventControl* controller)
{
    // Attach appends at the end of the chain, so classes keep their file order. A null controller
    // is ignored.
    if (!controller) return;
    Controller = controller;
    Next = nullptr;
    // Walking the links through a pointer to a pointer also handles an empty chain, with no
    // special case.
    ZNEventClass** link = &controller->ClassChain;
    while (*link) link = &(*link)->Next;
    *link = this;
}

void ZNEventClass::Detach(ZNEventControl* controller)
{
    if (!controller) return;
    // Detach unlinks and deletes this class, so the caller must not use the pointer afterwards. If
    // the class is not in the chain, nothing is unlinked and nothing is deleted.
    for (ZNEventClass** link = &controller->ClassChain; *link; link = &(*link)->Next) {
        if (*link != this) continue;
        *link = Next;
        delete this;
        return;
    }
}

// ---- ZNEventControl -------------------------------------------------------------------

ZNEventControl::ZNEventControl(HWND window, int x, int y, const char* label, unsigned long, unsigned long)
    : APToolEvDev(window, x, y, 38, 35, label)
{
    SetDesc(ControllerDesc);
    SetType(Type);
    SetSize(RecordSize);
    ToolKind = EventToolKind;
    CopyText(ToolName, ControllerName);
    LoadToolBitmap();
    DataConnector = new MimicDataConn(0, 0, nullptr, this);
    Width = 32;
    Height = 25;
    ToolRect = RECT{x, y, x + 32, y + 25};
    X = x;
    Y = y;
    // A new controller starts with one audible, logged class.
    AddEventClass(0, 1, "Windows XP Battery Critical.wav", 1, 1, "Critical");
}

ZNEventControl::ZNEventControl(HANDLE file, HWND window)
{
    // NReLoad fills the record image, including pointer fields that are stale, so they are
    // cleared; the classes and the connector are attached later by GetMember.
    NReLoad(file, RecordSize, Type, "ZN Event Control");
    TidyLoaded();
    Bitmap = nullptr;
    ClassChain = nullptr;
    DataConnector = nullptr;
    LogStream = nullptr;
    TerminateText(LogFileName);
    LoadToolBitmap();
    HWnd = window;
    Width = 33;
    Height = 22;
    // The log opens at load when the profile names one.
    OpenLog();
}

ZNEventControl::ZNEventControl(const ZNEventControl& other) : APToolEvDev() { CopyFrom(other); }

ZNEventControl& ZNEventControl::operator=(const ZNEventControl& other)
{
    if (this == &other) return *this;
    // The old chain, connector, log and bitmap are released before CopyFrom replaces the pointers.
    FreeOwned();
    CopyFrom(other);
    return *this;
}

// Owned parts are never shared: sharing them would free them twice.
void ZNEventControl::CopyFrom(const ZNEventControl& other)
{
    APToolEvDev::operator=(other);
    Reserved228 = other.Reserved228;
    SelectedClassKey = other.SelectedClassKey;
    std::memcpy(Reserved236, other.Reserved236, sizeof Reserved236);
    std::memcpy(Reserved256, other.Reserved256, sizeof Reserved256);
    ToolRect = other.ToolRect;
    Reserved296 = other.Reserved296;
    ClassCounter = other.ClassCounter;
    std::memcpy(LogFileName, other.LogFileName, sizeof LogFileName);
    // The pointers are cleared first, so the copy builds its own chain and parts while the other
    // object's stay untouched.
    Bitmap = nullptr;
    ClassChain = nullptr;
    DataConnector = nullptr;
    LogStream = nullptr;
    LoadToolBitmap();
    for (ZNEventClass* c = other.ClassChain; c; c = c->Next) {
        ZNEventClass* copy = new ZNEventClass(*c);
        // Attach resets the copied Next and Controller so that the copy belongs to this
        // controller.
        copy->Attach(this);
    }
    if (other.DataConnector) {
        DataConnector = new MimicDataConn(other.DataConnector->XOff, other.DataConnector->YOff, nullptr, this);
    }
    // The copy opens its own handle to the same log name.
    OpenLog();
}

void ZNEventControl::FreeOwned()
{
    while (ClassChain) ClassChain->Detach(this);
    delete DataConnector;
    DataConnector = nullptr;
    delete LogStream;
    LogStream = nullptr;
    if (Bitmap) DeleteObject(Bitmap);
    Bitmap = nullptr;
}

ZNEventControl::~ZNEventControl()
{
    FreeOwned();
    FreeTexts();
}

void ZNEventControl::LoadToolBitmap()
{
    Bitmap = static_cast<HBITMAP>(LoadImageA(hPellomInst, "IDB_EVTREC1", IMAGE_BITMAP, 0, 0, 0));
}

ZNEventClass* ZNEventControl::AddEventClass(int, short reserved, const char* soundFile, uint8_t audible,
                                            uint8_t logged, const char* className)
{
    // The key is the counter before it is incremented. For example, a counter of 3 gives key 3 and
    // leaves 4, so the key of a deleted class is not reused here.
    ZNEventClass* c = new ZNEventClass(ClassCounter, this, reserved, soundFile, audible, logged, className);
    ++ClassCounter;
    c->Attach(this);
    return c;
}

ZNEventClass* ZNEventControl::FindClass(int key) const
{
    // With duplicate keys, the first class in the chain wins.
    for (ZNEventClass* c = ClassChain; c; c = c->Next)
        if (c->ClassKey == key) return c;
    return nullptr;
}

int ZNEventControl::ClassCount() const
{
    int n = 0;
    for (ZNEventClass* c = ClassChain; c; c = c->Next) ++n;
    return n;
}

void ZNEventControl::OpenLog()
{
    // While a log is open, no other name is opened here; an empty name opens nothing.
    if (LogStream || !LogFileName[0]) return;
    LogStream = EventLogFile::Open(LogFileName, HWnd);
}

void ZNEventControl::PrintLog(const char* text)
{
    if (!LogStream) return;
    SYSTEMTIME now = {};
    // The time comes from the seam, so tests can fix it.
    EventOutput.LocalTime(&now);
    LogStream->Write(FormatEventLine(now, text), HWnd);
}

void ZNEventControl::PutEvent(unsigned char key, char* text)
{
    if (AppState != 2) return;   // nothing is announced while a screen is edited
    // The key is an unsigned char, so only classes with keys 0 to 255 can be reached.
    if (ZNEventClass* c = FindClass(key)) c->DoEvent(HWnd, 0, 0, text);
}

bool ZNEventControl::SelectEventInfo(HWND, APTEv* info)
{
    CCevr dialog(this, info);
    // When the dialog is cancelled or info is null, the result is false and info is left
    // unchanged.
    if (dialog.DoModal(DialogOwner(HWnd)) != IDOK || !info) return false;
    info->ClassKey = dialog.Key;
    CopyText(info->ClassName, dialog.ClassName.c_str());
    CopyText(info->ControllerName, dialog.ControllerName.c_str());
    return true;
}

bool ZNEventControl::GetEventInfo(HWND, APTEv* info, int key)
{
    if (!info) return false;
    // ClassKey is written even when no class has that key.
    info->ClassKey = key;
    ZNEventClass* c = FindClass(key);
    if (!c) return false;
    CopyText(info->ClassName, c->ClassName);
    CopyText(info->ControllerName, ToolName);
    return true;
}

void ZNEventControl::BuildEventList(HWND, APToolEvDev*)
{
    // With no record, the dialog only shows the list, and its choice is discarded.
    CCevr dialog(this, nullptr);
    dialog.DoModal(DialogOwner(HWnd));
}

void ZNEventControl::BuildId()
{
    NSetId();
    for (ZNEventClass* c = ClassChain; c; c = c->Next) c->BuildId();
    if (DataConnector) DataConnector->BuildId();
    APToolEvDev::BuildId();   // the attached texts
}

void ZNEventControl::BuildLink()
{
    // Each member records this controller's id as its owner, which lets GetIdViaOwner find it when
    // the profile is loaded.
    for (ZNEventClass* c = ClassChain; c; c = c->Next) c->NSetOwner(ObId, unsigned(ObC));
    if (DataConnector) DataConnector->NSetOwner(ObId, unsigned(ObC));
    APToolEvDev::BuildLink();
}

void ZNEventControl::NSaveToFile(HANDLE file, int mode)
{
    // The order here (controller, classes in chain order, connector, texts) is the order GetMember
    // reads back.
    WriteImage(file);
    for (ZNEventClass* c = ClassChain; c; c = c->Next) c->NSaveToFile(file, mode);
    if (DataConnector) DataConnector->NSaveToFile(file, mode);
    if (TextChain) APToolEvDev::NSaveToFile(file, mode);
}

void ZNEventControl::GetMember()
{
    // The classes in file order, then the connector, then the texts.
    for (;;) {
        // A negative index means no more records of that type for this owner.
        int i = Persist::GetIdViaOwner(ObId, unsigned(ObC), ZNEventClass::Type);
        if (i < 0) break;
        auto* record = dynamic_cast<ZNEventClass*>(PersArray[size_t(i)]);
        if (!record) break;
        (new ZNEventClass(record, this))->Attach(this);
        TakeRecord(record);
    }
    int i = Persist::GetIdViaOwner(ObId, unsigned(ObC), MimicDataConn::Type);
    if (i >= 0) {
        if (auto* record = dynamic_cast<MimicDataConn*>(PersArray[size_t(i)])) {
            // A connector found in the file replaces any existing one.
            delete DataConnector;
            DataConnector = new MimicDataConn(record);
            DataConnector->SetOwn(this);
            TakeRecord(record);
        }
    }
    ClaimTexts();
}

void ZNEventControl::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    DrawPicture(window, dx, dy, layerA, layerB, Bitmap, BitmapWidth, BitmapHeight);
}

void ZNEventControl::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    Draw(window, dx, dy, layerA, layerB);
}

void ZNEventControl::ResizeTo(HWND, int, int, int, int) {}
void ZNEventControl::RunCallout(HWND, int, int, int, int) {}

namespace {
// The dotted outline last drawn while an event controller was moved; one for
// all of them, as only one is dragged at a time.
RECT MoveOutline = {};

// Dotted outlines are drawn by inversion: drawing one again removes it.
void InvertOutline(HWND window, const RECT& outline)
{
    win::WindowDC dc(window);
    // An empty outline is skipped, so the first move only draws.
    if (dc.get() && !IsRectEmpty(&outline)) DrawFocusRect(dc, &outline);
}
}  // namespace

void ZNEventControl::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    // Inverting the previous outline erases it before the new one is drawn. For example, a move to
    // (100, 50) with Width 32 and Height 25 outlines {100, 50, 132, 75}.
    InvertOutline(window, MoveOutline);
    APToolEvDev::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    ToolRect = RECT{x, y, x + Width, y + Height};
    MoveOutline = ToolRect;
    InvertOutline(window, MoveOutline);
    X = x;
    Y = y;
}

void ZNEventControl::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    IsHighlighted = 0;   // the frame is drawn on every call
    APToolEvDev::HighLite(window, layerA, layerB, dx, dy);
}

void ZNEventControl::DoMenu(HMENU menu)
{
    APToolEvDev::DoMenu(menu);
    // DoLMenu handles CmdSetup by opening the setup dialog.
    AppendMenuA(menu, MF_STRING, CmdSetup, "Setup Controller");
}

void ZNEventControl::DoLMenu(HWND window, unsigned short command, long extra)
{
    if (command == CmdSetup) DefineProperties(nullptr, this, hPellomInst, window);
    else APToolEvDev::DoLMenu(window, command, extra);
}

void ZNEventControl::RunCmd(HWND, int, int, int, int, unsigned int)
{
    EventOutput.StopAll();
    // Every sound of the process stops, so each class is marked as not playing.
    for (ZNEventClass* c = ClassChain; c; c = c->Next) c->Playing = 0;
}

void ZNEventControl::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND window)
{
    CDialog2 dialog(this);
    dialog.DoModal(DialogOwner(window ? window : HWnd));
    // A log name given in the dialog is opened here when no log is open yet.
    OpenLog();
}
