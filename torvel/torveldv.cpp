/*
 * Runs the line chart tool: its record file, sampling, drawing hooks, commands and button relays.
 * Each chart keeps a RecordingState behind ChartTool's State. Its record file is opened under
 * CHARTS with a name unique among this process's open charts, receives a header and then samples,
 * and is deleted on destruction if still empty. PutData runs under the chart's guard. It writes a
 * header when one is pending, times each sample against StartTime, stores the sample in its set,
 * adds it to the CSV line and writes it to the file. ClearChart restarts this cycle by reopening
 * the file and marking the header pending.
 */
#include "torveldv.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "chartbuttons.h"
#include "chartdialogs.h"
#include "chartsetup.h"
#include "globals.h"
#include "reportini.h"

// The chart's shared settings; "%3.2f" formats values with two decimals.
const ChartFlavor ThisChart = {"%3.2f", true, TorvelDv::Type};
const int LogNameLimit = 29;

namespace {

// The record files the charts of this process hold open: a chart that would
// open one of them (same name, same second) takes another name.
std::mutex g_pathsLock;
// Read and changed only in FreePath and ReleasePath, under g_pathsLock.
std::set<std::string> g_openPaths;

// Each candidate is built from the original path, not from the previous candidate. For example,
// with "CHARTS\x.dat" and "CHARTS\x-2.dat" both open, the result is "CHARTS\x-3.dat". The result
// is reserved before it is returned.
std::string FreePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_pathsLock);
    std::string candidate = path;
    for (int n = 2; g_openPaths.count(candidate); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%d", n);
        // Drops the last four characters, which for these names is ".dat", and puts the suffix
        // before a new ".dat".
        candidate = path.substr(0, path.size() - 4) + suffix + ".dat";
    }
    g_openPaths.insert(candidate);
    return candidate;
}

// Frees the name so a later chart may take it again.
void ReleasePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_pathsLock);
    g_openPaths.erase(path);
}

}  // namespace

namespace {
// FixChartIniNames fixes these names once per process; ChartIniFile and ChartIniSection read them.
ReportIniNames IniNames;
}

// The host loads the library while it reads a profile, after the profile's
// name is set; a profile opened later in the same process keeps these, as the
// report library keeps its own, so the chart writes where the report reads.
void FixChartIniNames() { IniNames.Fix(); }

const char* ChartIniFile() { return IniNames.File.c_str(); }
const std::string& ChartIniSection() { return IniNames.Section; }

std::string ProposedLogName(ChartTool* chart) { return chart->LogName; }

// Placing a chart opens no record file here. WriteRecord does nothing until ClearChart opens one.
TorvelDv::TorvelDv(HWND window, int x, int y, int width, int height, const char* desc)
    : ChartTool(window, x, y, width, height, desc, new RecordingState)
{
    Revision = Revision2;
    Buttons = new ChartButtonList;
    MakeProblemWindow();
    InitButtonList();
}

TorvelDv::TorvelDv(HANDLE file, HWND window) : ChartTool(file, window, new RecordingState)
{
    Revision = Revision2;
    Buttons = new ChartButtonList;
    // BeforePlot labels the clock from Header.StartTime, so it reads 0 until PutData writes a
    // header.
    Recording().Header.StartTime = 0;
    MakeProblemWindow();
    OpenRecordFile(LocalTime(time(nullptr)));
    InitButtonList();
}

void TorvelDv::InitButtonList()
{
    if (Buttons) Buttons->Clear();
}

TorvelDv::~TorvelDv()
{
    CloseChartOverlay(this);
    // Passing true deletes the file if nothing was written to it.
    CloseRecordFile(true);
}

// ---------------------------------------------------------------------------
// Record file

