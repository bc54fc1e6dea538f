/*
 * Implements the recorded-chart viewer: importing a record file into the chart's data sets,
 * writing those samples back out as CSV rows, reading out the point under the cursor, and routing
 * its commands. ImportData asks for a path and hands it to ImportFile, which checks the header and
 * size, empties the sets through ClearChart, keeps the path, open file, header and count in the
 * ChartImportState reached through Imported(), then streams 8-byte samples into the sets.
 * ExportChart reads the sets back through OutputData, which turns every set-0 sample into a new
 * row. Set contents, StartTime and the import state are touched under the Guard() lock.
 */
#include "belvanedv.h"

#include <commdlg.h>
#include <cstdio>
#include <cstring>

#include "chartdialogs.h"
#include "chartsetup.h"
#include "errors.h"
#include "globals.h"
#include "importdialog.h"

const ChartFlavor ThisChart = {"%3.1f", false, BelvaneDv::Type};
const int LogNameLimit = 63;

// The log name proposed for a viewer: the imported file's path with "log"
// after the dot of its first ".dat"; the stored name when there is none.
std::string ProposedLogName(ChartTool* chart)
{
    // A chart of another type gives an empty path, so it keeps its stored LogName.
    auto* viewer = dynamic_cast<BelvaneDv*>(chart);
    std::string path = viewer ? viewer->Imported().Path : std::string();
    size_t dat = path.find(".dat");
    if (dat == std::string::npos) return chart->LogName;
    // Example: "C:\rec\run.dat" gives "C:\rec\run." plus "log", so "C:\rec\run.log". "a.dat.bak"
    // gives "a.log".
    return path.substr(0, dat + 1) + "log";
}

// Both constructors hand the base a ChartImportState, which is what makes the static_cast in
// Imported() hold.
BelvaneDv::BelvaneDv(HWND window, int x, int y, int width, int height, const char* desc)
    : ChartTool(window, x, y, width, height, desc, new ChartImportState)
{
    MakeProblemWindow();
}

BelvaneDv::BelvaneDv(HANDLE file, HWND window) : ChartTool(file, window, new ChartImportState)
{
    MakeProblemWindow();
}

BelvaneDv::~BelvaneDv() { CloseChartOverlay(this); }

void BelvaneDv::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    // The viewer's samples change only by an import: it always draws whole.
    ChartTool::ReDraw(window, dx, dy, layerA, layerB, true);
}

// ---------------------------------------------------------------------------
// Import

void BelvaneDv::ClearChart()
{
    // Held so a reader of the sets never sees them half cleared. Null set slots are skipped.
    win::Lock lock(Guard());
    StartTime = uint32_t(time(nullptr));
    for (int i = 0; i < SetsInUse; ++i) {
        if (!Sets[i]) continue;
        Sets[i]->Position = 0;
        Sets[i]->ClearBuffers();
    }
}

void BelvaneDv::ImportData(HWND window)
{
    // The buffer's starting text is what the dialog first shows in its name field. On success the
    // dialog writes the chosen path back into it.
    char path[MAX_PATH] = "*.dat";
    OPENFILENAMEA open = {};
    open.lStructSize = sizeof open;
    open.hwndOwner = GetActiveWindow() ? GetActiveWindow() : window;
    open.lpstrFile = path;
    open.nMaxFile = sizeof path;
    open.lpstrDefExt = "dat";
    open.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameA(&open)) return;   // cancelled: the viewer keeps what it shows
    ImportFile(path);
    // The window is repainted whether or not ImportFile accepted the file.
    if (window) InvalidateRect(window, nullptr, TRUE);
}

