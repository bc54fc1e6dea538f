// The communication object on the canvas: construction, the channel table,
// placement through the driver entry, its menu, drawing checked by pixels,
// and what destroying and copying do with its channel.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <memory>

#include "commp.h"
#include "globals.h"
#include "persist.h"
#include "testsupport.h"

namespace {

// Opens the object's own channel on the Sim port with a receive thread. An ASSERT failure here
// returns only from this helper, so the calling test carries on.
void OpenOnSim(QVXComm& object)
{
    std::strcpy(object.Dev.PortPath, "Sim");
    object.Dev.StartThread = 1;
    ASSERT_EQ(BuildCommString(0, nullptr, &object.Dev), 1);
    ASSERT_TRUE(object.IsOpen());
}

// Duplicates the receive thread handle with SYNCHRONIZE access, so a test can still wait on the
// thread after the object has been destroyed. Returns null if duplication fails.
HANDLE ThreadOf(const QVXComm& object)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), object.Dev.hThread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
    return copy;
}

}  // namespace

// Whatever box is passed (5, 6, 64, 32), the object is expected at 0,0 with a 48 by 48 size. Layer
// and Reserved84 start at -1, Channel points at its own Dev, and the port is closed.
TEST(QVXComm, StandardConstructionKeepsTheFixedBox)
{
    HWND window = testsupport::MakeTestWindow();
    QVXComm object(window, 5, 6, 64, 32, "QVXCommDV");
    EXPECT_EQ(object.ObC, TypeId::QVXComm);
    EXPECT_EQ(object.TypeOf(), 12);
    EXPECT_EQ(object.X, 0);
    EXPECT_EQ(object.Y, 0);
    EXPECT_EQ(object.Width, 48);
    EXPECT_EQ(object.Height, 48);
    EXPECT_EQ(object.Layer, -1);
    EXPECT_EQ(object.Reserved84, -1);
    EXPECT_EQ(object.Window, window);
    EXPECT_STREQ(object.ObDesc, "QVXCommDV");
    EXPECT_EQ(object.Channel, &object.Dev);
    EXPECT_FALSE(object.IsOpen());
    EXPECT_NE(object.PortBitmap, nullptr);
    EXPECT_EQ(object.Dev.ReplyMessage, 0u);
    EXPECT_EQ(object.Dev.RxBuffer, nullptr);
    DestroyWindow(window);
}

TEST(QVXComm, ChannelTable)
{
    // Every table entry must be a distinct object of type 12, bound to its own Dev and to no
    // window. The inner loop compares each pair once.
    for (int i = 0; i < ChannelTableSize; ++i) {
        ASSERT_NE(cd[i], nullptr) << i;
        EXPECT_EQ(cd[i]->ObC, 12);
        EXPECT_EQ(cd[i]->Channel, &cd[i]->Dev);
        EXPECT_EQ(cd[i]->Window, nullptr);
        for (int j = 0; j < i; ++j) EXPECT_NE(cd[i], cd[j]);
    }
}

// Only the matching type id places an object. The test pops and deletes it itself because WCArray
// holds raw pointers.
TEST(QVXComm, PlacedThroughTheDriverEntry)
{
    HWND window = testsupport::MakeTestWindow();
    size_t before = WCArray.size();
    SetupWComDrv(0x2000009, window);
    EXPECT_EQ(WCArray.size(), before) << "other type ids are not ours";
    SetupWComDrv(0x1000001, window);
    ASSERT_EQ(WCArray.size(), before + 1);
    auto* placed = dynamic_cast<QVXComm*>(WCArray.back());
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->ObDesc, "QVXCommDV");
    EXPECT_EQ(placed->Width, 48);
    EXPECT_EQ(placed->Window, window);
    WCArray.pop_back();
    delete placed;
    DestroyWindow(window);
}