void TorvelDv::OpenRecordFile(const struct tm& when)
{
    RecordingState& r = Recording();
    // If the directory already exists this call fails, and the result is ignored.
    CreateDirectoryA("Charts", nullptr);
    r.Path = FreePath(ChartFileName("CHARTS\\", ChartName, when, ".dat"));
    // CREATE_ALWAYS empties any file already at this path. The share flags let other readers and
    // writers open it.
    r.File.reset(CreateFileA(r.Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Reported is reset for each new file, so each file reports at most one failure. A failed
    // create is reported here, which stops WriteRecord from reporting it again.
    r.Reported = false;
    if (!r.File) {
        r.Reported = true;
        ReportChartProblem(("Cannot create the chart record file " + r.Path).c_str());
    }
}

void TorvelDv::CloseRecordFile(bool deleteWhenEmpty)
{
    RecordingState& r = Recording();
    if (r.File) {
        // The size is read before the handle is closed; zero means neither a header nor a sample
        // was written.
        DWORD size = GetFileSize(r.File.get(), nullptr);
        r.File.reset();
        // ClearChart passes false, so a cleared chart keeps its empty file.
        if (deleteWhenEmpty && size == 0) DeleteFileA(r.Path.c_str());
    }
    // The name is released even if the create failed, because FreePath reserved it either way.
    if (!r.Path.empty()) ReleasePath(r.Path);
}

void TorvelDv::WriteRecord(const void* data, DWORD size)
{
    RecordingState& r = Recording();
    if (!r.File) return;
    DWORD written = 0;
    // A write succeeds only if WriteFile returns true and every byte was written; a short write
    // counts as a failure.
    if (WriteFile(r.File.get(), data, size, &written, nullptr) && written == size) return;
    if (!r.Reported) {
        r.Reported = true;
        ReportChartProblem(("Cannot write the chart record file " + r.Path).c_str());
    }
}

void TorvelDv::ClearChart()
{
    // The guard keeps PutData from writing between the close and the reopen.
    win::Lock lock(Guard());
    CloseRecordFile(false);
    time_t now = time(nullptr);
    OpenRecordFile(LocalTime(now));
    StartTime = uint32_t(now);
    // The next PutData writes a header before its sample.
    Recording().HeaderPending = 1;
    for (int i = 0; i < SetsInUse; ++i) {
        if (!Sets[i]) continue;
        Sets[i]->Position = 0;
        Sets[i]->ClearBuffers();
    }
}

// ---------------------------------------------------------------------------
// Sampling

void TorvelDv::PutData(unsigned char set, float counter, float value)
{
    win::Lock lock(Guard());
    CHDataFloat* target = Set(set);
    // A set the chart lacks leaves the timing unchanged.
    if (!target) return;   // a set the chart does not have
    RecordingState& r = Recording();
    time_t now = time(nullptr);
    // Only set 0 advances Elapsed; other sets reuse the latest set-0 time. For example, StartTime
    // 1000 and now 1007 give 7.
    if (set == 0) r.Elapsed = int32_t(uint32_t(now) - StartTime);
    bool pending = r.HeaderPending != 0;
    // Restarts the clock at now and writes a header counting the sets that have an Object.
    // ConnectedSets gets the same count.
    if (pending) {
        StartTime = uint32_t(now);
        ChartFileHeader& h = r.Header;
        h = ChartFileHeader{};
        h.Type = Type;
        h.Format = Revision2;
        CopyText(h.Name, ChartName);
        uint8_t connected = 0;
        for (int i = 0; i < SetsInUse; ++i)
            if (Sets[i] && Sets[i]->Object) ++connected;
        h.SetCount = connected;
        ConnectedSets = connected;
        h.XMax = XMax;
        h.XMin = XMin;
        h.YMax = YMax;
        h.YMin = YMin;
        h.StartTime = StartTime;
        WriteRecord(&h, sizeof h);
    }
    ChartSample sample = {float(r.Elapsed), value};
    // A zero counter, or a header written just now, restarts the clock. That sample's time becomes
    // 0 and the header stops being pending.
    if (counter == 0.0f || pending) {
        StartTime = uint32_t(now);
        sample.Time = 0.0f;
        r.Elapsed = 0;
        r.HeaderPending = 0;
    }
    target->PutSample(sample);
    OutputData(set, now, value);
    WriteRecord(&sample, sizeof sample);
}

void TorvelDv::OutputData(int set, time_t now, float value)
{
    RecordingState& r = Recording();
    if (set == 0) {
        WriteChartLog(r.Line.Text());
        // A set-0 sample sends the line built so far to the log and starts a new one, so each line
        // holds one set-0 sample followed by the other sets' samples.
        r.Line.Begin(LocalTime(now), value);
    } else {
        r.Line.Append(value);
    }
}

// ---------------------------------------------------------------------------
// Drawing

void TorvelDv::ScaleSet(CHDataFloat* set, float yMax, float yMin, float xMax, float xMin)
{
    set->SetClockScales(yMax, yMin, xMax, xMin, StartTime);
}

void TorvelDv::BeforePlot(int set)
{
    CHDataFloat* first = Sets[0];
    if (set != 0 || !first) return;
    first->SetClockLabels(Recording().Header.StartTime);
    // Runs only for set 0 with that set present. It pans right when auto-pan is on and the data
    // has run past the zoomed range.
    if (AutoPan() && first->IsPastEnd(XZoom)) PanRight();
}

void TorvelDv::RenderToOutDC(HWND window, int dx, int dy, int, int)
{
    // The bitmap is named from the current local time. Its path goes into the ini key "Name"
    // before the bitmap itself is written.
    std::string path = ChartFileName("CHARTS\\", ChartName, LocalTime(time(nullptr)), ".bmp");
    WritePrivateProfileStringA(ChartIniSection().c_str(), "Name", path.c_str(), ChartIniFile());
    CreateDirectoryA("Charts", nullptr);
    if (!WriteChartBitmap(path.c_str(), dx, dy))
        ReportChartProblem(("Cannot write the chart bitmap " + path).c_str());
}

// ---------------------------------------------------------------------------
// Commands

void TorvelDv::Execute(HWND window, int command)
{
    // Clear and Test Data are handled here and then end with FinishCommand. Every other command
    // goes to the base class, and FinishCommand is not called for it.
    switch (command) {
    case CmdClear:
        ClearChart();
        break;
    case CmdTestData:
        ClearChart();
        // The chart is cleared first, so the test samples start a new record file.
        AddArrayData(TestCount);
        break;
    default:
        ChartTool::Execute(window, command);
        return;
    }
    FinishCommand();
}

int TorvelDv::RunProperties(HWND parent, bool placing)
{
    CTorvela dialog(this, parent, placing);
    return dialog.DoModal(parent);
}

void TorvelDv::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND window)
{
    // Uses the main window as the parent when none is given.
    RunChartSetup(this, window ? window : hWndMain);
}

// ---------------------------------------------------------------------------
// Buttons

bool TorvelDv::TrackButton(APPBase* button, int command) { return Buttons && Buttons->Track(button, command); }
void TorvelDv::EnableButtons()
{
    if (Buttons) Buttons->EnableAll(true);
}
void TorvelDv::DisableButtons()
{
    if (Buttons) Buttons->EnableAll(false);
}
void TorvelDv::EnableButton(APPBase* button)
{
    // EnableButton sets bit 0 of the button's Flags and DisableButton clears it; a null button is
    // ignored.
    if (button) button->Flags |= 1u;
}
void TorvelDv::DisableButton(APPBase* button)
{
    if (button) button->Flags &= ~1u;
}

// ---------------------------------------------------------------------------
// The setup dialog's buttons

const ChartButtonRow ChartSetupRows[] = {
    {1019, "Pan Right", 0, false},   {1018, "Pan Left", 1, false},      {1011, "Pan Up", 2, false},
    {1012, "Pan Down", 3, false},    {1014, "Zoom Window", 4, false},   {1013, "Zoom All", 5, false},
    {1017, "View Data", 6, false},   {1016, "Print Preview", 7, false}, {1015, "AutoScale", 8, false},
    {1021, "Chart Properties", 9, false}, {1022, "Clear Chart", 10, false}, {1023, "Test Data", 11, false},
    {1024, "AutoPan", 12, true},
};
// The count follows the table's size, so adding a row updates it.
const int ChartSetupRowCount = int(sizeof ChartSetupRows / sizeof ChartSetupRows[0]);
