/*
 * Nine QVXComm objects live in a file-local array for the life of the library, and LibraryLoaded
 * points the exported table cd at them. Each QVXComm embeds one Commdev, and every constructor and
 * assignment re-aims Channel at its own Dev, so Channel never points into another object. Draw
 * paints the port bitmap and, while the channel runs, the port path as a centred label; ReDraw
 * repeats the offsets of the last Draw. SetupWComDrv creates one more object, on the heap, for the
 * serial placement type.
 */
#include "commp.h"

#include "globals.h"
#include "internal.h"
#include "persist.h"
#include "win/scoped.h"

namespace {

HBITMAP LoadPortBitmap()
{
    return static_cast<HBITMAP>(LoadImageA(mordax::Module(), "IDB_PORTAL", IMAGE_BITMAP, 0, 0, 0));
}

// Static storage, so these objects are destroyed, and any open channel closed, when the library's
// statics end.
QVXComm g_table[ChannelTableSize];

}  // namespace

// Holds only nulls until LibraryLoaded runs.
QVXComm* cd[ChannelTableSize] = {};

QVXComm::QVXComm() : WComCT()
{
    InitCommon();
}

QVXComm::QVXComm(HWND window, int x, int y, int width, int height, const char* label)
    : WComCT(window, x, y, width, height, label)
{
    InitCommon();
    Window = window;
}

void QVXComm::InitCommon()
{
    // Called by both constructors after the base is built, so the box set here replaces whatever
    // size the base constructor received.
    SetType(TypeId::QVXComm);
    Layer = -1;
    Reserved84 = -1;
    X = 0;
    Y = 0;
    Width = BoxSize;
    Height = BoxSize;
    PortBitmap = LoadPortBitmap();
    // A fresh object starts closed and has no reply target; with RxBufferSize 0 the reply paths
    // store at most DefaultRxCapacity bytes.
    Dev.Running = 0;
    Dev.RxBuffer = nullptr;
    Dev.RxBufferSize = 0;
    Dev.ReplyMessage = 0;
    Channel = &Dev;
}

QVXComm::QVXComm(const QVXComm& other) : WComCT(other), LastMoved(other.LastMoved), Dev(other.Dev)
{
    // Each object loads its own bitmap because the destructor deletes PortBitmap; a shared handle
    // would be deleted twice.
    PortBitmap = LoadPortBitmap();
    Channel = &Dev;
}

QVXComm& QVXComm::operator=(const QVXComm& other)
{
    if (this == &other) return *this;
    // The running channel is closed before Dev is overwritten, while this object still holds its
    // port and thread handles. PortBitmap is left alone, because this object keeps its own handle.
    if (Dev.Running) CloseConnection(&Dev);
    WComCT::operator=(other);
    LastMoved = other.LastMoved;
    Dev = other.Dev;
    Channel = &Dev;
    return *this;
}

QVXComm::~QVXComm()
{
    // Also closes when a thread handle remains after Running has dropped to 0.
    if (Dev.Running || Dev.hThread) CloseConnection(&Dev);
    if (PortBitmap) DeleteObject(PortBitmap);
    PortBitmap = nullptr;
}

void QVXComm::Init(HWND window, int x, int y, int width, int height, const char*)
{
    X = x;
    Y = y;
    Width = width;
    Height = height;
    Window = window;
}

void QVXComm::Setup(HWND) {}

void QVXComm::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, DefineCommand, "Define");
}

void QVXComm::Draw(HWND window, int dx, int dy, int layerA, int)
{
    // A layer of -1 draws every object; any other value draws only the objects on that layer.
    if (layerA != -1 && layerA != Layer) return;
    win::WindowDC dc(window);
    if (!dc.get()) return;
    win::MemoryDC memory(dc);
    {
        win::Select bitmap(memory, PortBitmap);
        BitBlt(dc, X, Y, BoxSize, BoxSize, memory, 0, 0, SRCCOPY);
    }
    RECT text = {X + dx - 1, Y + dy, X + Width + dx - 1, Y + Height + dy};
    LOGFONTA lf = {};
    lf.lfHeight = -8;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    win::Font font(CreateFontIndirectA(&lf));
    win::Select useFont(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (IsOpen()) {
        // PortPath may fill all 16 bytes with no terminator; a count of 16 copies at most 15
        // characters plus the terminator into this 17-byte buffer.
        char path[sizeof Dev.PortPath + 1] = {};
        lstrcpynA(path, Dev.PortPath, sizeof Dev.PortPath);
        DrawTextA(dc, path, -1, &text, DT_SINGLELINE | DT_TOP | DT_CENTER | DT_NOPREFIX);
    }
    SetBkMode(dc, oldMode);
    // Kept so that ReDraw can repeat the same offsets.
    DrawX = dx;
    DrawY = dy;
}

void QVXComm::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void QVXComm::MoveToPos(HWND window, int x, int y, int a, int b)
{
    APPBase::MoveToPos(window, x, y, a, b, 0, 0);
    LastMoved = {x, y, x + Width, y + Height};
    // Two pixels wider on each side and 20 above; for x 10, y 40 and a 48 box this gives {8, 20,
    // 60, 90}.
    RECT dirty = {LastMoved.left - 2, LastMoved.top - 20, LastMoved.right + 2, LastMoved.bottom + 2};
    if (window) InvalidateRect(window, &dirty, TRUE);
    if (window) {
        win::WindowDC dc(window);
        win::MemoryDC memory(dc);
        win::Select bitmap(memory, PortBitmap);
        BitBlt(dc, x, y, 100, 50, memory, 0, 0, SRCCOPY);
    }
    X = x;
    Y = y;
}

void SetupWComDrv(int typeId, HWND window)
{
    if (typeId != TypeId::SerialCommPlacement) return;
    // The base gets 64 by 32, but InitCommon then puts the box at 0,0 with BoxSize sides.
    WCArray.push_back(new QVXComm(window, 0, 0, 64, 32, "QVXCommDV"));
}

namespace mordax {

void LibraryLoaded()
{
    // Must run before any use of cd.
    for (int i = 0; i < ChannelTableSize; ++i) cd[i] = &g_table[i];
}

void LibraryUnloading() {}

}  // namespace mordax