namespace {

// Shows the warning and returns false, so a refusal can be written as "return Refused(...)".
bool Refused(const std::string& text)
{
    ShowMessageBox(nullptr, text.c_str(), "Import", MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace

bool BelvaneDv::ImportFile(const char* path)
{
    // A null path becomes an empty name, which fails to open and is refused.
    std::string name = path ? path : "";
    win::Handle file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Refused("Cannot open the recorded chart " + name);
    ChartFileHeader header = {};
    DWORD got = 0;
    if (!ReadFile(file.get(), &header, sizeof header, &got, nullptr) || got != sizeof header)
        return Refused(name + " is not a recorded chart: its header is cut short");
    if (header.Format != 1 && header.Format != 2) {
        char text[64];
        std::snprintf(text, sizeof text, "unknown format %u", unsigned(header.Format));
        return Refused(name + " is not a recorded chart: " + text);
    }
    int sets = header.SetCount;
    // Format 1 alternates samples between sets 0 and 1 whatever SetCount says, so it needs at
    // least two sets. Examples: format 1 with SetCount 1 needs 2; with 5 it needs 5; format 2 with
    // 3 needs 3.
    int needed = header.Format == 1 ? (sets > 2 ? sets : 2) : sets;
    if (sets < 1) return Refused(name + " holds no data sets");
    if (needed > SetsInUse) {
        char text[96];
        std::snprintf(text, sizeof text, " holds %d data sets; the viewer has %d", needed, int(SetsInUse));
        return Refused(name + text);
    }
    // The file's size must leave its sample count countable.
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size)) return Refused("Cannot read the size of " + name);
    // Rounds up to whole 8-byte samples. Example: 20 bytes after the header gives (20+7)/8 = 3
    // samples, the last one holding 4 bytes. The limit keeps the count within int32_t.
    const long long samples = (size.QuadPart - static_cast<long long>(sizeof header) + 7) / 8;
    if (samples > 0x7FFFFFFFLL) return Refused(name + " is too large to import");

    // Called only after every check has passed, so a refused file leaves the sets as they were. It
    // is called before the next block because it takes the lock itself.
    ClearChart();
    {
        win::Lock lock(Guard());
        ChartImportState& state = Imported();
        state.Path = name;
        state.File = std::move(file);
        state.Header = header;
        state.SampleCount = 0;
    }
    // The samples go into the rings chunk by chunk, so that a recording of
    // any length needs no more memory than the sets hold (each keeps its
    // latest samples). A last sample cut inside its value keeps the bytes the
    // sample before it had; one cut inside its time is dropped.
    ChartSample sample = {0, 0};
    // The 8 spare bytes make room for up to 7 bytes carried over from the last chunk ahead of a
    // full 64 KiB read.
    uint8_t chunk[64 * 1024 + 8];
    size_t carried = 0;   // bytes of a sample begun in the chunk before
    size_t index = 0;     // samples read
    for (bool more = true; more;) {
        DWORD n = 0;
        if (!ReadFile(Imported().File.get(), chunk + carried, DWORD(sizeof chunk - 8), &n, nullptr) || n == 0) {
            more = false;
            // Example: a final 6 leftover bytes go on, and take becomes 6, so the value's last 2
            // bytes stay as the previous sample left them.
            if (carried <= 4) break;   // nothing, or a sample cut inside its time
        }
        size_t have = carried + n;
        // While reads continue, only whole samples are used. Example: carried 0 and n 100 gives
        // whole 96, and 4 bytes carry over.
        size_t whole = more ? have / 8 * 8 : have;
        win::Lock lock(Guard());
        ChartImportState& state = Imported();
        for (size_t at = 0; at < whole; at += 8, ++index) {
            size_t take = whole - at < 8 ? whole - at : 8;
            std::memcpy(&sample, chunk + at, take);
            // Example for format 2 with 3 sets: sample index 7 goes to set 7 % 3 = 1.
            int set = header.Format == 1 ? int(index % 2) : int(index % size_t(sets));
            Sets[set]->PutSample(sample);
            // Only format 2 counts, so after a format-1 import SampleCount stays 0.
            if (header.Format == 2) ++state.SampleCount;
        }
        carried = have - whole;
        std::memmove(chunk, chunk + whole, carried);
    }
    win::Lock lock(Guard());
    for (int k = 0; k < sets; ++k) Sets[k]->SetScales(header.YMax, header.YMin, header.XMax, header.XMin);
    // Taken from the header, so CursorText and the exported row times count from the recording's
    // start.
    StartTime = header.StartTime;
    return true;
}

// ---------------------------------------------------------------------------
// Export

void BelvaneDv::OutputData(int set, int32_t seconds, float value)
{
    ChartImportState& state = Imported();
    if (set == 0) {
        // A row is written only when the next one begins, so ExportChart writes the last row
        // itself after the loop.
        WriteChartLog(state.Row.Text());
        state.Row.Begin(LocalTime(time_t(StartTime) + seconds), value);
    } else {
        state.Row.Append(value);
    }
}

void BelvaneDv::ExportChart()
{
    if (!LogName[0]) return;
    OpenChartLog(LogName, true);
    win::Lock lock(Guard());
    ChartImportState& state = Imported();
    int sets = state.Header.SetCount;
    // Example: 300 samples over 3 sets gives 100 rows. A SetCount beyond SetsInUse gives 0 rows,
    // so the loops below never index past the sets.
    int rows = sets > 0 && sets <= SetsInUse ? state.SampleCount / sets : 0;
    // Never past what a set holds (its ring keeps the latest samples).
    for (int k = 0; k < sets && k < SetsInUse; ++k)
        if (Sets[k] && rows > Sets[k]->Position) rows = Sets[k]->Position;
    state.Row.Clear();
    bool begun = false;
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < sets; ++k) {
            OutputData(k, int32_t(Sets[k]->GetTime(i)), Sets[k]->GetValue(i));
            begun = true;
        }
    }
    // Writes the final row, which no later set-0 sample flushed.
    if (begun) WriteChartLog(state.Row.Text());
    state.Row.Clear();
    CloseChartLog();
}

