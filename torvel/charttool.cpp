/*
 * Implements the chart tool. It builds the chart new or from a saved record, saves and relinks its
 * records, holds up to MaxSets data sets and runs its commands. A chart read from a file loads its
 * own record in the constructor; GetMember then claims its set and data-connection records from
 * PersArray by owner id, so saving writes them after the chart with owners stamped by BuildLink.
 * Sets are replaced by building new ones first and swapping them in under Guard(), so a failed
 * allocation leaves the old sets as they were. Menu, button and report commands go through
 * Execute; Zoom Window hands over to the overlay, which calls back OverlayDone.
 */
#include "charttool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <string>

#include "appbase.h"
#include "appref.h"
#include "cdvterm.h"
#include "fonts.h"
#include "chartbuttons.h"
#include "chartdialogs.h"
#include "globals.h"
#include "iobase.h"
#include "mimic.h"

namespace {

enum MenuIds { CmdAddText = 40009, CmdUpdateText = 32817, CmdDefine = 40015 };

}  // namespace

// ---------------------------------------------------------------------------
// Life

ChartTool::ChartTool(HWND window, int x, int y, int width, int height, const char* desc, ChartState* state)
    : APToolMultiCap(window, x, y, width, height, desc, 0)
{
    // The chart owns the state and deletes it in its destructor.
    State = state;
    SetType(ThisChart.ChartType);
    SetSize(Size);
    // A new chart starts with every set.
    SetCount = MaxSets;
    Reserved228 = SetCount;
    FontHeight = -10;
    CopyText(FontFace, "Arial");
    Frame = RECT{x, y, x + width, y + height};
    // Viewport corners are passed as 16-bit values.
    SetViewPort(uint16_t(Frame.left), uint16_t(Frame.top), uint16_t(Frame.right), uint16_t(Frame.bottom));
    XGrids = YGrids = 10;
    // 10 tests, 10000 points per set, Y from 0 to 50, X from 0 to 1000.
    SetFloatParms(10, 10000, 50.0f, 0.0f, 1000.0f, 0.0f);
    // Built after Capacity and the ranges are set, since MakeSets reads them.
    GenFloatData(MaxSets);
    GridColor = 0;
    BackColor = GetSysColor(COLOR_WINDOW);
    MakeFont();
    DataConn = new MimicDataConn(0, 0, hLibMain, this);
    XPanStep = 500.0f;
    YPanStep = 25.0f;
    XZoom = YZoom = 1.0f;
    ChartFlags &= ~uint32_t(AutoPanFlag);
}

ChartTool::ChartTool(HANDLE file, HWND window, ChartState* state) : APToolMultiCap(file)
{
    // Reads the chart's own record into its members; the pointer members are reset below, whatever
    // the load left in them.
    NReLoad(file, Size, ThisChart.ChartType, "chart data");
    TidyLoaded();
    TerminateText(ChartName);
    TerminateText(LogName);
    TerminateText(FontFace);
    ChartFont = nullptr;
    std::memset(Sets, 0, sizeof Sets);
    DataConn = nullptr;
    Buttons = nullptr;
    State = state;
    HWnd = window;
    // Counts from the file are held to what the chart can build.
    if (SetCount > MaxSets) SetCount = MaxSets;
    if (XGrids < 1 || XGrids > MaxGrids) XGrids = 10;
    if (YGrids < 1 || YGrids > MaxGrids) YGrids = 10;
    if (Capacity < 1 || Capacity > CHDataFloat::MaxCapacity) Capacity = 10000;
    // Sets was zeroed above, so GenFloatData's DeleteSets frees nothing.
    SetsInUse = 0;
    GenFloatData(SetCount);
    MakeFont();
    DataConn = new MimicDataConn(0, 0, hLibMain, this);
    StartTime = 0;
    // Opened for appending, not replacing; if a stream is already open, this call leaves it alone.
    if (LogName[0]) OpenChartLog(LogName, false);
    XZoom = YZoom = 1.0f;
    ChartFlags &= ~uint32_t(AutoPanFlag);
}

ChartTool::~ChartTool()
{
    // Buttons forget the chart first, so none points to it while its parts are freed.
    ForgetChartInButtons(this);
    DeleteSets();
    delete DataConn;
    delete Buttons;
    if (ChartFont) DeleteObject(ChartFont);
    FreeTexts();
    delete State;
}

