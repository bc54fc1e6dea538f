// Request records, the request list and its holder, firmware records and the
// way actions give their saved requests back after a load.
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "fileio.h"
#include "globals.h"
#include "rqthread.h"
#include "testsupport.h"

using testsupport::Bytes;
using testsupport::OpenRead;
using testsupport::OpenWrite;
using testsupport::RecordHeader;

namespace {

// Every test starts and ends on a reset engine; TearDown also frees any loaded records a test
// leaves in PersArray.
class Requests : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override
    {
        ResetEngine();
        for (Persist* p : PersArray) delete p;
        PersArray.clear();
    }
};

}  // namespace

// A new request starts active (status 1) with its three reserved fields at zero, and its saved
// image is the record header followed by every field in save order.
TEST_F(Requests, NewRequestIsActiveAndWritesItsWholeImage)
{
    testsupport::TempDir dir;
    WIOMsg r(HWND(0x1234), nullptr, 0x119, 0x219, nullptr, 0xBEEF, nullptr);
    EXPECT_EQ(r.GetStatus(), 1);
    EXPECT_EQ(r.Reserved72, 0);
    EXPECT_EQ(r.Reserved80, 0);
    EXPECT_EQ(r.Reserved88, 0);
    r.ObId = 5;
    r.OwnerType = 4;
    r.OwnerId = 9;
    HANDLE f = OpenWrite(dir.file("r.prf"));
    r.NSaveToFile(f, 0);
    CloseHandle(f);

    // The null pointers given to the constructor come out as zero words; the status byte is padded
    // with three zero bytes and the 16-bit Parm1 with two.
    Bytes golden = RecordHeader(100, 35, "WIOMsg", 5, 4, 9);
    golden.u32(0x1234).u32(0).u32(0).i32(0x119).u32(0).i32(0x219).u32(0);
    golden.u8(1).zeros(3).u32(0).u16(0xBEEF).zeros(2).u32(0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("r.prf")), golden.get());
}

// Loading reads a whole record but keeps none of the saved pointers or the window handle, which
// come back null although the file holds nonzero words. It also puts the class name back in place
// of the saved description, while Reserved72 keeps its 0x77. Copy then takes the message ids,
// Parm1, status and the loaded null Parm2 (replacing the 0x4444 given to the fresh request). It
// leaves the fresh request's window, action and group alone.
TEST_F(Requests, LoadedRequestClearsRunTimeValuesAndCopyTakesParametersAndStatus)
{
    testsupport::TempDir dir;
    Bytes rec = RecordHeader(100, 35, "garbage-desc-xxxxxxx", 3, 4, 7);
    rec.u32(0xDEAD0001).u32(0xDEAD0002).u32(0xDEAD0003).i32(0x1A).u32(0x77).i32(0x2A).u32(0x88);
    rec.u8(0).zeros(3).u32(0x99).u16(42).zeros(2).u32(0xDEAD0004);
    testsupport::WriteFileBytes(dir.file("r.prf"), rec.get());

    HANDLE f = OpenRead(dir.file("r.prf"));
    WIOMsg loaded(f);
    CloseHandle(f);
    EXPECT_EQ(loaded.ObjhWnd, nullptr);
    EXPECT_EQ(loaded.CDvA, nullptr);
    EXPECT_EQ(loaded.W, nullptr);
    EXPECT_EQ(loaded.Parm2, nullptr);
    EXPECT_STREQ(loaded.ObDesc, "WIOMsg");
    EXPECT_EQ(loaded.Reserved72, 0x77);

    FakeDevice dev(1, false);
    WIOMsg fresh(HWND(0x55), dev.group, 1, 2, dev.acts[0], 0, reinterpret_cast<CDvData*>(0x4444));
    fresh.Copy(&loaded);
    EXPECT_EQ(fresh.IBMsgId, 0x1A);
    EXPECT_EQ(fresh.OBMsgId, 0x2A);
    EXPECT_EQ(fresh.Parm1, 42);
    EXPECT_EQ(fresh.Status, 0);
    EXPECT_EQ(fresh.Parm2, nullptr);
    EXPECT_EQ(fresh.ObjhWnd, HWND(0x55));
    EXPECT_EQ(fresh.CDvA, dev.acts[0]);
    EXPECT_EQ(fresh.W, dev.group);
}

