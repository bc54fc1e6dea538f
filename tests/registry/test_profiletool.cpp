// The profile-building tool: a script places objects through the plug-in
// menu entries and saves a profile that then loads as the host would load it.
#include <gtest/gtest.h>

#include <string>

#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "kavrun_process.h"
#include "profile.h"
#include "registryfixture.h"
#include "testsupport.h"

namespace {

// Outcome of one tool run; `exitCode` stays -1 until `RunTool` returns, and `output` gathers what
// the tool printed.
struct ToolRun {
    int exitCode = -1;
    std::string output;   // standard output and error
};

// Writes the script into the folder and runs the tool on it there.
ToolRun RunScript(const std::string& script, const testsupport::TempDir& dir)
{
    ToolRun run;
    std::string scriptPath = dir.file("script.txt");
    // The script goes to disk byte for byte, so its line endings are exactly the `\n` characters
    // in the string.
    testsupport::WriteFileBytes(scriptPath, std::vector<uint8_t>(script.begin(), script.end()));
    // The script path is quoted so that a temporary folder with spaces stays one argument. The
    // tool runs with the temporary folder as its working directory, and the test waits with no
    // time limit.
    run.exitCode = RunTool("profiletool.exe", "\"" + scriptPath + "\"", dir.path(), &run.output, INFINITE);
    return run;
}

}  // namespace

TEST(ProfileTool, ScriptBuildsAProfileThatLoads)
{
    testsupport::TempDir dir;
    std::string profile = dir.file("Built.prf");
    // This script lists drivers 1 and 2 with types 2 and 0. It places a device of type 0x2000009
    // at 30,40 and gives it a label, one text and layer 2. It then places a type-40 tool at
    // 100,120, sized 300 by 200, saves and lists. `list` prints the first object as "object 0 type
    // 0x2000009 at 30,40".
    ToolRun run = RunScript("# a device with a text and a chart\n"
                          "env 0\n"
                          "driver 1 FakeChild.dll 2 \"child stand-in\"\n"
                          "driver 2 FakeChartA.dll 0\n"
                          "place 0x2000009 30 40\n"
                          "label Pump\n"
                          "text \"Pump 1\"\n"
                          "layer 2\n"
                          "place 40 100 120 300 200\n"
                          "save \"" + profile + "\"\n"
                          "list\n",
                          dir);
    // On failure, the tool's whole output is printed with the assertion.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("object 0 type 0x2000009 at 30,40"), std::string::npos) << run.output;

    // Boxes are cleared before loading, so the empty check below shows that the load raised no
    // message box.
    testsupport::ClearBoxes();
    ASSERT_EQ(LoadProfile(profile.c_str(), nullptr), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());
    // The device lands in `::array` and the chart in `APToolArray`, one each.
    ASSERT_EQ(::array.size(), 1u);
    APPOBJ* device = ::array[0];
    EXPECT_EQ(device->ObC, 0x2000009);
    EXPECT_EQ(device->X, 30);
    EXPECT_EQ(device->Y, 40);
    // The `layer 2` line came after `label` and `text` but before the second `place`, so it
    // belongs to the device.
    EXPECT_EQ(device->Layer, 2);
    EXPECT_STREQ(device->Label, "Pump");
    EXPECT_EQ(device->TextCount(), 1);
    ASSERT_EQ(APToolArray.size(), 1u);
    APPTool* chart = APToolArray[0];
    EXPECT_EQ(chart->ObC, 40);
    EXPECT_EQ(chart->X, 100);
    EXPECT_EQ(chart->Y, 120);
    EXPECT_EQ(chart->Width, 300);
    EXPECT_EQ(chart->Height, 200);
    ::array.clear();
    APToolArray.clear();
}

TEST(ProfileTool, FailingCommandStopsWithItsLine)
{
    testsupport::TempDir dir;
    struct Case { const char* script; const char* message; };
    const Case cases[] = {
        {"place 0x2000077 1 1\n", "script.txt:1: nothing makes type 0x2000077"},
        {"\n# comment\nfrobnicate\n", "script.txt:3: unknown command \"frobnicate\""},
        {"driver 1 ..\\FakeChild.dll 2\n", "script.txt:1: cannot load plug-in ..\\FakeChild.dll"},
        {"place 0x2000009 x 1\n", "script.txt:1: expected a number for x"},
        {"label Pump\n", "script.txt:1: no object placed yet"},
    };
    // All cases share one folder; each run overwrites `script.txt`.
    for (const Case& c : cases) {
        ToolRun run = RunScript(c.script, dir);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}
