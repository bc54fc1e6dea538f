// Shared pieces of the data-sheet plug-in tests: Dravik.dll loaded as a
// profile's driver record loads it, a canvas window, clean lists around
// every test, and a folder of its own as the current directory (the data
// file lies there).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogdriver.h"
#include "testsupport.h"

namespace dravtest {

// The index of the plug-in's functions in the tool tables (loaded once).
size_t LoadDravik();
// The CR LF lines of a text.
std::vector<std::string> Lines(const std::string& text);
// The platform's save dialog: the name typed, then Save.
void ChooseFile(testsupport::DialogDriver& driver, const std::string& path);

class DataSheet : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::TempDir dir_;
    std::string cwd_;
    size_t entry_ = 0;
    HWND window_ = nullptr;
};

}  // namespace dravtest
