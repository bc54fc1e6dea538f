// The text set-up dialog "Text Setup" (template 178 of this library), opened
// by the text commands: in new-text mode (ArrayOnText) it collects one text,
// its font, colour and justification for the creator to attach; in edit mode
// (ArrayOnUpdateText) it edits and deletes the texts the object carries.
//
// A text is drawn inside its owner's box with one of the nine justifications
// (placement 0) or placed freely at an offset from the owner's corner
// (placement 1). Drag To Place prepares a free text and its frame and arms
// the canvas for text placement (edit mode 7): the mouse places it after the
// dialog has closed.
//
// The dialog works on what it shows: the owner's texts change only at OK
// (the chosen text takes the fields, deleted texts leave the chain). Drag To
// Place is the exception: it prepares the text for the mouse at once. In edit
// mode Cancel takes that back too: the owner's texts are as they were and the
// canvas is not armed; a new text prepared for the mouse stays pending.
#pragma once

#include <windows.h>
#include <cstdint>
#include <utility>
#include <vector>

#include "apotext.h"
#include "dlg/dialog.h"
#include "ostrel_api.h"

class APOLink;
class APOText;
class APPBase;

struct JustifyRow {
    char Name[32];
    uint32_t Flags;   // DrawText flags
};
enum { JustifyRows = 9 };
OSTREL_API extern const JustifyRow JustifyTable[JustifyRows];

class OSTREL_API CWtext : public dlg::Dialog {
public:
    enum Mode : uint8_t { NewText = 0, EditTexts = 1 };
    enum Control {
        TextList = 1009, JustifyList = 1010, FontButton = 1011, TextEdit = 1012, ColorButton = 1013,
        XField = 1014, YField = 1015, DragButton = 1016, DeleteButton = 1017, Swatch = 1018,
    };
    enum { TemplateId = 178, FreeFlags = 0x20 };

    char DlgText[40] = {};
    int16_t ShownX = 0, ShownY = 0;
    int16_t StartX = 0, StartY = 0;
    LOGFONTA TextFont = {};
    HFONT TextFontHandle = nullptr;
    uint8_t DlgMode = NewText;
    uint8_t TextPlace = 0;
    uint32_t JustifyFlags = 0;
    APOLink* OwnerChain = nullptr;
    APOText* ChosenText = nullptr;
    HWND CanvasWnd = nullptr;
    APPBase* OwnerObj = nullptr;
    uint8_t FontChosen = 0, JustifyChosen = 0, OkPressed = 0;
    uint32_t ChosenColour = 0;   // black until a colour or a text is chosen

    // The template name is not used: the dialog's template is 178.
    CWtext(const char* templateName, int mode, APOLink* chain, HWND canvas, short x, short y, APPBase* owner);
    ~CWtext() override;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;

private:
    void FillTextList();
    void ChooseText();
    void ChooseJustify();
    void AskFont();
    void ChooseColour();
    void DeleteChosen();
    void DragToPlace();
    void Ok();
    // Edit mode: the texts Drag To Place changed take their earlier fields
    // back, and their placement and the canvas's edit mode end.
    void Cancel();
    void ReadText();
    void ShowOffsets();
    // Makes TextFontHandle from TextFont and sets its width from 30 "W"s.
    void MeasureFont();
    bool IsDeleted(const APOLink* text) const;

    std::vector<APOLink*> deleted_;   // leave the chain at OK
    // Edit mode: each text Drag To Place changed, as it was before, and the
    // edit mode of the canvas before the first of them.
    std::vector<std::pair<APOText*, APOText>> dragged_;
    int modeBeforeDrag_ = 0;
    HBRUSH swatchBrush_ = nullptr;
};
