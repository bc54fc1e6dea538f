// Sampling through the real request thread, the record file read back by its
// bytes, the CSV log, file names, and the chart bitmap with its ini link.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "chart_fixture.h"
#include "chartfiles.h"
#include "fakes.h"
#include "globals.h"
#include "rqthread.h"
#include "testsupport.h"
#include "torveldv.h"

namespace {

// HostProc hands each WM_RQPOLLREPLY to DRQOnIOMessage with EvTimerActive as the test set it;
// other messages get the default handling.
LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_RQPOLLREPLY) {
        DRQOnIOMessage(w, false, 100000, EvTimerActive);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

using testsupport::PumpUntil;

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Earlier record files under CHARTS and earlier message boxes are removed, so each test
        // only counts its own.
        ResetEngine();
        RemoveFiles("CHARTS\\*.*");
        testsupport::ClearBoxes();
    }
    void TearDown() override
    {
        // The request thread is stopped before ClearLists removes the charts it could still be
        // feeding.
        StopRQThread();
        ClearLists();
        ResetEngine();
        CloseChartLog();
    }
};

}  // namespace

TEST_F(RecordingTest, RequestThreadSamplesIntoRecordFileAndLog)
{
    HWND host = testsupport::MakeTestWindow("chart host");
    // Subclassing the window routes poll replies sent to it into HostProc.
    SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(HostProc));
    FakeDevice dev(1);
    std::vector<std::thread> channel;
    std::mutex channelLock;
    // Each group call starts a thread that sends the poll reply to the host and then signals
    // RQWEvent. SendMessage from another thread blocks until the host's thread handles it, so
    // replies are handled only while the main thread pumps messages.
    dev.group->onProc = [&](const GroupCall&) {
        // The lock guards the vector, since group calls and the later join can come from different
        // threads.
        std::lock_guard<std::mutex> lock(channelLock);
        channel.emplace_back([host] {
            SendMessageA(host, WM_RQPOLLREPLY, 2, 8);
            SetEvent(RQWEvent);
        });
    };
    DeleteFileA("chartlog.csv");
    TorvelDv* chart = NewChart("Oven");
    ValueSource pv(23.5f), sv(7.0f);
    chart->ConnectSet(&pv, 0);
    chart->ConnectSet(&sv, 1);
    OpenChartLog("chartlog.csv", true);
    chart->ClearChart();
    std::string path = chart->Recording().Path;

    RQTimeOutVal = 3000;
    SetupRQThread(host);
    RQS.Pause = 5;
    IProcSleepTime = 5;
    EvTimerActive = true;
    UseEvTrigger = true;
    RQS.State = RQSendFirst;
    // PumpUntil pumps messages until set 0 holds 4 samples; whenever the request state falls back
    // to RQIdle, it is set to RQSendFirst to start another round.
    EXPECT_TRUE(PumpUntil([&] {
        if (chart->Sets[0]->Position >= 4) return true;
        if (RQS.State == RQIdle) RQS.State = RQSendFirst;
        return false;
    })) << "position " << chart->Sets[0]->Position << " state " << RQS.State << " sends "
          << dev.group->Sent().size() << " asked " << pv.asked;
    EXPECT_TRUE(StopRQThread());
    // Pending SendMessage calls return only once this thread handles them, so messages are pumped
    // before the joins; otherwise a thread blocked in SendMessage would never finish.
    testsupport::PumpMessages(200);
    for (std::thread& t : channel) t.join();

    // The header carries type 40, format 2, the chart name, 2 sets, x max 1000 and y max 50.
    RecordFile f = ReadRecordFile(path);
    ASSERT_TRUE(f.ok) << path;
    EXPECT_EQ(f.type, 40u);
    EXPECT_EQ(f.format, 2);
    EXPECT_EQ(f.name, "Oven");
    EXPECT_EQ(f.sets, 2);
    EXPECT_EQ(f.xMax, 1000.0f);
    EXPECT_EQ(f.yMax, 50.0f);
    EXPECT_TRUE(f.zeros);
    // The header's start is the first sample's; set 1's sample of that first
    // round (counter 0 too) restarts the time base with its own clock reading,
    // which may lie one second later.
    EXPECT_LE(chart->StartTime - f.start, 1u) << f.start << " " << chart->StartTime;
    ASSERT_GE(f.samples.size(), 8u);
    EXPECT_EQ(f.samples[0].first, 0.0f);
    // Samples alternate set 0 and set 1, and each pair shares one time, e.g. samples 0 and 1 both
    // at 0.
    for (size_t i = 0; i + 1 < f.samples.size(); i += 2) {
        EXPECT_EQ(f.samples[i].second, 23.5f);
        EXPECT_EQ(f.samples[i + 1].second, 7.0f);
        EXPECT_EQ(f.samples[i].first, f.samples[i + 1].first) << "set 1 carries set 0's time";
    }
    // The ring of set 1 holds the same 7.0 that went to the file.
    EXPECT_EQ(chart->Sets[1]->GetValue(0), 7.0f);

    CloseChartLog();
    std::string log = testsupport::ReadFileText("chartlog.csv");
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());   // a text file of Windows lines
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0], '\n') << "the first set-0 sample writes the empty line";
    // A log line is the date, the time, set 0's value with 3 decimals and set 1's with 6.
    std::regex line(R"(\d\d-\d\d-\d{4},\d\d:\d\d:\d\d,23\.500,7\.000000\n)");
    std::string rest = log.substr(1);
    EXPECT_TRUE(std::regex_search(rest, line)) << log;
    DestroyWindow(host);
}

