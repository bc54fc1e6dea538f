// Loading and saving whole profiles with the stand-in plug-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "iobase.h"
#include "profile.h"
#include "registry.h"
#include "registryfixture.h"
#include "testsupport.h"
#include "wiomsg.h"
#include "wled.h"
#include "wledev.h"

using namespace regtest;
using testsupport::Bytes;
using testsupport::RecordHeader;

namespace {

// The search resumes one character after each hit, so overlapping matches are counted too.
size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// True when a recorded message box has exactly this caption and this text.
bool HasBox(const std::string& caption, const std::string& text)
{
    for (const auto& box : testsupport::Boxes())
        if (box.caption == caption && box.text == text) return true;
    return false;
}

// Restores what a loaded preferences record changes.
struct PreferencesGuard {
    // Remembered when the guard is built; loading a preferences record changes CurrentLayer, and
    // the destructor puts it back.
    int layer = CurrentLayer;
    ~PreferencesGuard() { CurrentLayer = layer; }
};

}  // namespace

TEST(Profile, ProfileNameIsTheBaseNameCutToItsBuffer)
{
    struct Case { const char* path; const char* name; };
    // Directory parts end at the last backslash or slash. Only a dot inside the base name starts
    // the extension, so "dir.d\\plain" stays "plain" and "two.dots.prf" loses only ".prf". The
    // long name is cut to fit the buffer.
    const Case cases[] = {
        {"C:\\plant\\screens\\Boiler.prf", "Boiler"},
        {"screens/sub/Line 2.prf", "Line 2"},
        {"mixed\\dir/Press.prf", "Press"},
        {"NoExtension", "NoExtension"},
        {"two.dots.prf", "two.dots"},
        {"dir.d\\plain", "plain"},
        {"", ""},
        {"C:\\x\\A_profile_name_that_is_far_longer_than_the_buffer_holds.prf",
         "A_profile_name_that_is_far_longer_than_the_"},
    };
    for (const Case& c : cases) {
        char name[AppNameSize];
        // Pre-filling with 'x' makes a missing terminator or a short copy show up in both checks
        // below.
        std::memset(name, 'x', sizeof name);
        ProfileBaseName(c.path, name, AppNameSize);
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_EQ(name[AppNameSize - 1], '\0');
    }
}

TEST(Profile, MissingProfileChangesNothing)
{
    testsupport::ClearBoxes();
    lstrcpyA(AppName, "Before");
    // A missing file returns 0 and shows the error box before AppName is touched.
    EXPECT_EQ(LoadProfile("no such profile.prf", nullptr), 0);
    EXPECT_TRUE(HasBox("Error", "Cannot find profile "));
    EXPECT_STREQ(AppName, "Before");
}

