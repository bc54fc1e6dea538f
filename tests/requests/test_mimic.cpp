// Connectors and segments: records, take-over after a load, the chain
// operations and what they draw.
#include <gtest/gtest.h>

#include "appbase.h"
#include "appline.h"
#include "appref.h"
#include "globals.h"
#include "mimic.h"
#include "testsupport.h"

using testsupport::Bytes;
using testsupport::OpenRead;
using testsupport::OpenWrite;

namespace {

// An owner on the canvas with a position and a layer.
class Owner : public APPBase {
public:
    Owner(int x, int y, int layer) : APPBase(nullptr, x, y, 20, 20, "Owner") { Layer = layer; }
};

class LayerScope {
public:
    explicit LayerScope(int layer) : saved_(CurrentLayer) { CurrentLayer = layer; }
    ~LayerScope() { CurrentLayer = saved_; }

private:
    int saved_;
};

}  // namespace

TEST(Mimic, ConnectorRecordsOfEveryKind)
{
    testsupport::TempDir dir;
    Owner owner(100, 50, -1);
    struct Kind { MimicConn* c; int type; const char* built; };
    Kind kinds[] = {
        {new MimicIOConn(3, -4, hLibMain, &owner), 21, "MimicIOC"},
        {new MimicDataConn(5, 6, hLibMain, &owner), 22, "MimicDataC"},
        {new MimicNConn(7, 8, hLibMain, &owner), 28, "MimicNC"},
        {new MimicXConn(9, 10, hLibMain, &owner), 29, "MimicXC"},
    };
    std::string path = dir.file("conn.prf");
    HANDLE f = OpenWrite(path);
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.built);
        EXPECT_EQ(k.c->ObC, k.type);
        EXPECT_STREQ(k.c->ObDesc, k.built);
        EXPECT_NE(k.c->Bitmap, nullptr) << "icon from the library's resources";
        k.c->BuildId();
        k.c->NSaveToFile(f, 0);
    }
    CloseHandle(f);
    auto bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 4u * 76u);
    Bytes golden = testsupport::RecordHeader(76, 21, "MimicIOC", kinds[0].c->ObId);
    golden.u16(3).u16(uint16_t(-4)).u8(16).u8(16).zeros(2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 64), golden.get());

    // Loaded: no references from the file, the kind's description and icon.
    f = OpenRead(path);
    MimicIOConn io(f, hLibMain);
    MimicDataConn data(f, hLibMain);
    MimicNConn net(f, hLibMain);
    MimicXConn cross(f, hLibMain);
    CloseHandle(f);
    EXPECT_EQ(io.XOff, 3);
    EXPECT_EQ(io.YOff, -4);
    EXPECT_EQ(io.FirstSeg, nullptr);
    EXPECT_EQ(io.Owner, nullptr);
    EXPECT_NE(io.Bitmap, nullptr);
    EXPECT_STREQ(cross.ObDesc, "MimicX");
    EXPECT_EQ(data.XOff, 5);
    EXPECT_EQ(net.YOff, 8);

    // Take-over: the icon passes to the copy; the loaded record goes without it.
    HBITMAP icon = data.Bitmap;
    MimicDataConn taken(&data);
    EXPECT_EQ(taken.Bitmap, icon);
    EXPECT_EQ(data.Bitmap, nullptr);
    EXPECT_STREQ(taken.ObDesc, "MimicD");
    EXPECT_EQ(taken.XOff, 5);

    // A device keeps its built connector and takes the loaded ids and offsets.
    kinds[0].c->XOff = 0;
    static_cast<MimicIOConn*>(kinds[0].c)->Copy(&io);
    EXPECT_EQ(kinds[0].c->XOff, 3);
    EXPECT_EQ(kinds[0].c->ObId, io.ObId);
    for (Kind& k : kinds) delete k.c;
}

TEST(Mimic, WrongRecordEndsTheLoad)
{
    testsupport::TempDir dir;
    Bytes rec = testsupport::RecordHeader(80, 23, "MimicSeg");
    rec.zeros(24);
    std::string path = dir.file("seg.prf");
    testsupport::WriteFileBytes(path, rec.get());
    EXPECT_EXIT(
        {
            HANDLE f = OpenRead(path);
            MimicIOConn c(f, hLibMain);
        },
        testing::ExitedWithCode(3), "BOX\\[Error\\] Type mismatch");
}

