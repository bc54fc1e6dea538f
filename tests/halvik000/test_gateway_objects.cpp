// The gateway plug-in's objects without a gateway peer: the lamp panel
// object, the gateway button's stored record and the faceplate's value lines.
#include <winsock2.h>  // before windows.h
#include <gtest/gtest.h>

#include <vector>

#include "dialogdriver.h"
#include "fujipanel.h"
#include "pyx4.h"
#include "fileio.h"
#include "gateway_dialogs.h"
#include "qvx2remdv.h"
#include "globals.h"
#include "mimic.h"
#include "nminibriter.h"
#include "testsupport.h"
#include "wbtntcp1.h"
#include "cdvbdata.h"
#include <string>

namespace {

// Numbers and links the object, then saves it alone into a file.
void SaveNumbered(Persist& object, const std::string& path)
{
    object.BuildId();
    object.BuildLink();
    HANDLE file = testsupport::OpenWrite(path);
    object.NSaveToFile(file, 0);
    CloseHandle(file);
}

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
    SaveNumbered(lamp, path);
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
    EXPECT_NE(loaded.BitIO, nullptr);
}

// The gateway button is saved as texts, its record, its bit point and its
// connector, in that order; the bit point is its own, owned by the button.
TEST(GatewayButton, SavesTextsRecordBitPointConnector)
{
    testsupport::TempDir dir;
    std::string path = dir.file("button.bin");
    WBTNTCP1 button(nullptr, 40, 50, 60, 30, "Start");
    button.AddText(const_cast<char*>("caption"), nullptr, 0, 0);
    SaveNumbered(button, path);
    auto records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    std::vector<int32_t> types = testsupport::RecordTypes(records);
    const std::vector<int32_t> order = {1, int32_t(WBTNTCP1::Type), int32_t(WIOBitDevice::Type), 21};
    EXPECT_EQ(types, order);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].ownerId, button.ObId);
    EXPECT_EQ(records[2].ownerType, uint32_t(WBTNTCP1::Type));
    EXPECT_EQ(button.BitIO->Own, static_cast<APPOBJ*>(&button));
    button.FreeTexts();
}

// A button made from another ("SQUARE BTN") takes its command kind, place,
// size and rectangles, with a bit point and a connector of its own.
TEST(GatewayButton, MadeFromAnother)
{
    WBTNTCP1 original(nullptr, 40, 50, 60, 30, "Start", nullptr, 7, 1);
    original.BitIO->SetMessageId(7);
    original.BitIO->SetNodeID(3);
    WBTNTCP1* source = &original;
    WBTNTCP1 copy(source);
    EXPECT_STREQ(copy.ObDesc, "SQUARE BTN");
    EXPECT_EQ(copy.ObC, int32_t(WBTNTCP1::Type));
    EXPECT_EQ(copy.CmdKind, 7);
    EXPECT_EQ(copy.X, 40);
    EXPECT_EQ(copy.Width, 60);
    EXPECT_EQ(copy.LEDRect.right, original.LEDRect.right);
    ASSERT_NE(copy.BitIO, nullptr);
    EXPECT_NE(copy.BitIO, original.BitIO);
    EXPECT_EQ(copy.BitIO->MID(), 7);
    EXPECT_EQ(copy.BitIO->NID(), 3);
    EXPECT_NE(copy.MC, nullptr);
    EXPECT_NE(copy.MC, original.MC);
}

// The register model writes its alarm trace line itself.
TEST(RegisterModelTrace, DecodeAlarmsWritesItsLine)
{
    static std::string traced;
    traced.clear();
    gw::ModelTrace = [](const char* text) { traced += text; };
    gw::PYX4 model;
    const uint8_t values[2] = {0x11, 0};
    model.DecodeAlarms(values);
    gw::ModelTrace = nullptr;
    EXPECT_EQ(traced, "Obtain Alarms  ");
    EXPECT_EQ(model.Alarm1, 1);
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

// The faceplate's value lines for other callers: the text in the model's
// format (float) or as a whole number (integer), right-aligned at x, over a
// box in the context's background colour from the text's left edge to x + 5.
TEST(FaceplateValueLine, DrawsTheValueRightAlignedOverItsBox)
{
    FUJIPanel panel(nullptr, 10, 20, "P1");
    const COLORREF paper = RGB(255, 255, 0);
    struct Case {
        const char* expected;
        bool integer;
        float value;
        float scale;
        int linear, decimals;
    } cases[] = {
        {"123.5", false, 123.46f, 10.0f, 0, 1},
        {"123", false, 123.5f, 1.0f, 0, 1},
        {"124", false, 123.51f, 1.0f, 0, 1},
        {"12.34", false, 1234.0f, 0.01f, 1, 2},
        {"77", true, 77, 1.0f, 0, 1},
        {"-1999", true, -1999, 10.0f, 0, 1},
    };
    for (const Case& c : cases) {
        gw::PYX4& model = *panel.Model;
        model.Scale = c.scale;
        model.Linear = c.linear;
        model.Decimals = c.decimals;
        testsupport::Dib drawn(160, 80), reference(160, 80);
        for (const testsupport::Dib* d : {&drawn, &reference}) {
            SetBkColor(d->dc(), paper);
            SetTextColor(d->dc(), RGB(0, 0, 0));
        }
        if (c.integer)
            panel.DisplayInfo(drawn.dc(), int(c.value), 60, 12, model, 3);
        else
            panel.DisplayInfo(drawn.dc(), c.value, 60, 12, model, 3);
        // The same text, right-aligned at the same point, with no box.
        SIZE size = {};
        GetTextExtentPoint32A(reference.dc(), c.expected, lstrlenA(c.expected), &size);
        SetBkMode(reference.dc(), TRANSPARENT);
        TextOutA(reference.dc(), 70 - size.cx, 35, c.expected, lstrlenA(c.expected));

        RECT box = {70 - size.cx, 35, 75, 35 + size.cy};
        testsupport::Dib::Extent filled = drawn.extent(paper);
        EXPECT_EQ(filled.left, box.left) << c.expected;
        EXPECT_EQ(filled.right, box.right - 1) << c.expected;
        EXPECT_EQ(filled.top, box.top) << c.expected;
        EXPECT_EQ(filled.bottom, box.bottom - 1) << c.expected;
        int differing = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x)
                if ((drawn.pixel(x, y) == RGB(0, 0, 0)) != (reference.pixel(x, y) == RGB(0, 0, 0))) ++differing;
        EXPECT_EQ(differing, 0) << c.expected;
        EXPECT_GT(drawn.count(RGB(0, 0, 0)), 0) << c.expected;
    }
}

}  // namespace
