// The event controller: an event tool on the canvas that owns a chain of
// event classes. Event sources (the event LEDs) address a class by its key
// through PutEvent; while the screen runs, the class writes a timestamped
// line to the controller's log and plays its sound.
//
// Records: the controller (type 37, 384 bytes), then each of its classes
// (type 38, 176 bytes) in chain order, then its data connector (type 22).
#pragma once

#include "apptool.h"
#include "pellom_api.h"

class EventLogFile;
class MimicDataConn;
class ZNEventControl;

class PELLOM_API ZNEventClass : public Persist {
public:
    ZNEventClass* Next = nullptr;              // meaningless in a stored record
    ZNEventControl* Controller = nullptr;      // meaningless in a stored record
    int32_t ClassKey = 0;
    uint8_t Reserved68[16] = {};
    char SoundFile[64] = {};
    uint8_t Playing = 0;                       // a looping sound of this class plays
    uint8_t Audible = 0;
    uint8_t Loop = 0;                          // 1: repeat until stopped; 0: once
    uint8_t Logged = 0;
    uint8_t Reserved152 = 1;
    char ClassName[20] = {};
    RecordPad<3> pad173;

    enum { RecordSize = 176, Type = 38, NameLength = 18, SoundLength = 63 };

    ZNEventClass(int key, ZNEventControl* controller, short reserved, const char* soundFile, uint8_t audible,
                 uint8_t logged, const char* className);
    // A class made from a loaded record, for `controller`.
    ZNEventClass(const ZNEventClass* record, ZNEventControl* controller);
    ZNEventClass(HANDLE file, HWND window);
    ZNEventClass(const ZNEventClass& other);
    ZNEventClass& operator=(const ZNEventClass& other);
    ~ZNEventClass() override;

    using Persist::BuildId;
    using Persist::BuildLink;
    void BuildId() override;
    void BuildLink() override;
    void NSaveToFile(HANDLE file, int mode) override;

    // Logs and sounds one event (the two ints are not used).
    void DoEvent(HWND window, int, int, const char* text);
    // Appends this class at the end of the controller's chain.
    void Attach(ZNEventControl* controller);
    // Unlinks this class from the controller's chain and deletes it; a class
    // that is not in the chain is left alone.
    void Detach(ZNEventControl* controller);
};

RECORD_SIZE(ZNEventClass, 176);
RECORD_FIELD(ZNEventClass, Next, 56);
RECORD_FIELD(ZNEventClass, Controller, 60);
RECORD_FIELD(ZNEventClass, ClassKey, 64);
RECORD_FIELD(ZNEventClass, Reserved68, 68);
RECORD_FIELD(ZNEventClass, SoundFile, 84);
RECORD_FIELD(ZNEventClass, Playing, 148);
RECORD_FIELD(ZNEventClass, Audible, 149);
RECORD_FIELD(ZNEventClass, Loop, 150);
RECORD_FIELD(ZNEventClass, Logged, 151);
RECORD_FIELD(ZNEventClass, Reserved152, 152);
RECORD_FIELD(ZNEventClass, ClassName, 153);
RECORD_FIELD(ZNEventClass, pad173, 173);

class PELLOM_API ZNEventControl : public APToolEvDev {
public:
    uint32_t Reserved228 = 0;
    int32_t SelectedClassKey = 0;              // the class last chosen in the set-up dialog
    uint8_t Reserved236[20] = {};
    int32_t Reserved256[6] = {};
    RECT ToolRect = {};
    uint32_t Reserved296 = 0;
    int32_t ClassCounter = 0;                  // key of the next class added
    HBITMAP Bitmap = nullptr;                  // owned; meaningless in a stored record
    char LogFileName[64] = {};                 // empty: no log
    ZNEventClass* ClassChain = nullptr;        // owned; meaningless in a stored record
    MimicDataConn* DataConnector = nullptr;    // owned; meaningless in a stored record
    EventLogFile* LogStream = nullptr;         // owned; meaningless in a stored record

    enum { RecordSize = 384, Type = 37, LogNameLength = 63, CmdSetup = 40015 };

    // The colours are not used.
    ZNEventControl(HWND window, int x, int y, const char* label, unsigned long, unsigned long);
    ZNEventControl(HANDLE file, HWND window);
    // A copy gets its own classes, connector, bitmap and log stream.
    ZNEventControl(const ZNEventControl& other);
    ZNEventControl& operator=(const ZNEventControl& other);
    ~ZNEventControl() override;

    // Adds a class with the next key at the end of the chain (the first
    // argument is not used; `reserved` goes to the class's reserved byte).
    ZNEventClass* AddEventClass(int, short reserved, const char* soundFile, uint8_t audible, uint8_t logged,
                                const char* className);
    // The first class of the chain with this key, or null.
    ZNEventClass* FindClass(int key) const;
    int ClassCount() const;
    // Writes one timestamped line when the log is open.
    void PrintLog(const char* text);
    // Opens the log when a name is set and no log is open yet.
    void OpenLog();

    // Event tool contract.
    void PutEvent(unsigned char key, char* text) override;
    bool SelectEventInfo(HWND window, APTEv* info) override;
    bool GetEventInfo(HWND window, APTEv* info, int key) override;
    void BuildEventList(HWND window, APToolEvDev* tool) override;

    // Canvas and tool operations.
    using APToolEvDev::BuildId;
    using APToolEvDev::BuildLink;
    void BuildId() override;
    void BuildLink() override;
    void NSaveToFile(HANDLE file, int mode) override;
    void GetMember() override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void DoMenu(HMENU menu) override;
    void DoLMenu(HWND window, unsigned short command, long extra) override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void RunCallout(HWND window, int x, int y, int dx, int dy) override;
    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override;

private:
    void LoadToolBitmap();
    void CopyFrom(const ZNEventControl& other);
    void FreeOwned();
};

RECORD_SIZE(ZNEventControl, 384);
RECORD_FIELD(ZNEventControl, Reserved228, 228);
RECORD_FIELD(ZNEventControl, SelectedClassKey, 232);
RECORD_FIELD(ZNEventControl, Reserved236, 236);
RECORD_FIELD(ZNEventControl, Reserved256, 256);
RECORD_FIELD(ZNEventControl, ToolRect, 280);
RECORD_FIELD(ZNEventControl, Reserved296, 296);
RECORD_FIELD(ZNEventControl, ClassCounter, 300);
RECORD_FIELD(ZNEventControl, Bitmap, 304);
RECORD_FIELD(ZNEventControl, LogFileName, 308);
RECORD_FIELD(ZNEventControl, ClassChain, 372);
RECORD_FIELD(ZNEventControl, DataConnector, 376);
RECORD_FIELD(ZNEventControl, LogStream, 380);

// The plug-in's own module (templates and bitmaps).
PELLOM_API extern HINSTANCE hPellomInst;
