/*
 * Implements the canvas base and the drawing helpers around it. Bitmaps loaded from resources sit
 * in one process-wide table, together with one memory DC for copying them; a critical section
 * guards both, and a shutdown hook registered on first use frees them. Constructors set the box,
 * and ComputeOutline and ComputeHitRect derive the outline and hit rectangle from it. Selected and
 * InWindow test a point or a rubber band against HitRanges and switch IsSelected, while HighLite
 * and UnHighLite keep IsHighlighted in step with the frame on screen. Saving writes the record and
 * then the text chain, and after a load ClaimTexts turns pending text records into chain elements.
 */
#include "appbase.h"

#include <algorithm>
#include <cstring>

#include "apotext.h"
#include "appref.h"
#include "canvasprops.h"
#include "globals.h"
#include "lifetime.h"
#include "pending.h"
#include "win/scoped.h"

// Cached handle of the lock mark; it is cleared when the table is released, so GetLockBitmap loads
// it again afterwards.
HBITMAP LockBitmap = nullptr;

namespace {

// One cache entry, keyed by module, name and flags; the bitmap handle belongs to the table.
struct LoadedBitmap {
    HINSTANCE module;
    std::string name;
    UINT flags;
    HBITMAP bitmap;
};

// Tools are also drawn from the request thread: the table has a lock.
win::CriticalSection& SharedBitmapLock()
{
    // Allocated and never deleted, so no static destructor runs for it and the shutdown hook still
    // finds it.
    static win::CriticalSection* lock = new win::CriticalSection;
    return *lock;
}
std::vector<LoadedBitmap>& SharedBitmaps()
{
    // Never deleted, for the same reason as the lock above.
    static std::vector<LoadedBitmap>* bitmaps = new std::vector<LoadedBitmap>;
    return *bitmaps;
}

// The source DC of BlitBitmap, made on first use (under the table's lock).
HDC BlitSource = nullptr;

// Deletes the blit DC and every cached bitmap, then empties the table; the body is handed to
// win::ReleaseUnlessLocked along with the table's lock.
void ReleaseSharedBitmaps()
{
    win::ReleaseUnlessLocked(SharedBitmapLock(), [] {
        if (BlitSource) DeleteDC(BlitSource);
        BlitSource = nullptr;
        for (LoadedBitmap& b : SharedBitmaps())
            if (b.bitmap) DeleteObject(b.bitmap);
        SharedBitmaps().clear();
        // The lock mark was deleted with the table; leaving the handle would make GetLockBitmap
        // return a deleted bitmap.
        LockBitmap = nullptr;
    });
}

// Under the table's lock.
void ReleaseAtUnload()
{
    // Registers the release once; both callers hold the table lock, so two threads never both pass
    // the flag test.
    static bool hooked = false;
    if (!hooked) AddShutdownHook(ReleaseSharedBitmaps);
    hooked = true;
}

}  // namespace

// A linear search returns the cached handle on a hit. A failed load is not cached, so a later call
// tries again, and a null name returns null at once.
HBITMAP SharedBitmap(HINSTANCE module, const char* name, UINT flags)
{
    if (!name) return nullptr;
    win::Lock lock(SharedBitmapLock());
    for (const LoadedBitmap& b : SharedBitmaps())
        if (b.module == module && b.flags == flags && b.name == name) return b.bitmap;
    // Sizes 0, 0 load the bitmap at its own resource size.
    auto bitmap = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, flags));
    if (!bitmap) return nullptr;
    ReleaseAtUnload();
    SharedBitmaps().push_back({module, name, flags, bitmap});
    return bitmap;
}

// Does nothing for a null DC or bitmap. If the memory DC cannot be made, nothing is copied, and
// the next call tries to make it again.
void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h)
{
    if (!dc || !bitmap) return;
    win::Lock lock(SharedBitmapLock());
    if (!BlitSource) {
        BlitSource = CreateCompatibleDC(nullptr);
        if (!BlitSource) return;
        ReleaseAtUnload();
    }
    // The bitmap leaves the DC again: it may be selected elsewhere later.
    win::Select keep(BlitSource, bitmap);
    // The source origin is 0, 0, so the copy is the bitmap's top-left w x h.
    BitBlt(dc, x, y, w, h, BlitSource, 0, 0, SRCCOPY);
}

