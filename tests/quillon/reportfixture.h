// Shared pieces of the report tests: bitmap files of one colour, pixels of a
// written page bitmap, and a fixture that works in a folder of its own with
// the report's ini keys pointing into it.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "testsupport.h"

namespace rpttest {

// Loads Quillon.dll by name, as a profile's driver record does (once).
void LoadQuillon();

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v);
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v);

// A bitmap file of one colour: 24 bits, or 8 bits with a 256-entry table;
// with `beyond`, the pixels outside its top-left 620 x 340 take that colour.
std::vector<uint8_t> BitmapFile(int width, int height, int bits, COLORREF colour, COLORREF beyond = CLR_INVALID);
// A pixel of a bitmap file's image (16, 24 or 32 bits, bottom-up).
COLORREF BmpPixel(const std::vector<uint8_t>& file, int x, int y);
bool IsRed(COLORREF c);
// True when some pixel of the area is dark (text).
bool HasInk(const std::vector<uint8_t>& file, RECT r);
bool HasInk(const testsupport::Dib& dib, RECT r);

// The width of `text` in Arial of that LOGFONT height, on a screen DC.
int ArialTextWidth(const char* text, int height);

// A data-sheet control named `name`, in the tool list.
APPTool* NewDataSheetControl(HWND window, const char* name);
// A field named `name` of that control, on the canvas.
APPOBJ* AddDataSheetField(APPTool* control, HWND canvas, const char* name);

class Report : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The chart bitmap the ini file names.
    void LinkChart(const std::string& path);
    // A layout with the field "Operator" (caption "Name:" at x 20) and the
    // chart image at (20, imageY); the data file gives "Operator" its value.
    void WriteLayout(int fieldX, int fieldY, int imageY = 400);
    // A report tool in the tool list, its layout "report.rpx".
    DataSheetRPT* NewTool();

    testsupport::TempDir dir_;
    std::string cwd_, page_;
    HWND window_ = nullptr;
};

}  // namespace rpttest
