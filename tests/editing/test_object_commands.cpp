// The object commands over a mixed selection of canvas objects, tools and a
// communication object: who is called, in which order, what happens to the
// undo snapshot and to the edit mode.
#include <algorithm>
#include <functional>
#include <vector>

#include "cdvact.h"
#include "commands.h"
#include "editing_fixture.h"
#include "firmware.h"
#include "globals.h"
#include "testsupport.h"
#include "undo.h"
#include "wiomsg.h"
#include "wled.h"

namespace {

// Where a command writes its undo snapshot relative to its own calls: not at all, before them, or
// after them.
enum class Undo { None, Before, After };

// One row of the command table: the command to run, the call log it must leave, its undo timing,
// and whether it sets the edit mode to 0.
struct CommandCase {
    const char* name;
    std::function<void(HWND, int*)> run;
    const char* calls;   // the log, "snapshot" where the undo snapshot was written
    Undo undo;
    bool resetsMode;
};

// kCases is built before any test runs, so the DeleteReference row reaches the test's local object
// X through this pointer; the test sets it and clears it.
APPBase* g_other = nullptr;

// The expected logs follow list order: canvas objects A, B, C (the null entry skipped), then tools
// T and U, then communication object K. Some commands, such as Define, also reach tools and K,
// while Color reaches only selected canvas objects.
const CommandCase kCases[] = {
    {"Color", [](HWND w, int* m) { ArrayOnColor(w, 0xFF, m, 1, 2); },
     "snapshot A.Color(ff,1,2) C.Color(ff,1,2)", Undo::Before, true},
    {"Lock", [](HWND w, int* m) { ArrayOnLock(w, m, 3, 9); },
     "snapshot A.ShowLock(3) C.ShowLock(3) T.ShowLock(3)", Undo::Before, true},
    {"Define", [](HWND w, int* m) { ArrayOnDefine(w, m, nullptr); },
     "A.Define A.DeSelect C.Define C.DeSelect K.Setup K.DeSelect T.Define T.DeSelect", Undo::None, true},
    {"IOSetup", [](HWND w, int* m) { ArrayOnIOSetup(w, m, nullptr); },
     "A.IOSetup A.DeSelect C.IOSetup C.DeSelect", Undo::None, true},
    {"Toggle", [](HWND w, int*) { ArrayOnToggle(w, 4, 5); }, "A.Toggle(4,5) C.Toggle(4,5)", Undo::None, false},
    {"Font",
     [](HWND w, int* m) {
         // The font is zero-filled, so only its face name differs from empty.
         LOGFONTA f = {};
         lstrcpyA(f.lfFaceName, "Courier");
         ArrayOnFont(w, f, m);
     },
     "A.Font(Courier) C.Font(Courier)", Undo::None, true},
    {"TextJustify", [](HWND, int*) { ArrayOnTextJustify(0x24); }, "A.Justify(24,0) C.Justify(24,0) snapshot",
     Undo::After, false},
    {"TriggerIO", [](HWND w, int*) { ArrayOnTriggerIO(w, 6, 7); }, "A.Trigger(6,7) C.Trigger(6,7)", Undo::None,
     false},
    {"TriggerIODev", [](HWND w, int*) { TriggerIODev(w, 1, 2, 1); }, "B.Trigger(1,2)", Undo::None, false},
    {"TriggerIODev out of range",
     [](HWND w, int*) {
         TriggerIODev(w, 1, 2, 2);   // a null entry
         // Index 2 is the null entry pushed below. -1 and 1000 lie outside the four-entry canvas
         // list, and none of the three calls may add anything to the log.
         TriggerIODev(w, 1, 2, -1);
         TriggerIODev(w, 1, 2, 1000);
     },
     "", Undo::None, false},
    {"IOMessage", [](HWND w, int*) { ArrayOnIOMessage(w); }, "A.IOResponse B.IOResponse C.IOResponse", Undo::None,
     false},
    {"ControlPad", [](HWND w, int*) { ArrayOnControlPad(w, nullptr); }, "A.ControlPad A.DeSelect", Undo::None,
     false},
    {"DeleteReference", [](HWND, int*) { ArrayOnDeleteReference(g_other); },
     "A.DropRef(X) B.DropRef(X) C.DropRef(X) T.DropRef(X) U.DropRef(X)", Undo::None, false},
    {"ShowConnections", [](HWND w, int*) { ArrayOnShowConnections(true, w, 0x10005, 6); },
     "A.Connections(1,5,6)", Undo::None, false},
    {"ShowAllConnections", [](HWND w, int*) { ArrayOnShowAllConnections(false, w, 1, 2); },
     "A.Connections(0,1,2) B.Connections(0,1,2) C.Connections(0,1,2) T.Connections(0,1,2) U.Connections(0,1,2)",
     Undo::None, false},
    {"SendToBack", [](HWND w, int*) { ArrayOnSendToBack(w); }, "A.DeSelect C.DeSelect snapshot", Undo::After,
     false},
    {"BringToFront", [](HWND w, int*) { ArrayOnBringToFront(w); }, "A.DeSelect C.DeSelect snapshot", Undo::After,
     false},
    // Every tool drops a deleted object; a deleted tool is first dropped by
    // every remaining object and tool (itself included).
    {"Delete", [](HWND w, int* m) { ArrayOnDelete(w, m, 0, 0); },
     "T.DropRef(A) U.DropRef(A) A.delete T.DropRef(C) U.DropRef(C) C.delete T.DropRef(K) U.DropRef(K) K.delete "
     "B.DropRef(T) T.DropRef(T) U.DropRef(T) T.delete snapshot",
     Undo::After, true},
    // Delete All takes the lists in order; a tool that goes is dropped by the
    // tools still listed.
    {"DeleteAll", [](HWND w, int* m) { ArrayOnDeleteAll(w, m); },
     "T.DropRef(A) U.DropRef(A) A.delete T.DropRef(B) U.DropRef(B) B.delete T.DropRef(C) U.DropRef(C) C.delete "
     "T.DropRef(K) U.DropRef(K) K.delete U.DropRef(T) T.delete U.delete",
     Undo::None, true},
};

// The editing fixture combined with one CommandCase per instantiated test.
class CommandTable : public EditingTest, public ::testing::WithParamInterface<CommandCase> {};

}  // namespace