HBITMAP GetLockBitmap()
{
    // Not locked here, because SharedBitmap takes the lock. A failed load leaves LockBitmap null,
    // so the next call retries.
    if (!LockBitmap) LockBitmap = SharedBitmap(hLibMain, "IDB_LOCK", LR_CREATEDIBSECTION);
    return LockBitmap;
}

// ---------------------------------------------------------------------------
// Construction

APPBase::APPBase()
{
    trap(TrhWnd, "Appbase::def constructor");
}

// Leaves Label, Flags, the margins, Outline and HitRect alone; callers set these themselves. Layer
// -1 makes the object belong to every layer.
void APPBase::ResetPlaced(HWND window, int x, int y, int width, int height, const char* name, int size)
{
    TextChain = nullptr;
    X = x;
    Y = y;
    Width = width;
    Height = height;
    Reserved84 = 0;
    Layer = -1;
    HWnd = window;
    SetType(0);
    SetDesc(name);
    SetSize(size);
    IsSelected = 0;
    IsHighlighted = 0;
}

APPBase::APPBase(HWND window, int x, int y, int width, int height, const char* name)
{
    ResetPlaced(window, x, y, width, height, name, RecordSize);
    Label[0] = '\0';
    Flags = 0;
    // Puts the outline one pixel outside the box.
    OutlineMargin = 1;
    SelMarginX = 0;
    SelMarginY = 0;
    ComputeOutline();
    // The margins are still zero, so the hit rectangle is the box itself: X=10, Y=20, Width=30,
    // Height=40 gives {10, 20, 40, 60}.
    HitRect = {X, Y, X + Width, Y + Height};
    GetLockBitmap();
    trap(TrhWnd, "Appbase::standard constructor");
}

// Only the chain head is cleared; the deriving load constructor reads the rest of the record over
// the object.
APPBase::APPBase(void*)
{
    TextChain = nullptr;
}

APPBase::APPBase(APPBase* source)
{
    trap(TrhWnd, "Appbase::copy constructor");
    TextChain = nullptr;
    // With a null source every field keeps its default, and geometry is not computed.
    if (!source) return;
    ObId = source->ObId;
    ObSize = source->ObSize;
    ObC = source->ObC;
    std::memcpy(ObDesc, source->ObDesc, sizeof ObDesc);
    TerminateText(ObDesc);
    std::memcpy(Label, source->Label, sizeof Label);
    TerminateText(Label);
    X = source->X;
    Y = source->Y;
    Width = source->Width;
    Height = source->Height;
    DrawX = source->DrawX;
    DrawY = source->DrawY;
    Reserved84 = source->Reserved84;
    Layer = source->Layer;
    HWnd = source->HWnd;
    IsSelected = source->IsSelected;
    IsHighlighted = source->IsHighlighted;
    SelMarginX = source->SelMarginX;
    SelMarginY = source->SelMarginY;
    // Not taken from the source: a new object is unlocked and its outline and
    // hit rectangle follow its own box.
    Flags = 0;
    OutlineMargin = 1;
    ComputeOutline();
    ComputeHitRect();
}

APPBase::~APPBase()
{
    // The lock mark is shared by every object; it stays until the library unloads.
    trap(TrhWnd, "Appbase::def destructor");
    ObjectDestructed(this);
}

// A stored chain pointer and window handle belong to another run and cannot be used.
void APPBase::TidyLoaded()
{
    TextChain = nullptr;
    HWnd = nullptr;
    TerminateText(Label);
    AfterRead();
}

// ---------------------------------------------------------------------------
// Persistence

int APPBase::TypeOf() { return ObC; }

// The record comes first, then the head text, which writes itself and the rest of the chain.
void APPBase::NSaveToFile(HANDLE file, int mode)
{
    Persist::NSaveToFile(file, mode);
    if (TextChain) TextChain->NSaveToFile(file, mode);
}

void APPBase::BuildId()
{
    if (TextChain) TextChain->BuildId();
}

void APPBase::BuildLink()
{
    // Every text gets this owner's id and type, which is how ClaimTexts matches them after a load.
    if (TextChain) TextChain->NSetOwner(ObId, unsigned(ObC));
}

