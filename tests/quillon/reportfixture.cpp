/*
 * Supports the report tests with a fixture that loads Quillon.dll once, works inside a temporary
 * folder of its own and points the report's ini keys there, plus helpers that build and read
 * bitmap files byte by byte and measure Arial text. SetUp and TearDown are paired: the working
 * folder is restored, the ini section and Report keys that SetUp wrote are erased, and the display
 * lists and DSElementList are cleared. WriteLayout writes the layout and data files that a tool
 * from NewTool reads as report.rpx in that folder.
 */
#include "reportfixture.h"

#include <cstring>

#include "displayfixture.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "globals.h"
#include "registry.h"
#include "rptelements.h"
#include "win/scoped.h"

namespace rpttest {

void LoadQuillon()
{
    // The static initialiser runs once per process; when AddDriver gives a negative index the
    // driver is looked up by name before it is loaded.
    static bool loaded = [] {
        int driver = AddDriver(82, "Quillon.dll", "Data sheet report", DriverStruct::ToolDriver);
        if (driver < 0) driver = FindDriver("Quillon.dll");
        return LoadDriverDll(driver) != 0;
    }();
    EXPECT_TRUE(loaded);
}

// Both write least significant byte first, as bitmap headers store their numbers.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> BitmapFile(int width, int height, int bits, COLORREF colour, COLORREF beyond)
{
    // Only 8-bit files carry a table of 256 four-byte entries. Rows are padded to 4 bytes: 3
    // pixels at 24 bits take 72 bits, and (72 + 31) / 32 * 4 gives a stride of 12.
    uint32_t table = bits == 8 ? 256 * 4 : 0;
    uint32_t stride = ((uint32_t(bits) * uint32_t(width) + 31) / 32) * 4;
    uint32_t image = stride * uint32_t(height);
    // The 54 bytes are the 14-byte file header and the 40-byte info header.
    std::vector<uint8_t> b(54 + table + image, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, 54 + table);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, uint32_t(bits));
    Put32(b, 34, image);
    if (beyond == CLR_INVALID) beyond = colour;
    auto put = [](uint8_t* at, COLORREF c) { at[0] = GetBValue(c), at[1] = GetGValue(c), at[2] = GetRValue(c); };
    // Only palette entries 7 and 9 are set, and every pixel uses one of these two indices.
    enum : uint8_t { Inside = 7, Beyond = 9 };
    if (bits == 8) {
        put(&b[54 + Inside * 4], colour);
        put(&b[54 + Beyond * 4], beyond);
    }
    for (int row = 0; row < height; ++row) {   // rows run bottom-up
        int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            // y counts from the top, so the inside area is the top-left 620 x 340 even though rows
            // are stored bottom-up.
            bool inside = x < 620 && y < 340;
            size_t at = 54 + table + size_t(row) * stride + size_t(x) * size_t(bits / 8);
            if (bits == 8) b[at] = inside ? Inside : Beyond;
            else put(&b[at], inside ? colour : beyond);
        }
    }
    return b;
}

COLORREF BmpPixel(const std::vector<uint8_t>& file, int x, int y)
{
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    uint32_t offset = 0;
    std::memcpy(&offset, &file[10], 4);
    std::memcpy(&width, &file[18], 4);
    std::memcpy(&height, &file[22], 4);
    std::memcpy(&bits, &file[28], 2);
    size_t stride = ((size_t(bits) * size_t(width) + 31) / 32) * 4;
    // Row y from the top is stored as row height - 1 - y.
    size_t at = offset + size_t(height - 1 - y) * stride + size_t(x) * (bits / 8);
    if (bits == 16) {
        uint16_t v = uint16_t(file[at] | file[at + 1] << 8);
        // 16-bit pixels are read as 5-5-5, each channel shifted left by 3, so 31 becomes 248.
        return RGB(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3);
    }
    return RGB(file[at + 2], file[at + 1], file[at]);
}

bool IsRed(COLORREF c) { return GetRValue(c) > 0xE0 && GetGValue(c) < 0x20 && GetBValue(c) < 0x20; }

bool HasInk(const std::vector<uint8_t>& file, RECT r)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetRValue(BmpPixel(file, x, y)) < 0x80) return true;
    return false;
}

bool HasInk(const testsupport::Dib& dib, RECT r)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetRValue(dib.pixel(x, y)) < 0x80) return true;
    return false;
}

int ArialTextWidth(const char* text, int height)
{
    // The font is selected into a memory DC only for the measurement and released with it.
    win::MemoryDC dc(nullptr);
    win::Font arial(CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
    win::Select keep(dc, arial);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    return size.cx;
}

void Report::SetUp()
{
    LoadQuillon();
    disptest::ClearAll();
    testsupport::ClearBoxes();
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    cwd_ = cwd;
    // Working in the temporary folder lets relative names such as report.rpx resolve there.
    SetCurrentDirectoryA(dir_.path().c_str());
    std::strcpy(AppName, "ReportTest");
    FixReportIniNames();   // as when a host loads the library for this profile
    // The report's section is erased so keys from an earlier run are not seen.
    WritePrivateProfileStringA(ReportIniSection().c_str(), nullptr, nullptr, ReportIniFile());
    page_ = dir_.file("page.bmp");
    // PageBitmap names page.bmp inside the temporary folder.
    WritePrivateProfileStringA("Report", "PageBitmap", page_.c_str(), ReportIniFile());
    window_ = testsupport::MakeTestWindow("canvas", 640, 480, true);
}

void Report::TearDown()
{
    // Undoes SetUp: elements, ini keys and the canvas go, and the working folder is restored last.
    disptest::ClearAll();
    DSElementList.clear();
    WritePrivateProfileStringA("Report", nullptr, nullptr, ReportIniFile());
    WritePrivateProfileStringA(ReportIniSection().c_str(), nullptr, nullptr, ReportIniFile());
    DestroyWindow(window_);
    SetCurrentDirectoryA(cwd_.c_str());
}

void Report::LinkChart(const std::string& path)
{
    WritePrivateProfileStringA(ReportIniSection().c_str(), "Name", path.c_str(), ReportIniFile());
}

void Report::WriteLayout(int fieldX, int fieldY, int imageY)
{
    // Three elements: the field Operator at the given point, its caption Name: at x 20 on the same
    // row, and an image at (20, imageY).
    std::vector<DSElementDesc> items(3);
    items[0].Kind = DSFieldKind;
    std::strcpy(items[0].FieldName, "Operator");
    items[0].X = int16_t(fieldX);
    items[0].Y = int16_t(fieldY);
    items[0].InUse = 1;
    items[1].Kind = DSCaptionKind;
    items[1].X = 20;
    items[1].Y = int16_t(fieldY);
    items[1].Value = "Name:";
    items[2].Kind = DSImageKind;
    items[2].X = 20;
    items[2].Y = int16_t(imageY);
    items[2].Value = "unused.bmp";
    ASSERT_TRUE(ReplaceFileWith(dir_.file("report.rpx"), LayoutFileText(items)));
    // The data file gives Operator the value WWWWWWWW.
    ASSERT_TRUE(ReplaceFileWith(dir_.file("DataSheetReport.dtx"), DataFileText({{"Operator", "WWWWWWWW"}})));
}

DataSheetRPT* Report::NewTool()
{
    auto* tool = new DataSheetRPT(window_, 32, 20, "Data Sheet", 0, 0);
    APToolArray.push_back(tool);
    CopyText(tool->LayoutPath, "report.rpx");   // the test works in its own folder
    return tool;
}

}  // namespace rpttest
