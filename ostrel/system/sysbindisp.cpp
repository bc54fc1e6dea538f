/*
 * Implements the system value box. It sets up, loads, copies and frees the box's own formatter and
 * data connector, and draws a sunken box whose value the current formatter paints in the box's
 * font. A process-wide table, guarded by one mutex, maps each box to the formatter it made. The
 * destructor therefore deletes that formatter even when a derived field has pointed Formatter
 * elsewhere. The creating, loading and copying constructors all end in MakeOwnFormatter; a loaded
 * box first tidies the pointer fields read from the file.
 */
#include "sysbindisp.h"

#include <map>
#include <mutex>

#include "appref.h"
#include "cdvterm.h"
#include "fonts.h"
#include "globals.h"
#include "mimic.h"
#include "syscommon.h"
#include "win/scoped.h"
#include "wled.h"
#include "wprop.h"

namespace {

// Which formatter each box made for itself. A derived field replaces
// `Formatter` with a part of its own cell (not a heap object of ours), so the
// box deletes only the one it made, whatever `Formatter` points at by then.
std::mutex g_ownLock;
std::map<const WSysBinDisp*, SysBData*>& OwnFormatters()
{
    // A function-local static, so the table exists on first use whenever a box first reaches it.
    static std::map<const WSysBinDisp*, SysBData*> table;
    return table;
}

}  // namespace

WSysBinDisp::WSysBinDisp() = default;

WSysBinDisp::WSysBinDisp(HWND window, int x, int y, int width, int height, const char* name, unsigned short)
    : APPOBJ(window, x, y, width, height, name)
{
    BoxColor = 0xC0C0C0;
    DataConn = new MimicDataConn(0, 0, hLibMain, this);
    Layer = 0;
    DrawX = DrawY = 0;
    BoxRect = sysobj::BoxOf(X, Y, Width, Height);
    SetType(Type);
    SetSize(RecordSize);
    // The application font reaches attached texts only (a new box has none);
    // the box's own font starts as the application font too.
    SetFontType(AppLogFont);
    TakeFont(AppLogFont);
    MakeOwnFormatter();
}

WSysBinDisp::WSysBinDisp(void* file, HWND window)
{
    // After the read, Formatter and DataConn hold stored bytes, not pointers of this process;
    // TidyLoaded runs ClearLoaded on both before the box makes its own formatter.
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WSysBinDisp");
    TidyLoaded();
    HWnd = window;
    Reserved216 = 0;
    MakeOwnFormatter();
}

WSysBinDisp::WSysBinDisp(const WSysBinDisp& other) : APPOBJ(other)
{
    TextChain = nullptr;   // the source's chain stays the source's
    *this = other;
}

WSysBinDisp& WSysBinDisp::operator=(const WSysBinDisp& other)
{
    if (this == &other) return *this;
    // Texts are freed while TextChain is still this box's own; the copy constructor nulls it first
    // so the source's chain is not freed here.
    FreeTexts();
    // This box's connector survives the base assignment; it is never taken from the source, and a
    // new one is made only when this box has none and the source has one.
    MimicDataConn* conn = DataConn;
    APPOBJ::operator=(other);
    Reserved212 = other.Reserved212;
    Reserved216 = other.Reserved216;
    BoxColor = other.BoxColor;
    Reserved224 = other.Reserved224;
    BoxFontHeight = other.BoxFontHeight;
    BoxFontWidth = other.BoxFontWidth;
    BoxFontOrientation = other.BoxFontOrientation;
    BoxFontWeight = other.BoxFontWeight;
    BoxFontItalic = other.BoxFontItalic;
    BoxFontCharSet = other.BoxFontCharSet;
    std::memcpy(BoxFontFace, other.BoxFontFace, sizeof BoxFontFace);
    BoxRect = other.BoxRect;
    Reserved276 = other.Reserved276;
    Reserved284 = other.Reserved284;
    // Whatever the chain pointer holds now is dropped, so CopyTexts builds a chain of this box's
    // own.
    TextChain = nullptr;
    sysobj::CopyTexts(*this, other);
    if (!conn && other.DataConn) conn = new MimicDataConn(0, 0, hLibMain, this);
    DataConn = conn;
    // Reuses the formatter this box already made, so repeated assignment makes no second one; the
    // source formatter's kind is copied over it, but the owner is set back to this box.
    MakeOwnFormatter();
    if (other.Formatter) *Formatter = *other.Formatter;
    Formatter->DataOwner = this;
    return *this;
}