void ChartTool::BuildChartFont(LOGFONTA& font) const
{
    font = FontSettingsOf(FontHeight, FontWidth, FontOrientation, FontWeight, FontItalic, FontCharSet, FontFace,
                          sizeof FontFace);
}

void ChartTool::MakeFont()
{
    BuildChartFont(FontRecord);
    // The old font is freed before the new one is made; ChartFont is null if creation fails.
    if (ChartFont) DeleteObject(ChartFont);
    ChartFont = CreateFontIndirectA(&FontRecord);
}

// ---------------------------------------------------------------------------
// Persistence

void ChartTool::NSaveToFile(HANDLE file, int mode)
{
    // Order matters: chart record, its image, each set in use, then the data connection, all
    // claimed back by owner id in GetMember.
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i]) Sets[i]->NSaveToFile(file, mode);
    if (DataConn) DataConn->NSaveToFile(file, mode);
}

namespace {

// A record's image as WriteImage writes it: a zero reserved word, then the rest.
void WriteImageTo(std::ostream& out, const Persist& record)
{
    static const char reserved[4] = {};
    out.write(reserved, sizeof reserved);
    // ObSize - 4 bytes from ObSize onward follow the 4 zero bytes, so the image is ObSize bytes
    // long in all.
    if (record.ObSize > 4) out.write(reinterpret_cast<const char*>(&record.ObSize), std::streamsize(record.ObSize) - 4);
}

}  // namespace

void ChartTool::NSaveToFile(std::ostream& out, int)
{
    WriteImageTo(out, *this);
    // Only set 0 goes into this stream image.
    if (CHDataFloat* first = Set(0)) WriteImageTo(out, *first);
    if (DataConn) WriteImageTo(out, *DataConn);
    out.flush();
}

void ChartTool::BuildId()
{
    // Ids of the chart and its sets come first, because BuildLink stamps ObId into their owner
    // fields.
    NSetId();
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i]) Sets[i]->NSetId();
    APPBase::BuildId();
    if (DataConn) DataConn->BuildId();
}

void ChartTool::BuildLink()
{
    for (int i = 0; i < SetsInUse; ++i) {
        if (!Sets[i]) continue;
        // Each set is stamped with this chart as owner, so GetMember finds it after loading.
        Sets[i]->NSetOwner(ObId, unsigned(ObC));
        Sets[i]->BuildLink();
    }
    APPBase::BuildLink();
    if (DataConn) DataConn->NSetOwner(ObId, unsigned(ObC));
}

void ChartTool::GetMember()
{
    for (int i = 0; i < SetsInUse; ++i) {
        int at = GetIdViaOwner(ObId, unsigned(ObC), CHDataFloat::Type);
        if (at < 0) continue;
        auto* loaded = dynamic_cast<CHDataFloat*>(PersArray[size_t(at)]);
        if (!loaded) continue;
        auto* set = new CHDataFloat(loaded);
        // An Object pointer read from a file means nothing now; the set is reconnected below
        // through its object id.
        set->Object = nullptr;
        TakeRecord(loaded);
        {
            // The swap is done under the lock, so no reader sees a freed set.
            win::Lock lock(Guard());
            delete Sets[i];
            Sets[i] = set;
        }
        int object = NGetMemberViaId(set->ObjectId, set->ObjectType);
        // ConnectSet also makes the object's CaptureTool this chart.
        if (object >= 0 && ::array[size_t(object)]) ConnectSet(::array[size_t(object)], short(i));
    }
    ClaimTexts();
    int at = GetIdViaOwner(ObId, unsigned(ObC), MimicDataConn::Type);
    if (at >= 0) {
        if (auto* loaded = dynamic_cast<MimicDataConn*>(PersArray[size_t(at)])) {
            delete DataConn;
            DataConn = new MimicDataConn(loaded);
            DataConn->SetOwn(this);
            TakeRecord(loaded);
        }
    }
}

// ---------------------------------------------------------------------------
// Sets

void ChartTool::SetFloatParms(int testCount, int capacity, float yMax, float yMin, float xMax, float xMin)
{
    TestCount = testCount;
    Capacity = capacity;
    YMax = yMax;
    YMin = yMin;
    XMax = xMax;
    XMin = xMin;
}

