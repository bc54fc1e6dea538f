// Attached texts and their chains. Every canvas object can carry a chain of
// texts (captions and labels drawn on or beside it): APOLink is the element,
// APOText a text with its own font, colour, alignment and position, APOCText a
// text centred over its owner on an opaque background. The owner holds the
// head (APPBase::TextChain), draws the chain (DoLink), numbers and owns it
// before a save and writes it. APTHook is the same kind of chain for tool
// hooks; nothing creates one.
#pragma once

#include <windows.h>
#include <cstdint>

#include "persist.h"

class APPBase;

class OSTREL_API APOLink : public Persist {
public:
    APOLink* Next = nullptr;        // meaningless in a stored record
    uint8_t Reserved60[3] = {};
    uint8_t IsSelected = 0;         // texts only

    APOLink() = default;
    APOLink(const APOLink&) = default;   // every field, Next included (shares the rest)
    APOLink& operator=(const APOLink&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::NSetOwner;
    void NSetOwner(unsigned id, unsigned type) override;      // the whole chain
    void BuildId() override;                                  // numbers the chain
    void BuildLink(unsigned id, unsigned type) override;      // records the predecessor
    void BuildLink() override;                                // hands itself to the next

    // Slot order: keep it.
    ~APOLink() override;             // frees nothing further
    virtual void Do(APPBase* owner, HDC dc);
    virtual void Do(APPBase* owner, HWND window);
    virtual void Attach(APPBase* owner);
    virtual void Detach(APPBase* owner);
    virtual void SetFontProperties(LOGFONTA font);
    virtual void SetTextJustify(unsigned int flags, unsigned char mode);
    virtual void FreeList();
    virtual int Selected(HWND window, int x, int y, int mode, int a, int b, APPBase* owner);
};

RECORD_SIZE(APOLink, 64);
RECORD_FIELD(APOLink, Next, 56);
RECORD_FIELD(APOLink, Reserved60, 60);
RECORD_FIELD(APOLink, IsSelected, 63);

class OSTREL_API APOText : public APOLink {
public:
    int32_t OffsetX = 0;            // from the owner's X (free placement)
    int32_t OffsetY = 0;
    RECT TextRect = {};             // rectangle of the last drawing
    uint32_t DrawFlags = 0;         // DrawText format
    int32_t TextLen = 0;
    uint32_t Reserved96 = 0;
    char Text[40] = {};             // at most 39 characters
    int16_t FontHeight = 0;
    int16_t CharWidth = 0;          // also the per-character width of a free-placed text (0 = 8)
    int16_t FontOrientation = 0;
    int16_t FontWeight = 0;
    uint8_t FontItalic = 0;
    uint8_t FontCharSet = 0;
    char FontFace[32] = {};         // at most 31 characters
    uint8_t PlaceMode = 0;          // 0 in the owner's box, 1 at the offsets
    RecordPad<1> pad183;
    uint32_t TextColor = 0;
    uint32_t Reserved188 = 0;

    enum { RecordSize = 192, Type = TypeId::APOText, TextLength = 39, FaceLength = 31,
           DefaultFlags = 0x25 };

    APOText() = default;
    APOText(const char* text, int dx, int dy);
    // With the application font; the caller attaches the text.
    APOText(int dx, int dy, APPBase* owner, const char* text, HWND window);
    // A text made from a loaded record or a template: offsets, placement,
    // text, font, flags and colour; a fresh header.
    explicit APOText(const APOText* const& other);
    // Reads one 192-byte text record; Next is null.
    explicit APOText(void* file);
    APOText(const APOText&) = default;
    APOText& operator=(const APOText&) = default;

    void NSaveToFile(HANDLE file, int mode) override;    // itself, then the rest of the chain

    ~APOText() override;
    void Do(APPBase* owner, HDC dc) override;
    void Do(APPBase* owner, HWND window) override;
    void SetFontProperties(LOGFONTA font) override;
    void SetTextJustify(unsigned int flags, unsigned char mode) override;
    int Selected(HWND window, int x, int y, int mode, int a, int b, APPBase* owner) override;
    virtual void UpdateText(char* text);
    virtual int DeSelect(HWND window, int a, int b);
    virtual int Select();
    virtual SIZE GetSize(HWND window);

    // The rectangle Do draws into: on a window, or (print) on a device context.
    RECT TextRectFor(const APPBase* owner, bool onDC) const;

protected:
    void SetHeader(int size, int type, const char* name);
    void SetText(const char* text);
    LOGFONTA FontSettings() const;
    void TidyLoaded();
    void DrawOn(HDC dc, const APPBase* owner, bool onDC);
};

RECORD_SIZE(APOText, 192);
RECORD_FIELD(APOText, OffsetX, 64);
RECORD_FIELD(APOText, OffsetY, 68);
RECORD_FIELD(APOText, TextRect, 72);
RECORD_FIELD(APOText, DrawFlags, 88);
RECORD_FIELD(APOText, TextLen, 92);
RECORD_FIELD(APOText, Reserved96, 96);
RECORD_FIELD(APOText, Text, 100);
RECORD_FIELD(APOText, FontHeight, 140);
RECORD_FIELD(APOText, CharWidth, 142);
RECORD_FIELD(APOText, FontOrientation, 144);
RECORD_FIELD(APOText, FontWeight, 146);
RECORD_FIELD(APOText, FontItalic, 148);
RECORD_FIELD(APOText, FontCharSet, 149);
RECORD_FIELD(APOText, FontFace, 150);
RECORD_FIELD(APOText, PlaceMode, 182);
RECORD_FIELD(APOText, pad183, 183);
RECORD_FIELD(APOText, TextColor, 184);
RECORD_FIELD(APOText, Reserved188, 188);

class OSTREL_API APOCText : public APOText {
public:
    uint32_t CTextColor = 0;
    uint32_t CBkColor = 0;

    enum { RecordSize = 200, Type = TypeId::APOCText };

    APOCText(const char* text, int dx, int dy);
    APOCText(int dx, int dy, APPBase* owner, const char* text, HWND window);
    // Offsets, text and both colours of another centred text.
    explicit APOCText(const APOCText* const& other);
    explicit APOCText(void* file);
    APOCText(const APOCText&) = default;
    APOCText& operator=(const APOCText&) = default;

    void NSaveToFile(HANDLE file, int mode) override;

    ~APOCText() override;
    void Do(APPBase* owner, HDC dc) override;
    void Do(APPBase* owner, HWND window) override;
    // The last element of the chain takes the colour.
    virtual void SetATextColor(HWND window, unsigned long color);
    virtual void SetATextBkColor(HWND window, unsigned long color);

private:
    void DrawCentred(HDC dc, const APPBase* owner);
};

RECORD_SIZE(APOCText, 200);
RECORD_FIELD(APOCText, CTextColor, 192);
RECORD_FIELD(APOCText, CBkColor, 196);

class OSTREL_API APTHook : public Persist {
public:
    APTHook* Next = nullptr;
    uint32_t Reserved60 = 0;

    APTHook() = default;
    APTHook(const APTHook&) = default;
    APTHook& operator=(const APTHook&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::NSetOwner;
    void NSetOwner(unsigned id, unsigned type) override;
    void BuildId() override;
    void BuildLink(unsigned id, unsigned type) override;
    void BuildLink() override;

    virtual void PutEvent(unsigned char key, char* text);
    virtual void FreeList();
};

RECORD_SIZE(APTHook, 64);
RECORD_FIELD(APTHook, Next, 56);
RECORD_FIELD(APTHook, Reserved60, 60);
