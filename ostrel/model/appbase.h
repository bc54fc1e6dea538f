// APPBase: the base of everything that lies on the canvas (display and I/O
// objects, communication objects, tools). Its memory image is its profile
// record: the Persist header, then the box, layer, label, lock, selection and
// highlight state and the head of the chain of attached texts.
//
// APPOBJ (iobase.h) adds the I/O operations; WComCT (wcomct.h) and APPTool
// (apptool.h) are the other direct descendants.
#pragma once

#include <windows.h>
#include <cstdint>

#include "persist.h"

class APOLink;
class APOText;

class OSTREL_API APPBase : public Persist {
public:
    APOLink* TextChain = nullptr;   // first attached text; meaningless in a stored record
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;              // may be negative
    int32_t Height = 0;             // may be negative
    int32_t DrawX = 0;              // draw offset of the last drawing
    int32_t DrawY = 0;
    int32_t Reserved84 = 0;
    int32_t Layer = 0;              // -1 = every layer
    char Label[28] = {};            // at most 27 characters
    int16_t Reserved120 = 0;
    RecordPad<2> pad122;
    HWND HWnd = nullptr;
    uint32_t Flags = 0;             // LockedFlag = locked
    uint32_t IsSelected = 0;
    uint32_t IsHighlighted = 0;     // the selection frame is on the screen
    POINT Outline[5] = {};          // closed outline, OutlineMargin outside the box
    RECT HitRect = {};              // box grown by the selection margins
    int32_t OutlineMargin = 0;
    int16_t SelMarginX = 0;
    int16_t SelMarginY = 0;

    enum { RecordSize = 204, LabelLength = 27, LockedFlag = 2, LockSize = 16 };

    // Fixed command ids of the standard context-menu entries.
    enum MenuCommand {
        CmdProperties = 32778, CmdMove = 40010, CmdResize = 40012,
        CmdLayer = 32847, CmdLabel = 32854, CmdLock = 32959,
    };

    APPBase();
    // Standard: window, box and name (the description).
    APPBase(HWND window, int x, int y, int width, int height, const char* name);
    // Load: the derived load constructor reads its whole record over the object.
    explicit APPBase(void* file);
    // A new object like a live one: box, label, layer, window and selection are
    // taken over; the chain stays with the source; lock off; geometry rebuilt.
    explicit APPBase(APPBase* source);
    APPBase(const APPBase&) = default;   // every field, TextChain included (shared chain)
    APPBase& operator=(const APPBase&) = default;

    // Persist slots that the canvas base replaces.
    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::SetMemberId;
    int TypeOf() override;
    void NSaveToFile(HANDLE file, int mode) override;   // the text chain
    void BuildId() override;                            // numbers the text chain
    void BuildLink() override;                          // owns the text chain

    // Slot order of the canvas operations: keep it.
    ~APPBase() override;
    virtual void DoLink(APPBase* owner, HWND window);
    virtual void DoLink(APPBase* owner, HDC dc);
    virtual void DoMenu(HMENU menu);
    virtual void DoLMenu(HWND window, unsigned short command, long extra);
    virtual void Attach(APPBase* other);
    virtual char* GetLabel();
    virtual void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message);
    virtual void RunCallout(HWND window, int x, int y, int dx, int dy);
    virtual void CheckCallout(HWND window, int x, int y, int dx, int dy);
    virtual void DeleteReference(APPBase* going);
    virtual void Draw(HWND window, int dx, int dy, int layerA, int layerB);
    virtual void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame);
    virtual void ResizeTo(HWND window, int x, int y, int layerA, int layerB);
    virtual void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy);
    virtual void HighLite(HWND window, int layerA, int layerB, int dx, int dy);
    virtual void ShowLock(HWND window, int dx, int dy, int layer);
    virtual void UnHighLite(HWND window, int layerA, int layerB);
    virtual RECT GetRPRect(int dx, int dy);
    virtual void SetColor(HWND window, unsigned long color, int layerA, int layerB);
    virtual int DeSelect(HWND window, int layerA, int layerB);
    virtual int Select();
    virtual int GetAPClass();
    virtual void SetAPClass(int layer);
    virtual void SetFontType(LOGFONTA font);
    virtual void SetTextJustify(unsigned int flags, unsigned char mode);
    virtual void AddText(char* text, HWND window, int dx, int dy);
    virtual int Selected(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy);
    virtual void SetMemberId(APPBase* other);
    virtual void GetMember();
    virtual void SetHighLiteRect(int marginX, int marginY);
    virtual void ExecControlPad(HINSTANCE module, HWND window);
    virtual void GetProperties(bool show, unsigned char mask, HWND window);
    virtual void ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy);
    virtual void UpdateText(char* text, HWND window);
    virtual int GetCDvDeviceType();

    int AppClass() const { return Layer; }
    void SetAppClass(int layer) { Layer = layer; }
    void SetLock() { Flags |= LockedFlag; }
    bool IsLocked() const { return (Flags & LockedFlag) != 0; }
    void AddLabel(const char* text);   // cut to 27 characters
    // Rubber-band test: the box (moved by dx, dy) strictly inside the band.
    int InWindow(HWND window, RECT band, int layer, int b, int mode, int dx, int dy);
    // Makes `other` the owner of its texts and writes its chain once.
    int DoSave(APPBase* other, void* file, int flag);
    void trap(HWND window, const char* text);

    // After a load: every pending text record owned by this object (type 1,
    // in file order) becomes a text of its chain; the records are released
    // and leave PersArray. Returns the number of texts claimed. Owners call it
    // from their GetMember.
    int ClaimTexts();

    // Deletes every text of the chain and empties it. The destructor leaves the
    // chain alone (copies share it); an owner that holds its chain alone calls
    // this from its own destructor.
    void FreeTexts();

    // The text chain as a count and by position (0 = TextChain).
    int TextCount() const;
    APOLink* TextAt(int index) const;

