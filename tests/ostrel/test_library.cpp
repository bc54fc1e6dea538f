// Library start-up values, the shared helpers and the file helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "testsupport.h"

TEST(Library, GlobalsHaveTheirStartValues)
{
    EXPECT_EQ(CurrentLayer, -1);
    EXPECT_EQ(SelectedLayer, -1);
    EXPECT_EQ(EvTimer, 5000);
    EXPECT_EQ(SysTimerFreq, 500);
    EXPECT_EQ(SysTimeOutIV, 4);
    EXPECT_EQ(IProcSleepTime, 500);
    EXPECT_EQ(RQTimeOutVal, 200);
    EXPECT_EQ(RQCalloutTimeOutVal, 200);
    EXPECT_EQ(NextObId, 1u);
    EXPECT_EQ(VWidth, 1280);
    EXPECT_EQ(VHeight, 1024);
    EXPECT_EQ(XGridSize, 20);
    EXPECT_EQ(YGridSize, 20);
    EXPECT_EQ(AppState, 0);
    EXPECT_EQ(ZNEnvironment, 0);
    EXPECT_STREQ(AppName, "");
    EXPECT_TRUE(array.empty());
    EXPECT_NE(hLibMain, nullptr);
    EXPECT_EQ(hLibMain, GetModuleHandleA("Ostrel.dll"));
    EXPECT_NE(hResLib, nullptr) << "Sefrin.dll is loaded with the library";
    EXPECT_NE(GlobalPref, nullptr);
    EXPECT_NE(APPMaster, nullptr);
    EXPECT_EQ(GlobalPref->ObC, 64);
    EXPECT_EQ(GlobalPref->ObSize, 148);
    EXPECT_STREQ(AppLogFont.lfFaceName, "Arial");
    EXPECT_EQ(AppLogFont.lfHeight, -13);
    EXPECT_EQ(AppLogFont.lfWeight, 400);
    EXPECT_EQ(AppLogFont.lfPitchAndFamily, 0x22);
}

TEST(Library, CheckLayer)
{
    struct Case { int current, layer; bool drawn; };
    const Case cases[] = {
        {-1, -1, true}, {-1, 0, true}, {-1, 7, true},
        {3, 3, true},   {3, -1, true}, {3, 0, false}, {3, 4, false},
        {0, 0, true},   {0, 3, false},
    };
    int saved = CurrentLayer;
    for (const Case& c : cases) {
        CurrentLayer = c.current;
        EXPECT_EQ(CheckLayer(c.layer, 99), c.drawn) << "current " << c.current << " layer " << c.layer;
    }
    CurrentLayer = saved;
}

TEST(Library, MenuEntryCaptionAndClass)
{
    MenuClass m(0x2000009, "A caption far longer than nineteen");
    EXPECT_STREQ(m.Caption, "A caption far longe");
    EXPECT_EQ(m.ObjectClass, 2);
    EXPECT_EQ(m.Shown, 0);
    EXPECT_EQ(MenuClass(40, "Chart").ObjectClass, 0);
    EXPECT_EQ(MenuClass(0x1000001, "Comm").ObjectClass, 1);
}

TEST(Library, SwapWord)
{
    uint16_t v = 0x1234;
    SwapWord(&v);
    EXPECT_EQ(v, 0x3412);
    SwapWord(&v);
    EXPECT_EQ(v, 0x1234);
}

TEST(Library, FileHelpersCountWholeTransfers)
{
    testsupport::TempDir dir;
    std::string path = dir.file("f.bin");
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    const char data[] = "0123456789";
    EXPECT_EQ(FWrite(f, data, 10), 1);
    EXPECT_EQ(FTell(f), 10);
    EXPECT_EQ(FSeekCurrent(f, -6), 4);
    char buf[16] = {};
    EXPECT_EQ(FRead(f, buf, 4), 1);
    EXPECT_STREQ(buf, "4567");
    EXPECT_EQ(FRead(f, buf, 4), 0) << "only 2 bytes are left";
    CloseHandle(f);

    HANDLE ro = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    unsigned long failures = FWriteFailures;
    EXPECT_EQ(FWrite(ro, data, 10), 0);
    EXPECT_EQ(FWriteFailures, failures + 1);
    CloseHandle(ro);
}

// The same reads and seeks on a bare handle and through a read-ahead buffer
// give the same results, bytes and positions: with a small block, reads that
// straddle a block boundary, seeks back across one, and reads that run into
// the end of the file inside a block; with a large one, a block sized to the
// file.
TEST(Library, BufferedReadsMatchTheBareHandle)
{
    testsupport::TempDir dir;
    std::string path = dir.file("b.bin");
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 1);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));

    struct Step { char op; long n; };   // r: FRead n bytes, s: FSeekCurrent n, t: FTell
    const Step steps[] = {
        {'r', 4},  {'r', 20}, {'t', 0},  {'r', 16}, {'s', -30}, {'r', 24}, {'s', 5},  {'t', 0},
        {'r', 16}, {'s', -4}, {'r', 4},  {'s', 20}, {'r', 8},   {'r', 10}, {'t', 0},  {'r', 1},
        {'s', -200}, {'t', 0}, {'s', -50}, {'r', 50}, {'r', 1}, {'s', 10}, {'t', 0}, {'r', 1},
    };
    auto run = [&](unsigned long block, std::vector<long>& results, std::vector<uint8_t>& data) {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        if (block) BeginBufferedRead(f, block);
        for (const Step& step : steps) {
            if (step.op == 'r') {
                std::vector<uint8_t> got(size_t(step.n) + 4, 0xCC);
                results.push_back(FRead(f, got.data(), unsigned(step.n)));
                data.insert(data.end(), got.begin(), got.end());
            } else {
                results.push_back(step.op == 's' ? FSeekCurrent(f, step.n) : FTell(f));
            }
            results.push_back(FTell(f));
        }
        if (block) EndBufferedRead(f);
        results.push_back((long)SetFilePointer(f, 0, nullptr, FILE_CURRENT));
        CloseHandle(f);
    };
    std::vector<long> bare;
    std::vector<uint8_t> bareData;
    run(0, bare, bareData);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), 0L) > 0, true) << "some reads came short";
    for (unsigned long block : {16ul, 1ul << 20}) {
        std::vector<long> viaBuffer;
        std::vector<uint8_t> bufferData;
        run(block, viaBuffer, bufferData);
        EXPECT_EQ(viaBuffer, bare) << "block " << block;
        // Read bytes match, and a short read at the end leaves the rest of
        // the receiving buffer as it was in both.
        EXPECT_EQ(bufferData, bareData) << "block " << block;
    }
}

TEST(Library, TraceFileIsWritten)
{
    // The lines of each object go out only while the detail is switched on.
    Persist p;
    DevDumpDetail = false;
    p.SetType(0x2000002);
    DevDumpDetail = true;
    p.SetType(0x2000001);
    DevDumpDetail = false;
    DevDump.flush();
    std::string trace = testsupport::ReadFileText("devdump.txt");
    EXPECT_NE(trace.find(" Type  2000001"), std::string::npos);
    EXPECT_EQ(trace.find(" Type  2000002"), std::string::npos);
}
