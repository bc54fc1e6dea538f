// The controller device on a window (front panel, menu, button commands) and
// the controller button WBTN0007 (record, click, drawing), read back by
// pixels from the test window's own device context.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commdev.h"
#include "dialogdriver.h"
#include "fileio.h"
#include "globals.h"
#include "pluginentry.h"
#include "testsupport.h"
#include "wbtn0007.h"
#include "zenmar_dialogs.h"
#include "zenmardv.h"

using testsupport::Dib;

namespace {

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Green = RGB(0, 255, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Grey = RGB(128, 128, 128);

using Extent = Dib::Extent;

// What the station dialog saw while it was open.
struct DialogLog {
    std::string shownStation;
    WBTN0007* button = nullptr;   // its state while the dialog runs
    int pressedDuringDialog = -1;
    COLORREF topEdgeDuringDialog = CLR_INVALID;
    HWND window = nullptr;
    POINT topEdge = {};
};
DialogLog Log;

// The station dialog (the input dialog, titled by its caption), answered
// with `entered` and OK, or Cancel when `entered` is null.
void ExpectStationDialog(testsupport::DialogDriver& driver, const char* entered)
{
    auto& script = driver.ExpectCaption("Station No").ReadText(1000, &Log.shownStation).Do([](HWND) {
        if (!Log.button) return;
        Log.pressedDuringDialog = Log.button->BtnState;
        HDC dc = GetDC(Log.window);
        Log.topEdgeDuringDialog = GetPixel(dc, Log.topEdge.x, Log.topEdge.y);
        ReleaseDC(Log.window, dc);
    });
    if (entered) script.SetText(1000, entered).Press(IDOK);
    else script.Press(IDCANCEL);
}

class PanelWindow : public testing::Test {
protected:
    void SetUp() override
    {
        zenmartest::PluginEntries plugin("Zenmar4.dll");
        ASSERT_TRUE(plugin.bound());
        module_ = plugin.module;
        create_ = plugin.create;
        load_ = plugin.load;
        screen_.reset(new testsupport::TestScreen("zenmar panel", 600, 440));
        wnd_ = screen_->hwnd();
        CurrentLayer = -1;
        EvTimerActive = false;
        Log = DialogLog();
        Log.window = wnd_;
        testsupport::ClearBoxes();
        create_(int(ZenmarDv::Type), POINT{50, 50});
        ASSERT_FALSE(::array.empty());
        dv_ = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(::array.back()));
        Clear();
    }
    void TearDown() override
    {
        EvTimerActive = false;
        CurrentLayer = -1;
        while (!::array.empty()) {
            APPOBJ* o = ::array.back();
            ::array.pop_back();
            if (o == dv_) dv_->Settings = nullptr;
            delete o;
        }
        screen_.reset();
    }
    void Clear() { screen_->Clear(); }
    const Dib& Grab() { return screen_->Grab(); }
    bool Pending(RECT& r) { return screen_->Pending(&r); }

    HMODULE module_ = nullptr;
    zenmartest::ChildAPCreateFn create_ = nullptr;
    zenmartest::ChildLoadFn load_ = nullptr;
    HWND wnd_ = nullptr;
    ZenmarDv* dv_ = nullptr;
    Commdev channel_;
    std::unique_ptr<testsupport::TestScreen> screen_;
};

// ---- the device's front panel ----------------------------------------------------

TEST_F(PanelWindow, MovedDeviceDrawsItsPanelLampsAndValuesAtTheNewPlace)
{
    dv_->MoveToPos(wnd_, 300, 200, -1, -1, 0, 0);
    EXPECT_EQ(dv_->X, 300);
    EXPECT_EQ(dv_->Y, 200);
    EXPECT_EQ(dv_->Panel.Left, 300);
    EXPECT_EQ(dv_->Panel.Bottom, 400);
    Clear();

    ZenmarLive& live = dv_->Group->Live;
    live.Alarm1 = 1;
    live.Output2 = 1;
    live.CommFlag = 1;
    live.PV = 25.0f;
    live.SV = 100.0f;
    live.RangeLow = 0.0f;
    live.RangeHigh = 400.0f;
    dv_->Draw(wnd_, 0, 0, -1, -1);
    const Dib& dib = Grab();

    // Communication lamp: 15 across at 338,327.
    Extent blue = dib.extent(Blue, RECT{0, 0, 600, 440});
    ASSERT_GT(blue.count, 50);
    EXPECT_GE(blue.left, 338);
    EXPECT_LE(blue.right, 352);
    EXPECT_GE(blue.top, 327);
    EXPECT_LE(blue.bottom, 341);
    EXPECT_GE(blue.right - blue.left, 11);
    // The other lamps lit or grey by the live flags.
    const struct {
        int x, y;
        COLORREF colour;
        const char* lamp;
    } lamps[] = {{407, 228, Red, "alarm 1"}, {434, 228, Grey, "alarm 2"}, {350, 228, Grey, "output 1"},
                 {379, 228, Green, "output 2"}};
    for (const auto& l : lamps) EXPECT_EQ(dib.pixel(l.x, l.y), l.colour) << l.lamp;

    // PV in red below the lamp row ending before x 460, SV in green below it.
    Extent pv = dib.extent(Red, RECT{300, 236, 500, 400});
    Extent sv = dib.extent(Green, RECT{300, 236, 500, 400});
    ASSERT_GT(pv.count, 20);
    ASSERT_GT(sv.count, 20);
    EXPECT_LT(pv.right, 460);
    EXPECT_GT(pv.right, 440);
    EXPECT_GE(pv.top, 240);
    EXPECT_LT(pv.bottom, 290);
    EXPECT_LT(sv.right, 460);
    EXPECT_GE(sv.top, 290);
    // The panel picture itself: black display window, dark frame, nothing
    // left or above of the panel.
    EXPECT_EQ(dib.pixel(480, 250), Black);
    COLORREF frame = dib.pixel(310, 390);
    EXPECT_LT(GetRValue(frame) + GetGValue(frame) + GetBValue(frame), 3 * 90);
    EXPECT_EQ(dib.pixel(295, 300), White);
    EXPECT_EQ(dib.pixel(400, 195), White);

    // The link drops: the communication lamp turns grey.
    live.CommFlag = 0;
    dv_->Draw(wnd_, 0, 0, -1, -1);
    EXPECT_EQ(Grab().extent(Blue).count, 0);
    EXPECT_EQ(Grab().pixel(345, 334), Grey);
}

TEST_F(PanelWindow, HighlightFramesTheWholePanel)
{
    // A new device sits at 0,0; its frame lies just outside the 200 by 200
    // panel, and again after a move.
    const struct {
        int x, y;
    } places[] = {{0, 0}, {150, 100}};
    for (const auto& p : places) {
        if (p.x || p.y) dv_->MoveToPos(wnd_, p.x, p.y, -1, -1, 0, 0);
        Clear();
        dv_->HighLite(wnd_, -1, -1, 0, 0);
        Extent frame = Grab().extent(Black);
        ASSERT_GT(frame.count, 0) << p.x << "," << p.y;
        EXPECT_GE(frame.right, p.x + 200) << p.x << "," << p.y;
        EXPECT_LE(frame.right, p.x + 202) << p.x << "," << p.y;
        EXPECT_GE(frame.bottom, p.y + 200) << p.x << "," << p.y;
        EXPECT_LE(frame.bottom, p.y + 202) << p.x << "," << p.y;
    }
}

TEST_F(PanelWindow, DeviceOnAHiddenLayerDrawsNothing)
{
    dv_->Layer = 3;
    const struct {
        int current;
        bool drawn;
    } cases[] = {{2, false}, {3, true}, {-1, true}};
    for (const auto& c : cases) {
        Clear();
        CurrentLayer = c.current;
        dv_->Draw(wnd_, 0, 0, c.current, -1);
        const Dib& dib = Grab();
        EXPECT_EQ(dib.count(White) == dib.width() * dib.height(), !c.drawn) << "current layer " << c.current;
    }
}

TEST_F(PanelWindow, WhilePrintingThePanelPictureGoesToThePrinterContext)
{
    dv_->MoveToPos(wnd_, 40, 30, -1, -1, 0, 0);
    Clear();
    Dib printer(300, 300);
    SetPDC(printer.dc());
    dv_->Draw(wnd_, 0, 0, -1, -1);
    SetPDC(nullptr);
    EXPECT_EQ(printer.pixel(40 + 150, 30 + 60), Black) << "display window on the printer";
    EXPECT_EQ(printer.pixel(35, 25), White);
    const Dib& dib = Grab();
    EXPECT_EQ(dib.pixel(40 + 10, 30 + 190), White) << "no picture on the window";
    EXPECT_EQ(dib.pixel(40 + 50, 30 + 28), Grey) << "the lamps stay on the window";
}

TEST_F(PanelWindow, MenuEndsWithDefineAfterTheDeviceEntries)
{
    HMENU menu = CreatePopupMenu();
    dv_->DoMenu(menu);
    int n = GetMenuItemCount(menu);
    ASSERT_GE(n, 3);
    char text[32] = {};
    EXPECT_EQ(GetMenuItemID(menu, 0), 32778u);
    EXPECT_EQ(GetMenuItemID(menu, n - 2), 29003u);
    EXPECT_EQ(GetMenuItemID(menu, n - 1), 40015u);
    GetMenuStringA(menu, n - 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Define");
    DestroyMenu(menu);
}

// ---- device commands ------------------------------------------------------------

TEST_F(PanelWindow, CommandsOpenTheirDialogAndRepaintThePanelOnlyWithAChannel)
{
    dv_->MoveToPos(wnd_, 100, 60, -1, -1, 0, 0);
    const struct {
        bool channel;
        uint8_t code;
        const char* dialog;   // null: none
        bool repaint;
    } cases[] = {
        {false, 6, nullptr, false}, {false, 9, nullptr, false}, {true, 5, nullptr, true},
        {true, 10, nullptr, true},  {true, 6, "PID Parameters", true},     {true, 7, "Display Settings", true},
        {true, 8, "Setpoint Adjust", true}, {true, 9, "Station No", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << (c.channel ? " with" : " without")
                                        << " channel");
        Clear();
        dv_->Settings = c.channel ? &channel_ : nullptr;
        {
            // A dialog that is not expected is reported by the driver.
            testsupport::DialogDriver driver;
            if (c.dialog) driver.ExpectCaption(c.dialog).Press(IDCANCEL);
            dv_->RunDeviceCmd(wnd_, c.code, nullptr, 1);
            EXPECT_TRUE(driver.AllOpened());
        }
        RECT r = {};
        ASSERT_EQ(Pending(r), c.repaint);
        if (c.repaint) {
            EXPECT_EQ(r.left, 100);
            EXPECT_EQ(r.top, 60);
            EXPECT_EQ(r.right, 300);
            EXPECT_EQ(r.bottom, 260);
        }
    }
}

TEST_F(PanelWindow, StationCommandSetsTheGroupStationAfterOkOnly)
{
    dv_->Settings = &channel_;
    dv_->Group->Live.Station = 4;
    const struct {
        const char* entered;   // null: Cancel
        int expected;
        bool box;
    } cases[] = {
        {"12", 12, false},    // OK: the group takes the number
        {nullptr, 12, false}, // Cancel: unchanged
        {"300", 12, true},    // does not fit the frame's station byte
        {"248", 12, true},    // beyond the Modbus stations
        {"0", 12, true},      // broadcast is never answered
        {"x", 12, true},      // no number
        {"247", 247, false},
    };
    int shown = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered ? c.entered : "cancel");
        testsupport::ClearBoxes();
        testsupport::DialogDriver driver;
        ExpectStationDialog(driver, c.entered);
        dv_->RunDeviceCmd(wnd_, 9, nullptr, 1);
        EXPECT_EQ(Log.shownStation, std::to_string(shown));
        EXPECT_EQ(dv_->Group->Live.Station, c.expected);
        EXPECT_EQ(testsupport::Boxes().size(), c.box ? 1u : 0u);
        shown = c.expected;
    }
    EXPECT_EQ(dv_->Station, 1) << "the saved station changes only through the definition";
}