WSysBinDisp::~WSysBinDisp()
{
    delete DataConn;
    DataConn = nullptr;
    FreeTexts();
    SysBData* own = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_ownLock);
        auto it = OwnFormatters().find(this);
        if (it != OwnFormatters().end()) {
            own = it->second;
            OwnFormatters().erase(it);
        }
    }
    // Formatter is nulled only when it points at the formatter being deleted; one set by a derived
    // field is left alone.
    if (Formatter == own) Formatter = nullptr;
    delete own;
}

SysBData* WSysBinDisp::OwnFormatter() const
{
    std::lock_guard<std::mutex> lock(g_ownLock);
    auto it = OwnFormatters().find(this);
    return it == OwnFormatters().end() ? nullptr : it->second;
}

void WSysBinDisp::MakeOwnFormatter()
{
    SysBData* own = OwnFormatter();
    if (!own) {
        own = new SysBData(this, SysBData::OwnKind);
        std::lock_guard<std::mutex> lock(g_ownLock);
        OwnFormatters()[this] = own;
    }
    Formatter = own;
}

void WSysBinDisp::TakeFont(const LOGFONTA& font)
{
    BoxFontHeight = int16_t(font.lfHeight);
    BoxFontWidth = int16_t(font.lfWidth);
    BoxFontOrientation = int16_t(font.lfOrientation);
    BoxFontWeight = int16_t(font.lfWeight);
    BoxFontItalic = font.lfItalic;
    BoxFontCharSet = font.lfCharSet;
    CopyText(BoxFontFace, font.lfFaceName);
}

void WSysBinDisp::TidyLoaded()
{
    APPOBJ::TidyLoaded();
    ClearLoaded(Formatter);
    ClearLoaded(DataConn);
    // A crafted or damaged record may fill the face name; it is made one terminated string.
    TerminateText(BoxFontFace);
    Layer = sysobj::LoadedLayer(Layer);
}

void WSysBinDisp::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // When DrawPlaced says no, nothing is drawn and no offsets are recorded.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::DrawDC dc(window);
        // Without a device context the box is skipped, but the offsets are still recorded and the
        // links drawn.
        if (dc.get()) {
            DrawSunkenBox(dc, BoxRect, dx, dy, BoxColor);
            // The formatter draws the value in the box's own font, over
            // the box's colour.
            if (Formatter) {
                TextFont font(FontSettingsOf(BoxFontHeight, BoxFontWidth, BoxFontOrientation, BoxFontWeight,
                                             BoxFontItalic, BoxFontCharSet, BoxFontFace, sizeof BoxFontFace));
                FontInDC inDC(dc, font);
                // Transparent background mode keeps the value's text from painting over the fill
                // colour; the old mode is restored afterwards.
                int oldMode = SetBkMode(dc, TRANSPARENT);
                Formatter->DispData(dc, &BoxRect, dx, dy);
                SetBkMode(dc, oldMode);
            }
        }
    }
    // The last offsets are kept for ReDraw, which ignores the offsets it is given.
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WSysBinDisp::ReDraw(HWND window, int, int, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WSysBinDisp::ResizeTo(HWND window, int x, int y, int, int)
{
    RefillBoxTo(*this, BoxRect, BoxColor, window, x, y);
}

void WSysBinDisp::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    MoveBoxTo(*this, BoxRect, window, x, y, layerA, layerB);
}

void WSysBinDisp::DeleteReference(APPBase*) { CaptureTool = nullptr; }

void WSysBinDisp::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    sysobj::AppendItems(menu, {{CmdSetColor, "Set Color"}, {CmdAddText, "Add Text"},
                               {CmdUpdateText, "Update Text"}, {CmdDefine, "Define"}});
}

void WSysBinDisp::RunCmd(HWND, int, int, int, int, unsigned int) {}
void WSysBinDisp::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) {}

void WSysBinDisp::GetProperties(bool show, unsigned char mask, HWND window)
{
    // The base collects its properties without showing them, so the box's location entry is added
    // before the one dialog shows them all.
    APPOBJ::GetProperties(false, mask, window);
    WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(this));
    if (show) ShowPropertyDialog(mask, window);
}

void WSysBinDisp::GetMember()
{
    ClaimTexts();
    auto* loaded = dynamic_cast<MimicDataConn*>(sysobj::OwnedRecord(*this, MimicDataConn::Type));
    // Without an owned connector record, the current connector stays.
    if (!loaded) return;
    delete DataConn;
    // The old connector is replaced by one built from the loaded record and owned by this box.
    DataConn = new MimicDataConn(loaded);
    DataConn->SetOwn(this);
    TakeRecord(loaded);
}

void WSysBinDisp::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WSysBinDisp::BuildLink() { APPBase::BuildLink(); }

void WSysBinDisp::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
}
