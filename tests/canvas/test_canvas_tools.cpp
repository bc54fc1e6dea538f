// The tool bases and their contracts, shown with a fake capture tool, a fake
// value object that feeds it, a fake event tool and a fake lamp that reports
// to it, all reached through the base classes as the library reaches them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appref.h"
#include "apptool.h"
#include "canvas_fixtures.h"

using canvastest::PlainCapture;
using canvastest::Screen;

namespace {

// One reading from the set-numbered PutData: the data set as passed, the x value (the sample
// count) and the y value.
struct Sample {
    unsigned set;
    float x, y;
};

// A chart-like capture tool with eight data sets.
class FakeChart : public APToolMultiCap {
public:
    // One slot per data set, where the index is the set number and null means the slot is free.
    // ConnectSet fills a slot, GetSetNumber searches the slots, NotifyAllSets polls them and
    // DeleteReference clears them.
    APPOBJ* Sets[8] = {};
    std::vector<Sample> Samples;
    std::vector<std::pair<float, float>> Points;

    FakeChart() : APToolMultiCap(nullptr, 0, 0, 200, 200, "Chart", 0) { CopyText(ToolName, "Line chart"); }

    // Out-of-range sets or a null object are ignored. Connecting the same pair again writes the
    // same values, so nothing changes. The object's back-link lets a deletion on either side be
    // seen.
    void ConnectSet(APPOBJ* object, short set) override
    {
        if (set < 0 || set >= 8 || !object) return;
        Sets[set] = object;
        object->CaptureTool = this;
    }
    // Asks each connected object, in slot order, with command 1, its own slot number and the same
    // count. With slots 0 and 3 filled and count 1, this gives two samples: set 0, then set 3.
    void NotifyAllSets(unsigned long count) override
    {
        for (short n = 0; n < 8; ++n)
            if (Sets[n]) Sets[n]->GetData(this, 1, n, count);
    }
    // Returns the first slot holding object, or -1 when no slot matches.
    short GetSetNumber(APPOBJ* object) override
    {
        for (short n = 0; n < 8; ++n)
            if (Sets[n] == object) return n;
        return -1;
    }
    void PutData(unsigned char set, float x, float y) override { Samples.push_back({set, x, y}); }
    void PutData(float x, float y) override { Points.push_back({x, y}); }
    // Every slot holding the deleted object is cleared, not only the first.
    void DeleteReference(APPBase* going) override
    {
        for (APPOBJ*& s : Sets)
            if (s == going) s = nullptr;
    }
};

// A value display: answers a capture request with its value.
class FakeValue : public APPOBJ {
public:
    float Value;
    FakeValue(float value) : APPOBJ(nullptr, 0, 0, 10, 10, "Value"), Value(value) {}
    // Answers only command 1: x is the count as a float and y is Value, so count 2 with value 1.5
    // gives (2.0, 1.5) in the given set.
    void GetData(APPTool* tool, short command, short set, unsigned long count) override
    {
        if (tool && command == 1) tool->PutData(static_cast<unsigned char>(set), float(count), Value);
    }
    // The set-less request ignores the count and always sends x = 1.0.
    void GetData(APPTool* tool, short command, unsigned long) override
    {
        if (tool && command == 1) tool->PutData(1.0f, Value);
    }
    // Compared as APPBase pointers, so the back-link is cleared only when it names the tool being
    // deleted.
    void DeleteReference(APPBase* going) override
    {
        if (CaptureTool && static_cast<APPBase*>(CaptureTool) == going) CaptureTool = nullptr;
    }
};

// An event recorder with a few event classes.
class FakeEvents : public APToolEvDev {
public:
    struct Class {
        int key;
        const char* name;
    };
    // Only keys 1 and 4 are known; any other key is neither logged nor described.
    std::vector<Class> Classes = {{1, "Alarm"}, {4, "Warning"}};
    std::vector<std::string> Log;

    FakeEvents() : APToolEvDev(nullptr, 32, 20, 40, 40, "ZNEvent Control") { CopyText(ToolName, "Recorder"); }