void APPBase::SetMemberId(APPBase* other)
{
    // The texts of `other` are marked with this object's id and type, not with other's.
    if (other && other->TextChain) other->TextChain->NSetOwner(ObId, unsigned(ObC));
}

int APPBase::DoSave(APPBase* other, void* file, int flag)
{
    // The owner's texts are written once each, in chain order.
    if (other && other->TextChain) {
        other->TextChain->NSetOwner(other->ObId, unsigned(other->ObC));
        other->TextChain->NSaveToFile(static_cast<HANDLE>(file), flag);
    }
    // The flag comes back unchanged, whether or not anything was written.
    return flag;
}

int APPBase::ClaimTexts()
{
    int claimed = 0;
    int i = NextPending(ObId, unsigned(ObC), APOText::Type);
    // Each step looks for the next pending record whose owner id and type match this object and
    // whose type is a text.
    while (i >= 0) {
        auto* record = dynamic_cast<APOText*>(PersArray[size_t(i)]);
        // A matching record that is not an APOText is left in place and skipped.
        if (!record) {
            i = NextPending(ObId, unsigned(ObC), APOText::Type, i);
            continue;
        }
        // The new text copies the loaded record's content under a fresh header, and then the
        // loaded record is deleted.
        APOText* text = new APOText(record);
        text->Attach(this);
        delete DetachPending(size_t(i));
        ++claimed;
        // Detaching outside a load shifts the records after it down by one.
        i = NextPending(ObId, unsigned(ObC), APOText::Type, i - 1);
    }
    return claimed;
}

void APPBase::FreeTexts()
{
    APOLink* t = TextChain;
    // The head is cleared first, so the object never points at freed texts; each Next is read
    // before its text is deleted.
    TextChain = nullptr;
    while (t) {
        APOLink* next = t->Next;
        delete t;
        t = next;
    }
}

int APPBase::TextCount() const
{
    int n = 0;
    for (APOLink* t = TextChain; t; t = t->Next) ++n;
    return n;
}

// Walks index steps from the head. With two texts, index 1 returns the second; index 5 runs off
// the end and returns null.
APOLink* APPBase::TextAt(int index) const
{
    APOLink* t = TextChain;
    while (t && index-- > 0) t = t->Next;
    return index < 0 || !t ? t : nullptr;
}

void APPBase::GetMember() {}

// ---------------------------------------------------------------------------
// Texts

void APPBase::DoLink(APPBase* owner, HWND window)
{
    // Draws the chain of `owner`, not of this object; a null owner draws nothing.
    if (!owner) return;
    for (APOLink* t = owner->TextChain; t; t = t->Next) t->Do(owner, window);
}

void APPBase::DoLink(APPBase* owner, HDC dc)
{
    if (!owner) return;
    for (APOLink* t = owner->TextChain; t; t = t->Next) t->Do(owner, dc);
}

void APPBase::AddText(char* text, HWND window, int dx, int dy)
{
    // This constructor gives the text the application font; attaching it is left to the caller, so
    // it is done on the next line.
    APOText* t = new APOText(dx, dy, this, text, window);
    t->Attach(this);
    DoLink(this, window);
}

void APPBase::UpdateText(char* text, HWND window)
{
    // Only the first element changes, and only if it is an APOText; in every case the chain is
    // redrawn.
    if (APOText* first = dynamic_cast<APOText*>(TextChain)) first->UpdateText(text);
    DoLink(this, window);
}

void APPBase::SetTextJustify(unsigned int flags, unsigned char mode)
{
    trap(TrhWnd, "Appbase::setfonttype");
    // Only the head receives the call, and how far it reaches down the chain depends on the
    // element's own override.
    if (TextChain) TextChain->SetTextJustify(flags, mode);
}

void APPBase::SetFontType(LOGFONTA font)
{
    trap(TrhWnd, "Appbase::setfonttype");
    if (TextChain) TextChain->SetFontProperties(font);
}

// ---------------------------------------------------------------------------
// Menu, properties and hooks

