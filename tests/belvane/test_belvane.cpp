// The chart viewer: record files imported (one written by the line chart
// through its plug-in, others written here byte by byte), refused files,
// the CSV export, the cursor read-out, its dialogs, and a profile holding a
// line chart and a viewer saved and reloaded.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "belvanedv.h"
#include "chartbutton.h"
#include "chartsetup.h"
#include "chartdialogs.h"
#include "dialogdriver.h"
#include "globals.h"
#include "importdialog.h"
#include "iobase.h"
#include "wiobindisp.h"
#include "profile.h"
#include "registry.h"
#include "testsupport.h"

namespace {

using testsupport::Bytes;

// A record file: header fields, then (time, value) samples.
std::vector<uint8_t> RecordBytes(uint16_t format, uint8_t sets, const std::vector<std::pair<float, float>>& samples,
                                 uint32_t start = 1765000000u, float xMax = 5000, float yMax = 80)
{
    // Copies the float's bit pattern into a 32-bit word so Bytes writes the four raw bytes; a
    // plain cast would convert the value instead.
    auto f32 = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    Bytes b;
    // Header as written: 4 + 2 + 20 + 1 + 1 bytes, then four floats (x max, 0, y max, -10) and the
    // start time, then 100 zero bytes, 148 bytes in all. Each sample adds 8 bytes, which is how
    // the cut and oversized files below are sized.
    b.u32(40).u16(format).text("Oven", 20).u8(sets).u8(0);
    b.u32(f32(xMax)).u32(f32(0)).u32(f32(yMax)).u32(f32(-10)).u32(start).zeros(100);
    for (auto& s : samples) b.u32(f32(s.first)).u32(f32(s.second));
    return b.get();
}

std::vector<std::pair<float, float>> Samples(int n)
{
    std::vector<std::pair<float, float>> out;
    // Sample i has time 10 * i and value i + 1, so Samples(3) gives (0, 1), (10, 2), (20, 3); the
    // expected set contents below follow from these numbers.
    for (int i = 0; i < n; ++i) out.push_back({float(10 * i), float(i + 1)});
    return out;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::string text = testsupport::ReadFileText(path);
    // Carriage returns are dropped so lines compare equal whichever line ending the export wrote.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::vector<std::string> lines;
    size_t at = 0;
    // A leading newline gives an empty first line, but a trailing one adds no empty last line
    // because the loop stops once at reaches the end: "\nA\nB\n" gives {"", "A", "B"}.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recorded message boxes are cleared so each test counts only its own.
        testsupport::ClearBoxes();
        viewer = new BelvaneDv(nullptr, 0, 0, 200, 200, "BelvaneDv");
        // Putting the viewer in APToolArray hands it to TearDown, which deletes every tool found
        // there.
        AddToAPToolArray(viewer);
    }
    void TearDown() override
    {
        // Both global lists are emptied and their contents deleted so the next test starts with
        // none.
        for (APPTool* t : APToolArray) delete t;
        APToolArray.clear();
        for (APPOBJ* o : ::array) delete o;
        ::array.clear();
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The file lands in the fixture's temporary folder; the full path is returned for
        // ImportFile.
        std::string path = dir.file(name);
        testsupport::WriteFileBytes(path, bytes);
        return path;
    }
    std::vector<int> Positions() const
    {
        std::vector<int> out;
        // Reads the first SetsInUse sets only, so the expected vectors below have one entry per
        // set in use, eight here.
        for (int i = 0; i < viewer->SetsInUse; ++i) out.push_back(viewer->Sets[i]->Position);
        return out;
    }
    testsupport::TempDir dir;
    BelvaneDv* viewer = nullptr;
};

}  // namespace

