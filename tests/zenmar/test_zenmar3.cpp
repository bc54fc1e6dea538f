// What the Zenmar3 model does differently from the Zenmar4, on a window of
// its own read back by pixels: the small panel with the PV alone and an
// outline highlight, a panel on a hidden layer that replies do not paint,
// its record's own bytes, its menu entry and exports, its port set-up and
// its controller button WBTN0005. Built for the Zenmar3 model and linked
// with Zenmar3.dll.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appref.h"
#include "dialogdriver.h"
#include "fileio.h"
#include "globals.h"
#include "pluginentry.h"
#include "testsupport.h"
#include "wbtn0007.h"
#include "zenmardv.h"

static_assert(ZenmarDv::Zenmar3, "built for the Zenmar3 model");

using testsupport::Dib;

namespace {

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Red = RGB(255, 0, 0);

class Zenmar3 : public testing::Test {
protected:
    void SetUp() override
    {
        plugin_ = zenmartest::PluginEntries("Zenmar3.dll");
        ASSERT_TRUE(plugin_.bound());
        module_ = plugin_.module;
        screen_.reset(new testsupport::TestScreen("zenmar3 panel", 400, 300));
        wnd_ = screen_->hwnd();
        CurrentLayer = -1;
        EvTimerActive = false;
        testsupport::ClearBoxes();
        dv_ = Create();
        ASSERT_NE(dv_, nullptr);
        dv_->HWnd = wnd_;
        screen_->Clear();
    }
    void TearDown() override
    {
        EvTimerActive = false;
        CurrentLayer = -1;
        while (!::array.empty()) {
            APPOBJ* o = ::array.back();
            ::array.pop_back();
            delete o;
        }
        screen_.reset();
    }

    ZenmarDv* Create()
    {
        size_t before = ::array.size();
        plugin_.create(int(ZenmarDv::Type), POINT{30, 30});
        if (::array.size() != before + 1) return nullptr;
        return static_cast<ZenmarDv*>(static_cast<CDvDevice*>(::array.back()));
    }
    const Dib& Grab() { return screen_->Grab(); }
    std::vector<COLORREF> Panel()
    {
        std::vector<COLORREF> out;
        const Dib& dib = Grab();
        for (int y = 0; y < 39; ++y)
            for (int x = 0; x < 80; ++x) out.push_back(dib.pixel(dv_->X + x, dv_->Y + y));
        return out;
    }

    zenmartest::PluginEntries plugin_;
    HMODULE module_ = nullptr;
    HWND wnd_ = nullptr;
    ZenmarDv* dv_ = nullptr;
    std::unique_ptr<testsupport::TestScreen> screen_;
};

TEST_F(Zenmar3, MenuEntryAndExportsAsTheZenmar4Has)
{
    const MenuClass* entry = nullptr;
    for (const MenuClass* m : MenuArray)
        if (m && m->TypeId == 0x2000033u) entry = m;
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Caption, "FUJI ZENMAR3 ");

    EXPECT_EQ("", zenmartest::DataExportProblems(module_));
}

TEST_F(Zenmar3, NewDeviceIsTheSmallPanelAndALoadedOneKeepsItsStoredBytes)
{
    EXPECT_EQ(dv_->X, 0);
    EXPECT_EQ(dv_->Y, 0);
    EXPECT_EQ(dv_->Width, 80);
    EXPECT_EQ(dv_->Height, 39);
    EXPECT_EQ(dv_->Panel.Right, 80);
    EXPECT_EQ(dv_->Panel.Bottom, 39);
    EXPECT_EQ(dv_->Byte404, 1);
    EXPECT_EQ(dv_->PanelVariant, 0xFF);
    EXPECT_EQ(dv_->Byte407, 0xFF);

    testsupport::TempDir dir;
    std::string path = dir.file("zenmar3.rec");
    std::vector<uint8_t> bytes = zenmartest::SavedDeviceRecord(*dv_, path);
    ASSERT_EQ(bytes.size(), 408u);
    EXPECT_EQ(bytes[406], 0xFF);
    EXPECT_EQ(bytes[407], 0xFF);
    // Stored bytes 406 and 407 other than a new device's, a panel and an
    // object size other than a new one's, a visible flag of 0.
    bytes[406] = 0x12;
    bytes[407] = 0x34;
    bytes[404] = 0;
    const uint32_t panel[4] = {20, 10, 110, 55};
    std::memcpy(&bytes[240], panel, sizeof panel);
    const uint32_t place[4] = {20, 10, 90, 45};
    std::memcpy(&bytes[60], place, sizeof place);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));

    HANDLE in = testsupport::OpenRead(path);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    size_t before = ::array.size();
    plugin_.load(int(ZenmarDv::Type), in);
    EXPECT_EQ(FTell(in), 408);
    CloseHandle(in);
    ASSERT_EQ(::array.size(), before + 1);
    auto* loaded = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(::array.back()));
    EXPECT_EQ(loaded->PanelVariant, 0x12);
    EXPECT_EQ(loaded->Byte407, 0x34);
    EXPECT_EQ(loaded->Byte404, 1);
    EXPECT_EQ(loaded->Panel.Left, 20);
    EXPECT_EQ(loaded->Panel.Top, 10);
    EXPECT_EQ(loaded->Panel.Right, 110);
    EXPECT_EQ(loaded->Panel.Bottom, 55);
    EXPECT_EQ(loaded->Width, 90);
    EXPECT_EQ(loaded->Height, 45);
}