protected:
    // After a record was read over the object: stale pointers and handles
    // cleared, char arrays terminated.
    void TidyLoaded();
    // A newly placed object's base fields set again from its place, window and
    // name, with the deriving class's record size, no type and no selection.
    void ResetPlaced(HWND window, int x, int y, int width, int height, const char* name, int size);
    // How a placed object's drawing starts: false when its layer is not
    // shown; otherwise the base drawing (lock icon, frame) and, for a
    // selected object, its selection frame drawn anew (HighLite).
    bool DrawPlaced(HWND window, int dx, int dy, int layerA, int layerB);
    // Outline from the box with OutlineMargin; HitRect from the box and the
    // selection margins (corners as the box gives them).
    void ComputeOutline();
    void ComputeHitRect();
    // Horizontal and vertical hit ranges of the box moved by (dx, dy) and
    // grown by the selection margins.
    void HitRanges(int dx, int dy, int& left, int& right, int& top, int& bottom) const;
    // The drawing itself, on a device context.
    void PaintFrame(HDC dc) const;
    void PaintLock(HDC dc, int x, int y) const;
};

RECORD_SIZE(APPBase, 204);
RECORD_FIELD(APPBase, TextChain, 56);
RECORD_FIELD(APPBase, X, 60);
RECORD_FIELD(APPBase, Y, 64);
RECORD_FIELD(APPBase, Width, 68);
RECORD_FIELD(APPBase, Height, 72);
RECORD_FIELD(APPBase, DrawX, 76);
RECORD_FIELD(APPBase, DrawY, 80);
RECORD_FIELD(APPBase, Reserved84, 84);
RECORD_FIELD(APPBase, Layer, 88);
RECORD_FIELD(APPBase, Label, 92);
RECORD_FIELD(APPBase, Reserved120, 120);
RECORD_FIELD(APPBase, pad122, 122);
RECORD_FIELD(APPBase, HWnd, 124);
RECORD_FIELD(APPBase, Flags, 128);
RECORD_FIELD(APPBase, IsSelected, 132);
RECORD_FIELD(APPBase, IsHighlighted, 136);
RECORD_FIELD(APPBase, Outline, 140);
RECORD_FIELD(APPBase, HitRect, 180);
RECORD_FIELD(APPBase, OutlineMargin, 196);
RECORD_FIELD(APPBase, SelMarginX, 200);
RECORD_FIELD(APPBase, SelMarginY, 202);

// The shared lock mark (16 x 16, "IDB_LOCK" of this library). Loaded once on
// first use and kept until the library unloads: no object ever releases it.
OSTREL_API HBITMAP GetLockBitmap();
// A bitmap resource loaded once for the process (LoadImage with `flags`) and
// shared by every object that shows it; released when the library unloads.
// Callers never delete it.
OSTREL_API HBITMAP SharedBitmap(HINSTANCE module, const char* name, UINT flags = 0);
// Copies the top-left w x h of a bitmap to (x, y) of `dc` through one memory
// DC kept for the process: making a DC costs more than the copy itself.
OSTREL_API void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h);
OSTREL_API extern HBITMAP LockBitmap;

// True when (px, py) lies within 5 pixels of the box (x, y, w, h); negative
// sizes count from the other side.
OSTREL_API bool HitNear(int px, int py, int x, int y, int w, int h);
// A packed device-independent copy of a bitmap (header, colour table, bits) in
// one movable global block; null on any failure. Null palette: the default one.
OSTREL_API HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette);
// Draws the top-left w x h of a bitmap at (x, y) through a device-independent
// copy (printing); nothing when the device context is null.
OSTREL_API void PBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h);
OSTREL_API void DrawRelFocusRect(HDC dc, RECT* rect, int dx, int dy);
OSTREL_API void SetPDC(HDC dc);
