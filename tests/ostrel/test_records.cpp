// The record idiom: golden header bytes, round trips, truncated files and the
// fatal mismatch paths.
#include <gtest/gtest.h>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "testsupport.h"

using testsupport::Bytes;
using testsupport::OpenRead;
using testsupport::OpenWrite;
using testsupport::RecordHeader;

namespace {

// A minimal record class as every later one is written.
class TestRecord : public Persist {
public:
    // Value and Name sit right after the 56-byte common header, at the offsets the RECORD_FIELD
    // lines state.
    int32_t Value = 0;
    char Name[12] = {};
    enum { RecordSize = 72, Type = 0x77 };
    TestRecord() { SetSize(RecordSize); SetType(Type); SetDesc("TestRecord"); }
    // The loader is given the expected size, type and description, and a mismatch ends the
    // process, as the death tests show; TerminateText then forces Name to end inside its 12 bytes.
    explicit TestRecord(HANDLE f) : TestRecord() { NReLoad(f, RecordSize, Type, "TestRecord"); TerminateText(Name); }
    void NSaveToFile(HANDLE f, int) override { WriteImage(f); }
};
RECORD_SIZE(TestRecord, 72);
RECORD_FIELD(TestRecord, Value, 56);
RECORD_FIELD(TestRecord, Name, 60);

// A variable-size record received into a fixed-capacity object.
class DynRecord : public Persist {
public:
    // Capacity 120 is the largest stored size accepted; Data receives what follows the header, up
    // to the stored size.
    uint8_t Data[64] = {};
    enum { Capacity = 120, Type = 31 };
    DynRecord() { SetType(Type); SetDesc("Dyn"); }
    explicit DynRecord(HANDLE f) : DynRecord() { NReLoadDyn(f, Capacity, Type, "Dyn"); }
};
RECORD_SIZE(DynRecord, 120);

}  // namespace

TEST(Records, HeaderAndPreferencesMatchGoldenBytes)
{
    testsupport::TempDir dir;
    std::string path = dir.file("pref.prf");

    APPref pref;
    pref.ObId = 7;
    pref.OwnerType = 1;
    pref.OwnerId = 2;
    pref.PriorType = 3;
    pref.PriorId = 4;
    HANDLE f = OpenWrite(path);
    pref.NSaveToFile(f, 0);
    CloseHandle(f);

    LOGFONTA font;
    InitAppLogFont(font);
    // The header is followed by the preference fields in file order; CurrentLayer is written
    // twice, and the eight single bytes end with the pitch-and-family value 0x22.
    Bytes golden = RecordHeader(148, 64, "APPref", 7, 1, 2, 3, 4);
    golden.i32(0).i32(VWidth).i32(VHeight).u16(XGridSize).u16(YGridSize).i32(CurrentLayer).i32(CurrentLayer).i32(0);
    golden.i32(font.lfHeight).i32(0).i32(0).i32(0).i32(400);
    golden.u8(0).u8(0).u8(0).u8(0).u8(3).u8(2).u8(1).u8(0x22).text("Arial", 32);
    golden.i32(DefaultJustify);
    // 56 header bytes plus 92 bytes of fields make the stored size 148.
    ASSERT_EQ(golden.size(), 148u);
    EXPECT_EQ(testsupport::ReadFileBytes(path), golden.get());
}

TEST(Records, RoundTripKeepsFieldsAndTerminatesText)
{
    testsupport::TempDir dir;
    std::string path = dir.file("rec.prf");
    TestRecord out;
    out.Value = -12345;
    // All 12 bytes are 'x' with no terminator, so the 11 'x' read back show the loader overwrites
    // the last byte with a zero.
    std::memset(out.Name, 'x', sizeof out.Name);  // unterminated in the file
    out.ObId = 9;
    out.OwnerId = 3;
    out.OwnerType = 0x2000001;
    HANDLE f = OpenWrite(path);
    out.NSaveToFile(f, 0);
    CloseHandle(f);

    auto bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0) << "reserved word is written as 0";

    f = OpenRead(path);
    Persist peek;
    // Zero means a header was read; ObC then holds the stored type, and the position is put back
    // so the real load starts at the header.
    EXPECT_EQ(peek.LoadFromFile(f), 0);
    EXPECT_EQ(peek.ObC, TestRecord::Type);
    EXPECT_EQ(FTell(f), 0) << "peeking does not move the file";
    TestRecord in(f);
    EXPECT_EQ(FTell(f), 72);
    CloseHandle(f);
    EXPECT_EQ(in.Value, -12345);
    EXPECT_EQ(in.ObId, 9u);
    EXPECT_EQ(in.OwnerId, 3u);
    EXPECT_EQ(in.OwnerType, 0x2000001u);
    EXPECT_STREQ(in.ObDesc, "TestRecord");
    EXPECT_EQ(std::string(in.Name), std::string(11, 'x'));
}

