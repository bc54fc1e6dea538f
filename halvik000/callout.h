// The callout menu of a remote unit: a tool (APCalloutFrame) that shows a
// 16 x 16 selector at the unit's top-left corner and, once clicked, a small
// menu of commands (APCMenu items). While it is open it holds the mouse
// (AppState 3); the next click runs the item under the pointer, if any, and
// closes it (AppState 2 again, whatever was hit). Never saved: every unit
// makes its frame anew.
#pragma once

#include <windows.h>

#include "apptool.h"
#include "halvik_api.h"
#include "record.h"

class APCalloutFrame;
class CDvAct;
class QVX2RemDv;

class HALVIK_API APCMenu : public Persist {
public:
    APCMenu* Next = nullptr;   // the item added before this one
    APCalloutFrame* Frame = nullptr;
    int32_t Index = 0;
    RECT Item = {};
    int16_t ItemHeight = 0;
    RecordPad<2> pad86;
    uint32_t LineColor = 0;
    uint32_t FillColor = 0;
    CDvAct* Action = nullptr;
    int32_t Station = 0;
    QVX2RemDv* Unit = nullptr;
    char Text[40] = {};
    uint8_t Active = 0;

    APCMenu(int index, APCalloutFrame* frame, APCMenu* previous, int height, const char* text,
            uint32_t line, uint32_t fill, CDvAct* action, int station, QVX2RemDv* unit);

    void Draw(HDC dc, int dx, int dy, const RECT& frame);
    void BackLite(HDC dc, int dx, int dy, bool active);
    bool CheckActiveStatus(int x, int y, int dx, int dy);
    // The command code: the low byte of the action's message id.
    uint8_t Command() const;
};

class HALVIK_API APCalloutFrame : public APPTool {
public:
    uint8_t Reserved228[24] = {};
    HFONT MenuFont = nullptr;
    RECT FrameRect = {};
    uint32_t Reserved276 = 0;
    int16_t ItemHeight = 0;
    int16_t TextWidth = 0;
    int16_t ItemMode = 3;
    uint8_t Reserved286[8] = {};
    RecordPad<2> pad294;
    APCMenu* LastItem = nullptr;
    int32_t ItemCount = 0;
    uint32_t LineColor = 0;
    uint32_t FillColor = 0;
    LOGFONTA MenuLogFont = {};
    HBITMAP Selector = nullptr;
    uint32_t Reserved372 = 0;
    struct MenuFontSpec {
        int16_t height, width, orientation, weight;
        uint8_t italic, charset;
        char face[32];
    } FontSpec = {-10, 0, 0, 0, 0, 0, "Arial"};
    RecordPad<2> pad418;

    enum { Type = 32, SelectorSize = 16 };

    APCalloutFrame(HWND window, int x, int y, const char* name, uint32_t line, uint32_t fill);
    ~APCalloutFrame() override;
    APCalloutFrame(const APCalloutFrame&) = delete;
    APCalloutFrame& operator=(const APCalloutFrame&) = delete;

    APCMenu* AddMenuItem(int id, APCMenu* previous, int height, const char* text, CDvAct* action,
                         int station, QVX2RemDv* unit);
    void BuildMenuFont(LOGFONTA& font) const;
    void DrawSelector(HWND window, int x, int y);
    void DrawMenuFrame(HWND window, int dx, int dy, int a = 0, int b = 0);
    void HideMenuFrame(HWND window, int a = 0, int b = 0, int c = 0, int d = 0);

    // Tool operations.
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    int ActiveSel(HWND window, int x, int y, int a, int b, int c, int dx, int dy) override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void CheckCallout(HWND window, int x, int y, int dx, int dy) override;
    void RunCallout(HWND window, int x, int y, int dx, int dy) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override {}
    void DoMenu(HMENU) override {}
    void NSaveToFile(HANDLE, int) override {}   // never saved
    void BuildId() override {}
    void BuildLink() override {}

    // Items from the first added to the last.
    int Items(APCMenu** out, int max) const;
};
