/*
 * LoadPellom registers Pellom.dll as a tool driver once per process and keeps its slot in
 * ToolCreateTable; SetUp moves into the test's temporary folder and swaps EventOutput for a fixed
 * clock and a player that logs into Sounds(), and TearDown restores both. Create calls the
 * plug-in's create function and returns the new controller only when exactly one tool was
 * appended.
 */
#include "pellomfixture.h"

#include "displayfixture.h"
#include "globals.h"
#include "registry.h"

namespace pellomtest {

SoundLog& Sounds()
{
    static SoundLog log;
    return log;
}

void FixedClock(SYSTEMTIME* now)
{
    *now = SYSTEMTIME{};
    now->wYear = 2026;
    now->wMonth = 3;
    now->wDay = 7;
    now->wHour = 9;
    now->wMinute = 5;
    now->wSecond = 2;
}

namespace {

bool NotePlay(const char* path, bool loop)
{
    Sounds().played.push_back({path ? path : "", loop});
    return true;
}

void NoteStop() { ++Sounds().stops; }

}  // namespace

size_t LoadPellom()
{
    static size_t index = [] {
        int driver = AddDriver(10, "Pellom.dll", "Event recorder", DriverStruct::ToolDriver);
        // A negative result leads to looking up the driver's existing entry by name instead.
        if (driver < 0) driver = FindDriver("Pellom.dll");
        EXPECT_TRUE(LoadDriverDll(driver));
        return ToolCreateTable.size() - 1;
    }();
    return index;
}

void EventTest::SetUp()
{
    entry_ = LoadPellom();
    // Log and sound names are short (64 characters): the test works in its folder.
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    cwd_ = cwd;
    SetCurrentDirectoryA(dir_.path().c_str());
    // Kept so TearDown can put the real seams back.
    saved_ = EventOutput;
    EventOutput = EventOutputSeams{FixedClock, NotePlay, NoteStop};
    Sounds() = SoundLog{};
    disptest::ClearAll();
    testsupport::ClearBoxes();
    AppState = 2;
}

void EventTest::TearDown()
{
    disptest::ClearAll();
    EventOutput = saved_;
    AppState = 0;
    SetCurrentDirectoryA(cwd_.c_str());
}

ZNEventControl* EventTest::Create()
{
    size_t before = APToolArray.size();
    ToolCreateTable[entry_](ZNEventControl::Type);
    if (APToolArray.size() != before + 1) return nullptr;
    return dynamic_cast<ZNEventControl*>(APToolArray.back());
}

std::string EventTest::SoundFile(const char* name)
{
    testsupport::WriteFileBytes(name, {'R', 'I', 'F', 'F'});
    return name;
}

}  // namespace pellomtest
