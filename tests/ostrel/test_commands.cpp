// Setup Communications over the canvas list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands.h"
#include "globals.h"
#include "iobase.h"

namespace {

// Each probe hook appends here in call order; CanvasList's destructor empties it.
std::vector<std::string> g_calls;

class SetupProbe : public APPOBJ {
public:
    explicit SetupProbe(const char* name, bool useSharedDriver = false)
        : APPOBJ(nullptr, 0, 0, 10, 10, name), useShared_(useSharedDriver) {}
    void DefineIOSetup(Dlg*, APPOBJ* object, HINSTANCE, HWND) override
    {
        // " (other)" appears only if the command passes an object other than the one it calls on.
        g_calls.push_back(std::string("setup ") + ObDesc + (object == this ? "" : " (other)"));
        if (useShared_) GlobalUseCommDrv = true;
    }
    void AttachIOResource(HWND, short, short) override { g_calls.push_back(std::string("attach ") + ObDesc); }
    int DeSelect(HWND window, int a, int b) override
    {
        g_calls.push_back(std::string("deselect ") + ObDesc);
        return APPOBJ::DeSelect(window, a, b);
    }

private:
    bool useShared_;
};

struct CanvasList {
    std::vector<APPOBJ*> objects;
    // Empties the global array before deleting the objects so it keeps no freed pointers, then
    // resets the flag and the log for the next test.
    ~CanvasList()
    {
        ::array.clear();
        for (APPOBJ* o : objects) delete o;
        GlobalUseCommDrv = false;
        g_calls.clear();
    }
    void add(APPOBJ* o, bool selected)
    {
        o->IsSelected = selected;
        objects.push_back(o);
        ::array.push_back(o);
    }
};

}  // namespace

TEST(Commands, IOSetupRunsOnSelectedObjectsAndClearsTheEditMode)
{
    CanvasList list;
    list.add(new SetupProbe("a"), true);
    list.add(new SetupProbe("b"), false);
    ::array.push_back(nullptr);
    // The null pushed just before is a gap in the list; the expected calls show the command passes
    // over it and still reaches c.
    list.add(new SetupProbe("c"), true);
    int cmd = 5;
    ArrayOnIOSetup(nullptr, &cmd, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"setup a", "deselect a", "setup c", "deselect c"}));
    EXPECT_EQ(cmd, 0);
    EXPECT_FALSE(list.objects[0]->IsSelected);
}

TEST(Commands, IOSetupThatChoosesTheSharedDriverAttachesEveryObject)
{
    CanvasList list;
    list.add(new SetupProbe("dev", true), true);
    list.add(new SetupProbe("lamp"), false);
    int cmd = 1;
    ArrayOnIOSetup(nullptr, &cmd, nullptr);
    // Setup and deselect of the selected object come first, then attach runs on every object in
    // list order, the unselected lamp too.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"setup dev", "deselect dev", "attach dev", "attach lamp"}));
}