// The panel shows the PV alone: another SV draws the same panel, another PV
// does not.
TEST_F(Zenmar3, PanelShowsThePvAlone)
{
    ZenmarLive& live = dv_->Group->Live;
    auto draw = [&](float pv, float sv) {
        live.PV = pv;
        live.SV = sv;
        screen_->Clear();
        dv_->Draw(wnd_, 0, 0, -1, -1);
        return Panel();
    };
    std::vector<COLORREF> first = draw(12.3f, 45.6f);
    EXPECT_NE(std::vector<COLORREF>(first.size(), White), first) << "nothing drawn";
    EXPECT_EQ(first, draw(12.3f, 99.9f));
    EXPECT_NE(first, draw(88.8f, 45.6f));
}

// The highlight is one focus rectangle on the outline: around the panel's
// 80 by 39 pixels, with no second frame beside it.
TEST_F(Zenmar3, HighlightInvertsTheOutlineOnly)
{
    dv_->HighLite(wnd_, -1, -1, 0, 0);
    const Dib& dib = Grab();
    Dib::Extent frame = dib.extent(Black);
    ASSERT_GT(frame.count, 0);
    EXPECT_GE(frame.left, 0);
    EXPECT_LE(frame.top, 1);
    EXPECT_GE(frame.right, 79);
    EXPECT_LE(frame.right, 80);
    EXPECT_GE(frame.bottom, 38);
    EXPECT_LE(frame.bottom, 39);
    // One frame: inside its edges, nothing.
    RECT inside = {frame.left + 1, frame.top + 1, frame.right, frame.bottom};
    EXPECT_EQ(dib.extent(Black, inside).count, 0);
}

// A device on a hidden layer is not painted by what its replies draw (the
// lamps, the PV); once its layer shows, they paint it again.
TEST_F(Zenmar3, ADeviceOnAHiddenLayerIsNotPaintedByReplies)
{
    ZenmarLive live = dv_->Group->Live;
    live.Alarm1 = 1;
    live.PV = 55.5f;
    dv_->Layer = 3;
    CurrentLayer = 2;
    dv_->Draw(wnd_, 0, 0, 2, -1);
    EXPECT_EQ(dv_->Byte404, 0);
    screen_->Clear();
    dv_->Group->Device->DrawLamps(live);
    dv_->Group->Device->DrawValues(live);
    EXPECT_EQ(Grab().count(White), Grab().width() * Grab().height());

    CurrentLayer = 3;
    dv_->Draw(wnd_, 0, 0, 3, -1);
    EXPECT_EQ(dv_->Byte404, 1);
    screen_->Clear();
    dv_->Group->Device->DrawLamps(live);
    EXPECT_GT(Grab().extent(Red).count, 0) << "the alarm lamp";
}

// The port dialog of Setup Communications leaves the idle sleep off.
TEST_F(Zenmar3, PortDialogSetsTheIdleSleepToZero)
{
    GlobalUseCommDrv = false;
    IProcSleepTime = 500;
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Serial Port Setup").Press(IDCANCEL);
    dv_->DefineIOSetup(nullptr, dv_, nullptr, wnd_);
    EXPECT_EQ(IProcSleepTime, 0);
    EXPECT_FALSE(GlobalUseCommDrv);
}

// WBTN0005 has WBTN0007's constructors, a copy among them, and shows
// pressed from button down to button up (while polling runs as well, when
// it opens no dialog).
TEST_F(Zenmar3, ButtonIsMadeLikeTheZenmar4sAndShowsPressedFromDownToUp)
{
    WBTN0005 button(wnd_, 20, 60, 60, 30, "PID Setup", dv_, 6, 6);
    EXPECT_EQ(button.ObC, 34);
    EXPECT_EQ(button.CommandCode, 6);
    const WBTN0005* original = &button;
    WBTN0005 like(original);
    EXPECT_EQ(like.ObC, 34);
    EXPECT_EQ(like.CommandCode, 6);
    WBTN0005 copy(button);
    EXPECT_EQ(copy.ObC, 34);
    EXPECT_EQ(copy.CommandCode2, 6);
    EXPECT_NE(copy.MC, button.MC) << "each frees its own connector";

    button.OnColor = RGB(255, 0, 0);
    button.OffColor = RGB(0, 0, 255);
    button.Draw(wnd_, 0, 0, -1, -1);
    RECT face = {button.LEDRect.left + 3, button.LEDRect.top + 3, button.LEDRect.right - 3, button.LEDRect.bottom - 3};
    auto faceColour = [&](COLORREF colour) {
        Dib::Extent e = Grab().extent(colour, face);
        return e.count > 0;
    };
    ASSERT_TRUE(faceColour(RGB(0, 0, 255)));
    // Down: pressed, and it stays so while polling runs too, until up.
    for (bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling" : "idle");
        EvTimerActive = polling;
        button.RunCmd(wnd_, -1, -1, 0, 0, WM_LBUTTONDOWN);
        EXPECT_EQ(button.BtnState, 1);
        EXPECT_TRUE(faceColour(RGB(255, 0, 0)));
        button.RunCmd(wnd_, -1, -1, 0, 0, WM_LBUTTONUP);
        EXPECT_EQ(button.BtnState, 0);
        EXPECT_TRUE(faceColour(RGB(0, 0, 255)));
    }
}

}  // namespace
