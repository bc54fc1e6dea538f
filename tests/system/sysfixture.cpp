/*
 * Fixture pieces for the system object tests: ClearAll empties the global canvas list and pending
 * records, SetUp and TearDown reset the global modes, the save helpers write and read profiles in
 * the test's TempDir, and little-endian readers and a record builder check and forge profile
 * bytes. SetUp keeps the environment value so TearDown can restore whatever a test set.
 */
#include "sysfixture.h"

#include "profile.h"
#include "rqthread.h"
#include "sysbtn2.h"

namespace systest {

void ClearAll()
{
    while (!::array.empty()) {
        // Removed from the list before it is deleted, so the list never holds a deleted object
        // during teardown.
        APPOBJ* o = ::array.back();
        ::array.pop_back();
        delete o;
    }
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
    ClearCommLeds();
}

void SystemTest::SetUp()
{
    ClearAll();
    testsupport::ClearBoxes();
    environment_ = ZNEnvironment;
    CurrentLayer = -1;
    AppState = 0;
    PasswordAccepted = 0;
}

void SystemTest::TearDown()
{
    ClearAll();
    ZNEnvironment = environment_;
    CurrentLayer = -1;
    AppState = 0;
    PasswordAccepted = 0;
}

std::vector<uint8_t> SystemTest::Save(const std::string& name)
{
    std::string path = dir.file(name);
    EXPECT_EQ(SaveProfile(path.c_str(), nullptr), 1);
    return testsupport::ReadFileBytes(path);
}

std::vector<uint8_t> SystemTest::SaveAndLoad(HWND window)
{
    std::vector<uint8_t> bytes = Save();
    // The old objects go; the load owns what it reads.
    while (!::array.empty()) {
        delete ::array.back();
        ::array.pop_back();
    }
    // Loads screen.prf, the default name Save wrote to.
    EXPECT_EQ(LoadProfile(dir.file("screen.prf").c_str(), window), 1);
    return bytes;
}

void SystemTest::LoadBytes(const std::vector<uint8_t>& bytes, HWND window)
{
    std::string path = dir.file("golden.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    // Cleared after the file is written and before the load, so the loaded objects are the only
    // ones in the list.
    ClearAll();
    ASSERT_EQ(LoadProfile(path.c_str(), window), 1);
}

int32_t I32(const std::vector<uint8_t>& b, size_t at) { return int32_t(U32(b, at)); }

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // An out-of-range read adds a non-fatal failure and returns 0, so the test goes on and reports
    // its other mismatches.
    if (at + 4 > b.size()) {
        ADD_FAILURE() << "read past the bytes at " << at;
        return 0;
    }
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

int16_t I16(const std::vector<uint8_t>& b, size_t at)
{
    if (at + 2 > b.size()) {
        ADD_FAILURE() << "read past the bytes at " << at;
        return 0;
    }
    return int16_t(uint16_t(b[at] | b[at + 1] << 8));
}

// Appends 156 bytes, filling offsets 56 to 211 after a RecordHeader; the hit rectangle is stored
// as corners, so CanvasPart(b, 10, 20, 60, 30, 0) stores 10, 20, 70, 50.
testsupport::Bytes& CanvasPart(testsupport::Bytes& b, int x, int y, int w, int h, int layer)
{
    b.u32(0xDEADBEEF);                       // text chain
    b.i32(x).i32(y).i32(w).i32(h);
    b.i32(0).i32(0).i32(0);                  // draw offsets, reserved
    b.i32(layer);
    b.text("", 28).u16(0).u16(0);            // label, reserved, padding
    b.u32(0xDEADBEEF);                       // window
    b.u32(0).u32(0).u32(0);                  // flags, selected, highlighted
    b.zeros(40);                             // outline
    b.i32(x).i32(y).i32(x + w).i32(y + h);   // hit rectangle
    b.i32(1).u16(0).u16(0);                  // outline margin, selection margins
    b.u32(0).u32(0xDEADBEEF);                // reserved, capture tool
    return b;
}

}  // namespace systest
