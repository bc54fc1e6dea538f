// The profile tool drives the editing modes as an editing host does: placed
// lamps are chosen from the click menu, caught with a rubber band, dragged
// and snapped to the grid, and the profile keeps where they were dropped.
#include <gtest/gtest.h>

#include <algorithm>

#include "kavrun_process.h"
#include "testsupport.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ProfileToolMouse, SelectBandDragAndSnap)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("script.txt"), [] {
        const std::string script =
            "driver 1 KavrunLamps.dll 2\n"
            "place 0x20000E0 100 100 40 40\n"
            "label AAAAAA\n"
            "place 0x20000E0 120 120 40 40\n"
            "label BBBBBB\n"
            "place 0x20000E0 300 100 40 40\n"
            "press 130 130\n"
            "release 130 130\n"
            "selection\n"
            "mode 9\n"
            "press 50 50\n"
            "drag 400 200 0\n"
            "release 400 200\n"
            "selection\n"
            "press 110 110\n"
            "drag 150 140\n"
            "snap 1\n"
            "release 150 140\n"
            "selection\n"
            "save moved.prf\n"
            "new\n"
            "open moved.prf\n"
            "list\n";
        return std::vector<uint8_t>(script.begin(), script.end());
    }()));
    std::string output;
    ASSERT_EQ(RunTool("profiletool.exe", "script.txt", dir.path(), &output), 0) << output;
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());

    // The click on the two overlapping lamps offers the front one first.
    EXPECT_TRUE(Contains(output, "click menu 32859 \"BBBBBB\"\nclick menu 32860 \"AAAAAA\"\n")) << output;
    EXPECT_TRUE(Contains(output, "selected object 0 type 0x20000e0 at 100,100")) << output;
    EXPECT_TRUE(Contains(output, "selected object 1 type 0x20000e0 at 120,120")) << output;
    // The band catches all three and arms the move; the drag moves all
    // three by (40, 30) and the release snaps their corners to the grid.
    EXPECT_TRUE(Contains(output, "selected object 2 type 0x20000e0 at 300,100 size 40,40 layer -1 label \"\" texts 0\n"
                                 "mode 3\n")) << output;
    EXPECT_TRUE(Contains(output, "object 0 type 0x20000e0 at 140,120 ")) << output;
    EXPECT_TRUE(Contains(output, "object 1 type 0x20000e0 at 160,140 ")) << output;
    EXPECT_TRUE(Contains(output, "object 2 type 0x20000e0 at 340,120 ")) << output;
}

}  // namespace
