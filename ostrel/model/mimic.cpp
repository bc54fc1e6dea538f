/*
 * Creates, loads, draws and links connectors and their segment chains. A connector is made with
 * Build at an offset from its owner or read with Load, which drops the pointers found in the file.
 * TakeOver moves the chain and icon of a loaded connector into a new one and empties the source.
 * Drawing a connector blits its icon at the owner's position plus the offset, then makes that
 * point the start of each segment in the chain that names it as OwnerConn; Track moves their end
 * points instead. BuildId and BuildLink walk the singly linked chain through Next, and every walk
 * stops after MaxChain steps.
 */
#include "mimic.h"

#include "appbase.h"
#include "appline.h"
#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "pens.h"
#include "win/scoped.h"

namespace {
// Chains are short; the bound only keeps a damaged (circular) chain finite.
const int MaxChain = 100000;
}  // namespace

// ---------------------------------------------------------------------------
// Connectors

void MimicConn::Build(int x, int y, APPBase* owner, int type, const char* desc)
{
    XOff = int16_t(x);
    YOff = int16_t(y);
    Width = IconSize;
    Height = IconSize;
    FirstSeg = nullptr;
    Owner = owner;
    ObSize = RecordSize;
    ObC = type;
    CopyText(ObDesc, desc);
}

void MimicConn::Load(HANDLE file, int type, const char* name)
{
    // NReLoad reads the record into this object and raises a fatal box if the stored type or size
    // differs from the kind's.
    NReLoad(file, RecordSize, type, name);
    // References read from a file mean nothing: the claiming owner sets its
    // own with SetOwn, and the segments are rebuilt.
    ClearLoaded(FirstSeg);
    ClearLoaded(Owner);
    // The handle read from the file is stale; each kind's constructor calls LoadIcon right after
    // Load to set a current one.
    Bitmap = nullptr;
}

void MimicConn::TakeOver(MimicConn* loaded, int type, const char* desc)
{
    ObSize = RecordSize;
    ObC = type;
    CopyText(ObDesc, desc);
    // With no loaded record, the new connector keeps its defaults: offset 0, size 16 x 16, no
    // segments and no icon.
    if (!loaded) return;
    XOff = loaded->XOff;
    YOff = loaded->YOff;
    Width = loaded->Width;
    Height = loaded->Height;
    FirstSeg = loaded->FirstSeg;
    Bitmap = loaded->Bitmap;
    // The icon and the segments pass to the copy; the loaded record is freed
    // without releasing them.
    loaded->FirstSeg = nullptr;
    loaded->Bitmap = nullptr;
}

void MimicConn::LoadIcon(HINSTANCE module, const char* name)
{
    // One icon per kind for all connectors.
    Bitmap = SharedBitmap(module, name);
}

MimicConn::~MimicConn()
{
    // The handle is only dropped, not deleted: it comes from SharedBitmap and is used by every
    // connector of the kind.
    Bitmap = nullptr;
    delete FirstSeg;
    FirstSeg = nullptr;
}

void MimicConn::BuildId()
{
    // NSetId gives the connector a fresh id and clears its prior link; the chain then gets ids of
    // its own. Linking is left to a separate BuildLink call.
    NSetId();
    if (FirstSeg) FirstSeg->BuildId();
}

void MimicConn::BuildLink(unsigned id, unsigned type)
{
    PriorId = id;
    PriorType = type;
}

void MimicConn::Draw(HWND window, int x, int y)
{
    // If the owner's layer is hidden, nothing is drawn and the segment start points are not moved
    // either.
    if (Owner && !CheckLayer(Owner->Layer)) return;
    // PBitmap gets the bare offsets, without x and y.
    if (PDC && Bitmap) PBitmap(PDC, Bitmap, XOff, YOff, Width, Height);
    if (Bitmap && window) {
        win::WindowDC dc(window);
        win::MemoryDC memory(dc);
        win::Select select(memory, Bitmap);
        // The icon lands at the owner position plus the offset: an owner at (100, 40) with XOff 8
        // and YOff 4 puts it at (108, 44).
        BitBlt(dc, x + XOff, y + YOff, Width, Height, memory, 0, 0, SRCCOPY);
    }
    int n = 0;
    // The chain can hold segments of other connectors, so only those naming this one get the new
    // start point, the icon's top-left corner.
    for (MimicSeg* s = FirstSeg; s && n < MaxChain; s = s->Next, ++n)
        if (s->OwnerConn == this) s->LSParm(x + XOff, y + YOff);
}

