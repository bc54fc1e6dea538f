// Shared pieces of the system object tests: a clean canvas list, the global
// modes put back after each test, a shown window read by pixels, and a save
// and reload of the canvas through the real profile files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals.h"
#include "iobase.h"
#include "testsupport.h"

namespace systest {

// Deletes every canvas object and pending record.
void ClearAll();

// The canvas objects of a class, in list order.
template <class T>
std::vector<T*> All()
{
    std::vector<T*> found;
    for (APPOBJ* o : ::array)
        if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

class SystemTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves the canvas as a profile in the test's folder and returns its bytes.
    std::vector<uint8_t> Save(const std::string& name = "screen.prf");
    // Saves, then loads the profile back (the objects are those of the file).
    std::vector<uint8_t> SaveAndLoad(HWND window = nullptr);
    // Loads a profile made of the given bytes.
    void LoadBytes(const std::vector<uint8_t>& bytes, HWND window = nullptr);

    testsupport::TempDir dir;

private:
    uint16_t environment_ = 0;
};

// Little-endian reads out of a record's bytes.
int32_t I32(const std::vector<uint8_t>& b, size_t at);
uint32_t U32(const std::vector<uint8_t>& b, size_t at);
int16_t I16(const std::vector<uint8_t>& b, size_t at);

// The canvas-object part of a record (offsets 56 to 211) as a conforming
// writer stores it: box, layer and stale pointer values where pointers lie.
testsupport::Bytes& CanvasPart(testsupport::Bytes& b, int x, int y, int w, int h, int layer);

}  // namespace systest