void ChartTool::DeleteSets()
{
    for (CHDataFloat*& set : Sets) {
        delete set;
        set = nullptr;
    }
    SetsInUse = 0;
}

bool ChartTool::MakeSets(int n, CHDataFloat* (&made)[MaxSets])
{
    // Nulls first, so the catch deletes only the sets already made.
    for (CHDataFloat*& set : made) set = nullptr;
    try {
        for (int i = 0; i < n; ++i)
            made[i] = new CHDataFloat(1.0f, 1.0f, Capacity, YMax, YMin, XMax, XMin, "CHData Float");
    } catch (const std::bad_alloc&) {
        // All or nothing: one failed allocation frees every set made in this call.
        for (CHDataFloat*& set : made) {
            delete set;
            set = nullptr;
        }
        return false;
    }
    return true;
}

void ChartTool::GenFloatData(int n)
{
    if (n < 0) n = 0;
    if (n > MaxSets) n = MaxSets;
    CHDataFloat* made[MaxSets];
    if (!MakeSets(n, made)) {
        ReportChartProblem(MemoryShortText(Capacity).c_str());
        return;
    }
    // Locked only after building, so the allocations happen outside the lock.
    win::Lock lock(Guard());
    DeleteSets();
    for (int i = 0; i < n; ++i) Sets[i] = made[i];
    SetsInUse = uint8_t(n);
}

bool ChartTool::RemakeSets(int n)
{
    if (n < 0) n = 0;
    if (n > MaxSets) n = MaxSets;
    CHDataFloat* made[MaxSets];
    if (!MakeSets(n, made)) return false;
    win::Lock lock(Guard());
    for (int i = 0; i < n; ++i) {
        if (!Sets[i]) continue;
        // Sets present before keep their object and pens; sets beyond the old count keep the
        // defaults.
        made[i]->Object = Sets[i]->Object;
        made[i]->PenColor = Sets[i]->PenColor;
        made[i]->PenWidth = Sets[i]->PenWidth;
    }
    DeleteSets();
    for (int i = 0; i < n; ++i) Sets[i] = made[i];
    SetsInUse = uint8_t(n);
    return true;
}

bool ChartTool::ResizeSets(int capacity)
{
    // Same range as the file constructor accepts.
    if (capacity < 1 || capacity > CHDataFloat::MaxCapacity) return false;
    struct Buffers {
        std::unique_ptr<float[]> values, times;
    } made[MaxSets];
    win::Lock lock(Guard());
    try {
        for (int i = 0; i < SetsInUse; ++i) {
            if (!Sets[i] || Sets[i]->Capacity == capacity) continue;
            // Two spare elements per buffer, zero-filled by the ().
            made[i].values.reset(new float[size_t(capacity) + 2]());
            made[i].times.reset(new float[size_t(capacity) + 2]());
        }
    } catch (const std::bad_alloc&) {
        // The unique_ptrs free any partial buffers, and the sets stay untouched.
        return false;   // the buffers made so far go with `made`
    }
    for (int i = 0; i < SetsInUse; ++i) {
        CHDataFloat* set = Sets[i];
        if (!set || !made[i].values) continue;
        // Old samples are discarded, and Position 0 starts the set afresh.
        delete[] set->Values;
        delete[] set->Times;
        set->Values = made[i].values.release();
        set->Times = made[i].times.release();
        set->Capacity = capacity;
        set->Position = 0;
    }
    return true;
}

std::string MemoryShortText(int capacity)
{
    char text[96];
    std::snprintf(text, sizeof text, "Not enough memory for data sets of %d points", capacity);
    return text;
}

void ChartTool::AddArrayData(int n)
{
    for (int i = 0; i < n; ++i) {
        // Spreads rand() across YMin to YMax: for example, 16383 lands about halfway. The x value
        // is the sample's index.
        float v = YMin + (YMax - YMin) * float(std::rand()) / 32767.0f;
        PutData(float(i), v);
    }
}

void ChartTool::PutData(float x, float y)
{
    win::Lock lock(Guard());
    // Samples go only to set 0; with no sets nothing is stored.
    if (CHDataFloat* set = Set(0)) set->PutSample(ChartSample{x, y});
}

