// A screen loaded again, and undone to its snapshot, while the real request
// thread polls its requests, switches its communication lamps and samples a
// capture tool: every object of the screen that is replaced is destroyed
// (the test-double plug-in counts its devices, lamps and message groups; the
// capture tool counts itself), the thread never reaches one of them, nothing
// else keeps one, and repeated loads leave the process's heap as it was.
#include <atomic>

#include "apotext.h"
#include "apptool.h"
#include "devfixture.h"
#include "fakes.h"
#include "mouse.h"
#include "profile.h"
#include "rqthread.h"
#include "sysled.h"
#include "undo.h"
#include "wled.h"

using namespace devtest;

namespace {

TestCtrlCounts Counts()
{
    auto counts = reinterpret_cast<CountsFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("TestCtrl.dll"), MAKEINTRESOURCEA(4))));
    TestCtrlCounts c = {};
    if (counts) counts(&c);
    else ADD_FAILURE() << "TestCtrl.dll has no counts";
    return c;
}

// A capture tool that the request thread samples; it counts the tools
// destroyed and the samples whose source is no longer on the canvas.
class WitnessTool : public APToolMultiCap {
public:
    static std::atomic<int> destroyed, samples, deadSamples;
    APPOBJ* source = nullptr;

    WitnessTool() : APToolMultiCap(nullptr, 0, 0, 10, 10, "witness", 0) { ToolKind = CaptureToolKind; }
    ~WitnessTool() override { ++destroyed; }
    void ConnectSet(APPOBJ* object, short) override
    {
        source = object;
        object->CaptureTool = this;
    }
    // Runs on the request thread under the engine lock.
    void NotifyAllSets(unsigned long) override
    {
        if (!source) return;
        bool listed = false;
        for (APPOBJ* o : ::array) listed = listed || o == source;
        ++(listed ? samples : deadSamples);
    }
    void DeleteReference(APPBase* going) override
    {
        if (going == source) source = nullptr;
    }
    void ReDraw(HWND, int, int, int, int, bool) override {}
    void Draw(HWND, int, int, int, int) override {}
    // Not part of any saved screen or snapshot: no plug-in would take it back.
    void NSaveToFile(HANDLE, int) override {}
};
std::atomic<int> WitnessTool::destroyed{0}, WitnessTool::samples{0}, WitnessTool::deadSamples{0};

// Bytes in use in every heap of the process (the C runtime's among them).
size_t HeapBytesInUse()
{
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    size_t total = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

class Reload : public DevModel {
protected:
    void SetUp() override
    {
        DevModel::SetUp();
        ResetEngine();
        host_ = testsupport::MakeTestWindow("reload");
    }
    void TearDown() override
    {
        EXPECT_TRUE(StopRQThread());
        ResetEngine();
        DevModel::TearDown();
        DestroyWindow(host_);
    }

    // The screen: a controller with two wired lamps and three requests, the
    // two communication lamps, and LEDs with a text each; saved to `path`.
    void SaveScreen(const std::string& path, int leds)
    {
        CDvDevice* d = PlaceDevice();
        ASSERT_NE(d, nullptr);
        d->SetTAList(1);
        ASSERT_NE(PlaceLamp(d, 50, 30, 25, 25, 300, 40), nullptr);
        ASSERT_NE(PlaceLamp(d, 50, 130, 25, 125, 300, 140), nullptr);
        for (const char* name : {"Poll Alarms", "Poll PV/SV", "Poll Outputs"}) {
            CDvAct* act = FindAct(d, name);
            ASSERT_NE(act, nullptr);
            DRq.AddRequest(new WIOMsg(nullptr, d->Fw->CDvFwG, act->IBMsgId, act->OBMsgId, act, 0, nullptr));
        }
        AddToarray(new WSYSLED1(host_, 400, 10, 20, 20, "Comm In", WSYSLED1::CommInIndex));
        AddToarray(new WSYSLED1(host_, 430, 10, 20, 20, "Comm Out", WSYSLED1::CommOutIndex));
        for (int i = 0; i < leds; ++i) {
            auto* led = new WLED1(host_, 10 + 30 * (i % 10), 250 + 30 * (i / 10), 20, 20, "LED");
            (new APOText("tag", 0, 0))->Attach(led);
            AddToarray(led);
        }
        ASSERT_EQ(SaveProfile(path.c_str(), host_), 1);
    }

    // The loaded screen is whole: one controller with its two lamps and its
    // group, and the requests are those of its own actions.
    void ExpectOneScreen()
    {
        TestCtrlCounts c = Counts();
        EXPECT_EQ(c.devices, 1);
        EXPECT_EQ(c.lamps, 2);
        EXPECT_EQ(c.groups, 1);
        CDvDevice* d = nullptr;
        for (APPOBJ* o : ::array)
            if (auto* device = dynamic_cast<CDvDevice*>(o)) d = device;
        ASSERT_NE(d, nullptr);
        EngineGuard lock;
        ASSERT_EQ(DRarray.size(), 3u);
        for (WIOMsg* r : DRarray) {
            bool own = false;
            for (CDvAct* a = d->Fw->ActList; a; a = a->NextAct()) own = own || a == r->CDvA;
            EXPECT_TRUE(own) << "a request of an action of the screen replaced";
        }
    }

    HWND host_ = nullptr;
};

}  // namespace

