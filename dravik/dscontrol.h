// The data sheet on a screen: the data-sheet control (a tool drawn as a
// fixed picture) and its fields, value boxes on the canvas whose text the
// operator types in run mode. On command 5 the control writes every field's
// name and text to the data file "DataSheetReport.dtx".
//
// Records: each field (type 81, 388 bytes) with its texts and connector, in
// the canvas list; the control (type 80, 376 bytes) and its connector among
// the tools. A field's owner in its record is its control.
#pragma once

#include "apptool.h"
#include "dravik_api.h"
#include "sysbindisp.h"

class DataSheetControl;
class MimicDataConn;

// The text of one field; not saved (a loaded field starts empty).
class DRAVIK_API DSTextCell : public SysBData {
public:
    enum { TextSize = 40 };
    char Text[TextSize] = {};

    explicit DSTextCell(APPBase* owner) : SysBData(owner, 3) {}
    virtual ~DSTextCell() = default;
    // The text centred on one line in `box` moved by (dx, dy), on a
    // transparent background in the context's font and colour.
    virtual void Draw(HDC dc, RECT* box, int dx, int dy);
};

class DRAVIK_API DSField : public WSysBinDisp {
public:
    DSField* Next = nullptr;                 // meaningless in a stored record
    DataSheetControl* Control = nullptr;     // meaningless in a stored record
    char FieldName[30] = {};
    char KindText[20] = {};                  // "Element" for fields made in the builder
    uint8_t Reserved350[36] = {};
    RecordPad<2> pad386;

    enum { RecordSize = 388, Type = TypeId::DSField, NameLength = 29 };

    DSField(HWND window, int x, int y, int width, int height, const char* label, unsigned short word,
            DataSheetControl* control, short, const char* name, const char* kindText);
    DSField(HANDLE file, HWND window);
    DSField(const DSField&) = delete;
    DSField& operator=(const DSField&) = delete;
    // Leaves its control's chain (and count) when it has one.
    ~DSField() override;

    using WSysBinDisp::BuildId;
    using WSysBinDisp::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;

    // Appends the field at the end of the control's chain (once).
    void Attach(DataSheetControl* control);
    // Numbering and linking of the field's texts and connector, by its control.
    void BuildChildId();
    void BuildChildLink();

    // The field's text cell, owned by the field: its formatter slot points
    // at the cell (the record has no other place for it).
    DSTextCell* Cell() const { return Formatter ? static_cast<DSTextCell*>(Formatter) : nullptr; }
    const char* Value() const { return Cell() ? Cell()->Text : ""; }
    void SetValue(const char* text);
};

RECORD_SIZE(DSField, 388);
RECORD_FIELD(DSField, Next, 292);
RECORD_FIELD(DSField, Control, 296);
RECORD_FIELD(DSField, FieldName, 300);
RECORD_FIELD(DSField, KindText, 330);
RECORD_FIELD(DSField, Reserved350, 350);
RECORD_FIELD(DSField, pad386, 386);

class DRAVIK_API DataSheetControl : public APPTool {
public:
    uint32_t Reserved228 = 0;
    char SecondName[20] = {};
    RECT FocusRect = {};
    uint8_t Reserved268[8] = {};
    RECT ToolRect = {};
    uint32_t Reserved292 = 0;
    int32_t FieldCount = 0;
    HBITMAP Picture = nullptr;               // owned; meaningless in a stored record
    uint8_t Reserved304[64] = {};
    DSField* FirstField = nullptr;           // the chain (not owned); meaningless in a stored record
    MimicDataConn* DataConnector = nullptr;  // owned; meaningless in a stored record

    enum { RecordSize = 376, Type = TypeId::DataSheetControl, CmdSetup = 40015, CmdExport = 5 };

    DataSheetControl(HWND window, int x, int y, const char* name, unsigned long, unsigned long);
    DataSheetControl(HANDLE file, HWND window);
    DataSheetControl(const DataSheetControl&) = delete;
    DataSheetControl& operator=(const DataSheetControl&) = delete;
    // Its fields stay on the canvas, without a control.
    ~DataSheetControl() override;

    using APPTool::BuildId;
    using APPTool::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void DoMenu(HMENU menu) override;
    void DoLMenu(HWND window, unsigned short command, long extra) override;
    // Command 5 (the second argument) writes the data file; a file that
    // cannot be written is reported.
    void RunCmd(HWND window, int layerA, int command, int dx, int dy, unsigned int message) override;
    void RunCallout(HWND window, int x, int y, int dx, int dy) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void GetMember() override;
    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override;

    // A new field named `name` on `canvas`, beneath the earlier ones (x 100,
    // y 100 + 20 x the count, 100 x 20), on every layer, handed to the canvas
    // list and appended to the chain.
    DSField* AddField(HWND canvas, const char* name);
    // Writes "DataSheetReport.dtx" in the current directory (through a
    // temporary file); false when it could not be written.
    bool ExportData();
    void PrintDataSheet() {}
    int ChainLength() const;
};

RECORD_SIZE(DataSheetControl, 376);
RECORD_FIELD(DataSheetControl, Reserved228, 228);
RECORD_FIELD(DataSheetControl, SecondName, 232);
RECORD_FIELD(DataSheetControl, FocusRect, 252);
RECORD_FIELD(DataSheetControl, Reserved268, 268);
RECORD_FIELD(DataSheetControl, ToolRect, 276);
RECORD_FIELD(DataSheetControl, Reserved292, 292);
RECORD_FIELD(DataSheetControl, FieldCount, 296);
RECORD_FIELD(DataSheetControl, Picture, 300);
RECORD_FIELD(DataSheetControl, Reserved304, 304);
RECORD_FIELD(DataSheetControl, FirstField, 368);
RECORD_FIELD(DataSheetControl, DataConnector, 372);

DRAVIK_API extern HINSTANCE hDravikInst;
