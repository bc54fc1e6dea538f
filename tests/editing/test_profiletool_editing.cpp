// The profile tool runs the editing commands on real profiles as an editing
// host does: the export of a saved and reopened profile against a golden
// file, the drawing order, alignment, size and undo through saved files.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "kavrun_process.h"
#include "profilebytes.h"
#include "testsupport.h"

namespace {

std::string RunScript(const testsupport::TempDir& dir, const std::string& script)
{
    std::string output;
    EXPECT_EQ(RunProfileTool(dir.path(), "script.txt", script, &output), 0) << output;
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    return output;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Addresses differ from run to run.
std::string WithoutAddresses(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return std::regex_replace(text, std::regex("0x[0-9a-fA-F]+"), "0x*");
}

}  // namespace

TEST(ProfileToolEditing, ExportOfASmallProfileMatchesTheGoldenFile)
{
    testsupport::TempDir dir;
    RunScript(dir,
        "place 0x2000001 10 10 40 30\nlabel Pump\n"
        "place 0x2000002 60 10 30 30\nlabel Fan\n"
        "place 0x2000003 100 10 80 24\nlabel Temp\n"
        "save small.prf\nnew\nopen small.prf\n"
        "cmd export\n");
    std::string golden = testsupport::ReadFileText(EDITING_GOLDEN_DIR "/export.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WithoutAddresses(testsupport::ReadFileText(dir.file("export.txt"))), golden);
}

TEST(ProfileToolEditing, OrderAlignmentSizeAndUndoThroughSavedProfiles)
{
    testsupport::TempDir dir;
    std::string out = RunScript(dir,
        "place 0x2000001 6000 40 40 30\nlabel A\n"
        "place 0x2000001 6400 -20 60 50\nlabel B\n"
        "place 0x2000001 6200 90 20 20\nlabel C\n"
        "save start.prf\nnew\nopen start.prf\n"
        // Send A and C to the back: A, C, B.
        "select 0 2\ncmd sendtoback\nlist\n"
        // Line everything up on the leftmost left edge, then on the lowest top edge.
        "select all\nalign left\nselect all\nalign bottom\nlist\n"
        // B is the size reference; every object takes its size.
        "select none\nselect 2\nsize default\nselect all\nsize both\nlist\n"
        // The size command's snapshot holds the canvas as it is now: a move
        // after it is undone.
        "save sized.prf\n"
        "select 0\ncmd color FF0000\n"
        "undo\nsave undone.prf\nlist\n"
        // Deleting C; then the selection text of what is left.
        "select 1\ncmd delete\nselect 0\ncmd selectinfo\nlist\n");
    EXPECT_TRUE(Contains(out, "object 0 type 0x2000001 at 6000,40 size 40,30 layer -1 label \"A\"")) << out;
    EXPECT_TRUE(Contains(out, "object 1 type 0x2000001 at 6200,90 size 20,20 layer -1 label \"C\"")) << out;
    EXPECT_TRUE(Contains(out, "object 2 type 0x2000001 at 6400,-20 size 60,50 layer -1 label \"B\"")) << out;
    // The alignment's reference is the first object's own edge.
    EXPECT_TRUE(Contains(out, "object 0 type 0x2000001 at 6000,90 size 40,30")) << out;
    EXPECT_TRUE(Contains(out, "object 2 type 0x2000001 at 6000,90 size 60,50")) << out;
    EXPECT_TRUE(Contains(out, "object 1 type 0x2000001 at 6000,90 size 60,50")) << out;
    EXPECT_EQ(SameRecords(testsupport::ReadFileBytes(dir.file("undone.prf")),
                          testsupport::ReadFileBytes(dir.file("sized.prf"))),
              "same");
    EXPECT_TRUE(Contains(out, "select info \"SQUARE LED\"")) << out;
    EXPECT_TRUE(Contains(out, "object 1 type 0x2000001 at 6000,90 size 60,50 layer -1 label \"B\" texts 0\n")) << out;
}