TEST_F(RecordingTest, EmptyRecordFilesAreDeletedWithTheirChart)
{
    TorvelDv* empty = NewChart("Empty");
    empty->ClearChart();
    std::string emptyPath = empty->Recording().Path;
    TorvelDv* one = NewChart("One");
    one->ClearChart();
    std::string onePath = one->Recording().Path;
    ValueSource v(3);
    one->ConnectSet(&v, 0);
    one->PutData(0, 0.0f, 3.0f);
    // ClearLists deletes the record file of a chart with no samples and keeps the one-sample file
    // of 156 bytes.
    ClearLists();
    EXPECT_EQ(GetFileAttributesA(emptyPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(testsupport::ReadFileBytes(onePath).size(), 156u);
}

TEST_F(RecordingTest, ChartNamesAreMadeSafeAndFilesAreNotShared)
{
    TorvelDv* evil = NewChart("..\\up/x:y");
    evil->ClearChart();
    std::string path = evil->Recording().Path;
    // The path begins with "CHARTS\", 7 characters, and must have no further backslash, no "..",
    // and no slash from the name.
    EXPECT_EQ(path.rfind("CHARTS\\", 0), 0u);
    EXPECT_EQ(path.find('\\', 7), std::string::npos) << path;
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // Two charts of one name in the same second keep two files.
    TorvelDv* a = NewChart("Twin");
    TorvelDv* b = NewChart("Twin");
    a->ClearChart();
    b->ClearChart();
    EXPECT_NE(a->Recording().Path, b->Recording().Path);
    a->PutData(0, 0.0f, 1.0f);
    b->PutData(0, 0.0f, 2.0f);
    // Each file holds its own chart's sample, so the two charts do not write into one file.
    EXPECT_EQ(ReadRecordFile(a->Recording().Path).samples.at(0).second, 1.0f);
    EXPECT_EQ(ReadRecordFile(b->Recording().Path).samples.at(0).second, 2.0f);
}

TEST_F(RecordingTest, ARecordFileThatCannotBeMadeIsReportedOnce)
{
    testsupport::TempDir dir;
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    // Windows file names ignore case, so the file named Charts blocks the CHARTS folder and the
    // record file cannot be made.
    SetCurrentDirectoryA(dir.path().c_str());
    // A file named Charts stands where the folder should be.
    testsupport::WriteFileBytes(dir.file("Charts"), {1});
    TorvelDv* chart = NewChart("Blocked");
    chart->ClearChart();
    for (int i = 0; i < 5; ++i) chart->PutData(0, float(i), 1.0f);
    testsupport::PumpMessages(100);
    // A record file that cannot be made does not stop samples reaching the set: five puts give
    // position 5.
    EXPECT_EQ(chart->Sets[0]->Position, 5) << "the samples still reach the set";
    size_t reports = 0;
    for (const auto& box : testsupport::Boxes())
        if (box.text.find("Cannot create the chart record file") != std::string::npos) ++reports;
    // Five failed puts give exactly one report.
    EXPECT_EQ(reports, 1u);
    ClearLists();
    SetCurrentDirectoryA(saved);
}

TEST_F(RecordingTest, IniLinkStaysThatOfTheProfileTheLibraryWasLoadedFor)
{
    const std::string name = AppName;
    const uint16_t environment = ZNEnvironment;
    std::strcpy(AppName, "firstdemo");
    ZNEnvironment = 1;
    // FixChartIniNames fixes the section from AppName and the ini file from ZNEnvironment:
    // environment 1 names Kavrun.ini.
    FixChartIniNames();
    EXPECT_EQ(ChartIniSection(), "firstdemo RptBitmap");
    EXPECT_STREQ(ChartIniFile(), "Kavrun.ini");
    // Both keys are cleared first, so a value left from an earlier run cannot pass for this one.
    WritePrivateProfileStringA("firstdemo RptBitmap", "Name", nullptr, "Kavrun.ini");
    WritePrivateProfileStringA("seconddemo RptBitmap", "Name", nullptr, "Velkin.ini");
    TorvelDv* chart = NewChart("Linked", 10, 10, 60, 40);
    // A profile opened later in the same process, of the other host kind.
    std::strcpy(AppName, "seconddemo");
    ZNEnvironment = 0;
    chart->RunCmd(nullptr, -1, ChartTool::CmdBitmap, 0, 0, 513);
    char first[MAX_PATH] = {}, second[MAX_PATH] = {};
    GetPrivateProfileStringA("firstdemo RptBitmap", "Name", "", first, sizeof first, "Kavrun.ini");
    GetPrivateProfileStringA("seconddemo RptBitmap", "Name", "", second, sizeof second, "Velkin.ini");
    EXPECT_EQ(std::string(first).rfind("CHARTS\\Linked ", 0), 0u) << first;
    EXPECT_STREQ(second, "");
    // A null key deletes the whole section that the test wrote.
    WritePrivateProfileStringA("firstdemo RptBitmap", nullptr, nullptr, "Kavrun.ini");
    std::strcpy(AppName, name.c_str());
    ZNEnvironment = environment;
    ClearLists();
}

TEST_F(RecordingTest, Command5WritesTheBitmapAndItsIniLink)
{
    std::strcpy(AppName, "chartdemo");
    ZNEnvironment = 1;
    FixChartIniNames();   // as when a host loads the library for this profile
    // Neither the link nor a bitmap of an earlier run may answer for this one.
    WritePrivateProfileStringA("chartdemo RptBitmap", "Name", nullptr, "Kavrun.ini");
    RemoveFiles("CHARTS\\Report *.bmp");
    TorvelDv* chart = NewChart("Report", 10, 10, 200, 150);
    chart->Sets[0]->PenColor = RGB(255, 0, 0);
    chart->Sets[0]->PutSample({0, 10});
    chart->Sets[0]->PutSample({800, 40});
    AppState = 2;
    chart->RunCmd(nullptr, -1, ChartTool::CmdBitmap, 0, 0, 513);
    EXPECT_EQ(AppState, 2);
    char name[MAX_PATH] = {};
    GetPrivateProfileStringA("chartdemo RptBitmap", "Name", "", name, sizeof name, "Kavrun.ini");
    std::string path = name;
    ASSERT_EQ(path.rfind("CHARTS\\Report ", 0), 0u) << path;
    std::vector<uint8_t> b = testsupport::ReadFileBytes(path);
    ASSERT_GE(b.size(), 54u);
    // u32 reads a little-endian word, as the BMP header stores them.
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // Width is at 18, height at 22, bit depth at 28, file size at 2 and pixel offset at 10, after
    // a 14-byte file header and a 40-byte info header (54 bytes).
    EXPECT_EQ(u32(18), 200u);
    EXPECT_EQ(u32(22), 150u);
    int depth = b[28] | b[29] << 8;
    EXPECT_EQ(u32(2), b.size());
    // For 8 bits or fewer, a colour table of 2^depth four-byte entries comes before the pixels: 8
    // bits gives 54 + 1024.
    EXPECT_EQ(u32(10), depth <= 8 ? 54u + 4u * (1u << depth) : 54u);

    // For the reader on the Linux side: this bitmap and an 8-bit one with its colours.
    CreateDirectoryA("identify", nullptr);
    RemoveFiles("identify\\*.*");
    CopyFileA(path.c_str(), "identify\\chart.bmp", FALSE);
    // A 30 by 20 bitmap with 8 bits and all 256 colours, every pixel naming entry 7.
    BITMAPINFOHEADER h = {sizeof h, 30, 20, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    RGBQUAD colours[256] = {};
    for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{BYTE(i), BYTE(255 - i), 0, 0};
    std::vector<uint8_t> pixels(BitmapImageSize(30, 20, 8), 7);
    ASSERT_TRUE(WriteBitmapFile("identify\\eight.bmp", h, colours, 256, pixels.data()));
    std::vector<uint8_t> eight = testsupport::ReadFileBytes("identify\\eight.bmp");
    EXPECT_EQ(eight.size(), 54u + 1024u + pixels.size());

    // The chart's own colour table of an 8-bit bitmap: the frame's pixels
    // name a black entry, the background's a white one.
    chart->BackColor = RGB(255, 255, 255);
    ASSERT_TRUE(chart->WriteChartBitmap("identify\\chart8.bmp", 0, 0, 8));
    std::vector<uint8_t> c8 = testsupport::ReadFileBytes("identify\\chart8.bmp");
    ASSERT_GE(c8.size(), 54u + 1024u);
    auto c32 = [&](size_t at) { return uint32_t(c8[at]) | uint32_t(c8[at + 1]) << 8 | uint32_t(c8[at + 2]) << 16 | uint32_t(c8[at + 3]) << 24; };
    EXPECT_EQ(c8[28], 8);
    EXPECT_EQ(c32(10), 54u + 1024u);
    EXPECT_EQ(c32(2), c8.size());
    EXPECT_EQ(c8.size(), 54u + 1024u + BitmapImageSize(200, 150, 8));
    // BMP rows are stored bottom-up, so row r from the top of 150 is stored row 149 - r; a colour
    // table entry holds blue, green and red in that order.
    auto entry = [&](int x, int row) {   // row counted from the top
        size_t stride = BitmapImageSize(200, 1, 8);
        uint8_t index = c8[54 + 1024 + size_t(149 - row) * stride + size_t(x)];
        const uint8_t* q = &c8[54 + 4 * size_t(index)];
        return RGB(q[2], q[1], q[0]);
    };
    // Column 0 at mid-height is on the chart's frame, and (100, 60) is inside it on the white
    // background.
    EXPECT_EQ(entry(0, 75), RGB(0, 0, 0)) << "the frame";
    EXPECT_EQ(entry(100, 60), RGB(255, 255, 255)) << "the background";

    FILE* expect = std::fopen("identify\\expect.txt", "w");
    ASSERT_NE(expect, nullptr);
    // expect.txt lists each bitmap with its width, height and depth.
    std::fprintf(expect, "chart.bmp 200 150 %d\neight.bmp 30 20 8\nchart8.bmp 200 150 8\n", depth);
    std::fclose(expect);
}

// Event lines: the local time, a blank and the text, only while the screen runs.
TEST_F(RecordingTest, EventLinesReachTheLogInRunMode)
{
    testsupport::TempDir dir;
    std::string log = dir.file("events.csv");
    OpenChartLog(log.c_str(), true);
    TorvelDv* chart = NewChart("Events");
    char quiet[] = "not running";
    char door[] = "Door open";
    // With AppState 1 the event is not logged; with 2 it is, and so is the PrintLog line.
    AppState = 1;
    chart->PutEvent(0, quiet);
    AppState = 2;
    time_t before = time(nullptr);
    chart->PutEvent(3, door);
    chart->PrintLog("Pump 2 tripped");
    time_t after = time(nullptr);
    CloseChartLog();
    std::string text = testsupport::ReadFileText(log);
    std::smatch m;
    // The whole file must be exactly the two lines, Door open first; the event's index 3 does not
    // appear in the text.
    std::regex line("^(\\d\\d)-(\\d\\d)-(\\d{4}),(\\d\\d):(\\d\\d):(\\d\\d) Door open\\r?\\n"
                    "\\d\\d-\\d\\d-\\d{4},\\d\\d:\\d\\d:\\d\\d Pump 2 tripped\\r?\\n$");
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    bool matched = false;
    // The stamp "MM-DD-YYYY,HH:MM:SS" is 19 characters long, and any second from before to after
    // is accepted.
    for (time_t t = before; t <= after; ++t) {
        struct tm local = *std::localtime(&t);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d,%02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        matched = matched || text.compare(0, 19, stamp) == 0;
    }
    EXPECT_TRUE(matched) << text;
}

// "Region Error" from the drawing on the request thread: no box there; one
// box, shown once for the process, from the thread that made the charts.
TEST_F(RecordingTest, RegionErrorIsShownOnceFromTheUIThread)
{
    NewChart("Regions");
    std::thread drawing([] {
        ReportRegionError();
        ReportRegionError();
    });
    drawing.join();
    EXPECT_TRUE(testsupport::Boxes().empty()) << "no box on the drawing thread";
    // Pumping here lets any box queued by the drawing thread's calls show before the UI-thread
    // call, so the count of one covers all three calls.
    testsupport::PumpMessages(200);
    ReportRegionError();
    testsupport::PumpMessages(200);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Region Error");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Error");
}

namespace {

// Reserves the free address space in blocks of 1 MB and up for the scope, so
// that no buffer of a few megabytes can be had while it lives.
class AddressSpaceTaken {
public:
    AddressSpaceTaken()
    {
        // Blocks of 256 MB are reserved until none is left, then blocks of half that size, down to
        // 1 MB. MEM_RESERVE takes address space without committing memory.
        for (SIZE_T block = SIZE_T(256) << 20; block >= (SIZE_T(1) << 20); block /= 2)
            while (void* p = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS)) taken_.push_back(p);
    }
    ~AddressSpaceTaken()
    {
        for (void* p : taken_) VirtualFree(p, 0, MEM_RELEASE);
    }
    // Copying is deleted, since two copies would release the same blocks twice.
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

private:
    std::vector<void*> taken_;
};

}  // namespace

// Buffers that cannot be had leave every set as it was, and say so.
TEST_F(RecordingTest, SetsThatCannotBeAllocatedLeaveTheChartAsItWas)
{
    TorvelDv* chart = NewChart("Memory");
    // Two sets are made, and set 1 gets a pen colour and one sample, so any change to it would
    // show.
    chart->SetCount = 2;
    chart->GenFloatData(2);
    chart->Sets[1]->PenColor = RGB(7, 7, 7);
    chart->PutData(1, 0.0f, 3.0f);
    CHDataFloat* sets[2] = {chart->Sets[0], chart->Sets[1]};
    const float* values = chart->Sets[1]->Values;
    bool resized = true, remade = true;
    {
        AddressSpaceTaken taken;
        // With the address space taken, each call must fail and leave every set, its buffer and
        // its sample as they were.
        resized = chart->ResizeSets(CHDataFloat::MaxCapacity);
        chart->Capacity = CHDataFloat::MaxCapacity;
        remade = chart->RemakeSets(2);
        chart->GenFloatData(2);
    }
    // Capacity is put back to 10000, the size the sets still have, for the calls after the scope.
    chart->Capacity = 10000;
    EXPECT_FALSE(resized);
    EXPECT_FALSE(remade);
    EXPECT_EQ(chart->SetsInUse, 2);
    EXPECT_EQ(chart->Sets[0], sets[0]);
    EXPECT_EQ(chart->Sets[1], sets[1]);
    EXPECT_EQ(chart->Sets[1]->Values, values);
    EXPECT_EQ(chart->Sets[1]->Capacity, 10000);
    EXPECT_EQ(chart->Sets[1]->Position, 1);
    EXPECT_FLOAT_EQ(chart->Sets[1]->GetValue(0), 3.0f);
    testsupport::PumpMessages(100);
    ASSERT_EQ(testsupport::Boxes().size(), 1u) << "GenFloatData reports it";
    // The message names MaxCapacity, 1000000 points, the size that was asked for.
    EXPECT_EQ(testsupport::Boxes()[0].text, "Not enough memory for data sets of 1000000 points");

    // With memory to be had, the same calls succeed.
    EXPECT_TRUE(chart->ResizeSets(20000));
    EXPECT_EQ(chart->Sets[1]->Capacity, 20000);
    EXPECT_EQ(chart->Sets[1]->Position, 0);
}