// ---- the controller button ------------------------------------------------------

class ButtonTest : public PanelWindow {
protected:
    // A button of the device for `command`, at 40,300 and 80 by 40.
    WBTN0007* MakeButton(uint8_t command)
    {
        auto* b = new WBTN0007(wnd_, 40, 300, 80, 40, "btn", dv_, command, 30);
        b->OffColor = RGB(0, 0, 160);
        b->OnColor = RGB(200, 120, 0);
        ::array.push_back(b);
        return b;
    }
    std::string Save(WBTN0007* b, testsupport::TempDir& dir)
    {
        std::string path = dir.file("button.rec");
        HANDLE out = testsupport::OpenWrite(path);
        b->NSaveToFile(out, 0);
        CloseHandle(out);
        return path;
    }
    // Loads the record through the plug-in's entry point.
    WBTN0007* Load(const std::string& path, long* position = nullptr)
    {
        HANDLE in = testsupport::OpenRead(path);
        size_t before = ::array.size();
        load_(int(WBTN0007::Type), in);
        if (position) *position = FTell(in);
        CloseHandle(in);
        if (::array.size() != before + 1) return nullptr;
        return dynamic_cast<WBTN0007*>(::array.back());
    }
};

TEST_F(ButtonTest, RecordSavesAndLoadsBackWithItsConnector)
{
    WBTN0007* b = MakeButton(8);
    b->Layer = 5;
    b->BtnState = 1;
    testsupport::TempDir dir;
    std::string path = Save(b, dir);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 464u + 76u) << "the record, then the connector";
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &bytes[at], 4); return v; };
    EXPECT_EQ(u32(0), 0u);
    EXPECT_EQ(u32(4), 464u);
    EXPECT_EQ(u32(12), 0x2000065u);
    EXPECT_EQ(bytes[456], 8);
    EXPECT_EQ(bytes[457], 30);
    EXPECT_EQ(bytes[458] | bytes[459], 0) << "padding";
    EXPECT_EQ(u32(460), 0u);
    EXPECT_EQ(u32(464 + 12), 21u) << "connector type";

    long position = 0;
    WBTN0007* loaded = Load(path, &position);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(position, 464);
    EXPECT_EQ(loaded->CommandCode, 8);
    EXPECT_EQ(loaded->CommandCode2, 30);
    EXPECT_EQ(loaded->Layer, 5);
    EXPECT_EQ(loaded->LEDRect.left, 40);
    EXPECT_EQ(loaded->LEDRect.bottom, 340);
    EXPECT_EQ(loaded->OffColor, RGB(0, 0, 160));
    EXPECT_EQ(loaded->OnColor, RGB(200, 120, 0));
    EXPECT_EQ(loaded->BtnState, 0);
    EXPECT_NE(loaded->MC, nullptr);
    EXPECT_EQ(loaded->CDvDev, nullptr);
    EXPECT_EQ(loaded->TextChain, nullptr);

    // A copy of it: command, place and colours, a connector of its own.
    const WBTN0007* source = loaded;
    WBTN0007 copy(source);
    EXPECT_EQ(copy.CommandCode, 8);
    EXPECT_EQ(copy.LEDRect.right, 120);
    EXPECT_EQ(copy.Layer, 5);
    EXPECT_STREQ(copy.ObDesc, "SQUARE BTN");
    EXPECT_EQ(copy.ObSize, 464);
    EXPECT_NE(copy.MC, nullptr);
    EXPECT_NE(copy.MC, loaded->MC);
}