// Export writes one CRLF line per field with the value in hexadecimal (0x10 appears as 10) and
// ends with the eleven characters of the end line.
TEST_F(Requests, ExportEndsWithEndLine)
{
    testsupport::TempDir dir;
    ExpFile.open(dir.file("export.txt"));
    WIOMsg r(nullptr, nullptr, 0x10, 0x20, nullptr, 0x30, nullptr);
    r.Export();
    ExpFile.close();
    std::string text = testsupport::ReadFileText(dir.file("export.txt"));
    EXPECT_NE(text.find("IBMsgId:10\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Parm1:30\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "***end***\r\n");
}

// FakeDevice(5) lists five requests whose Parm1 is 1000 plus their position. Deleting position 1,
// below both cursors, moves each cursor down by one: DRQPos goes from 3 to 2 and still names 1003,
// and DRQReplyPos goes from 2 to 1 and still names 1002.
TEST_F(Requests, DeleteRequestKeepsTheRequestAndTheCursorOnItsEntry)
{
    FakeDevice dev(5);
    WIOMsg* second = DRarray[1];
    DRq.DRQPos = 3;        // next to send: A3
    DRq.DRQReplyPos = 2;   // awaited: A2
    DRq.DeleteRequest(1);
    ASSERT_EQ(DRarray.size(), 4u);
    EXPECT_EQ(second->Parm1, 1001) << "the removed request stays usable";
    EXPECT_EQ(DRq.GetRequest(DRq.DRQPos)->Parm1, 1003);
    EXPECT_EQ(DRq.GetRequest(DRq.DRQReplyPos)->Parm1, 1002);
    // Removing the awaited entry: its late reply must not decode a neighbour.
    DRq.DeleteRequest(DRq.DRQReplyPos);
    EXPECT_EQ(DRq.DRQReplyPos, -1);
    EXPECT_EQ(DRq.GetRequest(99), nullptr);
    // DeleteRequest only unlinks the request, so the test frees the one it removed.
    delete second;
}

// DReqDelete removes every request of action a, here those with Parm1 1, 3 and 4, and keeps the
// others in their order.
TEST_F(Requests, DReqDeleteDestroysEveryRequestOfTheAction)
{
    FakeDevice dev(3, false);
    CDvAct* a = dev.acts[0];
    CDvAct* b = dev.acts[1];
    auto add = [&](CDvAct* act, int p) { DRq.AddRequest(new WIOMsg(nullptr, dev.group, 0, 0, act, uint16_t(p), nullptr)); };
    add(a, 1); add(b, 2); add(a, 3); add(a, 4); add(b, 5);
    DReqDelete(a);
    ASSERT_EQ(DRarray.size(), 2u);
    EXPECT_EQ(DRarray[0]->Parm1, 2);
    EXPECT_EQ(DRarray[1]->Parm1, 5);
    // Destroying the firmware destroys its actions, and they take their requests.
    delete dev.fw;
    dev.fw = nullptr;
    EXPECT_TRUE(DRarray.empty());
}

// A firmware with no actions writes one record: the header, the name padded to 40 bytes, the
// 16-bit value 7 padded to 4 bytes, then three zero words. Its export reports an empty action
// list, and a lookup on it returns -1.
TEST_F(Requests, FirmwareWithoutActionsSavesItsOwnRecordOnly)
{
    testsupport::TempDir dir;
    CDvFirmware fw("N/A Standard Comms", nullptr, 7);
    fw.BuildId();
    HANDLE f = OpenWrite(dir.file("fw.prf"));
    fw.NSaveToFile(f, 0);
    CloseHandle(f);
    Bytes golden = RecordHeader(112, 24, "CDvFirmware", fw.ObId);
    golden.text("N/A Standard Comms", 40).u16(7).zeros(2).u32(0).u32(0).u32(0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("fw.prf")), golden.get());

    ExpFile.open(dir.file("export.txt"));
    fw.Export();
    ExpFile.close();
    std::string text = testsupport::ReadFileText(dir.file("export.txt"));
    EXPECT_NE(text.find("ActList:0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FWName:N/A Standard Comms\r\n"), std::string::npos);
    EXPECT_EQ(fw.FindActViaOwner(1, 24, 4, "A0"), -1);
    fw.CDvFwG = nullptr;
}

// Only the action that the requests point to is marked in use and saved. The file therefore holds
// the firmware record, one action record and three request records: 112 + 116 + 300 = 528 bytes.
// Request 12 is saved switched off so its status can be checked after the round trip.
TEST_F(Requests, LoadedFirmwareAndActionsGiveBackTheirRequestsInFileOrder)
{
    testsupport::TempDir dir;
    std::string path = dir.file("model.prf");
    {
        FakeDevice dev(2, false);
        CDvAct* a1 = dev.acts[1];   // head of the chain
        for (int p : {11, 12, 13}) {
            auto* r = new WIOMsg(nullptr, dev.group, 0x101, 0x201, a1, uint16_t(p), nullptr);
            if (p == 12) r->SetStatus(false);
            DRq.AddRequest(r);
        }
        dev.fw->BuildId();
        for (WIOMsg* r : DRarray) r->BuildId();
        dev.fw->BuildLink();
        for (WIOMsg* r : DRarray) r->BuildLink();
        EXPECT_EQ(a1->InUse, 1);
        EXPECT_EQ(dev.acts[0]->InUse, 0);
        HANDLE f = OpenWrite(path);
        dev.fw->NSaveToFile(f, 0);
        for (WIOMsg* r : DRarray) r->NSaveToFile(f, 0);
        CloseHandle(f);
    }
    ASSERT_TRUE(DRarray.empty()) << "destroying the model took its requests";
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 112u + 116u + 3 * 100u);

    // Load: records to PersArray as the loader keeps them.
    HANDLE f = OpenRead(path);
    auto* loadedFw = new CDvFirmware(f);
    PersArray.push_back(new CDvAct(f));
    for (int i = 0; i < 3; ++i) PersArray.push_back(new WIOMsg(f));
    CloseHandle(f);
    EXPECT_STREQ(loadedFw->FWName, "FW");

    // The plug-in rebuilds its model and merges the saved parts into it.
    FakeDevice dev(2, false);
    // Copy merges the loaded firmware into the freshly built one. GetMember then takes the saved
    // action and requests out of PersArray, attaching each request to the rebuilt action 1 and its
    // group in file order. Each request keeps its ids, Parm1 and status, but Parm2 stays null.
    dev.fw->Copy(loadedFw, nullptr);
    delete loadedFw;
    dev.fw->GetMember();
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(DRarray.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DRarray[i]->Parm1, 11 + i);
        EXPECT_EQ(DRarray[i]->CDvA, dev.acts[1]);
        EXPECT_EQ(DRarray[i]->W, dev.group);
        EXPECT_EQ(DRarray[i]->IBMsgId, 0x101);
        EXPECT_EQ(DRarray[i]->Parm2, nullptr);
        EXPECT_EQ(DRarray[i]->Status, i == 1 ? 0 : 1);
    }
}
