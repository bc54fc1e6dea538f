// The basic system objects of a screen: WSYSLED1, a rectangular status lamp,
// and WSYSBTN1, a command button built on it.
//
// Two lamps can be registered as the communication lamps "Comm In" (index 0)
// and "Comm Out" (index 1), which the request thread switches and draws; any
// other lamp is a plain one that the designer toggles and colours. A button's
// kind decides what a run-mode press does: show one layer, open the
// communication set-up, start or stop polling through the host window's
// commands, or open the help document in an outside PDF reader.
//
// Both serve as bases: the password buttons (sysbtn2.h), the chart buttons
// and the report buttons of the tool plug-ins derive from them.
#pragma once

#include "iobase.h"

class MimicIOConn;

class OSTREL_API WSYSLED1 : public APPOBJ {
public:
    uint32_t OffColor = 0xC0C0C0;   // fill while dark
    uint32_t OnColor = 0xC0C0C0;    // fill while lit
    RECT LedRect = {};              // kept equal to the box
    uint8_t LedState = 0;           // 1 lit, anything else dark
    RecordPad<3> pad237;
    MimicIOConn* LedConn = nullptr; // owned; meaningless in a stored record
    int32_t LedIndex = -1;          // 0 "Comm In", 1 "Comm Out", other: a plain lamp

    enum { RecordSize = 248, Type = TypeId::WSYSLED1 };
    enum { CommInIndex = 0, CommOutIndex = 1, PlainIndex = -1 };
    enum Command { CmdColor = 40005, CmdToggle = 40006, CmdAddText = 40009, CmdUpdateText = 32817,
                   CmdDefine = 40015 };

    // Not registered: the creator registers a communication lamp (RegisterCommLamp).
    WSYSLED1(HWND window, int x, int y, int width, int height, const char* name, int index);
    // Reads one record; a lamp of index 0 or 1 registers itself.
    WSYSLED1(void* file, HWND window);
    WSYSLED1();
    // A new lamp like a live one: look, place and layer; a plain lamp, dark,
    // with a connector of its own and no texts.
    explicit WSYSLED1(WSYSLED1* source);
    // Memberwise, but with a connector and texts of its own; never registered.
    WSYSLED1(const WSYSLED1& other);
    WSYSLED1& operator=(const WSYSLED1& other);

    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    using APPOBJ::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSLED1() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    int GetAPClass() override;
    void SetAPClass(int layer) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void Toggle(HWND window, int layerA, int layerB) override;

    // Makes this lamp the "Comm In" or "Comm Out" lamp by its index (a later
    // registration of the same index replaces the earlier one); a plain lamp
    // stays unregistered. The registration goes when the lamp is destroyed.
    void RegisterCommLamp();

protected:
    // After a record was read over the object: pointers cleared, layer in range.
    void TidyLoaded();
    // The load constructors' common part.
    void LoadRecord(void* file, HWND window, int size, int type, const char* name);
    // The place-derived fields of a new object: offsets, lamp rectangle, type and size.
    void PlaceAs(int type, int size);
    // Claims the connector record a profile holds for this object, if any.
    void ClaimConnector();
    // The lamp drawing shared with the derived buttons.
    void DrawLamp(HWND window, int dx, int dy, int layerA, int layerB);
};

RECORD_SIZE(WSYSLED1, 248);
RECORD_FIELD(WSYSLED1, OffColor, 212);
RECORD_FIELD(WSYSLED1, OnColor, 216);
RECORD_FIELD(WSYSLED1, LedRect, 220);
RECORD_FIELD(WSYSLED1, LedState, 236);
RECORD_FIELD(WSYSLED1, pad237, 237);
RECORD_FIELD(WSYSLED1, LedConn, 240);
RECORD_FIELD(WSYSLED1, LedIndex, 244);

class OSTREL_API WSYSBTN1 : public WSYSLED1 {
public:
    uint8_t Pressed = 0;            // 1 after a press
    RecordPad<3> pad249;
    Persist* AttachedA = nullptr;   // member records of derived buttons; not owned here
    Persist* AttachedB = nullptr;
    uint8_t Reserved260[16] = {};
    int32_t ButtonTarget = -1;      // kinds 0, 4: the target layer; 1-3: the host command id
    int32_t ButtonKind = 0;
    uint32_t Reserved284 = 0;

    enum { RecordSize = 288, Type = TypeId::WSYSBTN1 };
    enum Kind { SetLayer = 0, SetComm = 1, StartPoll = 2, StopPoll = 3, Help = 4 };

    WSYSBTN1(HWND window, int x, int y, int width, int height, const char* name, int kind);
    WSYSBTN1(void* file, HWND window);
    WSYSBTN1();
    // A new button like a live one: kind, target, attached records, reserved
    // words and texts (copies of its own).
    explicit WSYSBTN1(WSYSBTN1* source);
    WSYSBTN1(const WSYSBTN1& other) = default;
    WSYSBTN1& operator=(const WSYSBTN1& other) = default;

    using WSYSLED1::BuildId;
    using WSYSLED1::BuildLink;
    using WSYSLED1::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSBTN1() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    // The command id that kinds 1 to 3 send under the current host kind
    // (runtime or editing host), or `current` under any other.
    static int32_t HostCommand(int kind, int32_t current);

protected:
    // Kinds 1 to 3 take the command ids of the host they run in.
    void TakeHostCommand();
};

RECORD_SIZE(WSYSBTN1, 288);
RECORD_FIELD(WSYSBTN1, Pressed, 248);
RECORD_FIELD(WSYSBTN1, pad249, 249);
RECORD_FIELD(WSYSBTN1, AttachedA, 252);
RECORD_FIELD(WSYSBTN1, AttachedB, 256);
RECORD_FIELD(WSYSBTN1, Reserved260, 260);
RECORD_FIELD(WSYSBTN1, ButtonTarget, 276);
RECORD_FIELD(WSYSBTN1, ButtonKind, 280);
RECORD_FIELD(WSYSBTN1, Reserved284, 284);

// The help document and the reader that the Help button opens.
#define SYS_HELP_READER "C:\\Program Files\\Adobe\\Reader 8.0\\Reader\\AcroRd32.exe"
#define SYS_HELP_DOCUMENT "C:\\Plexahelp.pdf"

// Starting an outside program, behind a seam so that tests start nothing:
// `application` is the program file, `commandLine` the whole command line
// with the program quoted. The default starts it with the caller's start-up
// information and neither waits nor reports; it returns whether it started.
typedef bool (*ProcessStarter)(const char* application, const char* commandLine);
OSTREL_API ProcessStarter SetProcessStarter(ProcessStarter starter);
OSTREL_API bool StartOutsideProgram(const char* application, const char* commandLine);