TEST(Records, FileEndingInsideHeaderEndsTheProfile)
{
    testsupport::TempDir dir;
    std::string path = dir.file("cut.prf");
    Bytes b = RecordHeader(72, 0x77, "TestRecord");
    std::vector<uint8_t> cut(b.get().begin(), b.get().begin() + 20);
    testsupport::WriteFileBytes(path, cut);
    HANDLE f = OpenRead(path);
    Persist peek;
    peek.ObC = 5;
    // With the file ending 20 bytes into the header, the peek returns 1 and zeroes ObC, whatever
    // it held (5 here).
    EXPECT_EQ(peek.LoadFromFile(f), 1);
    EXPECT_EQ(peek.ObC, 0);
    CloseHandle(f);
}

TEST(Records, DescriptionKeepsNineteenCharacters)
{
    Persist p;
    // Nineteen characters fill ObDesc up to index 19, where the terminator goes; longer text is
    // cut to the same nineteen.
    p.SetDesc("0123456789012345678");
    EXPECT_STREQ(p.ObDesc, "0123456789012345678");
    EXPECT_EQ(p.ObDesc[19], '\0');
    p.SetDesc("0123456789012345678901234");
    EXPECT_STREQ(p.ObDesc, "0123456789012345678");
}

TEST(Records, NumberingAndLinking)
{
    NextObId = 0;
    Persist a, b;
    // Each NSetId takes NextObId and advances it, so starting from 0 gives 0 then 1.
    a.NSetId();
    b.NSetId();
    EXPECT_EQ(a.ObId, 0u);
    EXPECT_EQ(b.ObId, 1u);
    b.BuildLink(a.ObId, 5);
    EXPECT_EQ(b.PriorId, 0u);
    EXPECT_EQ(b.PriorType, 5u);
    b.NSetOwner(4, 0x2000001);
    EXPECT_EQ(b.OwnerId, 4u);
    EXPECT_EQ(b.OwnerType, 0x2000001u);
    b.NSetId();
    EXPECT_EQ(b.PriorType, 0u) << "numbering clears the prior link";
}

