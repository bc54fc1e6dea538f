/*
 * Implements the three shared chart dialogs on dlg::Dialog, each writing straight into an unowned
 * ChartTool. Chart properties loads the chart's fields in OnInit and checks, then writes, them in
 * Apply, which OK and "Plot Color..." both run first. Times appear as hour, minute and second
 * boxes through ShowSeconds and ReadSeconds. Advanced setup stores its two flags on each click and
 * the log name and period on OK. The data view lists samples of one set under the chart's guard.
 * Every colour dialog shares one static custom-colour array, so a colour saved in one appears in
 * the next.
 */
#include "chartdialogs.h"

#include <commdlg.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charttool.h"
#include "errors.h"
#include "iobase.h"

namespace {

// The 16 custom colours that every colour dialog of the plug-in shares.
COLORREF CustomColours[16] = {};

// Base 10; text with no leading digits gives 0, which the range checks in Apply then refuse.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

// ---------------------------------------------------------------------------
// Chart properties

ChartProperties::ChartProperties(ChartTool* chart, HWND parent, bool placing)
    : Dialog(Template), chart_(chart), parent_(parent), placing_(placing)
{
}

void ChartProperties::ShowSeconds(int first, float seconds)
{
    // Negative seconds show as 0:0:0 and the fraction is dropped; 3725.9 seconds shows as 1 hour,
    // 2 minutes, 5 seconds.
    long s = seconds > 0 ? long(seconds) : 0;
    // The end group's minute and second boxes are 1018 and 1019, not the two IDs after IdEndHr, so
    // they are mapped by name; the start and pan groups are consecutive IDs.
    const int ids[3] = {first, first == IdEndHr ? IdEndMin : first + 1, first == IdEndHr ? IdEndSec : first + 2};
    SetInt(ids[0], int(s / 3600));
    SetInt(ids[1], int((s / 60) % 60));
    SetInt(ids[2], int(s % 60));
}

long ChartProperties::ReadSeconds(int first) const
{
    const int ids[3] = {first, first == IdEndHr ? IdEndMin : first + 1, first == IdEndHr ? IdEndSec : first + 2};
    // Each box is read up to 9 characters, and a box that does not parse adds 0; 1, 30 and 15 give
    // 5415 seconds.
    return Number(Text(ids[0], 9)) * 3600 + Number(Text(ids[1], 9)) * 60 + Number(Text(ids[2], 9));
}

bool ChartProperties::OnInit()
{
    char text[32];
    SetText(IdName, chart_->ChartName);
    SetInt(IdCapacity, chart_->Capacity);
    SetInt(IdSetCount, chart_->SetCount);
    SetInt(IdYGrids, chart_->YGrids);
    SetInt(IdXGrids, chart_->XGrids);
    // The Y bounds show three decimals; the Y pan step below uses the default six.
    std::snprintf(text, sizeof text, "%3.3f", double(chart_->YMax));
    SetText(IdYMax, text);
    std::snprintf(text, sizeof text, "%3.3f", double(chart_->YMin));
    SetText(IdYMin, text);
    ShowSeconds(IdEndHr, chart_->XMax);
    ShowSeconds(IdStartHr, chart_->XMin);
    ShowSeconds(IdPanHr, chart_->XPanStep);
    std::snprintf(text, sizeof text, "%f", double(chart_->YPanStep));
    SetText(IdPanY, text);
    SetInt(IdTestCount, chart_->TestCount);
    SetText(IdDataSet, "");
    return true;
}

bool ChartProperties::Refuse(int id, const char* text)
{
    // Shows the text, puts focus on the offending field and returns false, so callers can return
    // it as Apply's result.
    ShowMessageBox(hwnd(), text, "", MB_OK);
    SetFocus(Item(id));
    return false;
}

bool ChartProperties::Apply()
{
    // The numbers are the character limits each field is read with.
    long xGrids = Number(Text(IdXGrids, 3)), yGrids = Number(Text(IdYGrids, 3));
    long sets = Number(Text(IdSetCount, 3)), capacity = Number(Text(IdCapacity, 7));
    // Counts the chart divides by, allocates or indexes with are checked first.
    if (xGrids < 1 || xGrids > ChartTool::MaxGrids) return Refuse(IdXGrids, "Grid counts must be 1 to 255");
    if (yGrids < 1 || yGrids > ChartTool::MaxGrids) return Refuse(IdYGrids, "Grid counts must be 1 to 255");
    if (sets < 1 || sets > ChartTool::MaxSets) return Refuse(IdSetCount, "Number of Data Sets must be 1 to 8");
    // A live chart cannot be given more sets than it holds; a chart being placed can, since
    // RemakeSets builds them.
    if (!placing_ && sets > chart_->SetsInUse)
        return Refuse(IdSetCount, "Number of Data Sets cannot exceed the sets the chart has");
    if (capacity < 1 || capacity > CHDataFloat::MaxCapacity) {
        char text[64];
        std::snprintf(text, sizeof text, "Number of Points must be 1 to %d", int(CHDataFloat::MaxCapacity));
        return Refuse(IdCapacity, text);
    }
    // The buffers first: when memory is short nothing of the chart changes.
    // A new chart's sets are made anew (keeping their objects and the pens
    // chosen so far); the live chart's sets take buffers of the new capacity.
    if (placing_) {
        // Capacity is set first because RemakeSets sizes the new sets from it, and it is put back
        // if they cannot be made.
        int32_t kept = chart_->Capacity;
        chart_->Capacity = int32_t(capacity);
        if (!chart_->RemakeSets(int(sets))) {
            chart_->Capacity = kept;
            return Refuse(IdCapacity, MemoryShortText(int(capacity)).c_str());
        }
    } else if (ThisChart.ClockLabels && !chart_->ResizeSets(int(capacity))) {
        return Refuse(IdCapacity, MemoryShortText(int(capacity)).c_str());
    }

    // The fields are written under the chart's guard, the same one PaintChart and the data view
    // take, so neither sees a half-applied set of values.
    win::Lock lock(chart_->Guard());
    chart_->XGrids = uint16_t(xGrids);
    chart_->YGrids = uint16_t(yGrids);
    chart_->XMax = float(ReadSeconds(IdEndHr));
    chart_->XMin = float(ReadSeconds(IdStartHr));
    chart_->XPanStep = float(ReadSeconds(IdPanHr));
    // atof gives 0 for text that does not parse.
    chart_->YMax = float(std::atof(Text(IdYMax, 7).c_str()));
    chart_->YMin = float(std::atof(Text(IdYMin, 7).c_str()));
    chart_->Capacity = int32_t(capacity);
    chart_->TestCount = int32_t(Number(Text(IdTestCount, 7)));
    CopyText(chart_->ChartName, Text(IdName, 19).c_str());
    chart_->SetCount = uint8_t(sets);
    CopyText(chart_->ToolName, chart_->ChartName);
    chart_->Reserved228 = chart_->SetCount;
    chart_->YPanStep = float(Number(Text(IdPanY, 8)));
    // The chart's parameters are set first, then each configured set is scaled to the chart's
    // window; Set may give null for a missing set, which is skipped.
    chart_->SetFloatParms(chart_->TestCount, chart_->Capacity, chart_->YMax, chart_->YMin, chart_->XMax,
                          chart_->XMin);
    for (int i = 0; i < chart_->SetCount; ++i)
        if (CHDataFloat* set = chart_->Set(i))
            chart_->ScaleSet(set, chart_->YMax, chart_->YMin, chart_->XMax, chart_->XMin);
    return true;
}

bool ChartProperties::ChooseColour(COLORREF& colour)
{
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = hwnd();
    choose.rgbResult = colour;
    choose.lpCustColors = CustomColours;
    // CC_RGBINIT opens the dialog on the current colour.
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    // On cancel the caller's colour stays as it was.
    if (!ChooseColorA(&choose)) return false;
    colour = choose.rgbResult;
    return true;
}

void ChartProperties::ChooseChartFont()
{
    // FontRecord is refreshed from the live font so the dialog opens on what the chart draws with.
    if (chart_->ChartFont) GetObjectA(chart_->ChartFont, sizeof chart_->FontRecord, &chart_->FontRecord);
    LOGFONTA font = chart_->FontRecord;
    CHOOSEFONTA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = hwnd();
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    // A cancelled font dialog leaves every chart field unchanged.
    if (!ChooseFontA(&choose)) return;
    chart_->FontHeight = int16_t(font.lfHeight);
    chart_->FontWidth = int16_t(font.lfWidth);
    chart_->FontOrientation = int16_t(font.lfOrientation);
    chart_->FontWeight = int16_t(font.lfWeight);
    chart_->FontItalic = font.lfItalic;
    chart_->FontCharSet = font.lfCharSet;
    CopyText(chart_->FontFace, font.lfFaceName);
    // The chart's font is rebuilt from the fields just copied.
    chart_->MakeFont();
}

bool ChartProperties::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case IdEndHr: case IdEndMin: case IdEndSec: case IdStartHr: case IdStartMin: case IdStartSec:
        // Leaving any end or start box sets the pan step to the span: end 1:00:00 and start
        // 0:15:00 give 0:45:00; a negative span gives 0.
        if (code == EN_KILLFOCUS) {
            long span = ReadSeconds(IdEndHr) - ReadSeconds(IdStartHr);
            ShowSeconds(IdPanHr, float(span > 0 ? span : 0));
        }
        return true;
    case IDOK:
        // Apply has shown its message already; the dialog stays open.
        if (!Apply()) return true;
        // The name is checked after Apply, so the other fields are already in the chart when this
        // refuses.
        if (!chart_->ChartName[0]) {
            ShowMessageBox(hwnd(), "Chart Name is required", "", MB_OK);
            SetFocus(Item(IdName));
            return true;
        }
        End(IDOK);
        return true;
    case IdPlotColor: {
        if (!Apply()) return true;
        // The data set box is one-based; 0, negative or text that does not parse is refused.
        long set = Number(Text(IdDataSet, 3));
        if (set < 1) {
            Refuse(IdDataSet, "Data Set must be > 0");
            return true;
        }
        // Set gives null past the chart's sets, which is the second refusal.
        CHDataFloat* target = chart_->Set(int(set - 1));
        if (!target) {
            Refuse(IdDataSet, "Data Set must not exceed the Number of Data Sets");
            return true;
        }
        colourSet_ = short(set);
        COLORREF colour = target->PenColor;
        if (ChooseColour(colour)) target->PenColor = colour;
        return true;
    }
    case IdBackColor:
        // The colour is chosen into the chart's field in place; cancel leaves it.
        ChooseColour(chart_->BackColor);
        return true;
    case IdLegendColor:
        ChooseColour(chart_->GridColor);
        return true;
    case IdFont:
        ChooseChartFont();
        return true;
    case IdAdvanced: {
        // The advanced dialog runs modally over this one and writes into the same chart.
        CAddcht advanced(chart_, hwnd());
        advanced.DoModal(hwnd());
        return true;
    }
    default:
        return Dialog::OnCommand(id, code, control);
    }
}