void MimicConn::Track(HWND window, uint16_t, uint16_t, int x, int y)
{
    int n = 0;
    for (MimicSeg* s = FirstSeg; s && n < MaxChain; s = s->Next, ++n) {
        if (s->OwnerConn != this) continue;
        // s->Draw draws from s to the end of the chain, so segments after several matching ones
        // are drawn more than once. Offset 0 leaves their start points where they are.
        s->LEParm(x, y);
        s->Draw(window, 0, 0);
    }
}

// These three do nothing for any connector kind.
void MimicConn::ReDraw(HWND, int, int) {}
void MimicConn::Hide(HWND) {}
void MimicConn::ShowSegments(HWND) {}

void MimicConn::SetOwn(APPBase* owner)
{
    Owner = owner;
    if (DevDumpDetail) DevTrace() << " MimicConn Setting this " << std::hex << static_cast<const void*>(this) << "owner "
            << static_cast<const void*>(owner) << "\n";
}

// The module argument is ignored: the icon always comes from hLibMain.
MimicIOConn::MimicIOConn(int x, int y, HINSTANCE, APPBase* owner)
{
    Build(x, y, owner, Type, "MimicIOC");
    LoadIcon(hLibMain, "IDB_ICONN");
    if (DevDumpDetail) DevTrace() << " Constructing MimicIOConn " << std::hex << static_cast<const void*>(this) << "\n";
}

MimicIOConn::MimicIOConn(HANDLE file, HINSTANCE)
{
    Load(file, Type, "MimicIOC");
    // The description read from the file is replaced by the kind's name.
    CopyText(ObDesc, "MimicIOC");
    LoadIcon(hLibMain, "IDB_ICONN");
    if (DevDumpDetail) DevTrace() << " Loading MimicIOConn " << std::hex << static_cast<const void*>(this) << " size "
            << std::dec << int(RecordSize) << "\n";
}

MimicIOConn::MimicIOConn(MimicIOConn* loaded) { TakeOver(loaded, Type, "MimicIOC"); }

// A null source is ignored. Persist::Copy takes the id, owner and prior link; the segments, icon,
// size and description of this connector stay as they are.
void MimicIOConn::Copy(MimicIOConn* loaded)
{
    if (!loaded) return;
    Persist::Copy(loaded);
    XOff = loaded->XOff;
    YOff = loaded->YOff;
    if (DevDumpDetail) DevTrace() << " Copying MimicIOConn ID " << std::hex << static_cast<const void*>(this) << " Id "
            << ObId << "\n";
}

void MimicIOConn::NSaveToFile(HANDLE file, int) { WriteImage(file); }

MimicDataConn::MimicDataConn(int x, int y, HINSTANCE module, APPBase* owner)
{
    Build(x, y, owner, Type, "MimicDataC");
    // Only the data connector uses the module it is given, and it falls back to hLibMain when that
    // is null.
    LoadIcon(module ? module : hLibMain, "IDB_DCONN");
}

MimicDataConn::MimicDataConn(HANDLE file, HINSTANCE module)
{
    Load(file, Type, "MimicDataC");
    CopyText(ObDesc, "MimicDataC");
    LoadIcon(module ? module : hLibMain, "IDB_DCONN");
}

MimicDataConn::MimicDataConn(MimicDataConn* loaded) { TakeOver(loaded, Type, "MimicD"); }

void MimicDataConn::NSaveToFile(HANDLE file, int) { WriteImage(file); }

MimicNConn::MimicNConn(int x, int y, HINSTANCE, APPBase* owner)
{
    Build(x, y, owner, Type, "MimicNC");
    LoadIcon(hLibMain, "IDB_NCONN");
}

MimicNConn::MimicNConn(HANDLE file, HINSTANCE)
{
    Load(file, Type, "MimicNC");
    CopyText(ObDesc, "MimicNC");
    LoadIcon(hLibMain, "IDB_NCONN");
}

MimicNConn::MimicNConn(MimicNConn* loaded) { TakeOver(loaded, Type, "MimicNC"); }

void MimicNConn::NSaveToFile(HANDLE file, int) { WriteImage(file); }

MimicXConn::MimicXConn(int x, int y, HINSTANCE, APPBase* owner)
{
    Build(x, y, owner, Type, "MimicXC");
    LoadIcon(hLibMain, "IDB_XCONN");
}

MimicXConn::MimicXConn(HANDLE file, HINSTANCE)
{
    Load(file, Type, "MimicXC");
    CopyText(ObDesc, "MimicX");
    LoadIcon(hLibMain, "IDB_XCONN");
}

MimicXConn::MimicXConn(MimicXConn* loaded) { TakeOver(loaded, Type, "MimicX"); }

void MimicXConn::NSaveToFile(HANDLE file, int) { WriteImage(file); }