TEST(Records, GetIdViaOwnerFindsMembersInFileOrder)
{
    ASSERT_TRUE(PersArray.empty());
    EXPECT_EQ(Persist::GetIdViaOwner(1, 2, 3), -1);
    auto make = [](unsigned owner, unsigned ownerType, int type) {
        Persist* p = new Persist;
        p->OwnerId = owner;
        p->OwnerType = ownerType;
        p->ObC = type;
        PersArray.push_back(p);
        return p;
    };
    make(1, 2, 9);
    Persist* first = make(1, 2, 3);
    Persist* second = make(1, 2, 3);
    // The search returns the index of the first entry whose owner id, owner type and type all
    // match; entry 0 differs in type, so the answer is 1.
    EXPECT_EQ(Persist::GetIdViaOwner(1, 2, 3), 1);
    EXPECT_EQ(first->NGetIdViaOwner(1, 2, 3), 1);
    delete PersArray[1];
    PersArray.erase(PersArray.begin() + 1);
    // After entry 1 is erased, the second match has slid into index 1 and is found there.
    EXPECT_EQ(PersArray[Persist::GetIdViaOwner(1, 2, 3)], second);
    EXPECT_EQ(Persist::GetIdViaOwner(1, 3, 3), -1);
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

TEST(Records, PreferencesApplySecondLayerWordAndKeepFont)
{
    testsupport::TempDir dir;
    std::string path = dir.file("pref.prf");
    Bytes b = RecordHeader(148, 64, "APPref");
    // Layer words 2 and 5 are stored and only the second becomes CurrentLayer; the font fields
    // (-40, weight 700, Courier) are not applied to AppLogFont or to the preference's own font.
    b.i32(0).i32(800).i32(600).u16(8).u16(10).i32(2).i32(5).i32(0);
    b.i32(-40).i32(0).i32(0).i32(0).i32(700).zeros(8).text("Courier", 32).i32(DT_CENTER);
    testsupport::WriteFileBytes(path, b.get());

    LOGFONTA before = AppLogFont;
    int oldW = VWidth, oldH = VHeight, oldLayer = CurrentLayer;
    HANDLE f = OpenRead(path);
    GlobalPref->Copy(f);
    CloseHandle(f);
    EXPECT_EQ(VWidth, 800);
    EXPECT_EQ(VHeight, 600);
    EXPECT_EQ(XGridSize, 8);
    EXPECT_EQ(YGridSize, 10);
    EXPECT_EQ(CurrentLayer, 5);
    EXPECT_EQ(DefaultJustify, DT_CENTER);
    EXPECT_EQ(std::memcmp(&before, &AppLogFont, sizeof before), 0);
    EXPECT_STREQ(GlobalPref->Font.lfFaceName, "Arial");
    // Restores the globals Copy changed, since later tests in the process read them.
    VWidth = oldW; VHeight = oldH; CurrentLayer = oldLayer; XGridSize = YGridSize = 20; DefaultJustify = 0;
}

TEST(Records, ClearPersArrayItemReleasesOnlyTheFirstPreferences)
{
    PersArray.push_back(new APPref(nullptr));
    PersArray.push_back(new APPref(nullptr));
    // With two preference records in PersArray, one call removes exactly one of them.
    GlobalPref->ClearPersArrayItem();
    EXPECT_EQ(PersArray.size(), 1u);
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

TEST(RecordsDeathTest, SizeMismatchShowsTextAndEndsTheProcess)
{
    testsupport::TempDir dir;
    std::string path = dir.file("big.prf");
    // A stored size of 76 against the 72 the class expects; the message carries 76, 72 and the
    // type in hex, 77 for 0x77.
    Bytes b = RecordHeader(76, 0x77, "TestRecord");
    b.zeros(20);
    testsupport::WriteFileBytes(path, b.get());
    EXPECT_EXIT(
        {
            HANDLE f = OpenRead(path);
            TestRecord r(f);
        },
        testing::ExitedWithCode(3), "BOX\\[Error\\] Size mismatch in load 48 76 72 77 TestRecord");
}

TEST(RecordsDeathTest, TypeMismatchShowsTextAndEndsTheProcess)
{
    testsupport::TempDir dir;
    std::string path = dir.file("type.prf");
    // Right size, wrong type: 0x78 stored, 0x77 expected, both printed in hex.
    Bytes b = RecordHeader(72, 0x78, "TestRecord");
    b.zeros(16);
    testsupport::WriteFileBytes(path, b.get());
    EXPECT_EXIT(
        {
            HANDLE f = OpenRead(path);
            TestRecord r(f);
        },
        testing::ExitedWithCode(3), "BOX\\[Error\\] Type mismatch in load offset 48 78 77 TestRecord");
}

TEST(RecordsDeathTest, VariableRecordLargerThanItsObjectIsRefused)
{
    testsupport::TempDir dir;
    std::string path = dir.file("dyn.prf");
    // 121 is one past Capacity and 40 is smaller than the 56-byte header; both are refused with
    // exit code 3, the type printed as 1f, which is 31 in hex.
    for (int size : {121, 40}) {
        Bytes b = RecordHeader(size, 31, "Dyn");
        b.zeros(200);
        testsupport::WriteFileBytes(path, b.get());
        EXPECT_EXIT(
            {
                HANDLE f = OpenRead(path);
                DynRecord r(f);
            },
            testing::ExitedWithCode(3), "BOX\\[Error\\] Size mismatch in load 38 " + std::to_string(size) + " 120 1f Dyn");
    }
}

TEST(Records, VariableRecordWithinItsObjectIsRead)
{
    testsupport::TempDir dir;
    std::string path = dir.file("dyn.prf");
    Bytes b = RecordHeader(60, 31, "Dyn");
    b.u8(1).u8(2).u8(3).u8(4);
    // This word follows the 60-byte record, so the loader must stop at the stored size and not
    // read it into Data.
    b.u32(0xDEADBEEF);  // next record begins here
    testsupport::WriteFileBytes(path, b.get());
    HANDLE f = OpenRead(path);
    DynRecord r(f);
    EXPECT_EQ(FTell(f), 60);
    CloseHandle(f);
    EXPECT_EQ(r.ObSize, 60);
    EXPECT_EQ(r.Data[3], 4);
    EXPECT_EQ(r.Data[4], 0) << "nothing past the stored size is read";
}
