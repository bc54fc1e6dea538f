/*
 * Implements the chains of elements an object carries. APOLink is the singly linked base of the
 * text chain; APOText is a text drawn in its owner's box or at an offset from its corner; APOCText
 * is a text drawn with its own foreground and opaque background colours; APTHook is a second chain
 * base. Owners, ids and saving run down a chain through Next, with each element handling itself
 * and then its successor. Drawing goes through Do: APOLink passes it to the owner's chain head,
 * and the text classes answer with DrawOn or DrawCentred, which set the DC's colours and alignment
 * and restore them afterwards.
 */
#include "apotext.h"

#include <cstring>

#include "appbase.h"
#include "fileio.h"
#include "fonts.h"
#include "globals.h"
#include "textline.h"
#include "win/scoped.h"

// ---------------------------------------------------------------------------
// APOLink

APOLink::~APOLink() {}

void APOLink::NSetOwner(unsigned id, unsigned type)
{
    // Every element takes the same owner, recursing to the end of the chain.
    Persist::NSetOwner(id, type);
    if (Next) Next->NSetOwner(id, type);
}

void APOLink::BuildId()
{
    NSetId();
    if (Next) Next->BuildId();
}

void APOLink::BuildLink(unsigned id, unsigned type)
{
    // Records the id and class of the element before this one.
    PriorId = id;
    PriorType = type;
}

void APOLink::BuildLink()
{
    // Only the next element learns this one's id and class; this call goes no further down the
    // chain.
    if (Next) Next->BuildLink(ObId, unsigned(ObC));
}

void APOLink::Do(APPBase* owner, HDC dc)
{
    // The base element draws nothing itself. It passes drawing to the owner's chain head, and
    // skips that when it is the head, which would otherwise call itself without end.
    if (owner && owner->TextChain && owner->TextChain != this) owner->TextChain->Do(owner, dc);
}

void APOLink::Do(APPBase* owner, HWND window)
{
    if (owner && owner->TextChain && owner->TextChain != this) owner->TextChain->Do(owner, window);
}

void APOLink::Attach(APPBase* owner)
{
    if (!owner) return;
    // An element already in the chain is not appended again (that would close a loop).
    APOLink** slot = &owner->TextChain;
    // slot ends at the tail's Next, or at the head pointer when the chain is empty.
    while (*slot) {
        if (*slot == this) return;
        slot = &(*slot)->Next;
    }
    *slot = this;
}

void APOLink::Detach(APPBase* owner)
{
    if (!owner) return;
    for (APOLink** slot = &owner->TextChain; *slot; slot = &(*slot)->Next) {
        if (*slot == this) {
            *slot = Next;
            // The element deletes itself, so the caller's pointer is invalid after Detach. An
            // element not found in the chain is neither unlinked nor deleted.
            delete this;
            return;
        }
    }
}

// Base links hold no font or justification, so these do nothing.
void APOLink::SetFontProperties(LOGFONTA) {}
void APOLink::SetTextJustify(unsigned int, unsigned char) {}

void APOLink::FreeList()
{
    if (Next) {
        // Deletes the element after this one and cuts the chain here.
        delete Next;
        Next = nullptr;
    }
}

// A base link is never selected.
int APOLink::Selected(HWND, int, int, int, int, int, APPBase*) { return 0; }

// ---------------------------------------------------------------------------
// APOText

void APOText::SetHeader(int size, int type, const char* name)
{
    SetSize(size);
    SetType(type);
    SetDesc(name);
}

void APOText::SetText(const char* text)
{
    CopyText(Text, text);
    // TextLen follows what CopyText stored, so it never counts past the terminator.
    TextLen = int32_t(std::strlen(Text));
}

APOText::APOText(const char* text, int dx, int dy)
{
    OffsetX = dx;
    OffsetY = dy;
    PlaceMode = 0;
    SetText(text);
    DrawFlags = DefaultFlags;
    // The header is set after the fields; APOCText's constructors set theirs again after this one,
    // so the last header wins.
    SetHeader(RecordSize, Type, "APOText");
    // Font defaults until SetFontProperties replaces them: height -11, width 8, weight 400, Arial.
    FontHeight = -11;
    CharWidth = 8;
    FontOrientation = 0;
    FontWeight = 400;
    FontItalic = 0;
    FontCharSet = ANSI_CHARSET;
    CopyText(FontFace, "Arial");
}

APOText::APOText(int dx, int dy, APPBase*, const char* text, HWND) : APOText(text, dx, dy)
{
    // The application's font replaces the defaults set by the delegated constructor.
    SetFontProperties(AppLogFont);
}