TEST(Profile, EmptyFileAndEarlyEndLoad)
{
    testsupport::TempDir dir;
    std::string empty = dir.file("Empty.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(empty, {}));
    testsupport::ClearBoxes();
    // A zero-byte file still counts as a loaded profile: AppName comes from the file name, and the
    // changed flag is cleared.
    EXPECT_EQ(LoadProfile(empty.c_str(), nullptr), 1);
    EXPECT_STREQ(AppName, "Empty");
    EXPECT_TRUE(testsupport::Boxes().empty());
    EXPECT_FALSE(DevStat);

    // A record of type 0 ends the profile: what follows is never looked at,
    // and a header cut short is no record.
    PreferencesGuard guard;
    Bytes b = PreferencesRecord();
    // A 56-byte header of type 0 is the end marker.
    Append(b, RecordHeader(56, 0, "end"));
    Append(b, PlainRecord(0x2000050, "never read", 100));
    std::string early = dir.file("Early.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(early, b.get()));
    EXPECT_EQ(LoadProfile(early.c_str(), nullptr), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());

    Bytes cut = PreferencesRecord();
    // Twenty bytes are fewer than a 56-byte header, so the trailing bytes are not taken as a
    // record.
    for (int i = 0; i < 20; ++i) cut.u8(0x33);
    std::string partial = dir.file("Partial.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(partial, cut.get()));
    EXPECT_EQ(LoadProfile(partial.c_str(), nullptr), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());
}

TEST(Profile, ChildLoadersAreOfferedARecordFirst)
{
    PreferencesGuard guard;
    testsupport::TempDir dir;
    ClearPluginLog();
    testsupport::ClearBoxes();

    // FakeChartB is named by two driver records with the same id 3, so the load meets a library
    // that is already in the table.
    Bytes b = DriverRecord(1, "FakeChild.dll", "child", 2);
    Append(b, DriverRecord(2, "FakeChartA.dll", "chart A", 0));
    Append(b, DriverRecord(3, "FakeChartB.dll", "chart B", 0));
    Append(b, DriverRecord(3, "FakeChartB.dll", "named twice", 0));
    Append(b, PreferencesRecord());
    // The first record after the driver and preferences records starts at 4*184 + 148 = 884.
    const long first = long(b.size());
    // The plug-ins log types in hex, so type 17 appears as "11" and type 34 as "22".
    Append(b, PlainRecord(17, "float set", 164));
    Append(b, PlainRecord(34, "button", 464));
    std::string path = dir.file("Order.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    std::string errorsBefore = testsupport::ReadFileText("LoadErr.txt");
    ASSERT_EQ(LoadProfile(path.c_str(), nullptr), 1);

    for (const char* lib : {"FakeChild.dll", "FakeChartA.dll", "FakeChartB.dll"}) {
        int index = FindDriver(lib);
        ASSERT_GE(index, 0) << lib;
        EXPECT_EQ(DriverTable[index]->Loaded, 1) << lib;
    }
    char line[64];
    std::snprintf(line, sizeof line, "FakeChartA load 11 at %ld", first);
    // The child loader is offered record 17 first and skips it. FakeChartA, the first chart, then
    // reads it, so FakeChartB never sees it. Record 34 goes to FakeChild at first + 164, the end
    // of the 164-byte set record.
    std::vector<std::string> expect = {"FakeChild skip 11", line};
    std::snprintf(line, sizeof line, "FakeChild load 22 at %ld", first + 164);
    expect.push_back(line);
    auto log = PluginLog("Fake");
    // Attach lines are dropped because whether a library attaches now depends on what earlier
    // tests in this process already loaded.
    log.erase(std::remove_if(log.begin(), log.end(),
                             [](const std::string& l) { return l.find("attach") != std::string::npos; }),
              log.end());
    EXPECT_EQ(log, expect);

    // No owner claims these records: reported, logged and dropped.
    EXPECT_TRUE(HasBox("Error", "Driver Elements missing  "));
    std::string errors = testsupport::ReadFileText("LoadErr.txt");
    // LoadErr.txt keeps lines from earlier loads, so only the two lines this load added are
    // counted.
    EXPECT_EQ(Count(errors, "Error item ClassID") - Count(errorsBefore, "Error item ClassID"), 2u);
    // Set records that no tool claims are not left behind in PersArray.
    EXPECT_TRUE(PersArray.empty());
    EXPECT_FALSE(DevStat);
}

namespace {

using testsupport::RecordHead;

// Bytes of a saved file that mean nothing in another save: the reserved word
// and header padding of every record, and the pointer and window fields that
// canvas objects and texts write as they hold them (a text's rectangle is
// where it was last drawn).
std::vector<uint8_t> Meaningful(std::vector<uint8_t> bytes)
{
    // Every record loses bytes 0 to 3 and 10 to 11. Text records (type 1) also lose offsets 56 and
    // 72 to 87. Any record of 204 bytes or more that is not a driver record loses offsets 56 and
    // 124; this covers the 228-byte device and the 236-byte tools.
    for (const RecordHead& r : testsupport::ProfileRecords(bytes)) {
        auto clear = [&](size_t from, size_t n) { std::fill_n(bytes.begin() + r.at + from, n, 0); };
        clear(0, 4);
        clear(10, 2);
        if (r.type == 1) {
            clear(56, 4);                     // next text
            clear(72, 16);                    // where it was drawn last
        }
        if (r.size >= 204 && r.type != 16) {
            clear(56, 4);                     // first text
            clear(124, 4);                    // window
        }
    }
    return bytes;
}

int LoadedDrivers()
{
    int n = 0;
    // Null slots are skipped. Only loaded entries count, matching the number of driver records a
    // save writes.
    for (int i = 0; i < DriverCount; ++i) n += DriverTable[i] && DriverTable[i]->Loaded;
    return n;
}

}  // namespace

TEST(Profile, TwoPluginsOwningTheSameIdsSaveAndLoadAProfile)
{
    PreferencesGuard guard;
    testsupport::TempDir dir;
    HWND window = testsupport::MakeTestWindow();
    ASSERT_GE(LoadFake("FakeChild.dll", 2), 0);
    ASSERT_GE(LoadFake("FakeChartA.dll", 0), 0);
    ASSERT_GE(LoadFake("FakeChartB.dll", 0), 0);
    ::array.clear();
    APToolArray.clear();
    DRarray.clear();

    // Placed as an editing host places them; both charts own set ids 17 and 18.
    APPOBJ* device = APCreate(0x2000009, window, POINT{30, 40});
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, APO);
    EXPECT_EQ(device->X, 30);
    EXPECT_TRUE(DevStat);
    char pump[] = "Pump 1";
    device->AddText(pump, window, 0, 0);
    // Tool type 40 belongs to FakeChartA and type 83 to FakeChartB; each tool makes its own sets
    // 17 and 18.
    APTCreate(40, window, POINT{});
    APTCreate(83, window, POINT{});
    ASSERT_EQ(APToolArray.size(), 2u);
    EXPECT_TRUE(CheckCaptureDevices());
    EXPECT_FALSE(CheckEventDevices());

    testsupport::ClearBoxes();
    std::string first = dir.file("Charts.prf");
    ASSERT_EQ(SaveProfile(first.c_str(), window), 1);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(first);

    // Drivers, preferences, canvas objects with members, tools with members.
    const uint32_t D = 0x2000009;
    std::vector<RecordHead> heads = testsupport::ProfileRecords(bytes);
    int drivers = LoadedDrivers();
    // After the driver records: preferences, device, text, and two tools with two sets each, nine
    // records in all.
    ASSERT_EQ(heads.size(), size_t(drivers) + 9);
    for (int i = 0; i < drivers; ++i) EXPECT_EQ(heads[size_t(i)].type, 16);
    std::vector<RecordHead> rest(heads.begin() + drivers, heads.end());
    // Each entry reads as size, type, id, owner type and owner id. The text (id 2) points at the
    // device (id 1), and each pair of sets points at its own tool (id 3 or id 6).
    std::vector<RecordHead> expect = {
        {148, 64, 0, 0, 0},
        {228, int32_t(D), 1, 0, 0}, {192, 1, 2, D, 1},
        {236, 40, 3, 0, 0}, {64, 17, 4, 40, 3}, {72, 18, 5, 40, 3},
        {236, 83, 6, 0, 0}, {64, 17, 7, 83, 6}, {72, 18, 8, 83, 6},
    };
    ASSERT_EQ(rest.size(), expect.size());
    EXPECT_TRUE(rest == expect);

    // Each set is read once, by the first chart registered; each tool then
    // claims its own sets.
    ClearPluginLog();
    ASSERT_EQ(LoadProfile(first.c_str(), window), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());
    // Each set type appears twice in the file, and FakeChartA, registered first, reads all four.
    // Type 83 (logged as 53) is skipped by FakeChartA and read by FakeChartB.
    EXPECT_EQ(PluginLog("FakeChartA load 11").size(), 2u);
    EXPECT_EQ(PluginLog("FakeChartA load 12").size(), 2u);
    EXPECT_TRUE(PluginLog("FakeChartB load 1").empty());
    EXPECT_EQ(PluginLog("FakeChartA skip 53").size(), 1u);
    EXPECT_EQ(PluginLog("FakeChartB load 53").size(), 1u);
    EXPECT_EQ(PluginLog("FakeChartA claims 2 sets").size(), 1u);
    EXPECT_EQ(PluginLog("FakeChartB claims 2 sets").size(), 1u);
    EXPECT_EQ(PluginLog("FakeChild claims 1 texts").size(), 1u);
    ASSERT_EQ(::array.size(), 1u);
    // The device comes back with its one text and unselected, even though it was placed from this
    // window.
    EXPECT_EQ(::array[0]->TextCount(), 1);
    EXPECT_EQ(::array[0]->IsSelected, 0u);
    EXPECT_STREQ(AppName, "Charts");

    std::string second = dir.file("Again.prf");
    ASSERT_EQ(SaveProfile(second.c_str(), window), 1);
    // Both files are masked the same way; after a load, a second save must match the first in
    // every byte that means something.
    std::vector<uint8_t> again = Meaningful(testsupport::ReadFileBytes(second));
    std::vector<uint8_t> once = Meaningful(bytes);
    ASSERT_EQ(again.size(), once.size());
    auto differ = std::mismatch(again.begin(), again.end(), once.begin());
    EXPECT_TRUE(differ.first == again.end()) << "first difference at offset " << (differ.first - again.begin());
    DestroyWindow(window);
    ::array.clear();
    APToolArray.clear();
}

TEST(Profile, RequestsAreWrittenAfterTheTools)
{
    testsupport::TempDir dir;
    ASSERT_GE(LoadFake("FakeChild.dll", 2), 0);
    ASSERT_GE(LoadFake("FakeChartA.dll", 0), 0);
    ::array.clear();
    APToolArray.clear();
    DRarray.clear();
    // A request object held in DRarray, which the save writes as a record of type 35.
    WIOMsg request(nullptr, nullptr, 25, 25, nullptr, 0, nullptr);
    DRarray.push_back(&request);
    APTCreate(40, nullptr, POINT{});
    APCreate(0x2000009, nullptr, POINT{5, 5});

    std::string path = dir.file("Requests.prf");
    ASSERT_EQ(SaveProfile(path.c_str(), nullptr), 1);
    std::vector<RecordHead> heads = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    int drivers = LoadedDrivers();
    ASSERT_EQ(heads.size(), size_t(drivers) + 6);
    std::vector<int32_t> types;
    for (size_t i = size_t(drivers); i < heads.size(); ++i) types.push_back(heads[i].type);
    // The request is written after the tool and its sets, even though it was added to its list
    // first. The device has no text, so no text record follows it.
    EXPECT_EQ(types, (std::vector<int32_t>{64, 0x2000009, 40, 17, 18, 35}));
    // Ids run preferences 0, device 1, tool 2, sets 3 and 4, so the request gets 5.
    EXPECT_EQ(heads.back().id, 5u) << "numbered after every object and tool";
    DRarray.clear();
    ::array.clear();
    APToolArray.clear();
}

TEST(Profile, PreferencesRecordIsApplied)
{
    PreferencesGuard guard;
    testsupport::TempDir dir;
    Bytes b = RecordHeader(148, 64, "APPref");
    // 56 header bytes plus 4+4+4+2+2+4+4+4+60+4 body bytes make the 148 the header states. The
    // test expects CurrentLayer 2 after the load.
    b.i32(0).i32(800).i32(600).u16(10).u16(15).i32(3).i32(2).i32(0).zeros(60).i32(1);
    std::string path = dir.file("Prefs.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    testsupport::ClearBoxes();
    int w = VWidth, h = VHeight;
    ASSERT_EQ(LoadProfile(path.c_str(), nullptr), 1);
    EXPECT_EQ(VWidth, 800);
    EXPECT_EQ(VHeight, 600);
    EXPECT_EQ(XGridSize, 10);
    EXPECT_EQ(YGridSize, 15);
    EXPECT_EQ(CurrentLayer, 2);
    EXPECT_TRUE(testsupport::Boxes().empty()) << "the preferences place holder is released";
    // These globals are not covered by the guard, so they are put back to the start values that
    // PreferencesRecord writes (20 by 20 grid).
    VWidth = w;
    VHeight = h;
    XGridSize = YGridSize = 20;
    DefaultJustify = 0;
}

TEST(Profile, RecordThatNothingTakesEndsTheProcess)
{
    testsupport::TempDir dir;
    Bytes b = PreferencesRecord();
    Append(b, PlainRecord(0x2000050, "WBVLed001", 292));
    std::string path = dir.file("Unknown.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    // Nothing takes type 0x2000050, so the process ends with code 3. The offset 148 is where the
    // record starts, just after the preferences record, and only the first eight characters of its
    // description are shown.
    EXPECT_EXIT(LoadProfile(path.c_str(), nullptr), testing::ExitedWithCode(3),
                "BOX\\[Load Error\\] Load Failure for device at offset 148 last Type 2000050 WBVLed00 ");
}

TEST(Profile, RecordsOfARefusedLibraryFailTheLoad)
{
    // The driver record names a library outside the program's folder: the
    // entry is made but never loaded, so the child device record is not taken.
    testsupport::TempDir dir;
    Bytes b = DriverRecord(1, "..\\bin\\FakeChild.dll", "outside", 2);
    Append(b, PlainRecord(0x2000009, "controller", 408));
    std::string path = dir.file("Refused.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    // This runs in a child process. An exit code of 1 would mean FakeChild was already loaded
    // there, and the check would prove nothing. Offset 184 is just after the refused driver
    // record.
    EXPECT_EXIT(
        {
            if (GetModuleHandleA("FakeChild.dll")) std::exit(1);
            LoadProfile(path.c_str(), nullptr);
        },
        testing::ExitedWithCode(3), "BOX\\[Load Error\\] Load Failure for device at offset 184 last Type 2000009 ");
}

TEST(Profile, DriverRecordOfAnotherSizeIsRefused)
{
    testsupport::TempDir dir;
    Bytes b = RecordHeader(200, 16, "QVXDriver");
    // 56 + 4+64+52+4+1+1+18 = 200 bytes; "b8" is 184 in hex, the size the loader requires.
    b.i32(1).text("FakeChild.dll", 64).text("", 52).i32(2).u8(0).u8(0).zeros(18);
    std::string path = dir.file("BadDriver.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    EXPECT_EXIT(LoadProfile(path.c_str(), nullptr), testing::ExitedWithCode(3),
                "BOX\\[Error\\] Size mismatch in load b8 200 184 10 DriverStruct");
}

TEST(Profile, SavedDriverRecordMatchesGoldenBytes)
{
    // In a child process, where the driver table holds just this entry.
    testsupport::TempDir dir;
    std::string path = dir.file("Golden.prf");
    // A child process starts with an empty driver table, so the file holds this driver and the
    // preferences record only.
    EXPECT_EXIT(
        {
            int index = AddDriver(5, "FakeChartA.dll", "Chart stand-in", 0);
            if (index < 0 || !LoadDriverDll(index)) std::exit(2);
            if (SaveProfile(path.c_str(), nullptr) != 1) std::exit(3);
            // Numbered in the linking pass, after the preferences record took id 0.
            Bytes golden = DriverRecord(5, "FakeChartA.dll", "Chart stand-in", 0, 1, 0);
            Append(golden, PreferencesRecord(0));
            std::exit(testsupport::ReadFileBytes(path) == golden.get() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Profile, SaveWritesDriversThenPreferencesAndLoadsBack)
{
    PreferencesGuard guard;
    testsupport::TempDir dir;
    ASSERT_GE(LoadFake("FakeChartA.dll", 0), 0);
    ::array.clear();
    APToolArray.clear();
    testsupport::ClearBoxes();
    // Set first so the check below shows that a successful save clears the changed flag.
    DevStat = true;
    std::string first = dir.file("First.prf");
    ASSERT_EQ(SaveProfile(first.c_str(), nullptr), 1);
    EXPECT_FALSE(DevStat);
    EXPECT_TRUE(testsupport::Boxes().empty());

    // Every loaded driver in table order, numbered after the preferences record.
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(first);
    // Driver records follow table order, 184 bytes each, with ids counting from 1 because the
    // preferences record takes id 0.
    size_t at = 0;
    uint32_t id = 1;
    for (int i = 0; i < DriverCount; ++i) {
        const DriverStruct& d = *DriverTable[i];
        if (!d.Loaded) continue;
        Bytes golden = RecordHeader(184, 16, d.ObDesc, id++);
        golden.i32(d.DriverId).text(d.Library, 64).text(d.Description, 52).i32(d.DriverType);
        golden.u8(d.FromProfile).u8(1).zeros(2);
        ASSERT_LE(at + 184, bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 184), golden.get())
            << "driver " << d.Library;
        at += 184;
    }
    ASSERT_GT(at, 0u);
    // With both lists cleared, only the preferences record follows the drivers.
    ASSERT_EQ(bytes.size(), at + 148);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.end()), PreferencesRecord(0).get());

    // Load it back and save again: the same bytes.
    ClearPluginLog();
    ASSERT_EQ(LoadProfile(first.c_str(), nullptr), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());
    std::string second = dir.file("Second.prf");
    ASSERT_EQ(SaveProfile(second.c_str(), nullptr), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(second), bytes);
    // The library is already loaded, so reloading the profile must not attach it again.
    EXPECT_TRUE(PluginLog("FakeChartA attach").empty()) << "a loaded library is not loaded again";
}

TEST(Profile, FailedSaveIsReportedAndKeepsTheEarlierFile)
{
    testsupport::TempDir dir;
    HWND window = testsupport::MakeTestWindow();
    std::string path = dir.file("Kept.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, {1, 2, 3}));

    // The folder cannot be written to: nothing is created.
    testsupport::ClearBoxes();
    DevStat = true;
    // The folder does not exist, so the file cannot be opened. The save reports this and leaves
    // the changed flag set.
    std::string nowhere = dir.file("missing folder\\Kept.prf");
    EXPECT_EQ(SaveProfile(nowhere.c_str(), window), 0);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Error Opening Velkin for output");
    EXPECT_EQ(testsupport::Boxes()[0].owner, window);
    EXPECT_TRUE(DevStat) << "the canvas stays marked changed";

    // The records cannot replace what is there (a folder of that name).
    std::string folder = dir.file("AFolder.prf");
    // A folder with the profile's own name keeps the new file from taking its place; the temporary
    // file is removed afterwards.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    testsupport::ClearBoxes();
    EXPECT_EQ(SaveProfile(folder.c_str(), window), 0);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Error Writing Velkin for output");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Error");
    EXPECT_TRUE(DevStat);
    EXPECT_EQ(GetFileAttributesA((folder + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryA(folder.c_str());

    // Neither failed save touched the earlier file.
    EXPECT_EQ(testsupport::ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    DevStat = false;
    DestroyWindow(window);
}

TEST(Profile, PlacementCallsEveryCreateFunction)
{
    ASSERT_GE(LoadFake("FakeChartA.dll", 0), 0);
    ASSERT_GE(LoadFake("FakeChartB.dll", 0), 0);
    ASSERT_GE(LoadFake("FakeComm.dll", 1), 0);
    ASSERT_GE(LoadFake("FakeChild.dll", 2), 0);
    ClearPluginLog();
    HWND window = testsupport::MakeTestWindow();
    ::array.clear();
    APToolArray.clear();
    // A type that no plug-in makes: the last object of the list, here none.
    EXPECT_EQ(APCreate(0x2000077, window, POINT{40, 50}), nullptr);
    EXPECT_EQ(APO, nullptr);
    APPOBJ* made = APCreate(0x2000009, window, POINT{40, 50});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(APCreate(0x2000077, window, POINT{1, 1}), made);
    APTCreate(83, window, POINT{1, 2});
    WComCreate(0x1000001, window, POINT{3, 4});
    // Each create function of a matching role is called, in load order. Both charts are asked for
    // type 83 (logged as 53), and the communication driver receives the host window.
    std::vector<std::string> expect = {
        "FakeChild create 2000077 at 40,50",
        "FakeChild create 2000009 at 40,50",
        "FakeChild create 2000077 at 1,1",
        "FakeChartA create 53",
        "FakeChartB create 53",
        "FakeComm create 1000001 window set",
    };
    EXPECT_EQ(PluginLog(), expect);
    EXPECT_EQ(APToolArray.size(), 1u) << "only the owner of the id makes a tool";
    DestroyWindow(window);
    ::array.clear();
    APToolArray.clear();
}

namespace {

// An object whose record cannot be written: the write goes through a
// read-only handle of the profile file, so the save runs short.
class UnwritableObject : public APPOBJ {
public:
    UnwritableObject() : APPOBJ(nullptr, 1, 1, 10, 10, "unwritable") { SetType(0x2000077); }
    // The write goes through a read-only duplicate of the profile handle, so the record's 212
    // bytes are never written.
    void NSaveToFile(HANDLE file, int) override
    {
        HANDLE readOnly = nullptr;
        DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &readOnly, GENERIC_READ, FALSE, 0);
        FWrite(readOnly, this, 212);
        CloseHandle(readOnly);
    }
};

}  // namespace

TEST(Profile, RecordThatCannotBeWrittenFailsTheSave)
{
    testsupport::TempDir dir;
    std::string path = dir.file("Kept.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, {4, 5, 6}));
    ::array.clear();
    APToolArray.clear();
    AddToarray(new UnwritableObject);
    // Adding an object marks the canvas as changed.
    EXPECT_TRUE(DevStat);
    testsupport::ClearBoxes();
    EXPECT_EQ(SaveProfile(path.c_str(), nullptr), 0);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Error Writing Velkin for output");
    EXPECT_TRUE(DevStat) << "the canvas stays marked changed";
    EXPECT_EQ(testsupport::ReadFileBytes(path), (std::vector<uint8_t>{4, 5, 6})) << "the earlier file is kept";
    ::array.clear();
    DevStat = false;
}

TEST(Profile, EventLedsAreLoadedWithoutAWindow)
{
    testsupport::TempDir dir;
    HWND window = testsupport::MakeTestWindow();
    ::array.clear();
    APToolArray.clear();
    ::array.push_back(new WLED1(window, 10, 10, 20, 20, "SQUARE LED"));
    ::array.push_back(new WLed0003(window, 40, 10, 20, 20, "SQUARE LED"));
    ::array.push_back(new WLed0004(window, 70, 10, 20, 20, "ROUND LED"));
    std::string path = dir.file("Leds.prf");
    ASSERT_EQ(SaveProfile(path.c_str(), window), 1);
    ASSERT_EQ(LoadProfile(path.c_str(), window), 1);
    ASSERT_EQ(::array.size(), 3u);
    EXPECT_EQ(::array[0]->HWnd, window);   // the plain LED takes the host window
    // The two event LEDs keep their own type on reload but are given no window, unlike the plain
    // LED.
    EXPECT_EQ(::array[1]->ObC, TypeId::WLed0003);
    EXPECT_EQ(::array[1]->HWnd, nullptr);
    EXPECT_EQ(::array[2]->HWnd, nullptr);
    ::array.clear();
    DestroyWindow(window);
}

TEST(Profile, DriverListDialogHasItsIcon)
{
    // Resource 165 must load from the main library module.
    EXPECT_NE(LoadIconA(hLibMain, MAKEINTRESOURCEA(165)), nullptr);
}

// The objects come back unselected, and the whole window is left to repaint.
TEST(Profile, LoadedObjectsAreDeselectedAndTheWholeWindowRepaints)
{
    testsupport::TempDir dir;
    HWND window = testsupport::MakeTestWindow("load", 320, 240, true);
    ::array.clear();
    APToolArray.clear();
    for (int i = 0; i < 3; ++i) {
        APPOBJ* led = new WLED1(window, 10 + 30 * i, 10, 20, 20, "SQUARE LED");
        led->IsSelected = 1;
        ::array.push_back(led);
    }
    std::string path = dir.file("Selected.prf");
    ASSERT_EQ(SaveProfile(path.c_str(), nullptr), 1);   // written while selected
    // Clearing the update region first means any region found after the load came from the load
    // itself.
    ValidateRect(window, nullptr);
    ASSERT_EQ(LoadProfile(path.c_str(), window), 1);
    ASSERT_EQ(::array.size(), 3u);
    // Objects saved while selected come back unselected.
    for (APPOBJ* o : ::array) EXPECT_EQ(o->IsSelected, 0u);
    RECT client, update;
    GetClientRect(window, &client);
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    // The update region covers the whole client area, not just the objects' rectangles.
    EXPECT_TRUE(EqualRect(&client, &update));
    ::array.clear();
    DestroyWindow(window);
}