TEST(QVXComm, MenuEndsWithDefine)
{
    QVXComm object;
    HMENU menu = CreatePopupMenu();
    object.DoMenu(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    // The menu is expected to hold exactly these seven command ids, in this order.
    const UINT ids[] = {32778, 40010, 40012, 32847, 32854, 32959, 40015};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
    char caption[32] = {};
    GetMenuStringA(menu, 6, caption, sizeof caption, MF_BYPOSITION);
    EXPECT_STREQ(caption, "Define");
    DestroyMenu(menu);
}

namespace {

// A shown window to draw on, read by pixels.
class Canvas : public testsupport::TestScreen {
public:
    Canvas() : TestScreen("canvas", 400, 300)
    {
        // Away from the corner where other tests' windows open.
        SetWindowPos(hwnd(), nullptr, 760, 560, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Clear();
    }
    // Grabs the screen afresh on each call, so the value reflects drawing done since the last
    // read.
    COLORREF Pixel(int x, int y) { return Grab().pixel(x, y); }
    // The rectangle's area minus its pure-white pixels. For example, 119..167 by 30..44 is 48
    // times 14, or 672 pixels, and 0 means nothing was drawn there.
    int NonWhite(int left, int top, int right, int bottom)
    {
        const int all = (right - left) * (bottom - top);
        return all - Grab().extent(RGB(255, 255, 255), RECT{left, top, right, bottom}).count;
    }
};

}  // namespace

TEST(QVXComm, DrawsTheBitmapAndWhenOpenThePortPath)
{
    Canvas canvas;
    QVXComm object(canvas.hwnd(), 0, 0, 64, 32, "QVXCommDV");
    object.X = 20;
    object.Y = 30;

    object.Draw(canvas.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(canvas.Pixel(20, 30), RGB(0xC0, 0xC0, 0xC0)) << "the bitmap's background";
    EXPECT_EQ(canvas.Pixel(20 + 24, 30 + 40), RGB(0x40, 0x40, 0x40)) << "the cable";
    // One pixel past the 48-pixel width must stay white.
    EXPECT_EQ(canvas.Pixel(20 + 48, 30 + 24), RGB(255, 255, 255)) << "48 x 48, no more";
    EXPECT_EQ(object.DrawX, 0);

    // The draw offset moves only the text: draw it clear of the bitmap.
    canvas.Clear();
    object.Draw(canvas.hwnd(), 100, 0, -1, -1);
    // The text area begins near X plus the 100 offset and covers only the top rows of the box.
    EXPECT_EQ(canvas.NonWhite(119, 30, 167, 44), 0) << "closed: no port path";
    EXPECT_EQ(object.DrawX, 100);

    OpenOnSim(object);
    canvas.Clear();
    object.Draw(canvas.hwnd(), 100, 0, -1, -1);
    EXPECT_GT(canvas.NonWhite(119, 30, 167, 44), 5) << "open: the path across the top";
    EXPECT_EQ(canvas.NonWhite(119, 46, 167, 78), 0) << "one line at the top";

    // Layers: drawn for -1 and its own layer only.
    object.Layer = 2;
    canvas.Clear();
    object.Draw(canvas.hwnd(), 0, 0, 3, -1);
    EXPECT_EQ(canvas.NonWhite(20, 30, 68, 78), 0);
    object.Draw(canvas.hwnd(), 0, 0, 2, -1);
    // More than 1000 of the 2304 pixels in the 48 by 48 box drawn shows the bitmap itself was
    // drawn.
    EXPECT_GT(canvas.NonWhite(20, 30, 68, 78), 1000);
    canvas.Clear();
    object.ReDraw(canvas.hwnd(), 7, 7, -1, -1, true);
    EXPECT_GT(canvas.NonWhite(20, 30, 68, 78), 1000) << "ReDraw uses the last offset";
    // Closing here ends the receive thread before the object is destroyed.
    CloseConnection(&object.Dev);
}

TEST(QVXComm, MoveToPosShowsItAtTheNewPlace)
{
    Canvas canvas;
    QVXComm object(canvas.hwnd(), 0, 0, 64, 32, "QVXCommDV");
    // MoveToPos sets X and Y, records the new 48 by 48 box in LastMoved (150..198, 100..148) and
    // draws there. It leaves an update region at least as large as the box plus the margins
    // checked below.
    object.MoveToPos(canvas.hwnd(), 150, 100, -1, -1);
    EXPECT_EQ(object.X, 150);
    EXPECT_EQ(object.Y, 100);
    EXPECT_EQ(object.LastMoved.left, 150);
    EXPECT_EQ(object.LastMoved.top, 100);
    EXPECT_EQ(object.LastMoved.right, 198);
    EXPECT_EQ(object.LastMoved.bottom, 148);
    EXPECT_EQ(canvas.Pixel(150 + 24, 100 + 40), RGB(0x40, 0x40, 0x40));
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(canvas.hwnd(), &update, FALSE));
    EXPECT_LE(update.left, 148);
    EXPECT_LE(update.top, 80);
    EXPECT_GE(update.right, 200);
    EXPECT_GE(update.bottom, 150);
}

// The duplicated handle outlives the object. A zero-timeout wait that succeeds shows the thread
// had already ended by the time delete returned.
TEST(QVXComm, DestroyingAnOpenObjectClosesItsChannel)
{
    auto* object = new QVXComm;
    OpenOnSim(*object);
    HANDLE thread = ThreadOf(*object);
    ASSERT_NE(thread, nullptr);
    delete object;
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "its receive thread has ended";
    CloseHandle(thread);
}

// Copy and assignment carry the settings over but give the new object its own closed channel with
// no thread. Their destruction must not touch the source, as the source thread still running
// (WAIT_TIMEOUT) shows.
TEST(QVXComm, CopyHasAChannelOfItsOwn)
{
    QVXComm source;
    source.Dev.BaudCode = 2;
    OpenOnSim(source);
    HANDLE thread = ThreadOf(source);
    {
        QVXComm copy(source);
        EXPECT_EQ(copy.Channel, &copy.Dev);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.Dev.hThread, nullptr);
        EXPECT_EQ(copy.Dev.BaudCode, 2);
        EXPECT_STREQ(copy.Dev.PortPath, "Sim");
        EXPECT_NE(copy.PortBitmap, nullptr);

        QVXComm assigned;
        assigned = source;
        EXPECT_EQ(assigned.Channel, &assigned.Dev);
        EXPECT_FALSE(assigned.IsOpen());
    }
    EXPECT_TRUE(source.IsOpen()) << "the copies' end left the source open";
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    CloseConnection(&source.Dev);
    // Once closed, the source thread is expected to end within 5 seconds.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(QVXComm, DriverEntryIsOrdinalOne)
{
    HMODULE module = GetModuleHandleA("Mordax.dll");
    ASSERT_NE(module, nullptr);
    // The entry is checked both by ordinal 1 and by name, and the two must be the same address.
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
    EXPECT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal, GetProcAddress(module, "SetupWComDrv"));
    for (const char* name : {"WriteToPort", "BuildCommString", "SetupDebug", "CheckSimState", "SimulatorReply",
                             "SimDL", "SimRDBuff", "SimTXBuff", "cd", "PSetup", "CDev", "CommBuff", "SNumber"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

// EXPECT_EXIT runs the block in a child process. Exit code 5 marks a failed open, so only 0 means
// the channel was open when exit ran and the process still ended normally.
TEST(QVXCommDeathTest, ProcessEndsWithATableChannelOpen)
{
    // The table's objects close their channels as the library unloads at
    // process end; nothing may wait there for a receive thread.
    EXPECT_EXIT(
        {
            Commdev* channel = cd[0]->Channel;
            std::strcpy(channel->PortPath, "Sim");
            channel->StartThread = 1;
            BuildCommString(0, nullptr, channel);
            std::exit(channel->IsOpen() ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
}
