// The binary-value lamp with its entry list and set-up dialog, and the
// network view and segment: drawing by pixels, geometry, records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bvled.h"
#include "dialogdriver.h"
#include "displayfixture.h"
#include "globals.h"
#include "netview.h"
#include "profile.h"
#include "setupfixture.h"
#include "testsupport.h"
#include "wbvled.h"
#include "wprop.h"

using setuptest::AddEventTool;
using testsupport::DialogDriver;

namespace {

// Colours of the lamp's sunken box: grey on the top and left edges, white inside, silver on the
// right and bottom edges.
const COLORREF Black = RGB(0, 0, 0), White = RGB(255, 255, 255), Grey = RGB(0x80, 0x80, 0x80),
               Silver = RGB(0xC0, 0xC0, 0xC0);

// Puts a RECT into a vector so a whole box is compared in one EXPECT.
std::vector<LONG> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class Lamp : public setuptest::SetupTest {
protected:
    disptest::Screen screen_;
};

TEST_F(Lamp, DrawsASunkenBoxWhateverItsValue)
{
    disptest::FakeDevice device;
    WBVLed001 lamp(screen_.hwnd(), 20, 20, 40, 30, "lamp");
    // The lamp reads byte 3 of the device's bytes into State.
    disptest::Bind(&lamp, &device, 3, 1);
    std::vector<COLORREF> seen[2];
    for (int value : {0, 1}) {
        device.Bytes()[3] = uint8_t(value);
        screen_.Clear();
        lamp.Draw(screen_.hwnd(), 0, 0, -1, -1);
        const auto& dib = screen_.Grab();
        // The box spans x 20 to 59 and y 20 to 49; the points are the left edge, top edge, inside,
        // right edge and bottom edge.
        for (POINT p : {POINT{20, 35}, POINT{40, 20}, POINT{40, 35}, POINT{59, 35}, POINT{40, 48}})
            seen[value].push_back(dib.pixel(p.x, p.y));
        EXPECT_EQ(value, lamp.State);
    }
    EXPECT_EQ((std::vector<COLORREF>{Grey, Grey, White, Silver, Silver}), seen[0]);
    EXPECT_EQ(seen[0], seen[1]);

    // On a hidden layer it reads its value and draws nothing.
    device.Bytes()[3] = 9;
    // Layer 4 is not the current layer 2, so the lamp is hidden.
    lamp.Layer = 4;
    CurrentLayer = 2;
    screen_.Clear();
    lamp.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(9, lamp.State);
    EXPECT_EQ(0, screen_.Grab().count(Grey));
    lamp.CDvTOwner = nullptr;
}

TEST_F(Lamp, MovesAndResizesItsBox)
{
    WBVLed001 lamp(screen_.hwnd(), 20, 20, 40, 30, "lamp");
    // Moving keeps the size: 50, 60 plus 40 by 30 gives a box ending at 90, 90.
    lamp.MoveToPos(screen_.hwnd(), 50, 60, -1, -1, 0, 0);
    EXPECT_EQ((std::vector<LONG>{50, 60, 90, 90}), Box(lamp.LEDRect));
    EXPECT_EQ(50, lamp.X);
    // Resizing takes the new corner: 100, 70 from 50, 60 gives Width 50 and Height 10.
    lamp.ResizeTo(screen_.hwnd(), 100, 70, -1, -1);
    EXPECT_EQ((std::vector<LONG>{50, 60, 100, 70}), Box(lamp.LEDRect));
    EXPECT_EQ(50, lamp.Width);
    EXPECT_EQ(10, lamp.Height);
}

TEST_F(Lamp, SavesItsRecordAndOneEntryOwnedByIt)
{
    testsupport::TempDir dir;
    std::string path = dir.file("lamp.bin");
    auto* events = AddEventTool("Recorder", {{3, "Trip"}});
    {
        WBVLed001 lamp(nullptr, 20, 20, 40, 30, "lamp");
        ASSERT_EQ(1, lamp.EntryCount());
        const BVLedList& entry = *lamp.BitList;
        EXPECT_EQ(nullptr, entry.Tool);   // a fresh entry names no tool
        EXPECT_EQ(-1, entry.ClassKey);
        lamp.BitList->Tool = events;
        lamp.BitList->ClassKey = 3;
        CopyText(lamp.BitList->Description, "Trip");
        // Ids are built before the save, so the entry's record can carry its tool and its owner's
        // id.
        events->BuildId();
        lamp.BuildId();
        lamp.BuildLink();
        HANDLE file = testsupport::OpenWrite(path);
        lamp.NSaveToFile(file, 0);
        CloseHandle(file);
        auto records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
        ASSERT_EQ(2u, records.size());
        // The lamp's 292-byte record comes first, then its entry's 172-byte record, whose owner
        // fields name the lamp by ObId and type.
        EXPECT_EQ(292, records[0].size);
        EXPECT_EQ(TypeId::WBVLed001, records[0].type);
        EXPECT_EQ(172, records[1].size);
        EXPECT_EQ(TypeId::BVLedList, records[1].type);
        EXPECT_EQ(lamp.ObId, records[1].ownerId);
        EXPECT_EQ(uint32_t(TypeId::WBVLed001), records[1].ownerType);
    }

    // Read back as a plug-in would: the lamp, then its pending entry.
    HANDLE file = testsupport::OpenRead(path);
    WBVLed001 lamp(file, nullptr);
    // Freshly loaded, the lamp has State -1 and an entry with no tool until GetMember runs.
    EXPECT_EQ(-1, lamp.State);
    EXPECT_EQ(nullptr, lamp.BitList->Tool);
    PersArray.push_back(new BVLedList(file));
    CloseHandle(file);
    // GetMember takes the pending entry out of PersArray and gives it the tool and owner its ids
    // name.
    lamp.GetMember();
    EXPECT_TRUE(PersArray.empty());
    EXPECT_STREQ("Trip", lamp.BitList->Description);
    EXPECT_EQ(events, lamp.BitList->Tool);
    EXPECT_EQ(lamp.BitList->Owner, &lamp);

    // Any tool going: every entry lets go.
    lamp.DeleteReference(events);
    EXPECT_EQ(nullptr, lamp.BitList->Tool);
    EXPECT_EQ(-1, lamp.BitList->ToolId);

    WPL.Clear();
    // GetProperties writes its lines into WPL; State -1 is shown as FFFFFFFF.
    lamp.GetProperties(false, 1, nullptr);
    bool stateLine = false;
    for (int i = 0; i < WPL.Count; ++i) {
        std::string line = WPL.Lines[i].Text;
        stateLine |= line.rfind("State:", 0) == 0 && line.find("FFFFFFFF") != std::string::npos;
    }
    EXPECT_TRUE(stateLine);
    WPL.Clear();
}

TEST_F(Lamp, EntriesAttachAndDetach)
{
    WBVLed001 lamp(nullptr, 20, 20, 40, 30, "lamp");
    auto* second = new BVLedList(&lamp);
    auto* third = new BVLedList(&lamp);
    second->Attach(&lamp);
    third->Attach(&lamp);
    EXPECT_EQ(3, lamp.EntryCount());
    second->Detach(&lamp);
    EXPECT_EQ(2, lamp.EntryCount());
    // With the second entry detached, the third follows the head.
    EXPECT_EQ(third, lamp.BitList->Next);
    lamp.BitList->Detach(&lamp);
    // Detaching the head makes the next entry, the third, the new head.
    EXPECT_EQ(third, lamp.BitList);
}

TEST_F(Lamp, SetupChoosesARecorderAndStoresNothing)
{
    auto* events = AddEventTool("Recorder", {{3, "Trip"}});
    events->answer = 3;
    WBVLed001 lamp(nullptr, 20, 20, 40, 30, "lamp");
    setuptest::Wiring wiring(&lamp, "Read bits", "5-6");
    DialogDriver driver;
    bool okBefore = true, okAfter = false;
    std::string action, controller, eventClass;
    driver.ExpectCaption("Binary Value LED Setup").ReadText(CBvled::ActionId, &action)
        .Do([&](HWND d) { okBefore = IsWindowEnabled(GetDlgItem(d, IDOK)); })
        .Press(CBvled::DescriptionsId)   // opens nothing
        .Press(ReportChoice::SelectRecorderId)
        .Do([&](HWND d) { okAfter = IsWindowEnabled(GetDlgItem(d, IDOK)); })
        .ReadText(ReportChoice::ControllerNameId, &controller).ReadText(ReportChoice::ClassNameId, &eventClass)
        .Press(IDOK);
    lamp.DefineIOMessage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ("Read bits", action);
    // OK stays disabled until a recorder is chosen.
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    EXPECT_EQ("Recorder", controller);
    EXPECT_EQ("Trip", eventClass);
    // The choice shows in the dialog but is not stored: the entry keeps no tool and ClassKey -1.
    EXPECT_EQ(nullptr, lamp.BitList->Tool);
    EXPECT_EQ(-1, lamp.BitList->ClassKey);
}

class NetView : public setuptest::SetupTest {
protected:
    disptest::Screen screen_{240, 160};
};

TEST_F(NetView, PlacementMakesANetViewWithItsLine)
{
    // Placement at 100, 50 gives one line from that point to 110, 60.
    APPOBJ* made = APCreate(TypeId::CDvNetView, screen_.hwnd(), POINT{100, 50});
    auto* view = dynamic_cast<CDvNetView*>(made);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, ::array.back());
    EXPECT_STREQ("Net View", view->ObDesc);
    ASSERT_NE(nullptr, view->ApLFirst);
    EXPECT_EQ(view->ApLFirst, view->ApLLast);
    EXPECT_EQ(100, view->ApLFirst->x1);
    EXPECT_EQ(50, view->ApLFirst->y1);
    EXPECT_EQ(110, view->ApLFirst->x2);
    EXPECT_EQ(60, view->ApLFirst->y2);
}

