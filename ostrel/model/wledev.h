// The LEDs that report events: WLed0003 (square) and WLed0004 (round). Each
// carries an LEDEvTypeList of four conditions on its binary state (on, off,
// off to on, on to off); a condition linked to a tool hands the tool an event
// (its key and "<condition name> <terminal label> ") whenever the LED is drawn
// while the condition holds.
#pragma once

#include "wled.h"

class APPTool;

struct LEDCondition {
    char Name[32];
    APPTool* Tool;        // linked tool, or null; meaningless in a stored record
    int32_t EventKey;     // -1: none
    int32_t ToolType;     // ObC of the tool, -1: none
    int32_t ToolId;       // ObId of the tool in the saved profile, -1: none
};
static_assert(sizeof(LEDCondition) == 48, "LED condition");

class OSTREL_API LEDEvTypeList : public Persist {
public:
    enum { Conditions = 4, RecordSize = 252, Type = TypeId::LEDEvTypeList };
    enum Condition { CondTrue = 0, CondFalse = 1, CondRise = 2, CondFall = 3 };

    LEDCondition Cond[Conditions] = {};
    CDvIODevice* Owner = nullptr;   // meaningless in a stored record

    explicit LEDEvTypeList(CDvIODevice* owner);
    explicit LEDEvTypeList(void* file);
    LEDEvTypeList(const LEDEvTypeList& other) = default;
    LEDEvTypeList& operator=(const LEDEvTypeList& other) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    ~LEDEvTypeList() override;

    // The name condition i has when a list is made ("Condition True", ...).
    static const char* DefaultName(int i);
    // Names, keys and tool ids from a loaded list; no tools; the new owner.
    void CopyConditions(const LEDEvTypeList* record, CDvIODevice* owner);
    // After a load: each condition with a tool id and a key finds its tool in
    // APToolArray by ObId and ObC (the last match).
    void RelinkTools();
    // Every condition unlinked.
    void DropTools();
    // Whether condition i holds for the state before (prev) and now (now).
    static bool Holds(int i, uint8_t prev, uint8_t now);
    // Reports every condition that holds and has a tool.
    void Report(uint8_t prev, uint8_t now, const char* label);
};

RECORD_SIZE(LEDEvTypeList, 252);
RECORD_FIELD(LEDEvTypeList, Cond, 56);
RECORD_FIELD(LEDEvTypeList, Owner, 248);

class OSTREL_API WLed0003 : public WLED1 {
public:
    LEDEvTypeList* EvList = nullptr;   // owned; meaningless in a stored record

    enum { RecordSize = 304, Type = TypeId::WLed0003 };

    WLed0003(HWND window, int x, int y, int width, int height, const char* name);
    WLed0003();
    WLed0003(void* file, HWND window);
    WLed0003(const WLed0003& other);            // with its own copy of the list
    WLed0003& operator=(const WLed0003& other);

    using WLED1::BuildId;
    using WLED1::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;

    ~WLed0003() override;
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    // The terminal's caption when the term-act has a terminal, else the
    // term-act's name; an unwired LED names itself by its description.
    const char* TerminalLabel() const;
};

RECORD_SIZE(WLed0003, 304);
RECORD_FIELD(WLed0003, EvList, 300);

class OSTREL_API WLed0004 : public WLED2 {
public:
    LEDEvTypeList* EvList = nullptr;

    enum { RecordSize = 304, Type = TypeId::WLed0004 };

    WLed0004(HWND window, int x, int y, int width, int height, const char* name);
    WLed0004();
    WLed0004(void* file, HWND window);
    WLed0004(const WLed0004& other);
    WLed0004& operator=(const WLed0004& other);

    using WLED2::BuildId;
    using WLED2::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;

    ~WLed0004() override;
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    // The term-act's name; an unwired LED names itself by its description.
    const char* TerminalLabel() const;
};

RECORD_SIZE(WLed0004, 304);
RECORD_FIELD(WLed0004, EvList, 300);
