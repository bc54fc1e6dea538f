// The gateway plug-in's objects without a gateway peer: the lamp panel
// object and the gateway button's stored record.
#include <winsock2.h>  // before windows.h
#include <gtest/gtest.h>

#include <vector>

#include "dialogdriver.h"
#include "fileio.h"
#include "gateway_dialogs.h"
#include "qvx2remdv.h"
#include "globals.h"
#include "mimic.h"
#include "nminibriter.h"
#include "testsupport.h"
#include "wbtntcp1.h"

namespace {

TEST(LampPanelObject, DrawsItsRectangleInTheStateColour)
{
    NMiniBriteR lamp(nullptr, 10, 20, 30, 8, 0x000080, 0x00FF00, "On");
    testsupport::Dib dib(80, 60);
    lamp.Draw(dib.dc(), 5, 5, 1);
    EXPECT_EQ(dib.pixel(40, 26), RGB(0, 255, 0));   // right of the caption
    EXPECT_EQ(dib.pixel(43, 31), RGB(0, 255, 0));
    EXPECT_EQ(dib.pixel(46, 31), RGB(255, 255, 255));
    EXPECT_EQ(dib.pixel(20, 34), RGB(255, 255, 255));
    EXPECT_GT(dib.count(RGB(0, 0, 0)), 0);   // frame and caption
}

// Texts, the 256-byte record, then the connector; read back as written.
TEST(LampPanelObject, SavesTextsRecordConnectorAndReadsBack)
{
    testsupport::TempDir dir;
    std::string path = dir.file("lamp.bin");
    NMiniBriteR lamp(nullptr, 10, 20, 30, 8, 0x000080, 0x00FF00, "Pump");
    lamp.AddText(const_cast<char*>("caption"), nullptr, 0, 0);
    lamp.BuildId();
    lamp.BuildLink();
    {
        HANDLE file = testsupport::OpenWrite(path);
        lamp.NSaveToFile(file, 0);
        CloseHandle(file);
    }
    std::vector<int32_t> types = testsupport::RecordTypes(testsupport::ProfileRecords(testsupport::ReadFileBytes(path)));
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], int32_t(NMiniBriteR::Type));
    EXPECT_EQ(types[2], 21);
    auto records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    EXPECT_EQ(records[1].size, 256);

    HANDLE file = testsupport::OpenRead(path);
    FSeekCurrent(file, records[1].at);
    NMiniBriteR loaded(file, nullptr);
    CloseHandle(file);
    EXPECT_EQ(loaded.LampX, 10);
    EXPECT_EQ(loaded.SizeY, 8);
    EXPECT_EQ(loaded.Color[1], 0x00FF00u);
    EXPECT_STREQ(loaded.Text, "Pump");
    lamp.FreeTexts();
}

// The gateway button's record is 408 bytes: command kind and value at the
// offsets of the stored form, read back as written.
TEST(GatewayButton, StoredRecordRoundTrip)
{
    testsupport::TempDir dir;
    std::string path = dir.file("button.bin");
    WBTNTCP1 button(nullptr, 40, 50, 60, 30, "Start");
    button.CmdKind = 9;
    button.CmdValue = 1;
    button.BuildId();
    {
        HANDLE file = testsupport::OpenWrite(path);
        button.NSaveToFile(file, 0);
        CloseHandle(file);
    }
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    auto records = testsupport::ProfileRecords(bytes);
    const testsupport::RecordHead* head = nullptr;
    for (const auto& r : records)
        if (r.type == int32_t(WBTNTCP1::Type)) head = &r;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->size, 408);
    EXPECT_EQ(bytes[head->at + 400], 9);
    EXPECT_EQ(bytes[head->at + 401], 1);

    HANDLE file = testsupport::OpenRead(path);
    FSeekCurrent(file, long(head->at));
    WBTNTCP1 loaded(file, nullptr);
    CloseHandle(file);
    EXPECT_EQ(loaded.CmdKind, 9);
    EXPECT_EQ(loaded.X, 40);
    EXPECT_EQ(loaded.Width, 60);
}

// "Assign Station": OK takes the station's low 8 bits and the port name;
// Cancel changes nothing.
TEST(AssignStation, OkStoresAndCancelKeeps)
{
    QVX2RemDv unit(nullptr, 0, 0, 130, 100, "P1", 1);
    std::string shown;
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Assign Station").ReadText(10000, &shown).SetText(10000, "259").SetText(10001, "P2").Press(IDOK);
    EXPECT_TRUE(ShowAssignStation(&unit, nullptr));
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(unit.StationId, 3);
    EXPECT_STREQ(unit.PortName, "P2");

    testsupport::DialogDriver cancel;
    cancel.ExpectCaption("Assign Station").SetText(10000, "9").Press(IDCANCEL);
    EXPECT_FALSE(ShowAssignStation(&unit, nullptr));
    EXPECT_EQ(unit.StationId, 3);
}

}  // namespace