void ChartTool::ConnectSet(APPOBJ* object, short set)
{
    win::Lock lock(Guard());
    CHDataFloat* target = Set(set);
    if (!target) return;
    target->Object = object;
    if (object) object->CaptureTool = this;
}

short ChartTool::GetSetNumber(APPOBJ* object)
{
    win::Lock lock(Guard());
    // The first set wired to the object wins; -1 when none is.
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i] && Sets[i]->Object == object) return short(i);
    return -1;
}

void ChartTool::NotifyAllSets(unsigned long count)
{
    win::Lock lock(Guard());
    for (int i = 0; i < SetsInUse; ++i) {
        CHDataFloat* set = Sets[i];
        // Each connected object is asked for count points along with its set number, under Guard
        // so sets cannot be swapped meanwhile.
        if (set && set->Object) set->Object->GetData(this, 1, short(i), count);
    }
}

void ChartTool::DeleteReference(APPBase* going)
{
    // Buttons drop the going object first, whatever kind it is.
    if (Buttons) Buttons->Forget(going);
    auto* object = dynamic_cast<APPOBJ*>(going);
    if (!object || object->CaptureTool != this) return;
    win::Lock lock(Guard());
    // Once the going object was captured by this chart, every set's Object is cleared, not only
    // those pointing to it.
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i]) Sets[i]->Object = nullptr;
    object->CaptureTool = nullptr;
}

void ChartTool::PutEvent(unsigned char, char* text)
{
    // Events are logged only in run state 2.
    if (AppState == 2) PrintLog(text);
}

// ---------------------------------------------------------------------------
// Commands

void ChartTool::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, CmdAddText, "Add Text");
    AppendMenuA(menu, MF_STRING, CmdUpdateText, "Update Text");
    AppendMenuA(menu, MF_STRING, CmdDefine, DefineCaption());
}

// The report sends command 5 here; a run-mode click passes its own numbers.
// Nothing holds the mouse afterwards, so the screen stays in run mode.
void ChartTool::RunCmd(HWND window, int, int command, int, int, unsigned int)
{
    // Only the bitmap command is acted on; every other number is ignored.
    if (command == CmdBitmap) Execute(window, CmdBitmap);
}

void ChartTool::FinishCommand()
{
    if (AppState == 3) AppState = 2;
}

void ChartTool::Execute(HWND window, int command)
{
    switch (command) {
    case CmdSetup: DefineProperties(nullptr, nullptr, nullptr, window); break;
    case CmdPanLeft: PanLeft(); break;
    case CmdPanRight: PanRight(); break;
    case CmdPanUp: PanUp(); break;
    case CmdPanDown: PanDown(); break;
    case CmdBitmap: RenderToOutDC(window, 0, 0, -1, -1); break;
    case CmdViewData:
        // Run state is set before the modal view opens.
        AppState = 2;
        ViewData(window);
        break;
    // Returning skips FinishCommand, so AppState stays 3 until the overlay sets it back.
    case CmdZoomWindow: OpenOverlay(window, ZoomMode); return;   // the overlay finishes it
    case CmdZoomAll: ZoomAll(); break;
    case CmdProperties: RunProperties(GetActiveWindow(), false); break;
    default: break;
    }
    // Any command that ran in state 3 leaves it as 2.
    FinishCommand();
}

void ChartTool::OverlayDone(HWND, int mode, RECT band)
{
    // Cursor mode changes nothing here.
    if (mode == ZoomMode) ZoomWindow(band);
}

void ChartTool::ViewData(HWND)
{
    CDataview view(this, hWndMain);
    view.DoModal(GetActiveWindow());
}

int ChartTool::ActiveSel(HWND, int x, int y, int, int, int, int, int)
{
    if (!CheckLayer(Layer, 0)) return 0;
    // A 16 × 16 handle ending at X, Y: with X 100 and Y 50, x from 84 to 100 and y from 34 to 50
    // select.
    return x >= X - 16 && x <= X && y >= Y - 16 && y <= Y ? 1 : 0;
}

void ChartTool::ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy)
{
    // Drawn at the chart's position shifted by the given offset.
    if (show && DataConn) DataConn->Draw(window, X + short(dx), Y + short(dy));
}