TEST_F(ViewerTest, Format2SamplesCycleThroughTheSetsAndExportAsRows)
{
    // Seven samples over three sets go round in turn: set 0 gets samples 0, 3, 6 and sets 1 and 2
    // two each, giving positions 3, 2, 2.
    ASSERT_TRUE(viewer->ImportFile(Write("three.dat", RecordBytes(2, 3, Samples(7))).c_str()));
    EXPECT_EQ(Positions(), (std::vector<int>{3, 2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(viewer->Imported().SampleCount, 7);
    EXPECT_EQ(viewer->StartTime, 1765000000u);
    // Set 1's second entry is sample 4, whose value is 4 + 1 = 5.
    EXPECT_EQ(viewer->Sets[1]->GetValue(1), 5.0f);
    // The file's x limit of 5000 s is shown as elapsed time: 3600 + 23 * 60 + 20 = 5000.
    EXPECT_STREQ(viewer->Sets[0]->XMaxText, "1:23:20") << "elapsed times";
    EXPECT_STREQ(viewer->Sets[0]->XMinText, "0:0:0");
    EXPECT_STREQ(viewer->Sets[0]->YMaxText, "80.0");
    EXPECT_FLOAT_EQ(viewer->XMax, 1000) << "the chart's own limits stay";

    // The log name field holds 63 characters: a name in the test's working
    // folder fits wherever the build tree lies.
    std::string csv = "three.csv";
    // A relative name puts the CSV in the current folder; it is deleted at the end.
    CopyText(viewer->LogName, csv.c_str());
    viewer->ExportChart();
    viewer->ExportChart();   // a second export replaces the first
    char first[32], second[32];
    // The expected stamps use the same local-time conversion, so the check holds in any time zone;
    // the second row's time is the start plus sample 3's 30 s.
    struct tm t0 = LocalTime(time_t(1765000000u)), t1 = LocalTime(time_t(1765000000u) + 30);
    std::snprintf(first, sizeof first, "%02d-%02d-%04d,%02d:%02d:%02d,", t0.tm_mon + 1, t0.tm_mday,
                  t0.tm_year + 1900, t0.tm_hour, t0.tm_min, t0.tm_sec);
    std::snprintf(second, sizeof second, "%02d-%02d-%04d,%02d:%02d:%02d,", t1.tm_mon + 1, t1.tm_mday,
                  t1.tm_year + 1900, t1.tm_hour, t1.tm_min, t1.tm_sec);
    // The export opens with an empty line, then one row per round of all three sets; sample 6
    // fills only set 0, and no row for it is expected.
    EXPECT_EQ(Lines(csv), (std::vector<std::string>{"", std::string(first) + "1.000,2.000000,3.000000",
                                                    std::string(second) + "4.000,5.000000,6.000000"}));
    DeleteFileA(csv.c_str());
}

TEST_F(ViewerTest, Format1AlternatesTwoSetsAndPartialSamples)
{
    std::vector<uint8_t> bytes = RecordBytes(1, 2, Samples(5));
    ASSERT_TRUE(viewer->ImportFile(Write("old.dat", bytes).c_str()));
    // Five samples alternate over two sets: samples 0, 2, 4 to set 0 and 1, 3 to set 1.
    EXPECT_EQ(Positions(), (std::vector<int>{3, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(viewer->Imported().SampleCount, 0);
    std::string csv = "old.csv";
    // Any file from an earlier run is removed so a zero-byte read means the export wrote nothing.
    DeleteFileA(csv.c_str());
    CopyText(viewer->LogName, csv.c_str());
    viewer->ExportChart();
    EXPECT_EQ(testsupport::ReadFileBytes(csv).size(), 0u) << "a format-1 import exports nothing";

    // A last sample cut inside its value is read; one cut inside its time is not.
    std::vector<uint8_t> cut = RecordBytes(2, 1, Samples(2));
    // 148 + 2 * 8 = 164 bytes; dropping 2 leaves sample 1 with its time and half its value, and it
    // is still read, so Position is 2.
    cut.resize(cut.size() - 2);
    ASSERT_TRUE(viewer->ImportFile(Write("cut.dat", cut).c_str()));
    EXPECT_EQ(viewer->Sets[0]->Position, 2);
    // Three more bytes gone (159) leave only 3 bytes of sample 1's time, so only sample 0 is read.
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(viewer->ImportFile(Write("cut2.dat", cut).c_str()));
    EXPECT_EQ(viewer->Sets[0]->Position, 1);
    EXPECT_EQ(viewer->Imported().Path, dir.file("cut2.dat")) << "a second import replaces the first";
}

TEST_F(ViewerTest, BadFilesAreRefusedAndTheChartIsKept)
{
    // Six samples over two sets give positions 3 and 3; every refused file below must leave
    // exactly this state.
    std::string good = Write("good.dat", RecordBytes(2, 2, Samples(6)));
    ASSERT_TRUE(viewer->ImportFile(good.c_str()));
    std::vector<uint8_t> zeroSets = RecordBytes(2, 0, Samples(4));
    std::vector<uint8_t> nineSets = RecordBytes(2, 9, Samples(4));
    std::vector<uint8_t> format7 = RecordBytes(7, 2, Samples(4));
    std::vector<uint8_t> cutHeader = RecordBytes(2, 2, {});
    // 100 bytes falls short of the 148-byte header.
    cutHeader.resize(100);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "header is cut short"},
        {"cut header", cutHeader, "header is cut short"},
        {"no sets", zeroSets, "holds no data sets"},
        {"more sets than the viewer", nineSets, "holds 9 data sets; the viewer has 8"},
        {"unknown format", format7, "unknown format 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClearBoxes();
        // Each case overwrites the same file name.
        EXPECT_FALSE(viewer->ImportFile(Write("bad.dat", c.bytes).c_str()));
        // Exactly one message box per refusal, and its text must contain the case's phrase.
        ASSERT_EQ(testsupport::Boxes().size(), 1u);
        EXPECT_NE(testsupport::Boxes()[0].text.find(c.message), std::string::npos) << testsupport::Boxes()[0].text;
        EXPECT_EQ(Positions(), (std::vector<int>{3, 3, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(viewer->Imported().Path, good);
        EXPECT_EQ(viewer->Imported().Header.SetCount, 2);
        EXPECT_EQ(viewer->StartTime, 1765000000u);
    }
    // A missing file is refused too, and the kept import's path is unchanged.
    EXPECT_FALSE(viewer->ImportFile(dir.file("missing.dat").c_str()));
    EXPECT_EQ(viewer->Imported().Path, good);

    // A file whose samples could not be counted (over 2^31 of them): made
    // sparse, so that it takes no room on the disk.
    std::string huge = Write("huge.dat", RecordBytes(2, 2, Samples(2)));
    {
        win::Handle file(CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        // 148 header bytes plus 8 * 2^31 bytes of samples is 2^31 samples, one more than a signed
        // 32-bit count holds; only the end of the file is moved, no sample bytes are written.
        end.QuadPart = 148LL + 8LL * 0x80000000LL;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    testsupport::ClearBoxes();
    EXPECT_FALSE(viewer->ImportFile(huge.c_str()));
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_NE(testsupport::Boxes()[0].text.find("is too large to import"), std::string::npos);
    EXPECT_EQ(Positions(), (std::vector<int>{3, 3, 0, 0, 0, 0, 0, 0}));
    DeleteFileA(huge.c_str());
}

// A recording longer than the sets hold streams through their rings: each
// set keeps its latest samples, and the count covers the whole file.
TEST_F(ViewerTest, LongRecordingStreamsThroughTheRings)
{
    // 30000 samples over two sets is 15000 each, more than the 10002 a set holds, so each ring
    // wraps.
    const int n = 30000;   // 15,000 a set, over several read chunks; a set holds 10,002
    std::vector<uint8_t> bytes = RecordBytes(2, 2, Samples(n));
    // A last sample cut inside its value: its time and two bytes of its value.
    float time = 10.0f * n;
    uint8_t tail[6] = {};
    std::memcpy(tail, &time, 4);
    bytes.insert(bytes.end(), tail, tail + 6);
    ASSERT_TRUE(viewer->ImportFile(Write("long.dat", bytes).c_str()));
    // The partial sample counts: 30000 + 1.
    EXPECT_EQ(viewer->Imported().SampleCount, n + 1);
    const int entries = viewer->Sets[0]->Entries();
    ASSERT_EQ(entries, 10002);
    // Set 0 received 15001 samples, so its position is 15001 % 10002 = 4999; set 1 received 15000,
    // position 4998.
    EXPECT_EQ(viewer->Sets[0]->Position, (n / 2 + 1) % entries);
    EXPECT_EQ(viewer->Sets[1]->Position, (n / 2) % entries);
    // Set 1's newest entry sits one before its position, at 4997; it is sample 29999, time 299990
    // and value 30000.
    int last1 = (n / 2 - 1) % entries;
    EXPECT_FLOAT_EQ(viewer->Sets[1]->GetValue(last1), float(n)) << "sample n - 1 (value n)";
    EXPECT_FLOAT_EQ(viewer->Sets[1]->GetTime(last1), 10.0f * (n - 1));
    // Set 0's newest entry, at 4998, is the cut sample; the one before it, at 4997, is sample
    // 29998 at time 299980.
    int last0 = (n / 2) % entries;
    EXPECT_FLOAT_EQ(viewer->Sets[0]->GetTime(last0), time) << "the cut sample";
    EXPECT_FLOAT_EQ(viewer->Sets[0]->GetTime((last0 + entries - 1) % entries), 10.0f * (n - 2));
}

TEST_F(ViewerTest, CancelledImportKeepsTheChart)
{
    ASSERT_TRUE(viewer->ImportFile(Write("kept.dat", RecordBytes(2, 1, Samples(3))).c_str()));
    testsupport::DialogDriver driver;
    // Cancelling the Open dialog must leave the three samples and the start time of the first
    // import.
    driver.ExpectCaption("Open").Press(IDCANCEL);
    viewer->Execute(nullptr, BelvaneDv::CmdImport);
    EXPECT_EQ(viewer->Sets[0]->Position, 3);
    EXPECT_EQ(viewer->StartTime, 1765000000u);
}

TEST_F(ViewerTest, CursorReadsClockTimeAndValueOfSetZero)
{
    // One set, x limit 1000 s and y limit 90; the header's low y of -10 makes the y span 100.
    ASSERT_TRUE(viewer->ImportFile(Write("cursor.dat", RecordBytes(2, 1, Samples(3), 1765000000u, 1000, 90)).c_str()));
    // Plot (20, 25)-(175, 180); a fifth into it: 200 s and 90 - 100 / 5.
    struct tm at = LocalTime(time_t(1765000000u) + 200);
    char expected[40];
    std::snprintf(expected, sizeof expected, " %02d:%02d:%02d, 70.0", at.tm_hour, at.tm_min, at.tm_sec);
    // 31 pixels into a 155-pixel plot is a fifth on each axis: 1000 / 5 = 200 s after the start,
    // and 90 - 100 / 5 = 70 down from the top.
    POINT middle = {20 + 31, 25 + 31};
    EXPECT_EQ(viewer->CursorText(middle), expected);
    // The same read-out is shown in a message box captioned Position.
    viewer->GetCursorPos(nullptr, middle);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Position");
}

TEST_F(ViewerTest, ImportPropertiesAndAdvancedSetupShowTheImportedFile)
{
    // A driver with nothing queued: ImportProperties before any import must open no dialog.
    testsupport::DialogDriver none;   // nothing imported: no dialog
    viewer->ImportProperties(nullptr);
    // 3000 samples over two sets give 1500 points per set, the figure expected below.
    std::string path = Write("Kiln.dat", RecordBytes(2, 2, Samples(3000)));
    ASSERT_TRUE(viewer->ImportFile(path.c_str()));
    std::string points, sets, yMax, name, location, logName;
    HICON icon = nullptr;   // the plug-in's icon 113 on the dialog
    testsupport::DialogDriver driver;
    driver.ExpectCaption("View Import Properties")
        .Do([&](HWND d) {
            // Walks the dialog's child controls and keeps the icon handle of the first static that
            // shows one.
            for (HWND c = GetWindow(d, GW_CHILD); c && !icon; c = GetWindow(c, GW_HWNDNEXT))
                if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    icon = HICON(SendMessageA(c, STM_GETICON, 0, 0));
        })
        .ReadText(CDialog2::IdPoints, &points)
        .ReadText(CDialog2::IdSets, &sets)
        .ReadText(CDialog2::IdYMax, &yMax)
        .ReadText(CDialog2::IdName, &name)
        .ReadText(CDialog2::IdLocation, &location)
        .Press(IDCANCEL);
    // The advanced setup proposes a log name from the import's path, with .log in place of .dat.
    driver.ExpectCaption("Chart Advanced Setup").ReadText(CAddcht::IdLogName, &logName).Press(IDOK);
    viewer->ImportProperties(nullptr);
    EXPECT_NE(icon, nullptr);
    CAddcht advanced(viewer, nullptr);
    advanced.DoModal(nullptr);
    EXPECT_EQ(points, "1500");
    EXPECT_EQ(sets, "2");
    EXPECT_EQ(yMax, "80.000");
    EXPECT_EQ(name, "Oven");
    EXPECT_EQ(location, path);
    EXPECT_EQ(logName, dir.file("Kiln.log"));
    // OK keeps up to 63 characters (the test's folder may make the path longer).
    EXPECT_EQ(std::string(viewer->LogName), dir.file("Kiln.log").substr(0, 63));
}

TEST_F(ViewerTest, FileOfTheLineChartIsImported)
{
    // The line chart plug-in, loaded as a profile names it, records two values.
    if (FindDriver("Torvel.dll") < 0) AddDriver(40, "Torvel.dll", "line chart", 0);
    if (FindDriver("Belvane.dll") < 0) AddDriver(83, "Belvane.dll", "chart viewer", 0);
    ASSERT_TRUE(LoadDriverDll(FindDriver("Torvel.dll")));
    ASSERT_TRUE(LoadDriverDll(FindDriver("Belvane.dll")));
    // Clearing APToolArray before deleting the viewer keeps TearDown from deleting it a second
    // time.
    APToolArray.clear();
    delete viewer;
    {
        testsupport::DialogDriver driver;
        // The name "Live" is the prefix of the recording file searched for below.
        driver.ExpectCaption("Chart Properties").SetText(1011, "Live").SetText(1012, "2").Press(IDOK);
        APTCreate(40, nullptr, POINT{0, 0});
    }
    auto* display = new WIOBinDisp(nullptr, 300, 40, 80, 30, "PV", 0, 0);
    AddToarray(display);
    std::string profile = dir.file("both.prf");
    {
        testsupport::DialogDriver driver;
        // The viewer is named View with three sets; both are checked after the reload.
        driver.ExpectCaption("Chart Properties").SetText(1011, "View").SetText(1012, "3").Press(IDOK);
        APTCreate(BelvaneDv::Type, nullptr, POINT{0, 0});
    }
    ASSERT_EQ(APToolArray.size(), 2u);
    auto* line = dynamic_cast<APToolMultiCap*>(APToolArray[0]);
    ASSERT_NE(line, nullptr);
    // Only the line chart is connected to the display, so after reloading the viewer answers -1
    // for it.
    line->ConnectSet(display, 0);
    ASSERT_TRUE(SaveProfile(profile.c_str(), nullptr));

    // Both kinds load from one profile: each takes only its own sets.
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    // Loading inside the temporary folder makes the line chart record into a CHARTS folder there.
    SetCurrentDirectoryA(dir.path().c_str());
    ASSERT_TRUE(LoadProfile(profile.c_str(), nullptr));
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(APToolArray.size(), 2u);
    auto* liveChart = dynamic_cast<APToolMultiCap*>(APToolArray[0]);
    auto* view = dynamic_cast<BelvaneDv*>(APToolArray[1]);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(liveChart->ObC, 40);
    EXPECT_EQ(view->SetsInUse, 3);
    EXPECT_STREQ(view->ChartName, "View");
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_EQ(liveChart->GetSetNumber(::array[0]), 0);
    EXPECT_EQ(view->GetSetNumber(::array[0]), -1);

    // The loaded line chart records what its object answers at each capture.
    for (unsigned long n = 0; n < 4; ++n) liveChart->NotifyAllSets(n);
    std::vector<std::string> files;
    WIN32_FIND_DATAA data;
    // Only the first matching recording is imported.
    HANDLE find = FindFirstFileA("CHARTS\\Live *.dat", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    files.push_back(std::string("CHARTS\\") + data.cFileName);
    FindClose(find);
    std::string recorded = dir.path() + "\\" + files[0];
    ASSERT_TRUE(view->ImportFile(recorded.c_str()));
    EXPECT_EQ(view->Sets[0]->Position, 4);
    EXPECT_EQ(view->Sets[0]->GetTime(0), 0.0f);
    EXPECT_EQ(view->Sets[0]->GetValue(3), view->Sets[0]->GetValue(0)) << "the display's one value";
    // The recorded file's header counts one set, the one connected.
    EXPECT_EQ(view->Imported().Header.SetCount, 1);
    SetCurrentDirectoryA(saved);
}

TEST_F(ViewerTest, ViewerButtonsImportShowAndExport)
{
    HWND canvas = testsupport::MakeTestWindow("viewer canvas");
    std::string path = Write("buttons.dat", RecordBytes(2, 2, Samples(4)));
    ASSERT_TRUE(viewer->ImportFile(path.c_str()));
    std::string csv = "buttons.csv";   // fits the log name field (see above)
    DeleteFileA(csv.c_str());
    CopyText(viewer->LogName, csv.c_str());
    // Commands 10, 12 and 13; in this test the first button's click opens the Open dialog,
    // whatever its label says.
    auto* importButton = static_cast<WToolBTN1*>(PlaceChartButton(viewer, canvas, "Clear Chart", 10, false));
    auto* properties = static_cast<WToolBTN1*>(PlaceChartButton(viewer, canvas, "Import Properties", 12, false));
    auto* exportButton = static_cast<WToolBTN1*>(PlaceChartButton(viewer, canvas, "Export Chart Data", 13, false));
    EXPECT_EQ(viewer->Buttons, nullptr) << "the viewer keeps no button list";
    std::string sets;
    testsupport::DialogDriver driver;
    // Dialogs are expected in order: Open from the first button, then View Import Properties from
    // the second; the export button opens none.
    driver.ExpectCaption("Open").Press(IDCANCEL);
    driver.ExpectCaption("View Import Properties").ReadText(CDialog2::IdSets, &sets).Press(IDCANCEL);
    for (WToolBTN1* b : {importButton, properties, exportButton}) {
        // Each button gets a press and a release; Pressed must read 0 after both.
        b->RunCmd(canvas, -1, -1, 0, 0, 513);
        b->RunCmd(canvas, -1, -1, 0, 0, 514);
        EXPECT_EQ(b->Pressed, 0) << "the viewer's button flips on press and release";
    }
    EXPECT_EQ(sets, "2");
    EXPECT_EQ(viewer->Sets[0]->Position, 2) << "the cancelled import kept the chart";
    // An empty line plus two rows: four samples over two sets.
    EXPECT_EQ(Lines(csv).size(), 3u);
    DeleteFileA(csv.c_str());
    DestroyWindow(canvas);
}

namespace {

std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        // Texts are read by position; an item with no text gives an empty string.
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        out.push_back(text);
    }
    return out;
}

}  // namespace

// The viewer's own context-menu entries end with "Define" (the line chart's
// with "Configure").
TEST_F(ViewerTest, ContextMenuOffersDefine)
{
    HMENU menu = CreatePopupMenu();
    viewer->DoMenu(menu);
    std::vector<std::string> texts = MenuTexts(menu);
    DestroyMenu(menu);
    ASSERT_GE(texts.size(), 3u);
    // Only the last three entries are compared, so those before them are not checked.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"Add Text", "Update Text", "Define"}));
}

// The viewer's picture goes into the current folder under the chart's name
// and the time; the ini file's bitmap link is never written.
TEST_F(ViewerTest, BitmapGoesToTheCurrentFolderWithoutTheIniLink)
{
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    SetCurrentDirectoryA(dir.path().c_str());
    // AppName forms the ini section name; both files are seeded with "before" so any write would
    // show as a change.
    std::strcpy(AppName, "viewerdemo");
    for (const char* ini : {"Kavrun.ini", "Velkin.ini"})
        WritePrivateProfileStringA("viewerdemo RptBitmap", "Name", "before", ini);
    CopyText(viewer->ChartName, "Shot");
    viewer->Width = 120;
    viewer->Height = 90;
    WIN32_FIND_DATAA found;
    HANDLE none = FindFirstFileA("Shot *.bmp", &found);
    // The folder must hold no matching picture yet, so the one found afterwards is new.
    ASSERT_EQ(none, INVALID_HANDLE_VALUE) << "a fresh folder";
    viewer->Execute(nullptr, ChartTool::CmdBitmap);
    HANDLE find = FindFirstFileA("Shot *.bmp", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    // Only the name's length is compared, since its time part differs from run to run.
    EXPECT_EQ(std::strlen(found.cFileName), std::strlen("Shot 20261213 090503.bmp"));
    std::vector<uint8_t> b = testsupport::ReadFileBytes(found.cFileName);
    ASSERT_GE(b.size(), 26u);
    // In a BMP file the info header keeps width at byte 18 and height at byte 22, little-endian;
    // two bytes each suffice for 120 and 90.
    EXPECT_EQ(b[18] | b[19] << 8, 120);
    EXPECT_EQ(b[22] | b[23] << 8, 90);
    for (const char* ini : {"Kavrun.ini", "Velkin.ini"}) {
        char name[64] = {};
        GetPrivateProfileStringA("viewerdemo RptBitmap", "Name", "", name, sizeof name, ini);
        EXPECT_STREQ(name, "before") << ini;
        // The seeded section is removed so the ini files do not keep it.
        WritePrivateProfileStringA("viewerdemo RptBitmap", nullptr, nullptr, ini);
    }
    // The picture must not be placed in a CHARTS folder.
    EXPECT_EQ(GetFileAttributesA("CHARTS"), INVALID_FILE_ATTRIBUTES) << "no CHARTS folder";
    DeleteFileA(found.cFileName);
    SetCurrentDirectoryA(saved);
}

// Every chart command from a viewer button (import, import properties and
// export are above): each first finds the viewer in another state.
TEST_F(ViewerTest, EveryChartCommandRunsFromAViewerButton)
{
    HWND canvas = testsupport::MakeTestWindow("viewer commands", 640, 480);
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    SetCurrentDirectoryA(dir.path().c_str());
    std::string path = Write("commands.dat", RecordBytes(2, 2, Samples(6)));
    ASSERT_TRUE(viewer->ImportFile(path.c_str()));
    CopyText(viewer->ChartName, "Cmds");
    // AppState 2 is the state the overlay commands must return to below.
    AppState = 2;
    auto click = [&](int command) {
        // Each command gets a fresh button on the canvas, clicked with a press and a release.
        auto* b = static_cast<WToolBTN1*>(PlaceChartButton(viewer, canvas, "button", command, false));
        b->RunCmd(canvas, -1, -1, 0, 0, 513);
        b->RunCmd(canvas, -1, -1, 0, 0, 514);
    };
    click(WToolBTN1::PanRight);
    // Panning right moves XMin by 500, half the chart's own x span of 1000 rather than the file's
    // 5000; panning left returns it.
    EXPECT_EQ(viewer->XMin, 500.0f);
    click(WToolBTN1::PanLeft);
    EXPECT_EQ(viewer->XMin, 0.0f);
    click(WToolBTN1::PanUp);
    EXPECT_EQ(viewer->YMin, -25.0f);
    click(WToolBTN1::PanDown);
    EXPECT_EQ(viewer->YMin, 0.0f);
    // 0:16:40 is 1000 s, the chart's own x limit, written as elapsed time.
    EXPECT_STREQ(viewer->Sets[0]->XMaxText, "0:16:40") << "elapsed times";

    // The zoom gives Zoom All something to undo.
    viewer->ZoomWindow(RECT{40, 50, 90, 120});
    ASSERT_NE(viewer->XZoom, 1.0f);
    click(WToolBTN1::ZoomAll);
    EXPECT_EQ(viewer->XZoom, 1.0f);
    EXPECT_FLOAT_EQ(viewer->Sets[1]->XMax, viewer->XMax);

    ASSERT_NE(viewer->Sets[0]->XMax, 40.0f);
    // Auto scale takes each set's newest time: set 0 holds samples 0, 2, 4 (times 0, 20, 40), set
    // 1 samples 1, 3, 5 (times 10, 30, 50).
    click(WToolBTN1::AutoScale);
    EXPECT_FLOAT_EQ(viewer->Sets[0]->XMax, 40.0f) << "its newest sample";
    EXPECT_FLOAT_EQ(viewer->Sets[1]->XMax, 50.0f);

    // The picture is named after the chart and is removed once found.
    click(WToolBTN1::PrintPreview);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA("Cmds *.bmp", &found);
    EXPECT_NE(find, INVALID_HANDLE_VALUE) << "the picture";
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        DeleteFileA(found.cFileName);
    }

    std::vector<std::string> rows;
    std::string shownName;
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("DataView").ReadList(CDataview::IdList, &rows).Press(IDCANCEL);
        driver.ExpectCaption("Chart Properties")
            .ReadText(ChartProperties::IdName, &shownName)
            .SetText(ChartProperties::IdXGrids, "7")
            .Press(IDOK);
        // Both dialogs are answered inside the driver's block, in the order queued.
        click(WToolBTN1::ViewData);
        click(WToolBTN1::Properties);
    }
    ASSERT_FALSE(rows.empty());
    // The first row is set 0's first sample, time 0 and value 1, padded as shown.
    EXPECT_EQ(rows[0], "0000.0\t0001.0");
    EXPECT_EQ(shownName, "Cmds");
    EXPECT_EQ(viewer->XGrids, 7);

    // Zoom Window and the cursor hold the mouse in an overlay until it is released there.
    for (int command : {int(WToolBTN1::ZoomWindow), int(WToolBTN1::TestOrCursor)}) {
        SCOPED_TRACE(command);
        // Each overlay command leaves AppState at 3 until a left-button release inside the overlay
        // closes it and AppState returns to 2.
        click(command);
        EXPECT_EQ(AppState, 3);
        HWND overlay = FindWindowExA(canvas, nullptr, "ChartOverlayWnd", nullptr);
        ASSERT_NE(overlay, nullptr);
        testsupport::ClearBoxes();
        SendMessageA(overlay, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_EQ(AppState, 2);
        // Only the cursor command should bring up the Position box.
        bool readOut = !testsupport::Boxes().empty() && testsupport::Boxes()[0].caption == "Position";
        EXPECT_EQ(readOut, command == WToolBTN1::TestOrCursor) << "the cursor shows its read-out";
    }
    SetCurrentDirectoryA(saved);
    DestroyWindow(canvas);
}

// The viewer draws its span caption while the frame's clipping is on: under
// a frame 200 high it shows, below a frame 100 high it is cut away.
TEST_F(ViewerTest, SpanCaptionIsClippedToTheFrame)
{
    const COLORREF green = RGB(0, 160, 0);
    viewer->BackColor = RGB(255, 255, 255);
    // With the grid colour set to green on a white back, the caption's pixels can be counted by
    // colour.
    viewer->GridColor = green;
    viewer->ZoomWindow(RECT{40, 50, 160, 120});
    ASSERT_NE(viewer->XZoom, 1.0f);
    testsupport::Dib tall(220, 220), low(220, 220);
    viewer->PaintChart(tall.dc(), RECT{0, 0, 200, 200}, 0, 0, true);
    viewer->PaintChart(low.dc(), RECT{0, 0, 200, 100}, 0, 0, true);
    // Under the 200-high frame green shows in the strip from row 186 to 200; with the 100-high
    // frame nothing green lies below row 100.
    EXPECT_GT(tall.extent(green, RECT{70, 186, 125, 200}).count, 0);
    EXPECT_EQ(low.extent(green, RECT{0, 101, 220, 220}).count, 0);
}
