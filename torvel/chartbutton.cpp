/*
 * Implements the chart toolbar buttons. WToolBTN1 is a push button that runs a command of its
 * ChartTool when pressed, and WToolBTN4 is a latch that toggles auto-pan. A button finds its chart
 * after loading by matching the owner read with its record (GetMember), and saves that owner again
 * in BuildLink. It drops the link when the chart goes away (DeleteReference,
 * ForgetChartInButtons), and its destructor takes it out of the chart's button list. Much of the
 * drawing and press behaviour depends on whether the plug-in is the line chart or the viewer.
 */
#include "chartbutton.h"

#include <algorithm>

#include "apotext.h"
#include "appref.h"
#include "cdvterm.h"
#include "chartbuttons.h"
#include "chartload.h"
#include "chartsetup.h"
#include "charttool.h"
#include "globals.h"
#include "mimic.h"
#include "pens.h"
#include "profile.h"
#include "win/scoped.h"

namespace {

// Only the live plug-in passes; the viewer keeps the base LED drawing and the plain toggle on
// every message.
bool LineChart() { return ThisChart.ChartType == 40; }

// These are the values of WM_LBUTTONDOWN and WM_LBUTTONUP as RunCmd receives them.
enum { ButtonDown = 513, ButtonUp = 514 };

}  // namespace

WToolBTN1::WToolBTN1(HWND window, int x, int y, int width, int height, const char* caption, int command,
                     ChartTool* chart)
    : WSYSLED1(window, x, y, width, height, caption, PlainIndex)
{
    SetType(Type);
    SetSize(Size);
    // Both colours are the same grey, so the face does not change with LedState.
    OffColor = OnColor = 0xC0C0C0;
    DrawX = DrawY = 0;
    LedRect = RECT{x, y, x + width, y + height};
    Pressed = 0;
    Reserved268 = -1;
    Command = command;
    Chart = chart;
    // A new button starts enabled and unlocked.
    Flags = (Flags | EnabledFlag) & ~uint32_t(LockedFlag);
}

WToolBTN1::WToolBTN1(HANDLE file, HWND window) : WToolBTN1(file, window, Type, "WToolBTN1") {}

WToolBTN1::WToolBTN1(HANDLE file, HWND window, int type, const char* name)
{
    LoadRecord(file, window, Size, type, name);
    // This is a default connection, which GetMember replaces when a saved one belongs to this
    // button.
    LedConn = new MimicIOConn(0, 0, hLibMain, this);
    Pressed = 0;
    // The chart is linked later, in GetMember, once every record has been loaded.
    Chart = nullptr;
}

WToolBTN1::~WToolBTN1()
{
    // This keeps the chart's tracking list from holding a pointer to a deleted button.
    if (Chart && Chart->Buttons) Chart->Buttons->Forget(this);
}

void WToolBTN1::BuildLink()
{
    WSYSLED1::BuildLink();
    // A button whose chart is gone is saved unowned (owner 0), so that the
    // next load does not bind it to whatever chart takes the old id.
    if (Chart) NSetOwner(Chart->ObId, unsigned(Chart->ObC));
    else NSetOwner(0u, 0u);
}

void WToolBTN1::GetMember()
{
    // A negative index means no saved record of that type is owned by this button.
    int at = GetIdViaOwner(ObId, unsigned(ObC), APOText::Type);
    if (at >= 0) {
        if (auto* loaded = dynamic_cast<APOText*>(PersArray[size_t(at)])) {
            (new APOText(loaded))->Attach(this);
            TakeRecord(loaded);
        }
    }
    at = GetIdViaOwner(ObId, unsigned(ObC), MimicIOConn::Type);
    if (at >= 0) {
        if (auto* loaded = dynamic_cast<MimicIOConn*>(PersArray[size_t(at)])) {
            delete LedConn;
            LedConn = new MimicIOConn(loaded);
            LedConn->SetOwn(this);
            TakeRecord(loaded);
        }
    }
    Chart = nullptr;
    // The chart is the tool whose id and type match the owner read with the record; when none
    // matches, the button stays unlinked and RunChartCommand does nothing.
    for (APPTool* tool : APToolArray)
        if (tool && tool->ObId == OwnerId && unsigned(tool->ObC) == OwnerType)
            if (auto* chart = dynamic_cast<ChartTool*>(tool)) Chart = chart;
    // Only the line chart tracks its buttons, so EnableAll can reach them.
    if (Chart && LineChart() && Chart->Buttons) Chart->Buttons->Track(this, Command);
}