// ---------------------------------------------------------------------------
// Segments

MimicSeg::MimicSeg(MimicConn* owner, MimicSeg* next, int sx, int sy, int ex, int ey)
    : Next(next), OwnerConn(owner)
{
    ObSize = RecordSize;
    ObC = Type;
    CopyText(ObDesc, "MimicSeg");
    // Coordinates are stored as 16-bit unsigned values and DrawLine reads them back as int16_t. A
    // start x of -5 is stored as 65531 and still drawn at -5.
    Line = new AppLine(uint16_t(sx), uint16_t(sy), uint16_t(ex), uint16_t(ey));
    if (DevDumpDetail) DevTrace() << " Creating MimicSeg " << std::hex << static_cast<const void*>(this) << "\n";
}

MimicSeg::MimicSeg(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "MimicSeg");
    CopyText(ObDesc, "MimicSeg");
    // A loaded segment belongs to no chain or connector until something links it again.
    ClearLoaded(Next);
    ClearLoaded(OwnerConn);
    ClearLoaded(Line);   // a loaded segment has no line: never drawn
    if (DevDumpDetail) DevTrace() << " Loading MimicSeg " << std::hex << static_cast<const void*>(this) << "\n";
}

MimicSeg::~MimicSeg()
{
    delete Line;
    Line = nullptr;
}

void MimicSeg::SetColor(COLORREF color) { Color = color; }

void MimicSeg::LSParm(int x, int y)
{
    // Loaded segments have no line, so setting an end point does nothing.
    if (!Line) return;
    Line->x1 = uint16_t(x);
    Line->y1 = uint16_t(y);
}

void MimicSeg::LEParm(int x, int y)
{
    if (!Line) return;
    Line->x2 = uint16_t(x);
    Line->y2 = uint16_t(y);
}

bool MimicSeg::Shown() const
{
    // A segment without a connector, or whose connector has no owner, is always shown; otherwise
    // the owner's layer decides.
    APPBase* owner = OwnerConn ? OwnerConn->Owner : nullptr;
    return !owner || CheckLayer(owner->Layer);
}

void MimicSeg::DrawLine(HWND window) const
{
    if (!Line || !window) return;
    win::DrawDC dc(window);
    // If no drawing context is obtained, nothing is drawn.
    if (dc.get())
        DrawStraightLine(dc, PenWidth, Color, int16_t(Line->x1), int16_t(Line->y1), int16_t(Line->x2),
                         int16_t(Line->y2));
}

void MimicSeg::Draw(HWND window, int dx, int dy)
{
    int n = 0;
    for (MimicSeg* s = this; s && n < MaxChain; s = s->Next, ++n) {
        if (!s->Shown()) return;   // the rest of the chain is not drawn either
        if (s->Line) {
            // The offset is added to the stored start point, so it accumulates over calls. With x1
            // 100 and dx 5, the start is 105 after one Draw and 110 after a second. The end point
            // never moves here.
            s->Line->x1 = uint16_t(s->Line->x1 + dx);
            s->Line->y1 = uint16_t(s->Line->y1 + dy);
        }
        s->DrawLine(window);
    }
}

void MimicSeg::Track(HWND window, int dx, int dy, uint16_t, uint16_t)
{
    // This segment is drawn unchanged; only the following segments get the offsets added to their
    // start points.
    DrawLine(window);
    if (Next) Next->Draw(window, dx, dy);
}

void MimicSeg::NSaveToFile(HANDLE file, int) { WriteImage(file); }

void MimicSeg::NSetOwner(unsigned id, unsigned type)
{
    // The owner is set on the last segment of the chain, not on this one. On a circular chain, the
    // segment reached after MaxChain steps gets it.
    MimicSeg* last = this;
    int n = 0;
    while (last->Next && n++ < MaxChain) last = last->Next;
    last->OwnerId = id;
    last->OwnerType = type;
}

void MimicSeg::BuildId()
{
    int n = 0;
    // Each segment gets a fresh id and loses its prior link.
    for (MimicSeg* s = this; s && n < MaxChain; s = s->Next, ++n) s->NSetId();
}

void MimicSeg::BuildLink(unsigned id, unsigned type)
{
    int n = 0;
    // The first segment gets the given link, and each later one gets the id and type of the
    // segment before it. BuildLink(7, 21) on segments with ids 10 and 11 sets priors 7/21 and
    // 10/23.
    for (MimicSeg* s = this; s && n < MaxChain; s = s->Next, ++n) {
        s->PriorId = id;
        s->PriorType = type;
        id = s->ObId;
        type = unsigned(s->ObC);
    }
}