TEST_F(NetView, DrawsAThickBlackLineAtTheOffsetWithoutMovingIt)
{
    CDvNetView view(screen_.hwnd(), 20, 30, 100, 0, "Net View");
    for (int repaint = 0; repaint < 2; ++repaint) {
        screen_.Clear();
        view.Draw(screen_.hwnd(), 5, 0, -1, -1);
        auto box = screen_.Grab().extent(Black);
        // With DrawX 5 the line runs from x 25 to 125 and is 3 pixels high. Drawing twice gives
        // the same box, and the stored x1 stays 20.
        EXPECT_EQ(24, box.left) << repaint;   // 25 and the pen's round end; it does not creep
        EXPECT_NEAR(125, box.right, 1);
        EXPECT_EQ(3, box.bottom - box.top + 1);
    }
    EXPECT_EQ(20, view.ApLFirst->x1);
    EXPECT_EQ(5, view.DrawX);
}

TEST_F(NetView, MovesAndResizesItsLine)
{
    CDvNetView view(screen_.hwnd(), 100, 50, 10, 10, "Net View");
    // Both ends move by the same step: 100, 50 to 200, 80 takes the far end from 110, 60 to 210,
    // 90.
    view.MoveToPos(screen_.hwnd(), 200, 80, -1, -1, 0, 0);
    EXPECT_EQ(200, view.ApLFirst->x1);
    EXPECT_EQ(80, view.ApLFirst->y1);
    EXPECT_EQ(210, view.ApLFirst->x2);
    EXPECT_EQ(90, view.ApLFirst->y2);
    EXPECT_EQ(200, view.X);
    EXPECT_EQ(80, view.Y);

    CDvNetView other(screen_.hwnd(), 100, 50, 10, 10, "Net View");
    screen_.Clear();
    // Resizing sets the far end to 150, 150, so Width is 150 - 100 = 50 and Height is 150 - 50 =
    // 100.
    other.ResizeTo(screen_.hwnd(), 150, 150, -1, -1);
    EXPECT_EQ(150, other.ApLFirst->x2);
    EXPECT_EQ(150, other.ApLFirst->y2);
    EXPECT_EQ(50, other.Width);
    EXPECT_EQ(100, other.Height);
    // The line from 100, 50 to 150, 150 crosses x 125 at y 100.
    EXPECT_EQ(Black, screen_.Grab().pixel(125, 100));   // drawn again at once
}

