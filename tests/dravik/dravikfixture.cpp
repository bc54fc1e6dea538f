/*
 * Loads Dravik.dll once per run, looking its driver record up by name when adding it fails, and
 * gives every test cleared global lists and boxes, a canvas window and its own folder as the
 * current directory, which TearDown restores.
 */
#include "dravikfixture.h"

#include "displayfixture.h"
#include "globals.h"
#include "registry.h"

namespace dravtest {

size_t LoadDravik()
{
    static size_t index = [] {
        int driver = AddDriver(11, "Dravik.dll", "Data sheet", DriverStruct::ToolDriver);
        if (driver < 0) driver = FindDriver("Dravik.dll");
        EXPECT_TRUE(LoadDriverDll(driver));
        return ToolCreateTable.size() - 1;
    }();
    return index;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Only text ended by CR LF counts as a line: "a\r\nb" gives just "a", and the trailing piece
    // is dropped.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

void ChooseFile(testsupport::DialogDriver& driver, const std::string& path)
{
    testsupport::ChooseFile(driver, "Save As", path);
}

void DataSheet::SetUp()
{
    entry_ = LoadDravik();
    disptest::ClearAll();
    testsupport::ClearBoxes();
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    cwd_ = cwd;
    SetCurrentDirectoryA(dir_.path().c_str());
    window_ = testsupport::MakeTestWindow("canvas", 640, 480, true);
}

void DataSheet::TearDown()
{
    disptest::ClearAll();
    DestroyWindow(window_);
    SetCurrentDirectoryA(cwd_.c_str());
}

}  // namespace dravtest