void APPBase::DoMenu(HMENU menu)
{
    struct Item { UINT id; const char* caption; };
    static const Item items[] = {
        {CmdProperties, "Properties"}, {CmdMove, "Move"},   {CmdResize, "Resize"},
        {CmdLayer, "Layer"},           {CmdLabel, "Label"}, {CmdLock, "Lock"},
    };
    // The six entries are appended after whatever the menu already holds, in this order.
    for (const Item& item : items) AppendMenuA(menu, MF_STRING, item.id, item.caption);
}

void APPBase::DoLMenu(HWND, unsigned short, long) {}
void APPBase::Attach(APPBase*) {}
char* APPBase::GetLabel() { return Label; }
// The base runs no command; it only clears the global EvSuspend.
void APPBase::RunCmd(HWND, int, int, int, int, unsigned int) { EvSuspend = false; }
void APPBase::RunCallout(HWND, int, int, int, int) {}
void APPBase::CheckCallout(HWND, int, int, int, int) {}
void APPBase::DeleteReference(APPBase*) {}
void APPBase::SetColor(HWND, unsigned long, int, int) { trap(TrhWnd, "Appbase::setcolor"); }
int APPBase::GetAPClass() { return -1; }
void APPBase::SetAPClass(int layer) { Layer = layer; }
void APPBase::ExecControlPad(HINSTANCE, HWND) {}
void APPBase::ShowConnections(bool, HWND, unsigned short, unsigned short) {}
int APPBase::GetCDvDeviceType() { return -1; }

void APPBase::GetProperties(bool, unsigned char, HWND)
{
    // Adds the object's id, its description and its label as property lines.
    AddPropertyLine(128, "ObId", int(ObId));
    AddPropertyLine(128, "ObDesc", ObDesc);
    AddPropertyLine(1, "Label", Label);
}

void APPBase::AddLabel(const char* text) { CopyText(Label, text); }

void APPBase::trap(HWND window, const char* text)
{
    // Puts a trace text into the given window's caption; a null window does nothing.
    if (window) SetWindowTextA(window, text);
}

// ---------------------------------------------------------------------------
// Selection

int APPBase::DeSelect(HWND window, int layerA, int layerB)
{
    IsSelected = 0;
    // The virtual UnHighLite lets a derived class erase its own frame; the result is always 0.
    UnHighLite(window, layerA, layerB);
    return 0;
}

int APPBase::Select()
{
    IsSelected = 1;
    return 1;
}

void APPBase::HitRanges(int dx, int dy, int& left, int& right, int& top, int& bottom) const
{
    // The box is moved by (dx, dy) and then widened by the margins. X=10, Width=30, SelMarginX=2
    // gives the range 8 to 42.
    int x = X + dx, y = Y + dy;
    if (Width >= 0) {
        left = x - SelMarginX;
        right = x + Width + SelMarginX;
    } else {
        left = x + Width + SelMarginX;
        right = x - SelMarginX;
    }
    if (Height >= 0) {
        top = y - SelMarginY;
        bottom = y + Height + SelMarginY;
    } else {
        top = y + Height + SelMarginY;
        bottom = y - SelMarginY;
    }
}

int APPBase::Selected(HWND window, int x, int y, int layer, int b, int mode, int, int)
{
    // Objects on a hidden layer are deselected and unhighlighted. The qualified calls skip
    // overrides, so the base erasure always runs.
    if (!CheckLayer(Layer)) {
        APPBase::UnHighLite(window, layer, b);
        IsSelected = 0;
        return 0;
    }
    // A locked object reacts only to a click on its lock square. With X=100, Y=50 and LockSize 16,
    // x must lie between 100 and 116 and y + DrawY between 50 and 66. A hit clears the lock and
    // goes on to the normal test.
    if (IsLocked()) {
        bool onLock = X <= x && x <= X + LockSize && Y <= y + DrawY && y + DrawY <= Y + LockSize;
        if (!onLock) {
            APPBase::UnHighLite(window, layer, b);
            IsSelected = 0;
            return 0;
        }
        Flags &= ~uint32_t(LockedFlag);
    }
    int left, right, top, bottom;
    HitRanges(0, 0, left, right, top, bottom);
    bool inside = left <= x && x <= right && top <= y && y <= bottom;
    // Mode 1 can only add to the selection. Mode 0 sets or clears it, and any other mode leaves
    // IsSelected as it was.
    if (mode == 1) {
        if (inside) {
            IsSelected = 1;
            HighLite(window, layer, b, 0, 0);
        }
    } else if (mode == 0) {
        if (inside) {
            HighLite(window, layer, b, 0, 0);
            IsSelected = 1;
        } else {
            APPBase::UnHighLite(window, layer, b);
            IsSelected = 0;
        }
    }
    return int(IsSelected);
}