void WToolBTN1::DeleteReference(APPBase* going)
{
    if (going == Chart) Chart = nullptr;
}

void WToolBTN1::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!LineChart()) {
        WSYSLED1::Draw(window, dx, dy, layerA, layerB);
        return;
    }
    // If DrawPlaced declines, nothing is painted and DrawX and DrawY keep their old offsets.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::WindowDC dc(window);
        if (!dc.get()) return;
        RECT r = LedRect;
        OffsetRect(&r, dx, dy);
        PenFor black(PS_SOLID, 1, RGB(0, 0, 0));
        PenFor white(PS_SOLID, 1, RGB(255, 255, 255));
        {
            win::Select usePen(dc.get(), black);
            // The face is filled with the colour of the LED state and outlined in black.
            WithBrush(dc.get(), LedState == 1 ? OnColor : OffColor,
                      [&] { Rectangle(dc.get(), r.left, r.top, r.right, r.bottom); });
        }
        // When pressed, the outline is redrawn in white over the black one.
        if (Pressed) {
            win::Select usePen(dc.get(), white), useBrush(dc.get(), GetStockObject(NULL_BRUSH));
            Rectangle(dc.get(), r.left, r.top, r.right, r.bottom);
        }
        // The top and left inner edges are white for a raised button and black for a pressed one.
        win::Select usePen(dc.get(), Pressed ? black : white);
        MoveToEx(dc.get(), r.right - 2, r.top + 1, nullptr);
        LineTo(dc.get(), r.left + 1, r.top + 1);
        LineTo(dc.get(), r.left + 1, r.bottom - 1);
    }
    // These offsets are remembered so that Repaint draws at the same place.
    DrawX = dx;
    DrawY = dy;
    if (TextChain) DoLink(this, window);
}

void WToolBTN1::Repaint(HWND window, int layerA)
{
    Draw(window, DrawX, DrawY, layerA, -1);
    if (TextChain) DoLink(this, window);
}

void WToolBTN1::RunChartCommand(HWND window)
{
    ChartTool* chart = Chart;
    if (!chart) return;   // a button whose chart is gone does nothing
    switch (Command) {
    case PanRight: chart->PanRight(); break;
    case PanLeft: chart->PanLeft(); break;
    case PanUp: chart->PanUp(); break;
    case PanDown: chart->PanDown(); break;
    case AutoScale: chart->AutoScale(); break;
    case ZoomWindow: chart->Execute(window, ChartTool::CmdZoomWindow); break;
    case ZoomAll: chart->Execute(window, ChartTool::CmdZoomAll); break;
    case ViewData: chart->Execute(window, ChartTool::CmdViewData); break;
    case PrintPreview: chart->Execute(window, ChartTool::CmdBitmap); break;
    case Properties:
        chart->Execute(window, ChartTool::CmdProperties);
        // The release happened inside the dialog: the line chart's button comes up.
        if (LineChart()) Pressed = 0;
        break;
    case Clear: chart->Execute(window, 10); break;
    case TestOrCursor: chart->Execute(window, 11); break;
    case AutoPanOrImport:
        // In the viewer, the same command imports the chart's properties.
        if (!LineChart()) {
            chart->ImportProperties(window);
        } else if (Pressed) {
            // Auto-pan disables every tracked button and then re-enables this one, so that it can
            // still be released.
            chart->ChartFlags |= ChartTool::AutoPanFlag;
            if (chart->Buttons) chart->Buttons->EnableAll(false);
            Flags |= EnabledFlag;
        } else {
            chart->ChartFlags &= ~uint32_t(ChartTool::AutoPanFlag);
            if (chart->Buttons) chart->Buttons->EnableAll(true);
        }
        break;
    case Export:
        if (!LineChart()) chart->Execute(window, 13);
        break;
    default: break;
    }
}