TEST(Mimic, SegmentChainsNumberLinkAndOwn)
{
    MimicIOConn device(0, 0, hLibMain, nullptr);
    MimicSeg* s3 = new MimicSeg(&device, nullptr, 0, 0, 1, 1);
    MimicSeg* s2 = new MimicSeg(&device, s3, 0, 0, 2, 2);
    MimicSeg* s1 = new MimicSeg(&device, s2, 0, 0, 3, 3);
    device.FirstSeg = s1;
    EXPECT_EQ(s1->Color, 0xC00000u);
    EXPECT_EQ(s1->PenWidth, 0);
    device.BuildId();
    EXPECT_EQ(s2->ObId, s1->ObId + 1);
    EXPECT_EQ(s3->ObId, s1->ObId + 2);
    s1->BuildLink(device.ObId, 21);
    EXPECT_EQ(s1->PriorId, device.ObId);
    EXPECT_EQ(s2->PriorId, s1->ObId);
    EXPECT_EQ(s3->PriorId, s2->ObId);
    s1->NSetOwner(77, 21);
    EXPECT_EQ(s3->OwnerId, 77u);
    EXPECT_EQ(s1->OwnerId, 0u);

    // An I/O point's connector heads a segment that continues the device's
    // chain; destroying the I/O connector frees that one segment only.
    auto* io = new MimicIOConn(0, 0, hLibMain, nullptr);
    io->FirstSeg = new MimicSeg(&device, device.FirstSeg, 0, 0, 9, 9);
    delete io;
    EXPECT_EQ(s1->Line->x2, 3) << "the device's chain is intact";
    // The device frees its whole chain itself.
    device.FirstSeg = nullptr;
    for (MimicSeg* s = s1; s;) {
        MimicSeg* next = s->Next;
        delete s;
        s = next;
    }
}

TEST(Mimic, ConnectorSetsStartPointsOnlyOnItsLayer)
{
    Owner owner(100, 50, 2);
    MimicIOConn conn(10, 20, hLibMain, &owner);
    MimicSeg* mine = new MimicSeg(&conn, nullptr, 0, 0, 300, 300);
    MimicIOConn other(0, 0, hLibMain, nullptr);
    MimicSeg* foreign = new MimicSeg(&other, mine, 1, 1, 5, 5);
    conn.FirstSeg = foreign;
    {
        LayerScope layer(3);
        conn.Draw(nullptr, 100, 50);
        EXPECT_EQ(mine->Line->x1, 0) << "hidden layer: nothing changes";
    }
    {
        LayerScope layer(-1);
        conn.Draw(nullptr, 100, 50);
        EXPECT_EQ(mine->Line->x1, 110);
        EXPECT_EQ(mine->Line->y1, 70);
        EXPECT_EQ(foreign->Line->x1, 1) << "a segment of another connector keeps its start";
    }
    // Track moves the end points of its own segments.
    conn.Track(nullptr, 0, 0, 400, 410);
    EXPECT_EQ(mine->Line->x2, 400);
    EXPECT_EQ(mine->Line->y2, 410);
    EXPECT_EQ(foreign->Line->x2, 5);
    // Drawing a chain twice with (10, 0) moves its start points by 20.
    foreign->Draw(nullptr, 10, 0);
    foreign->Draw(nullptr, 10, 0);
    EXPECT_EQ(foreign->Line->x1, 21);
    EXPECT_EQ(mine->Line->x1, 130);
    conn.FirstSeg = nullptr;
    delete foreign;
    delete mine;
}

TEST(Mimic, IconAndSegmentsAreDrawn)
{
    LayerScope layer(-1);
    // Printing: the icon goes to the print context at the connector's offsets.
    testsupport::Dib page(64, 64);
    MimicIOConn conn(8, 12, hLibMain, nullptr);
    SetPDC(page.dc());
    conn.Draw(nullptr, 0, 0);
    SetPDC(nullptr);
    EXPECT_EQ(page.pixel(8, 12), RGB(0, 0, 0)) << "icon frame";
    EXPECT_EQ(page.pixel(10, 14), RGB(0, 128, 255)) << "icon face";
    EXPECT_EQ(page.pixel(30, 30), RGB(255, 255, 255));

    // On the screen: the icon at the owner's position plus the offsets, and
    // the segments of the chain with their pen.
    testsupport::TestScreen screen("mimic", 400, 300);
    Owner owner(40, 40, -1);
    MimicIOConn device(0, 0, hLibMain, &owner);
    device.FirstSeg = new MimicSeg(&device, nullptr, 0, 0, 200, 48);
    device.FirstSeg->SetColor(RGB(255, 0, 0));
    device.Draw(screen.hwnd(), 40, 40);
    EXPECT_GT(screen.Grab().extent(RGB(0, 128, 255), RECT{40, 40, 56, 56}).count, 20);
    device.Track(screen.hwnd(), 0, 0, 200, 40);
    EXPECT_GT(screen.Grab().extent(RGB(255, 0, 0), RECT{60, 39, 191, 42}).count, 100);
}