// ---------------------------------------------------------------------------
// Advanced setup

CAddcht::CAddcht(ChartTool* chart, HWND) : Dialog(Template), chart_(chart) {}

bool CAddcht::OnInit()
{
    SetText(IdLogName, ProposedLogName(chart_).c_str());
    SetInt(IdPeriod, chart_->UpdatePeriod);
    SetCheck(IdSystemTime, chart_->UpdateBySystemTime == 1);
    SetCheck(IdCsvFormat, chart_->CsvFormat == 1);
    return true;
}

bool CAddcht::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case IdSystemTime:
        // Each click flips the flag in the chart at once, so closing without OK does not undo it.
        chart_->UpdateBySystemTime = chart_->UpdateBySystemTime == 0 ? 1 : 0;
        SetCheck(IdSystemTime, chart_->UpdateBySystemTime == 1);
        return true;
    case IdCsvFormat:
        chart_->CsvFormat = chart_->CsvFormat == 0 ? 1 : 0;
        SetCheck(IdCsvFormat, chart_->CsvFormat == 1);
        return true;
    case IDOK:
        // The log name is read up to LogNameLimit characters, which differs between the two
        // plug-ins.
        CopyText(chart_->LogName, Text(IdLogName, LogNameLimit).c_str());
        chart_->UpdatePeriod = int16_t(Number(Text(IdPeriod, 8)));
        End(IDOK);
        return true;
    default:
        return Dialog::OnCommand(id, code, control);
    }
}