    // Nothing is logged unless AppState is 2. Otherwise the first class with a matching key adds
    // "name: text", and unknown keys are dropped silently.
    void PutEvent(unsigned char key, char* text) override
    {
        if (AppState != 2) return;
        for (const Class& c : Classes)
            if (c.key == key) {
                Log.push_back(std::string(c.name) + ": " + text);
                return;
            }
    }
    // ClassKey is written before the search, so a failed lookup still leaves the key set while the
    // name fields stay as they were.
    bool GetEventInfo(HWND, APTEv* info, int key) override
    {
        info->ClassKey = key;
        for (const Class& c : Classes)
            if (c.key == key) {
                CopyText(info->ClassName, c.name);
                CopyText(info->ControllerName, ToolName);
                return true;
            }
        return false;
    }
};

// A lamp that reports an event whenever it is drawn in its "on" state.
class FakeLamp : public APPOBJ {
public:
    // The event tool to report to; null while unhooked, and cleared by DeleteReference when that
    // tool goes.
    APPTool* Tool = nullptr;
    int Key = 1;
    bool On = false;
    FakeLamp() : APPOBJ(nullptr, 0, 0, 10, 10, "Lamp") {}
    // The base drawing happens first. The event follows only when the lamp is both on and hooked,
    // with Key narrowed to unsigned char.
    void Draw(HWND window, int dx, int dy, int a, int b) override
    {
        APPOBJ::Draw(window, dx, dy, a, b);
        if (On && Tool) {
            char text[64];
            // Produces "Condition True T1 " with a trailing space, well inside the 64-byte buffer.
            std::snprintf(text, sizeof text, "%s %s ", "Condition True", "T1");
            Tool->PutEvent(static_cast<unsigned char>(Key), text);
        }
    }
    void DeleteReference(APPBase* going) override
    {
        if (static_cast<APPBase*>(Tool) == going) Tool = nullptr;
    }
};

// The sampling step of the request thread and the delete step of the editing
// commands, written against the bases only.
void SampleCaptureTools(unsigned long& count)
{
    // The count is incremented before each call, so starting at 0 the first capture tool gets 1;
    // the cast is sound only because ToolKind is checked first.
    for (APPTool* t : APToolArray)
        if (t && t->ToolKind == CaptureToolKind) static_cast<APToolMultiCap*>(t)->NotifyAllSets(++count);
}

// Every object and tool is told about the one going before it is deleted, so no set slot or
// back-link is left pointing at freed memory; null entries are skipped.
void DropReferences(APPBase* going)
{
    for (APPOBJ* o : ::array)
        if (o) o->DeleteReference(going);
    for (APPTool* t : APToolArray)
        if (t) t->DeleteReference(going);
}

}  // namespace

TEST(CanvasTools, BaseContractIsEmpty)
{
    APPTool plain(nullptr, 1, 2, 3, 4, "plain");
    PlainCapture capture(nullptr, 1, 2, 3, 4, "cap", 0);
    APToolEvDev events(nullptr, 1, 2, 3, 4, "events");
    FakeValue value(1.0f);
    EXPECT_EQ(capture.GetSetNumber(&value), -1);

    APTEv info;
    // Filling with 0x5A makes any write by the default methods show up in the memcmp below.
    std::memset(&info, 0x5A, sizeof info);
    APTEv before = info;
    EXPECT_FALSE(events.SelectEventInfo(nullptr, &info));
    EXPECT_FALSE(events.GetEventInfo(nullptr, &info, 3));
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "left unchanged";
    events.BuildEventList(nullptr, &events);

    char text[] = "event";
    plain.PutEvent(1, text);
    plain.PutData(1.0f, 2.0f);
    plain.PutData(0, 1.0f, 2.0f);
    plain.DefineProperties(nullptr, &plain, nullptr, nullptr);

    plain.SetAPClass(6);
    EXPECT_EQ(plain.GetAPClass(), 6) << "a tool reports its layer";
    EXPECT_EQ(plain.AppClass(), 6);

    // Default and copy constructors: the kind is the class's, nothing else is taken.
    PlainCapture d;
    EXPECT_EQ(d.ToolKind, 1);
    APToolEvDev e;
    EXPECT_EQ(e.ToolKind, 2);
    APPTool p;
    EXPECT_EQ(p.ToolKind, 0);
    CopyText(events.ToolName, "Named");
    events.X = 77;
    // The copy constructor takes only the kind, resetting X and the name, while assignment further
    // down copies them.
    APToolEvDev copied(events);
    EXPECT_EQ(copied.X, 0);
    EXPECT_STREQ(copied.ToolName, "");
    EXPECT_EQ(copied.ToolKind, 2);
    APToolEvDev assigned;
    assigned = events;
    EXPECT_EQ(assigned.X, 77);
    EXPECT_STREQ(assigned.ToolName, "Named");
    capture.Reserved228 = 0x1234;
    PlainCapture capCopy(capture);
    EXPECT_EQ(capCopy.Reserved228, 0x1234u);
    EXPECT_EQ(capCopy.ToolKind, 1);
    EXPECT_EQ(capCopy.ObSize, 0) << "a default header";
}

