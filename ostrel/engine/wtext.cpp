/*
 * Runs the text set-up dialog. OnInit fills the justification combo and, in edit mode, the list of
 * the owner's texts. OnCommand routes each control to a handler that updates the dialog's own copy
 * of text, font, colour, justification and placement. Choosing a listed text loads its fields into
 * that copy, and Ok writes the copy into the chosen text and detaches texts marked for deletion.
 * DragToPlace instead changes a text at once and hands it to canvas placement, keeping a snapshot
 * in dragged_ so Cancel can restore it; Ok empties deleted_ and dragged_, while Cancel empties
 * dragged_.
 */
#include "wtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apotext.h"
#include "appbase.h"
#include "globals.h"
#include "mouse.h"
#include "pickcolor.h"
#include "textplace.h"
#include "undo.h"
#include "win/scoped.h"

// Each row's flags go into the combo as item data, so a selection maps to flags whatever order the
// combo lists them in.
const JustifyRow JustifyTable[JustifyRows] = {
    {"Bottom Center", 0x29}, {"Bottom Right", 0x2A}, {"Bottom Left", 0x28},
    {"Top Center", 0x21},    {"Top Right", 0x22},    {"Top Left", 0x20},
    {"Left Center", 0x24},   {"Right Center", 0x26}, {"Center Center", 0x25},
};

namespace {

void CopyField(char* to, size_t size, const char* from)
{
    // snprintf always terminates and cuts to size, and a null source gives an empty field.
    std::snprintf(to, size, "%s", from ? from : "");
}

// Width and height of `text` in `font` on the window's device context.
SIZE Measure(HWND window, HFONT font, const char* text, int length)
{
    SIZE size = {};
    win::WindowDC dc(window);
    // Without a device context the size stays 0 by 0, and MeasureFont then keeps its old width.
    if (!dc.get()) return size;
    win::Select keep(dc.get(), font);
    GetTextExtentPoint32A(dc.get(), text, length, &size);
    return size;
}

}  // namespace

CWtext::CWtext(const char*, int mode, APOLink* chain, HWND canvas, short x, short y, APPBase* owner)
    : Dialog(TemplateId)
{
    // Any mode other than EditTexts counts as NewText, and only edit mode keeps the given chain.
    DlgMode = uint8_t(mode == EditTexts ? EditTexts : NewText);
    OwnerChain = DlgMode == EditTexts ? chain : nullptr;
    CanvasWnd = canvas;
    StartX = x;
    StartY = y;
    OwnerObj = owner;
    // Starts on row 0, the row OnInit selects in the combo.
    JustifyFlags = JustifyTable[0].Flags;
    TextFont = AppLogFont;
    MeasureFont();
}

CWtext::~CWtext()
{
    if (TextFontHandle) DeleteObject(TextFontHandle);
    if (swatchBrush_) DeleteObject(swatchBrush_);
}

void CWtext::MeasureFont()
{
    // The previous handle is deleted before a new one replaces it, so only one font handle is held
    // at a time.
    if (TextFontHandle) DeleteObject(TextFontHandle);
    TextFontHandle = CreateFontIndirectA(&TextFont);
    static const char kWs[] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    SIZE size = Measure(CanvasWnd, TextFontHandle, kWs, 30);
    // lfWidth becomes the average W width: 30 Ws measuring 240 pixels give 8. A failed measurement
    // leaves the width as it was.
    if (size.cx > 0) TextFont.lfWidth = size.cx / 30;
}

bool CWtext::IsDeleted(const APOLink* text) const
{
    return std::find(deleted_.begin(), deleted_.end(), text) != deleted_.end();
}

bool CWtext::OnInit()
{
    Enable(DeleteButton, false);
    // Limits typing to 39 characters so DlgText keeps room for its terminator.
    SendMessageA(Item(TextEdit), EM_LIMITTEXT, sizeof DlgText - 1, 0);
    SetText(TextEdit, DlgText);
    HWND combo = Item(JustifyList);
    for (const JustifyRow& row : JustifyTable) {
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(row.Name));
        // A failed add (negative index) gets no item data.
        if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(row.Flags));
    }
    SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM(JustifyTable[0].Name));
    ShowOffsets();
    // Only a new text takes the application's default justification, and only once JustSet is set;
    // edit mode keeps row 0 until a text is chosen.
    if (DlgMode == NewText && JustSet) JustifyFlags = uint32_t(DefaultJustify);
    if (DlgMode == EditTexts) FillTextList();
    return true;
}