APOText::APOText(const APOText* const& other)
{
    SetHeader(RecordSize, Type, "APOText");
    if (!other) return;
    // The copy shares the original's Next, so both point to the same successor.
    Next = other->Next;
    OffsetX = other->OffsetX;
    OffsetY = other->OffsetY;
    PlaceMode = other->PlaceMode;
    std::memcpy(Text, other->Text, sizeof Text);
    // Terminated even when the source's array was full.
    TerminateText(Text);
    TextLen = int32_t(std::strlen(Text));
    FontHeight = other->FontHeight;
    CharWidth = other->CharWidth;
    FontOrientation = other->FontOrientation;
    FontWeight = other->FontWeight;
    FontItalic = other->FontItalic;
    FontCharSet = other->FontCharSet;
    std::memcpy(FontFace, other->FontFace, sizeof FontFace);
    TerminateText(FontFace);
    DrawFlags = other->DrawFlags;
    TextColor = other->TextColor;
    Reserved188 = other->Reserved188;
}

void APOText::TidyLoaded()
{
    // A pointer read from a file means nothing in this process, so the chain is cut here.
    Next = nullptr;
    TerminateText(Text);
    TerminateText(FontFace);
    AfterRead();
    int32_t len = int32_t(std::strlen(Text));
    // A stored length beyond the text is clamped: 50 with 12 characters gives 12.
    if (TextLen < 0 || TextLen > len) TextLen = len;
}

APOText::APOText(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "APOText");
    TidyLoaded();
}

APOText::~APOText() {}

void APOText::NSaveToFile(HANDLE file, int mode)
{
    // The size is reset before writing so the written header always carries RecordSize.
    ObSize = RecordSize;
    WriteImage(file);
    // Each element writes itself and then its successor, so the chain is saved in order.
    if (Next) Next->NSaveToFile(file, mode);
}

void APOText::UpdateText(char* text) { SetText(text); }

void APOText::SetTextJustify(unsigned int flags, unsigned char mode)
{
    DrawFlags = flags;
    PlaceMode = mode;
}

void APOText::SetFontProperties(LOGFONTA font)
{
    // LOGFONT's int fields are narrowed to int16_t.
    FontHeight = int16_t(font.lfHeight);
    CharWidth = int16_t(font.lfWidth);
    FontOrientation = int16_t(font.lfOrientation);
    FontWeight = int16_t(font.lfWeight);
    FontItalic = font.lfItalic;
    FontCharSet = font.lfCharSet;
    // The face name's last byte is zeroed on this by-value copy, so CopyText always finds a
    // terminator.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    CopyText(FontFace, font.lfFaceName);
}

LOGFONTA APOText::FontSettings() const
{
    return FontSettingsOf(FontHeight, 0, FontOrientation, FontWeight, FontItalic, FontCharSet, FontFace,
                          sizeof FontFace);
}

RECT APOText::TextRectFor(const APPBase* owner, bool onDC) const
{
    RECT r = {};
    if (!owner) return r;
    if (PlaceMode == 0) {
        // Placement 0 uses the owner's box shifted by its draw offset.
        r.left = owner->X + owner->DrawX;
        r.top = owner->Y + owner->DrawY;
        r.right = owner->X + owner->Width + owner->DrawX;
        // On a DC the box reaches -FontHeight further down: a height of -11 adds 11.
        r.bottom = onDC ? owner->Y + owner->Height + owner->DrawY - FontHeight
                        : owner->Y + owner->Height + owner->DrawY;
    } else {
        // Free placement uses a width of 8 when CharWidth is 0.
        int w = CharWidth ? CharWidth : 8;
        r.left = OffsetX + owner->X + owner->DrawX;
        r.top = OffsetY + owner->Y + owner->DrawY;
        // With the owner at x 100 and y 50, draw offsets 0, OffsetX 5, OffsetY 10, TextLen 4,
        // width 8 and height -11, the rectangle has left 105, right 145, top 60 and bottom 82.
        r.right = r.left + w * (TextLen + 1) + owner->DrawX;
        r.bottom = r.top - 2 * FontHeight + owner->DrawY;
    }
    return r;
}

void APOText::DrawOn(HDC dc, const APPBase* owner, bool onDC)
{
    if (!dc || !owner) return;
    // TextRect keeps the rectangle of the last drawing.
    TextRect = TextRectFor(owner, onDC);
    TextFont font(FontSettings());
    FontInDC useFont(dc, font);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    COLORREF oldColor = SetTextColor(dc, TextColor);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // A stored format never lets DrawText write into the text.
    DrawTextLine(dc, Text, TextRect, DrawFlags & ~UINT(DT_MODIFYSTRING));
    // The DC's mode, colour and alignment go back to their earlier values, in reverse order.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    SetTextAlign(dc, oldAlign);
}

void APOText::Do(APPBase* owner, HWND window)
{
    win::DrawDC dc(window);
    // Drawing to a window uses the box without the font-height extension.
    DrawOn(dc.get(), owner, false);
}

void APOText::Do(APPBase* owner, HDC dc) { DrawOn(dc, owner, true); }

SIZE APOText::GetSize(HWND window)
{
    SIZE size = {};
    win::WindowDC dc(window);
    if (!dc.get()) return size;
    TextFont font(FontSettings());
    FontInDC useFont(dc, font);
    int len = TextLen;
    int max = int(std::strlen(Text));
    // TextLen is clamped to the string, so the measurement never reads beyond it.
    if (len < 0 || len > max) len = max;
    GetTextExtentPoint32A(dc, Text, len, &size);
    return size;
}