int APPBase::InWindow(HWND window, RECT band, int layer, int b, int mode, int dx, int dy)
{
    int left, right, top, bottom;
    HitRanges(dx, dy, left, right, top, bottom);
    if (!CheckLayer(Layer)) {
        APPBase::UnHighLite(window, layer, b);
        IsSelected = 0;
        return 0;
    }
    // The band must contain the range strictly, so a range starting at 10 is not inside a band
    // whose left edge is 10.
    bool inside = band.left < left && right < band.right && band.top < top && bottom < band.bottom;
    if (mode == 1) {
        if (inside) {
            IsSelected = 1;
            HighLite(window, layer, b, dx, dy);
        }
    } else if (mode == 0) {
        if (inside) {
            HighLite(window, layer, b, dx, dy);
            IsSelected = 1;
        } else {
            APPBase::UnHighLite(window, layer, b);
            IsSelected = 0;
        }
    }
    return int(IsSelected);
}

// ---------------------------------------------------------------------------
// Drawing

void APPBase::PaintFrame(HDC dc) const
{
    win::Select black(dc, GetStockObject(BLACK_PEN));
    int mix = SetROP2(dc, R2_MASKPENNOT);
    // The five points close a rectangle 2 pixels outside the box, placed at the last draw offset;
    // the previous mix mode is put back afterwards.
    int l = X + DrawX - 2, t = Y + DrawY - 2;
    int r = X + Width + DrawX + 2, btm = Y + Height + DrawY + 2;
    POINT pts[5] = {{l, t}, {r, t}, {r, btm}, {l, btm}, {l, t}};
    Polyline(dc, pts, 5);
    SetROP2(dc, mix);
}

void APPBase::PaintLock(HDC dc, int x, int y) const
{
    BlitBitmap(dc, GetLockBitmap(), x, y, LockSize, LockSize);
}

void APPBase::HighLite(HWND window, int, int, int, int)
{
    // Nothing is painted twice. IsHighlighted is set even when no DC could be had.
    if (IsHighlighted == 1) return;
    trap(TrhWnd, "Appbase::highlite");
    win::DrawDC dc(window);
    if (dc.get()) PaintFrame(dc);
    IsHighlighted = 1;
}

void APPBase::UnHighLite(HWND window, int, int)
{
    if (IsHighlighted == 0) return;
    trap(TrhWnd, "Appbase::unhighlite");
    IsHighlighted = 0;
    // Nothing is drawn here. The area 5 pixels beyond the box, and so 3 beyond the frame, is
    // invalidated with erase, so the next paint removes the frame.
    RECT r = {X + DrawX - 5, Y + DrawY - 5, X + Width + DrawX + 5, Y + Height + DrawY + 5};
    if (window) InvalidateRect(window, &r, TRUE);
}

void APPBase::ShowLock(HWND window, int dx, int dy, int)
{
    if (!CheckLayer(Layer)) return;
    win::DrawDC dc(window);
    // The mark goes at the box's corner plus (dx, dy); DrawX and DrawY are not used.
    if (dc.get()) PaintLock(dc, X + dx, Y + dy);
}

void APPBase::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    trap(TrhWnd, "Appbase::draw");
    if (IsLocked()) ShowLock(window, dx, dy, -1);
    // The base draws only the lock mark and, for a selected object, the base frame.
    if (IsSelected == 1) APPBase::HighLite(window, layerA, layerB, dx, dy);
}

void APPBase::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    trap(TrhWnd, "Appbase::redraw");
    Draw(window, dx, dy, layerA, layerB);
}

// ---------------------------------------------------------------------------
// Geometry