TEST_F(ButtonTest, LoadedLayerOutsideTheRangeMeansEveryLayerAndStoredPointersAreDropped)
{
    WBTN0007* b = MakeButton(9);
    testsupport::TempDir dir;
    std::vector<uint8_t> record = testsupport::ReadFileBytes(Save(b, dir));
    record.resize(464);
    const struct {
        int32_t stored, loaded;
    } cases[] = {{70000, -1}, {65536, -1}, {-2, -1}, {65535, 65535}, {-1, -1}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::memcpy(&record[88], &c.stored, 4);
        for (size_t at : {56u, 124u, 208u, 224u, 228u, 260u, 452u}) std::memset(&record[at], 0xCD, 4);
        std::string path = dir.file("layer.rec");
        ASSERT_TRUE(testsupport::WriteFileBytes(path, record));
        WBTN0007* loaded = Load(path);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Layer, c.loaded);
        EXPECT_EQ(loaded->CDvDev, nullptr);
        EXPECT_EQ(loaded->CDvTOwner, nullptr);
        EXPECT_EQ(loaded->CDvTAct, nullptr);
        EXPECT_EQ(loaded->TextChain, nullptr);
        EXPECT_EQ(loaded->CaptureTool, nullptr);
        // A click on a loaded button that is not yet bound opens nothing
        // (the driver reports any dialog that opens).
        {
            testsupport::DialogDriver driver;
            loaded->RunCmd(wnd_, -1, -1, 0, 0, WM_LBUTTONDOWN);
        }
        EXPECT_EQ(loaded->BtnState, 0);
    }
}

