// Shared pieces of the event tool tests: Pellom.dll loaded as a profile's
// driver record loads it, a fixed clock and a sound player that notes what it
// is asked to play, and a clean tool list around every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventoutput.h"
#include "testsupport.h"
#include "znevent.h"

namespace pellomtest {

struct Played {
    std::string path;
    bool loop;
};

// What the sound seam was asked to do, in order.
struct SoundLog {
    std::vector<Played> played;
    int stops = 0;
};
SoundLog& Sounds();

// 7 March 2026, 09:05:02 local time.
void FixedClock(SYSTEMTIME* now);

// Loads Pellom.dll through the plug-in registry (once per process); the index
// of its entry functions in the tool tables.
size_t LoadPellom();

class EventTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A controller made through the plug-in's create function, in APToolArray.
    ZNEventControl* Create();
    // A small file in the test's folder to stand for a sound (its name).
    std::string SoundFile(const char* name);

    testsupport::TempDir dir_;
    size_t entry_ = 0;

private:
    EventOutputSeams saved_;
    std::string cwd_;
};

}  // namespace pellomtest