// ---------------------------------------------------------------------------
// Data view

CDataview::CDataview(ChartTool* chart, HWND host) : Dialog(Template), chart_(chart), host_(host) {}

bool CDataview::OnInit()
{
    // The list grows with the dialog in both directions; the set and row boxes and their labels
    // only move vertically.
    SetupResizing({{IdList, dlg::Resizer::SizeX | dlg::Resizer::SizeY},
                   {IdSet, dlg::Resizer::MoveY},
                   {IdRow, dlg::Resizer::MoveY},
                   {IdSetLabel, dlg::Resizer::MoveY},
                   {IdRowLabel, dlg::Resizer::MoveY}});
    SetInt(IdSet, 1);
    SetInt(IdRow, 0);
    Fill();
    return true;
}

void CDataview::Fill()
{
    // The set box is one-based and converted to the chart's zero-based index.
    long row = Number(Text(IdRow, 5));
    long set = Number(Text(IdSet, 5)) - 1;
    HWND list = Item(IdList);
    // The list is emptied before anything is checked, so a set or row outside the chart leaves it
    // empty.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Tab stops are in dialog units and position the time and value columns.
    INT stops[4] = {64, 128, 232, 336};
    SendMessageA(list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(stops));
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    win::Lock lock(chart_->Guard());
    CHDataFloat* data = chart_->Set(int(set));
    if (!data || row < 0) return;   // rows and sets outside the chart show nothing
    // At most Rows lines from the start row: with 300 entries and row 250, rows 250 to 299 are
    // listed, 50 lines.
    for (long i = row; i < row + Rows && i < data->Entries(); ++i) {
        char line[64];
        // Both columns are zero-padded to six characters with one decimal: 3.5 shows as 0003.5.
        std::snprintf(line, sizeof line, "%06.1f\t%06.1f", double(data->GetTime(int(i))),
                      double(data->GetValue(int(i))));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
}

bool CDataview::OnCommand(int id, int code, HWND control)
{
    if (id == IdView) {
        Fill();
        return true;
    }
    if (id == IDCANCEL || id == IDOK) {
        End(id);
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

bool CDataview::OnPaint()
{
    // The host and the list are invalidated so both repaint with the dialog; returning false
    // leaves painting to the default.
    if (host_) InvalidateRect(host_, nullptr, TRUE);
    InvalidateRect(Item(IdList), nullptr, TRUE);
    return false;
}