TEST_F(ButtonTest, ClickRunsTheDeviceCommandPressedAndEndsReleased)
{
    dv_->Settings = &channel_;
    dv_->Group->Live.Station = 3;
    WBTN0007* b = MakeButton(9);
    Log.button = b;
    Log.topEdge = POINT{80, 300};
    const struct {
        bool polling;
        unsigned message;
        bool runs;
    } cases[] = {{true, WM_LBUTTONDOWN, false}, {false, WM_LBUTTONUP, false}, {false, WM_LBUTTONDOWN, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << (c.polling ? " while polling" : ""));
        Clear();
        Log.pressedDuringDialog = -1;
        Log.shownStation.clear();
        EvTimerActive = c.polling;
        {
            testsupport::DialogDriver driver;
            if (c.runs) ExpectStationDialog(driver, nullptr);
            b->RunCmd(wnd_, -1, -1, 0, 0, c.message);
        }
        EXPECT_EQ(b->BtnState, 0);
        const Dib& dib = Grab();
        if (!c.runs) {
            EXPECT_EQ(dib.count(White), dib.width() * dib.height()) << "nothing drawn";
            continue;
        }
        EXPECT_EQ(Log.shownStation, "3");
        EXPECT_EQ(Log.pressedDuringDialog, 1);
        EXPECT_EQ(Log.topEdgeDuringDialog, Black) << "drawn pressed while the dialog runs";
        EXPECT_EQ(dib.pixel(80, 300), White) << "drawn released afterwards";
    }
}