TEST(CanvasTools, ToolHitTests)
{
    Screen screen;
    struct Case {
        int current, layer, width, x, y, dx, dy;
        int selected, active;
    };
    // The tool spans x 30..70 and y 30..70 with both edges inside; width -40 turns this into
    // -10..30, so 71 and -11 miss.
    const Case cases[] = {
        {-1, -1, 40, 50, 40, 0, 0, 1, 1},
        {-1, -1, 40, 70, 50, 0, 0, 1, 1},    // right edge
        {-1, -1, 40, 71, 50, 0, 0, 0, 0},
        {-1, -1, -40, -10, 50, 0, 0, 1, 1},  // negative width: X+Width .. X
        {-1, -1, -40, -11, 50, 0, 0, 0, 0},
        {-1, -1, 40, 80, 50, 20, 0, 0, 1},   // the run-mode test uses the draw offset
        {5, 4, 40, 50, 40, 0, 0, 0, 1},      // hidden layer: no selection, still active
    };
    for (const Case& c : cases) {
        // Settled first so Pending reports only what this case queued.
        screen.Settle();
        // CurrentLayer is global, so it is saved and restored to keep later cases and tests
        // unaffected.
        int saved = CurrentLayer;
        CurrentLayer = c.current;
        APPTool tool(screen.hwnd(), 30, 30, c.width, 40, "tool");
        tool.Layer = c.layer;
        // Both flags are set so the hidden-layer check can tell whether the hit test touched the
        // frame.
        tool.IsHighlighted = 1;
        tool.IsSelected = 1;
        EXPECT_EQ(tool.Selected(screen.hwnd(), c.x, c.y, c.current, -1, 0, c.dx, c.dy), c.selected)
            << c.x << "," << c.y << " layer " << c.layer;
        EXPECT_EQ(tool.ActiveSel(screen.hwnd(), c.x, c.y, 0, 0, 0, c.dx, c.dy), c.active)
            << c.x << "," << c.y << " dx " << c.dx;
        if (!CheckLayer(c.layer)) {
            EXPECT_EQ(tool.IsHighlighted, 1u) << "the frame is left as it is";
            EXPECT_FALSE(screen.Pending());
        }
        CurrentLayer = saved;
    }
}