void CWtext::ShowOffsets()
{
    SetInt(XField, ShownX);
    SetInt(YField, ShownY);
}

void CWtext::FillTextList()
{
    HWND list = Item(TextList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // With an owner, the list comes from its current chain; otherwise it comes from the chain
    // given to the constructor, which is null outside edit mode.
    APOLink* head = OwnerObj && DlgMode == EditTexts ? OwnerObj->TextChain : OwnerChain;
    for (APOLink* link = head; link; link = link->Next) {
        APOText* text = dynamic_cast<APOText*>(link);
        // Links that are not APOText, and texts marked for deletion, are left out. Each item keeps
        // its text pointer as item data for ChooseText.
        if (!text || IsDeleted(text)) continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text->Text));
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(text));
    }
}

void CWtext::ReadText()
{
    // Reads at most 39 characters, so the text always fits DlgText.
    CopyField(DlgText, sizeof DlgText, Text(TextEdit, sizeof DlgText - 1).c_str());
}

bool CWtext::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case TextList:
        if (code == LBN_SELCHANGE) ChooseText();
        return true;
    case JustifyList:
        if (code == CBN_SELCHANGE) ChooseJustify();
        return true;
    case FontButton:
        AskFont();
        return true;
    case ColorButton:
        ChooseColour();
        return true;
    case DeleteButton:
        DeleteChosen();
        return true;
    case DragButton:
        DragToPlace();
        return true;
    case IDOK:
        Ok();
        return true;
    case IDCANCEL:
        // Dragged texts are restored before the base class handles IDCANCEL.
        Cancel();
        return Dialog::OnCommand(id, code, control);
    default:
        return Dialog::OnCommand(id, code, control);
    }
}

void CWtext::ChooseText()
{
    HWND list = Item(TextList);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    // The item data is the APOText pointer stored by FillTextList.
    APOText* text = reinterpret_cast<APOText*>(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    if (!text) return;
    SetText(TextEdit, text->Text);
    ChosenText = text;
    // Built from a zeroed LOGFONT, so fields the text does not store start at 0.
    LOGFONTA font = {};
    font.lfHeight = text->FontHeight;
    font.lfWidth = text->CharWidth;
    font.lfOrientation = text->FontOrientation;
    font.lfWeight = text->FontWeight;
    font.lfItalic = text->FontItalic;
    font.lfCharSet = text->FontCharSet;
    CopyField(font.lfFaceName, sizeof font.lfFaceName, text->FontFace);
    TextFont = font;
    HWND combo = Item(JustifyList);
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Picks the row whose flags equal the text's. With no match the combo keeps its selection,
        // while JustifyFlags still takes the text's flags.
        if (uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0)) == text->DrawFlags) {
            SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            break;
        }
    }
    JustifyFlags = text->DrawFlags;
    TextPlace = text->PlaceMode;
    ShownX = int16_t(text->OffsetX);
    ShownY = int16_t(text->OffsetY);
    ShowOffsets();
    Enable(DeleteButton, true);
    ChosenColour = text->TextColor;
    // Repaints so that OnCtlColor paints the swatch in the text's colour.
    InvalidateRect(Item(Swatch), nullptr, TRUE);
}

void CWtext::ChooseJustify()
{
    // Keeps the typed text in DlgText before the justification changes.
    ReadText();
    HWND combo = Item(JustifyList);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    JustifyFlags = uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
    JustifyChosen = 1;
    // Choosing a justification returns the text to placement inside its owner's box.
    TextPlace = 0;
}

void CWtext::AskFont()
{
    ReadText();
    // Works on a copy, so a cancelled font dialog, for which ChooseFontA returns 0, leaves
    // TextFont untouched.
    LOGFONTA font = TextFont;
    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = hwnd();
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL;
    if (!ChooseFontA(&choice)) return;
    TextFont = font;
    // Remakes TextFontHandle and recomputes lfWidth for the new face.
    MeasureFont();
    FontChosen = 1;
}

void CWtext::ChooseColour()
{
    unsigned long colour = ChosenColour;
    if (!PickColor(hwnd(), &colour)) return;
    ChosenColour = uint32_t(colour);
    Enable(IDOK, true);
    InvalidateRect(Item(Swatch), nullptr, TRUE);
}