int APOText::Selected(HWND window, int x, int y, int mode, int, int, APPBase* owner)
{
    if (!owner) return 0;
    SIZE size = GetSize(window);
    // The hit box comes from the owner's position plus the text offset and is sized by GetSize;
    // the owner's draw offset is not added.
    int left = owner->X + OffsetX, top = owner->Y + OffsetY;
    // A locked owner's text is deselected whatever the point.
    if (owner->IsLocked()) {
        IsSelected = 0;
        return 0;
    }
    bool inside = left <= x && x <= left + size.cx && top <= y && y <= top + size.cy;
    // Mode 1 only adds to the selection, and mode 0 replaces it with the hit result. Other modes
    // leave IsSelected unchanged and just report it.
    if (mode == 1) {
        if (inside) IsSelected = 1;
    } else if (mode == 0) {
        IsSelected = inside ? 1 : 0;
    }
    return IsSelected;
}

int APOText::DeSelect(HWND, int, int)
{
    IsSelected = 0;
    return 0;
}

int APOText::Select()
{
    IsSelected = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// APOCText

APOCText::APOCText(const char* text, int dx, int dy) : APOText(text, dx, dy)
{
    // Runs after APOText's constructor, so this header replaces the APOText one.
    SetHeader(RecordSize, Type, "APOCText");
}

APOCText::APOCText(int dx, int dy, APPBase* owner, const char* text, HWND window)
    : APOText(dx, dy, owner, text, window)
{
    SetHeader(RecordSize, Type, "APOCText");
}

APOCText::APOCText(const APOCText* const& other)
{
    SetHeader(RecordSize, Type, "APOCText");
    if (!other) return;
    // Only the offsets, the text and both colours are copied; Next is not taken over, and the
    // other fields keep their initial values.
    OffsetX = other->OffsetX;
    OffsetY = other->OffsetY;
    std::memcpy(Text, other->Text, sizeof Text);
    TerminateText(Text);
    TextLen = int32_t(std::strlen(Text));
    CTextColor = other->CTextColor;
    CBkColor = other->CBkColor;
}

APOCText::APOCText(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "APOCText");
    TidyLoaded();
}

APOCText::~APOCText() {}

void APOCText::NSaveToFile(HANDLE file, int mode)
{
    ObSize = RecordSize;
    WriteImage(file);
    if (Next) Next->NSaveToFile(file, mode);
}

void APOCText::DrawCentred(HDC dc, const APPBase* owner)
{
    if (!dc || !owner) return;
    // Always uses the owner's whole box and DefaultFlags, whatever DrawFlags and PlaceMode hold.
    TextRect = {owner->X + owner->DrawX, owner->Y + owner->DrawY, owner->X + owner->Width + owner->DrawX,
                owner->Y + owner->Height + owner->DrawY};
    int oldMode = GetBkMode(dc);
    COLORREF oldBk = GetBkColor(dc);
    COLORREF oldText = GetTextColor(dc);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    SetTextColor(dc, CTextColor);
    // Opaque mode fills behind the glyphs with CBkColor.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, CBkColor);
    DrawTextLine(dc, Text, TextRect, DefaultFlags);
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
}

void APOCText::Do(APPBase* owner, HDC dc) { DrawCentred(dc, owner); }

void APOCText::Do(APPBase* owner, HWND window)
{
    win::WindowDC dc(window);
    DrawCentred(dc.get(), owner);
}

void APOCText::SetATextColor(HWND window, unsigned long color)
{
    // The colour goes to the last element; every element after a centred
    // text is one too, but a plain element on the way stops the walk there.
    if (APOCText* next = dynamic_cast<APOCText*>(Next)) next->SetATextColor(window, color);
    else CTextColor = color;
}

void APOCText::SetATextBkColor(HWND window, unsigned long color)
{
    if (APOCText* next = dynamic_cast<APOCText*>(Next)) next->SetATextBkColor(window, color);
    else CBkColor = color;
}

// ---------------------------------------------------------------------------
// APTHook

void APTHook::NSetOwner(unsigned id, unsigned type)
{
    // Same walk as in APOLink: every hook down the chain takes the owner.
    Persist::NSetOwner(id, type);
    if (Next) Next->NSetOwner(id, type);
}

void APTHook::BuildId()
{
    NSetId();
    if (Next) Next->BuildId();
}

void APTHook::BuildLink(unsigned id, unsigned type)
{
    PriorId = id;
    PriorType = type;
}

void APTHook::BuildLink()
{
    // As in APOLink, this sets only the next hook's prior id and class.
    if (Next) Next->BuildLink(ObId, unsigned(ObC));
}

// The base hook ignores events.
void APTHook::PutEvent(unsigned char, char*) {}

void APTHook::FreeList()
{
    if (Next) {
        // Deletes the next hook and cuts the chain here.
        delete Next;
        Next = nullptr;
    }
}