TEST_F(Reload, LoadAndUndoDestroyTheScreenTheyReplaceWhileTheThreadPolls)
{
    testsupport::TempDir dir;
    testsupport::CurrentDir cd(dir.path());
    SaveScreen("screen.prf", 10);
    WitnessTool::destroyed = WitnessTool::samples = WitnessTool::deadSamples = 0;

    RapidPolling polling(host_);

    // Two loads, then two undos to a snapshot of the loaded screen.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round == 2) SaveforUndo();
        // What the editing state may hold of the screen that goes.
        APB = ::array.empty() ? nullptr : ::array.back();
        LMenuOwner = APB;
        if (round < 2) ASSERT_EQ(LoadProfile("screen.prf", host_), 1);
        else Undo(host_);
        EXPECT_EQ(WitnessTool::destroyed, round) << "the capture tool of the screen replaced";
        EXPECT_EQ(APB, nullptr);
        EXPECT_EQ(LMenuOwner, nullptr);
        ExpectOneScreen();

        // The thread sends the new screen's requests and samples its tool.
        auto* tool = new WitnessTool;
        {
            EngineGuard lock;
            APToolArray.push_back(tool);
            tool->ConnectSet(::array.back(), 0);
        }
        long sends = Counts().sends;
        int samples = WitnessTool::samples;
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Counts().sends > sends + 3 && WitnessTool::samples > samples; }));
    }
    EXPECT_TRUE(polling.Stop());
    EXPECT_EQ(Counts().deadSends, 0) << "a send reached a destroyed message group";
    EXPECT_EQ(WitnessTool::deadSamples, 0) << "a sample reached an object no longer listed";
}

TEST_F(Reload, RepeatedLoadsLeaveTheHeapAsItWas)
{
    testsupport::TempDir dir;
    std::string path = dir.file("screen.prf");
    SaveScreen(path, 40);
    // The first loads grow what stays (list capacities, the driver table).
    for (int i = 0; i < 3; ++i) ASSERT_EQ(LoadProfile(path.c_str(), host_), 1);
    size_t before = HeapBytesInUse();
    ASSERT_GT(before, 0u) << "the heaps cannot be walked";
    const int loads = 10;
    for (int i = 0; i < loads; ++i) ASSERT_EQ(LoadProfile(path.c_str(), host_), 1);
    size_t after = HeapBytesInUse();
    ExpectOneScreen();
    // One screen is tens of kilobytes: a screen left behind by each load
    // would grow the heap by several hundred.
    long growth = long(after) - long(before);
    EXPECT_LT(growth, 16 * 1024) << "heap grew by " << growth << " bytes over " << loads << " loads";
}