TEST_P(CommandTable, CallsUndoAndEditMode)
{
    const CommandCase& c = GetParam();
    // A, C and T selected; B and U not; K a selected communication object.
    AddObject("A", true);
    // B is never selected, so no command in the table deletes or edits it.
    AddObject("B", false)->snapshotMarker = true;
    ::array.push_back(nullptr);
    AddObject("C", true);
    AddTool("T", true);
    AddTool("U", false);
    AddComm("K", true);
    // X sits on the stack and in no list; the DeleteReference row reaches it only through g_other.
    LogObject other("X");
    g_other = &other;
    // The log is cleared so that calls made during setup are not compared.
    EditLog().clear();

    // Every row runs once with no snapshot taken. Only Undo::Before rows run a second time with
    // UndoSaved already 1, to show that no second snapshot is written.
    for (int saved : {0, 1}) {
        if (saved && c.undo != Undo::Before) break;
        SCOPED_TRACE(saved ? "a snapshot was already taken" : "no snapshot yet");
        UndoSaved = saved;
        int mode = 7;
        c.run(window, &mode);
        std::string expected = c.calls;
        // With a snapshot of the step already taken, "before" writes none.
        if (saved) expected = expected.substr(std::string("snapshot ").size());
        EXPECT_EQ(EditLog(), expected);
        EXPECT_EQ(mode, c.resetsMode ? 0 : 7);
        // After leaves UndoSaved at 1 and Before leaves it at 0 whatever it was. None leaves the
        // prior value; for example the Color row ends at 0 in both runs.
        EXPECT_EQ(UndoSaved, c.undo == Undo::After ? 1 : c.undo == Undo::Before ? 0 : saved);
        if (c.undo != Undo::Before) break;
        // Put the objects back for the second run.
        for (APPOBJ* o : ::array)
            if (o) o->Flags = 0;
        EditLog().clear();
    }
    g_other = nullptr;
}