bool APPBase::DrawPlaced(HWND window, int dx, int dy, int layerA, int layerB)
{
    // Returns false at once if the layer is not shown, so callers skip their own drawing.
    if (!CheckLayer(Layer, layerA)) return false;
    APPBase::Draw(window, dx, dy, layerA, layerB);
    if (IsSelected == 1) {
        // APPBase::Draw has just set IsHighlighted, and the virtual HighLite would return early on
        // that; clearing it first makes the derived frame draw again.
        IsHighlighted = 0;
        HighLite(window, layerA, layerB, dx, dy);
    }
    return true;
}

void APPBase::ComputeOutline()
{
    // X=10, Y=20, Width=30, Height=40 and a margin of 1 give the points (9,19), (41,19), (41,61),
    // (9,61), and (9,19) again, which closes the polyline.
    int m = OutlineMargin;
    Outline[0] = {X - m, Y - m};
    Outline[1] = {X + Width + m, Y - m};
    Outline[2] = {X + Width + m, Y + Height + m};
    Outline[3] = {X - m, Y + Height + m};
    Outline[4] = {X - m, Y - m};
}

void APPBase::ComputeHitRect()
{
    // The corners are not sorted, so a negative width leaves left greater than right.
    HitRect = {X - SelMarginX, Y - SelMarginY, X + Width + SelMarginX, Y + Height + SelMarginY};
}

RECT APPBase::GetRPRect(int dx, int dy)
{
    // The same 5-pixel band around the box that UnHighLite invalidates, moved by (dx, dy).
    return RECT{X + dx - 5, Y + dy - 5, X + Width + dx + 5, Y + Height + dy + 5};
}

void APPBase::ResizeTo(HWND, int, int, int, int)
{
    // The base changes no size; it only rebuilds the outline and hit rectangle from the current
    // box.
    trap(TrhWnd, "Appbase::resizeto");
    ComputeOutline();
    ComputeHitRect();
}

void APPBase::MoveToPos(HWND window, int x, int y, int, int, int, int)
{
    trap(TrhWnd, "Appbase::movetopos");
    RECT pending = {};
    // With no window, or no pending update, the clamp is to 0. So x=-5 gives X=0, while a pending
    // update starting at left 50 turns x=30 into X=50.
    if (!window || !GetUpdateRect(window, &pending, FALSE)) pending = RECT{};
    X = std::max(x, int(pending.left));
    Y = std::max(y, int(pending.top));
    // Unlike ComputeHitRect, the corners are sorted here, so a negative size still gives left ≤
    // right.
    HitRect.left = std::min(X, X + Width) - SelMarginX;
    HitRect.right = std::max(X, X + Width) + SelMarginX;
    HitRect.top = std::min(Y, Y + Height) - SelMarginY;
    HitRect.bottom = std::max(Y, Y + Height) + SelMarginY;
    ComputeOutline();
    IsHighlighted = 1;
}

void APPBase::SetHighLiteRect(int marginX, int marginY)
{
    // Each margin is cut to 16 bits, and HitRect is not rebuilt until the next ComputeHitRect or
    // MoveToPos.
    SelMarginX = int16_t(marginX);
    SelMarginY = int16_t(marginY);
}

// ---------------------------------------------------------------------------
// Drawing functions of the library

bool HitNear(int px, int py, int x, int y, int w, int h)
{
    // x=10 and w=20 accept px from 5 to 35.
    bool inX = w >= 0 ? (x - 5 <= px && px <= x + w + 5) : (x + w + 5 <= px && px <= x - 5);
    bool inY = h >= 0 ? (y - 5 <= py && py <= y + h + 5) : (y + h + 5 <= py && py <= y - 5);
    return inX && inY;
}

HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette)
{
    if (!bitmap) return nullptr;
    BITMAP bm = {};
    if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));

    // The depth is rounded up to 1, 4, 8 or 24 bits, so 2 bits become 4 and 16 bits become 24.
    int bits = bm.bmPlanes * bm.bmBitsPixel;
    if (bits <= 1) bits = 1;
    else if (bits <= 4) bits = 4;
    else if (bits <= 8) bits = 8;
    else bits = 24;

    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = WORD(bits);
    bi.biCompression = BI_RGB;

    int colours = bits <= 8 ? (1 << bits) : 0;
    const unsigned long long limit = 256ull << 20;
    // Rows are padded to 4 bytes: a width of 10 at 24 bits gives (240+31)/32*4 = 32 bytes. Images
    // over 256 MiB are refused.
    unsigned long long rowBytes = ((unsigned long long)bm.bmWidth * bits + 31) / 32 * 4;
    unsigned long long image = rowBytes * (unsigned long long)bm.bmHeight;
    if (image > limit) return nullptr;

    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    // The palette is selected and realized so the colour table follows it; the old one is put back
    // before the screen DC is released.
    HPALETTE oldPal = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);

    HGLOBAL result = nullptr;
    size_t headerBytes = sizeof bi + size_t(colours) * sizeof(RGBQUAD);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerBytes);
    if (block) {
        auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
        *info = bi;
        // First call: the header (and the image size).
        GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(info),
                  DIB_RGB_COLORS);
        // Takes back the header that the first GetDIBits call filled in.
        bi = *info;
        GlobalUnlock(block);
        // A smaller colour count reported by the first call replaces the full 2^bits.
        if (bi.biClrUsed && bi.biClrUsed <= 256 && bits <= 8) colours = int(bi.biClrUsed);
        // A missing or oversized image size is replaced by the computed one.
        if (bi.biSizeImage == 0 || bi.biSizeImage > image) bi.biSizeImage = DWORD(image);
        bi.biBitCount = WORD(bits);
        bi.biClrUsed = 0;
        headerBytes = sizeof bi + size_t(colours) * sizeof(RGBQUAD);
        // Room for what the second call may write: full colour table and image.
        size_t room = sizeof bi + 256 * sizeof(RGBQUAD) + size_t(image);
        HGLOBAL grown = GlobalReAlloc(block, room, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (grown) {
            block = grown;
            auto* base = static_cast<uint8_t*>(GlobalLock(block));
            auto* info2 = reinterpret_cast<BITMAPINFOHEADER*>(base);
            *info2 = bi;
            int lines = GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), base + headerBytes,
                                  reinterpret_cast<BITMAPINFO*>(info2), DIB_RGB_COLORS);
            info2->biClrUsed = bits <= 8 ? DWORD(colours) : 0;
            GlobalUnlock(block);
            // Success only when lines were copied. If that fails, or the realloc fails and leaves
            // the old block valid, the block is freed below.
            if (lines) {
                result = block;
                block = nullptr;
            }
        }
        if (block) GlobalFree(block);
    }
    SelectPalette(screen, oldPal, FALSE);
    ReleaseDC(nullptr, screen);
    return result;
}

void PBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h)
{
    if (!dc) return;
    HGLOBAL dib = BitmapToDib(bitmap, nullptr);
    if (!dib) return;
    auto* base = static_cast<uint8_t*>(GlobalLock(dib));
    if (base) {
        auto* info = reinterpret_cast<BITMAPINFOHEADER*>(base);
        // A zero colour count means a full table of 2^bits entries.
        int colours = info->biBitCount <= 8 ? int(info->biClrUsed ? info->biClrUsed : 1u << info->biBitCount) : 0;
        const uint8_t* bits = base + info->biSize + colours * sizeof(RGBQUAD);
        // The source rectangle is counted from the bottom of a bottom-up image:
        // its top-left w x h sits at the top rows.
        int srcY = info->biHeight - h;
        // For a 100-row image and h = 16, srcY is 84.
        StretchDIBits(dc, x, y, w, h, 0, srcY, w, h, bits, reinterpret_cast<BITMAPINFO*>(info),
                      DIB_RGB_COLORS, SRCCOPY);
        GlobalUnlock(dib);
    }
    // The copy is made and freed on every call, so nothing is cached between prints.
    GlobalFree(dib);
}

void DrawRelFocusRect(HDC dc, RECT* rect, int dx, int dy)
{
    if (!dc || !rect) return;
    // Works on a copy, so the caller's rectangle is not moved. DrawFocusRect inverts, so drawing
    // the same rectangle twice removes it.
    RECT r = *rect;
    OffsetRect(&r, dx, dy);
    DrawFocusRect(dc, &r);
}

// Stores the handle in the global PDC without checking it.
void SetPDC(HDC dc) { PDC = dc; }