void WToolBTN1::RunCmd(HWND window, int layerA, int, int, int, unsigned int message)
{
    if (LineChart()) {
        if (!Enabled()) return;
        // A release of a pressed button raises it; any other message leaves it pressed.
        Pressed = Pressed && message == ButtonUp ? 0 : 1;
    } else {
        Pressed = Pressed ? 0 : 1;
    }
    Repaint(window, layerA);
    // The command runs only on the press; the release only repaints.
    if (message != ButtonDown) return;
    RunChartCommand(window);
    // The whole window is repainted because the command may have changed the chart.
    if (window) InvalidateRect(window, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// The auto-pan latch

WToolBTN4::WToolBTN4(HWND window, int x, int y, int width, int height, const char* caption, int command,
                     ChartTool* chart)
    : WToolBTN1(window, x, y, width, height, caption, command, chart)
{
    SetType(Type);
    SetSize(Size);
}

WToolBTN4::WToolBTN4(HANDLE file, HWND window) : WToolBTN1(file, window, Type, "WToolBTN4") {}

void WToolBTN4::RunCmd(HWND window, int, int, int, int, unsigned int message)
{
    // The latch ignores releases, so it stays pressed until the next press.
    if (!Enabled() || message == ButtonUp) return;
    // Any other command, or a latch with no chart, only repaints.
    if (Command == AutoPanOrImport && Chart) {
        if (Pressed) {
            Chart->ChartFlags &= ~uint32_t(ChartTool::AutoPanFlag);
            if (Chart->Buttons) Chart->Buttons->EnableAll(true);
            Pressed = 0;
        } else {
            Chart->ChartFlags |= ChartTool::AutoPanFlag;
            if (Chart->Buttons) Chart->Buttons->EnableAll(false);
            Flags |= EnabledFlag;
            Pressed = 1;
        }
    }
    if (window) InvalidateRect(window, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Placing and loading

APPBase* PlaceChartButton(ChartTool* chart, HWND window, const char* caption, int command, bool latch)
{
    // A new button starts at 100,100 with a size of 60 by 30, for the user to move.
    WToolBTN1* button = latch ? new WToolBTN4(window, 100, 100, 60, 30, caption, command, chart)
                              : new WToolBTN1(window, 100, 100, 60, 30, caption, command, chart);
    AddToarray(button);
    button->Draw(window, 0, 0, -1, -1);
    button->SetAppClass(CurrentLayer);
    std::string text = caption;
    // AddText takes a writable pointer, so the caption is copied first.
    button->AddText(&text[0], window, 0, 0);
    if (LineChart() && chart->Buttons) chart->Buttons->Track(button, command);
    return button;
}

bool LoadChartButton(int type, HANDLE file, int ownerType)
{
    bool latch = type == WToolBTN4::Type;
    // A record this plug-in does not read returns false; the viewer reads no latches.
    if (type != WToolBTN1::Type && !(latch && LineChart())) return false;
    // A button of this plug-in's charts, or one whose chart was deleted
    // (owner 0): that one loads unlinked and does nothing. The engine offers
    // a record to the next plug-in only while none took it, so an orphan is
    // read once even with both chart plug-ins loaded.
    if (OwnedBy(file, ownerType) || OwnedBy(file, 0)) {
        if (latch) AddToarray(new WToolBTN4(file, nullptr));
        else AddToarray(new WToolBTN1(file, nullptr));
    }
    return true;
}

// A chart that goes away leaves no button pointing at it.
void ForgetChartInButtons(ChartTool* chart)
{
    // Every button in the global object array is checked, loaded or placed, of either type.
    for (APPOBJ* object : ::array)
        if (auto* button = dynamic_cast<WToolBTN1*>(object))
            if (button->Chart == chart) button->Chart = nullptr;
}