TEST_F(NetView, SegmentKeepsFourCoordinatesThroughItsRecord)
{
    // The last two numbers are offsets: x2 = 10 + 30 = 40 and y2 = 20 - 5 = 15. The description
    // given is replaced by "Net Segment".
    CDvNetSeg segment(nullptr, 10, 20, 30, -5, "ignored");
    EXPECT_EQ(40, segment.x2);
    EXPECT_EQ(15, segment.y2);
    EXPECT_STREQ("Net Segment", segment.ObDesc);
    testsupport::TempDir dir;
    HANDLE file = testsupport::OpenWrite(dir.file("seg.bin"));
    segment.NSaveToFile(file, 0);
    CloseHandle(file);
    EXPECT_EQ(236u, testsupport::ReadFileBytes(dir.file("seg.bin")).size());
    file = testsupport::OpenRead(dir.file("seg.bin"));
    CDvNetSeg loaded(file);
    CloseHandle(file);
    EXPECT_EQ(10, loaded.x1);
    EXPECT_EQ(20, loaded.y1);
    EXPECT_EQ(40, loaded.x2);
    EXPECT_EQ(15, loaded.y2);
    // A loaded segment's description is "CDvNetSeg", not the one it was saved with.
    EXPECT_STREQ("CDvNetSeg", loaded.ObDesc);
    CDvNetSeg* source = &loaded;
    // The copy constructor takes a pointer and keeps the far end.
    CDvNetSeg copy(source);
    EXPECT_EQ(40, copy.x2);
}

}  // namespace