// Test names keep only letters and digits, so "TriggerIODev out of range" becomes
// "TriggerIODevoutofrange".
INSTANTIATE_TEST_SUITE_P(Commands, CommandTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(EditingTest, LockLocksSelectedObjectsAndTools)
{
    LogObject* a = AddObject("A", true);
    LogObject* b = AddObject("B", false);
    LogTool* t = AddTool("T", true);
    int mode = 3;
    // Only the selected object and the selected tool become locked.
    ArrayOnLock(window, &mode, -1, 0);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_FALSE(b->IsLocked());
    EXPECT_TRUE(t->IsLocked());
}

TEST_F(EditingTest, DrawingOrderKeepsTheSelectedInTheirOrder)
{
    // Each case gives the selected letters, the direction and the expected canvas list order. For
    // example, A and C sent to the back move, in their own order, to the front of the list, giving
    // ACB; C alone gives CAB.
    struct Case {
        const char* selected;
        bool front;
        const char* order;
    } cases[] = {
        {"AC", false, "ACB"}, {"AC", true, "BAC"}, {"", false, "ABC"}, {"ABC", true, "ABC"}, {"C", false, "CAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + (c.front ? " to front" : " to back"));
        Clear();
        // An object is selected when its letter appears in c.selected.
        for (const char* n : {"A", "B", "C"}) AddObject(n, std::string(c.selected).find(n[0]) != std::string::npos);
        if (c.front) ArrayOnBringToFront(window);
        else ArrayOnSendToBack(window);
        EXPECT_EQ(CanvasOrder(), c.order);
        for (APPOBJ* o : ::array) EXPECT_FALSE(o->IsSelected) << o->Label;
    }
}

TEST_F(EditingTest, DeleteTakesAdjacentSelectedObjectsAndForgetsThem)
{
    AddObject("A", false)->snapshotMarker = true;
    LogObject* b = AddObject("B", true);
    AddObject("C", true);
    AddObject("D", true);
    AddObject("E", false);
    // Both globals point at B, so the delete must clear each of them when B goes.
    APB = b;
    LMenuOwner = b;
    int mode = 4;
    ArrayOnDelete(window, &mode, 0, 0);
    EXPECT_EQ(CanvasOrder(), "AE");
    EXPECT_EQ(APB, nullptr);
    EXPECT_EQ(LMenuOwner, nullptr);

    // Nothing selected: only the edit mode and the snapshot.
    EditLog().clear();
    // A second delete with nothing selected only writes the snapshot and sets the mode to 0.
    mode = 4;
    ArrayOnDelete(window, &mode, 0, 0);
    EXPECT_EQ(EditLog(), "snapshot");
    EXPECT_EQ(mode, 0);
}

TEST_F(EditingTest, ExportWritesTheCanvasObjectsThenTheRequests)
{
    testsupport::TempDir dir;
    // The export goes to a relative file, so the working directory is switched to the temporary
    // one.
    testsupport::CurrentDir cd(dir.path());
    // The file is pre-filled with ten 'z' bytes; any "zzz" left afterwards would mean the old
    // contents were not replaced.
    testsupport::WriteFileBytes("export.txt", std::vector<uint8_t>(10, 'z'));   // replaced whole
    ::array.push_back(new WLED1(window, 10, 10, 40, 30, "SQUARE"));
    AddObject("A", false);
    AddTool("T", true);
    AddComm("K", true);
    auto* fw = new CDvFirmware("FW", nullptr, 0);
    fw->ActList = new CDvAct("Poll", nullptr, fw, 0x100, 0x200, 1);
    // Parameters 1000 and 1001 are written in hex, 3e8 and 3e9, which is how the text checks below
    // find each request.
    DRq.AddRequest(new WIOMsg(nullptr, nullptr, 0x100, 0x200, fw->ActList, 1000, nullptr));
    DRq.AddRequest(new WIOMsg(nullptr, nullptr, 0x101, 0x201, fw->ActList, 1001, nullptr));
    // The export must reset AppCommand from 5 to 0.
    AppCommand = 5;
    ArrayOnExport(window, 0, 0);
    EXPECT_EQ(AppCommand, 0);
    EXPECT_EQ(EditLog(), "A.Export") << "tools and communication objects are not exported";

    std::string text = testsupport::ReadFileText("export.txt");
    EXPECT_EQ(text.find("zzz"), std::string::npos);
    size_t led = text.find("Square LED"), first = text.find("Parm1:3e8"), second = text.find("Parm1:3e9");
    ASSERT_NE(led, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(led, first) << "canvas objects first";
    EXPECT_LT(first, second) << "requests in list order";
    delete fw;
}

TEST_F(EditingTest, DeleteAllLeavesTheRequestList)
{
    AddObject("A", false);
    AddTool("T", false);
    AddComm("K", false);
    // A request of an action that no canvas object owns: nothing deletes it.
    auto* fw = new CDvFirmware("FW", nullptr, 0);
    fw->ActList = new CDvAct("Poll", nullptr, fw, 0x100, 0x200, 1);
    auto* request = new WIOMsg(nullptr, nullptr, 0x100, 0x200, fw->ActList, 1000, nullptr);
    DRq.AddRequest(request);
    // A copy of the request pointers, taken to compare against after Delete All.
    const std::vector<WIOMsg*> requests = DRarray;
    ASSERT_FALSE(requests.empty());
    int mode = 9;
    ArrayOnDeleteAll(window, &mode);
    EXPECT_TRUE(::array.empty());
    EXPECT_TRUE(APToolArray.empty());
    EXPECT_TRUE(WCArray.empty());
    EXPECT_EQ(DRarray, requests);
    delete fw;   // its action takes its request along
    EXPECT_EQ(DRarray.end(), std::find(DRarray.begin(), DRarray.end(), request));
}

TEST_F(EditingTest, ObjectsFeedingADeletedToolLoseOnlyThatLink)
{
    LogObject* a = AddObject("A", false);
    LogObject* b = AddObject("B", false);
    LogTool* t = AddTool("T", true);
    LogTool* u = AddTool("U", false);
    // Each object feeds a different tool, so deleting T must clear only A's link.
    a->CaptureTool = t;
    b->CaptureTool = u;
    // A tool deleted by its own plug-in, not by a command.
    delete t;
    EXPECT_EQ(a->CaptureTool, nullptr);
    EXPECT_EQ(b->CaptureTool, u);
    EXPECT_EQ(APToolArray[0], nullptr) << "its entry is emptied, so no walk meets it";
}