HBRUSH CWtext::OnCtlColor(UINT, HDC dc, HWND control)
{
    // Only the swatch control gets a brush from here.
    if (control != Item(Swatch)) return nullptr;
    if (swatchBrush_) DeleteObject(swatchBrush_);
    // A new brush is made for each paint. The previous one is deleted here and the last one in the
    // destructor, so the returned brush stays valid while the control draws with it.
    swatchBrush_ = CreateSolidBrush(ChosenColour);
    SetBkColor(dc, ChosenColour);
    return swatchBrush_;
}

void CWtext::DeleteChosen()
{
    // Only a chosen text of the owner can go; it leaves the chain at OK.
    if (DlgMode != EditTexts || !ChosenText) return;
    // Only recorded here: Ok detaches the link, and FillTextList hides it meanwhile.
    deleted_.push_back(ChosenText);
    ChosenText = nullptr;
    Enable(DeleteButton, false);
    FillTextList();
}

void CWtext::DragToPlace()
{
    ReadText();
    int length = int(std::strlen(DlgText));
    if (length == 0) return;
    // In edit mode the chosen text is moved; with none chosen there is nothing to place.
    if (DlgMode == EditTexts && !ChosenText) return;
    win::Font font(CreateFontIndirectA(&TextFont));
    SIZE size = Measure(CanvasWnd, font.get(), DlgText, length);
    // Average character width of the typed text: "Hello" measuring 40 pixels gives 8.
    int charWidth = size.cx / length;
    // In edit mode the frame is sized from the chosen text's stored length, before it takes the
    // new text: 8 stored characters at 8 pixels give a 64-pixel frame.
    int n = DlgMode == NewText ? length : int(std::strlen(ChosenText->Text));
    auto* frame = new TempObjFrame(StartX, StartY, short(charWidth * n), short(size.cy));
    // Dragged texts are placed freely, so the dialog switches to free placement and a later Ok
    // writes that too.
    JustifyFlags = FreeFlags;
    TextPlace = 1;
    if (DlgMode == NewText) {
        auto* text = new APOText(DlgText, StartX, StartY);
        text->SetFontProperties(TextFont);
        text->SetTextJustify(FreeFlags, 1);
        text->TextColor = ChosenColour;
        BeginTextPlacement(OwnerObj, text, 0, frame);
    } else {
        auto before = std::find_if(dragged_.begin(), dragged_.end(),
                                   [&](const std::pair<APOText*, APOText>& d) { return d.first == ChosenText; });
        // The canvas mode is saved only before the first drag, so Cancel returns to the mode from
        // before any drag.
        if (dragged_.empty()) modeBeforeDrag_ = AppCommand;
        // Only the first drag of a text takes a snapshot, so repeated drags still restore the text
        // as it was before the dialog touched it.
        if (before == dragged_.end()) dragged_.emplace_back(ChosenText, *ChosenText);
        ChosenText->SetTextJustify(FreeFlags, 1);
        ChosenText->UpdateText(DlgText);
        ChosenText->SetFontProperties(TextFont);
        ChosenText->TextColor = ChosenColour;
        BeginTextPlacement(OwnerObj, ChosenText, 1, frame);
    }
    // Arms the canvas so the mouse places the text after the dialog closes.
    AppCommand = EditTextArmed;
}

void CWtext::Ok()
{
    // Saves undo state once; UndoSaved is reset below for the next use.
    if (UndoSaved == 0) SaveforUndo();
    ReadText();
    if (ChosenText) {
        ChosenText->UpdateText(DlgText);
        ChosenText->SetFontProperties(TextFont);
        ChosenText->SetTextJustify(JustifyFlags, TextPlace);
        ChosenText->TextColor = ChosenColour;
    }
    for (APOLink* text : deleted_) {
        // A text that waits for the mouse does not wait any longer.
        if (PlaceText == text) CancelTextPlacement();
        // Detach unlinks and deletes the text, so deleted_ holds stale pointers until it is
        // cleared below.
        text->Detach(OwnerObj);
    }
    deleted_.clear();
    // Changes made by Drag To Place are kept; nothing is restored after OK.
    dragged_.clear();
    UndoSaved = 0;
    OkPressed = 1;
    End(IDOK);
}

void CWtext::Cancel()
{
    // New-text mode never fills dragged_, so its pending text and the armed canvas stay as they
    // are.
    if (dragged_.empty()) return;
    for (auto& [text, before] : dragged_) {
        if (PlaceText == text) CancelTextPlacement();
        // Only the fields: the chain link stays as it stands.
        APOLink* next = text->Next;
        *text = before;
        text->Next = next;
    }
    dragged_.clear();
    // Returns the canvas to its mode from before the first drag.
    AppCommand = modeBeforeDrag_;
}