TEST(CanvasTools, CaptureToolTakesSamplesFromConnectedObjects)
{
    auto* chart = new FakeChart;
    auto* v1 = new FakeValue(1.5f);
    auto* v2 = new FakeValue(-2.0f);
    auto* lamp = new FakeLamp;
    ::array = {v1, lamp, v2};
    // The globals are replaced here and must be emptied before the deletes at the end.
    APToolArray = {chart};

    // The set-up dialog connects by set number - 1.
    chart->ConnectSet(v1, 0);
    chart->ConnectSet(v2, 3);
    chart->ConnectSet(v2, 3);   // repeated: nothing further
    EXPECT_EQ(v1->CaptureTool, chart);
    EXPECT_EQ(v2->CaptureTool, chart);
    EXPECT_EQ(lamp->CaptureTool, nullptr);
    APToolMultiCap* asBase = chart;
    EXPECT_EQ(asBase->GetSetNumber(v2), 3);
    EXPECT_EQ(asBase->GetSetNumber(lamp), -1);

    // Two passes use counts 1 and 2, each giving set 0 and then set 3; so there are 4 samples, and
    // Samples[3] is v2 at x 2.0.
    unsigned long count = 0;
    SampleCaptureTools(count);
    SampleCaptureTools(count);
    ASSERT_EQ(chart->Samples.size(), 4u);
    EXPECT_EQ(chart->Samples[0].set, 0u);
    EXPECT_EQ(chart->Samples[0].x, 1.0f);
    EXPECT_EQ(chart->Samples[0].y, 1.5f);
    EXPECT_EQ(chart->Samples[1].set, 3u);
    EXPECT_EQ(chart->Samples[1].y, -2.0f);
    EXPECT_EQ(chart->Samples[3].x, 2.0f) << "the count grows by one per call";

    // The three-argument request goes to the set-less PutData.
    APPOBJ* asObject = v1;
    // The three-argument overload goes to the set-less PutData, so the result lands in Points with
    // x 1.0.
    asObject->GetData(chart, 1, 0);
    ASSERT_EQ(chart->Points.size(), 1u);
    EXPECT_EQ(chart->Points[0].second, 1.5f);

    // Deleting the tool: every object and tool drops its links first.
    DropReferences(chart);
    EXPECT_EQ(v1->CaptureTool, nullptr);
    EXPECT_EQ(v2->CaptureTool, nullptr);
    // Removed from the tool list before deletion so no later sampling pass reaches the freed
    // chart.
    APToolArray.clear();
    delete chart;

    // Deleting an object: the tool forgets its set.
    auto* chart2 = new FakeChart;
    APToolArray = {chart2};
    chart2->ConnectSet(v2, 1);
    // Clears slot 1, so the next sampling pass finds no connected set and records nothing.
    DropReferences(v2);
    EXPECT_EQ(chart2->GetSetNumber(v2), -1);
    count = 0;
    SampleCaptureTools(count);
    EXPECT_TRUE(chart2->Samples.empty());

    APToolArray.clear();
    delete chart2;
    // Objects are deleted only after every tool is gone.
    for (APPOBJ* o : ::array) delete o;
    ::array.clear();
}

TEST(CanvasTools, EventToolTakesEventsFromDrawing)
{
    auto* events = new FakeEvents;
    auto* lamp = new FakeLamp;
    APPTool* asTool = events;
    lamp->Tool = asTool;
    ::array = {lamp};
    APToolArray = {events};
    EXPECT_EQ(events->ToolKind, EventToolKind);
    EXPECT_EQ(events->ObSize, 228);

    // Only while running.
    uint8_t saved = AppState;
    // With AppState 0 the draw reaches PutEvent but nothing is logged. At 2, key 1 logs Alarm and
    // key 4 logs Warning, while key 9 and the off state add nothing.
    AppState = 0;
    lamp->On = true;
    lamp->Draw(nullptr, 0, 0, -1, -1);
    EXPECT_TRUE(events->Log.empty());
    AppState = 2;
    lamp->Draw(nullptr, 0, 0, -1, -1);
    lamp->Key = 4;
    lamp->Draw(nullptr, 0, 0, -1, -1);
    lamp->Key = 9;   // no such class: nothing
    lamp->Draw(nullptr, 0, 0, -1, -1);
    lamp->On = false;
    lamp->Draw(nullptr, 0, 0, -1, -1);
    EXPECT_EQ(events->Log, (std::vector<std::string>{"Alarm: Condition True T1 ", "Warning: Condition True T1 "}));
    AppState = saved;

    // The LED set-up shows a condition's class through GetEventInfo.
    APToolEvDev* asEvDev = events;
    APTEv info = {};
    // Set to -1 so the check can show that GetEventInfo writes the key.
    info.ClassKey = -1;
    EXPECT_TRUE(asEvDev->GetEventInfo(nullptr, &info, 4));
    EXPECT_EQ(info.ClassKey, 4);
    EXPECT_STREQ(info.ClassName, "Warning");
    EXPECT_STREQ(info.ControllerName, "Recorder");
    APTEv unknown = {};
    CopyText(unknown.ClassName, "kept");
    EXPECT_FALSE(asEvDev->GetEventInfo(nullptr, &unknown, 7));
    EXPECT_EQ(unknown.ClassKey, 7);
    EXPECT_STREQ(unknown.ClassName, "kept");

    // Deleting the tool unhooks the lamp.
    DropReferences(events);
    EXPECT_EQ(lamp->Tool, nullptr);
    APToolArray.clear();
    delete events;
    ::array.clear();
    delete lamp;
}
