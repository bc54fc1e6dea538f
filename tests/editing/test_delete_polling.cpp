// Deleting a value display that a capture tool samples, while the real
// request thread polls and samples the tool: the tool drops the display
// before any part of it is destroyed, so no sample ever reaches it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "apptool.h"
#include "commands.h"
#include "fakes.h"
#include "globals.h"
#include "rqthread.h"
#include "testsupport.h"
#include "wiobindisp.h"

namespace {

std::mutex g_aliveLock;
std::set<const void*> g_alive;

bool Alive(const void* o)
{
    std::lock_guard<std::mutex> lock(g_aliveLock);
    return g_alive.count(o) != 0;
}

// A value display that reports the start of its destruction.
class ProbeDisplay : public WIOBinDisp {
public:
    ProbeDisplay(HWND w) : WIOBinDisp(w, 10, 10, 60, 20, "VALUE", 0, 5)
    {
        std::lock_guard<std::mutex> lock(g_aliveLock);
        g_alive.insert(this);
    }
    ~ProbeDisplay() override
    {
        std::lock_guard<std::mutex> lock(g_aliveLock);
        g_alive.erase(this);
    }
};

// A chart-like capture tool with one data set.
class SamplingTool : public APToolMultiCap {
public:
    APPOBJ* source = nullptr;
    std::atomic<int> samples{0}, deadSamples{0}, values{0};
    SamplingTool() { ToolKind = CaptureToolKind; }
    void ConnectSet(APPOBJ* object, short) override
    {
        source = object;
        object->CaptureTool = this;
    }
    void NotifyAllSets(unsigned long count) override
    {
        if (!source) return;
        if (!Alive(source)) {
            ++deadSamples;
            return;
        }
        source->GetData(this, 1, 0, count);
        ++samples;
    }
    void PutData(unsigned char, float, float) override { ++values; }
    void DeleteReference(APPBase* going) override
    {
        if (source && source == going) {
            source->CaptureTool = nullptr;
            source = nullptr;
        }
    }
    void ReDraw(HWND, int, int, int, int, bool) override {}
    void Draw(HWND, int, int, int, int) override {}
};

}  // namespace

TEST(DeletePolling, DeletedDisplayIsNeverSampled)
{
    ResetEngine();
    HWND host = testsupport::MakeTestWindow("delete while polling");
    FakeDevice device(2);
    auto* tool = new SamplingTool;
    APToolArray.push_back(tool);
    RapidPolling polling(host);

    int mode = 0;
    for (int round = 0; round < 150; ++round) {
        auto* display = new ProbeDisplay(host);
        {
            EngineGuard lock;
            ::array.push_back(display);
            tool->ConnectSet(display, 0);
        }
        display->IsSelected = 1;
        if (round % 10 == 0) testsupport::PumpMessages(2);
        else Sleep(round % 3);
        ArrayOnDelete(host, &mode, 0, 0);
        ASSERT_EQ(tool->source, nullptr) << "round " << round;
        ASSERT_TRUE(::array.empty());
    }
    EXPECT_TRUE(polling.Stop());
    EXPECT_EQ(tool->deadSamples, 0);
    EXPECT_GT(tool->samples, 0) << "the thread did sample the displays";

    APToolArray.clear();
    delete tool;
    ResetEngine();
    DestroyWindow(host);
}