TEST_F(ButtonTest, DrawFillsInItsColourWithTheEdgesOfItsState)
{
    WBTN0007* b = MakeButton(6);
    const COLORREF normal = RGB(0, 0, 160), alternate = RGB(200, 120, 0);
    const struct {
        uint8_t selectAlternate, pressed;
        COLORREF fill, top, left, right, bottom;
    } cases[] = {
        {0, 0, normal, White, White, Black, Black},
        {1, 0, alternate, White, White, Black, Black},
        {0, 1, normal, Black, Black, White, White},
        {1, 1, alternate, Black, Black, White, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alternate " << int(c.selectAlternate) << " pressed " << int(c.pressed));
        Clear();
        b->Status = c.selectAlternate;
        b->BtnState = c.pressed;
        b->Draw(wnd_, 10, 20, -1, -1);
        const Dib& dib = Grab();
        // The rectangle 40,300 - 120,340 moved by 10,20.
        EXPECT_EQ(dib.pixel(90, 340), c.fill);
        EXPECT_EQ(dib.pixel(90, 320), c.top);
        EXPECT_EQ(dib.pixel(50, 330), c.left);
        EXPECT_EQ(dib.pixel(129, 330), c.right);
        EXPECT_EQ(dib.pixel(90, 359), c.bottom);
        EXPECT_EQ(dib.pixel(90, 318), White) << "nothing outside";
        EXPECT_EQ(b->DrawX, 10);
        EXPECT_EQ(b->DrawY, 20);
    }
    CurrentLayer = 2;
    b->Layer = 4;
    Clear();
    b->Draw(wnd_, 0, 0, 2, -1);
    EXPECT_EQ(Grab().count(White), 600 * 440) << "not on its layer";
}

}  // namespace