// ---------------------------------------------------------------------------
// Commands

void BelvaneDv::Execute(HWND window, int command)
{
    // Import, export and unknown commands end in FinishCommand. The cursor and the commands passed
    // to ChartTool return without it.
    switch (command) {
    case CmdImport: ImportData(window); break;
    case CmdCursor: OpenOverlay(window, CursorMode); return;
    case CmdExport: ExportChart(); break;
    case CmdSetup: case CmdPanLeft: case CmdPanRight: case CmdPanUp: case CmdPanDown: case CmdBitmap:
    case CmdViewData: case CmdZoomWindow: case CmdZoomAll: case CmdProperties:
        ChartTool::Execute(window, command);
        return;
    default: break;
    }
    FinishCommand();
}

void BelvaneDv::OverlayDone(HWND window, int mode, RECT band)
{
    // In cursor mode the band's top-left corner is taken as the clicked point.
    if (mode == CursorMode) GetCursorPos(window, POINT{band.left, band.top});
    else ChartTool::OverlayDone(window, mode, band);
}

std::string BelvaneDv::CursorText(POINT point)
{
    win::Lock lock(Guard());
    CHDataFloat* first = Set(0);
    int width = PlotRight - PlotLeft, height = PlotBottom - PlotTop;
    // A missing set 0 or an empty plot gives a fixed zero read-out instead of dividing by zero.
    if (!first || width == 0 || height == 0) return " 00:00:00, 0.0";
    double fx = double(point.x - PlotLeft) / width;
    double fy = double(point.y - PlotTop) / height;
    // Example: PlotLeft 50, PlotRight 450 and x 150 give fx 0.25. With XMin 0 and XRange 3600, t
    // is 900 s, or 00:15:00 after StartTime.
    double t = first->XRange * fx + first->XMin;
    struct tm when = LocalTime(time_t(StartTime) + time_t(t));
    // Screen y grows downward, so fy 0 gives YMax. Example: YMax 100, YRange 100 and fy 0.25 give
    // 75.0.
    double value = first->YMax - first->YRange * fy;
    char text[64];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d, %3.1f", when.tm_hour, when.tm_min, when.tm_sec, value);
    return text;
}

void BelvaneDv::GetCursorPos(HWND, POINT point)
{
    ShowMessageBox(nullptr, CursorText(point).c_str(), "Position", MB_OK);
}

void BelvaneDv::ImportProperties(HWND)
{
    ChartImportState& state = Imported();
    // Before any import there is nothing to show.
    if (state.Path.empty()) return;
    CDialog2 dialog(GetActiveWindow(), state.Header, state.Path, state.SampleCount);
    dialog.DoModal(GetActiveWindow());
}

int BelvaneDv::RunProperties(HWND parent, bool placing)
{
    CBelvanea dialog(this, parent, placing);
    return dialog.DoModal(parent);
}

void BelvaneDv::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND window)
{
    // Falls back to the main window when none is given.
    RunChartSetup(this, window ? window : hWndMain);
}

void BelvaneDv::RenderToOutDC(HWND, int dx, int dy, int, int)
{
    // The name joins the chart name with the current local time, so each render makes a new
    // ".bmp".
    std::string path = ChartFileName("", ChartName, LocalTime(time(nullptr)), ".bmp");
    if (!WriteChartBitmap(path.c_str(), dx, dy)) ReportChartProblem(("Cannot write the chart bitmap " + path).c_str());
}

// ---------------------------------------------------------------------------
// The setup dialog's buttons

const ChartButtonRow ChartSetupRows[] = {
    {1019, "Pan Right", 0, false},   {1018, "Pan Left", 1, false},      {1011, "Pan Up", 2, false},
    {1012, "Pan Down", 3, false},    {1014, "Zoom Window", 4, false},   {1013, "Zoom All", 5, false},
    {1017, "View Data", 6, false},   {1016, "Print Preview", 7, false}, {1015, "AutoScale", 8, false},
    {1021, "Chart Properties", 9, false}, {1022, "Clear Chart", 10, false}, {1023, "Cursor", 11, false},
    {1024, "Import Properties", 12, false}, {1025, "Export Chart Data", 13, false},
};
// Counted from the array, so the count follows any row added or removed.
const int ChartSetupRowCount = int(sizeof ChartSetupRows / sizeof ChartSetupRows[0]);
