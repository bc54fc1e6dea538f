/*
 * Implements the set-up test helpers: tools that note what the dialogs hand them, functions that
 * push such tools onto APToolArray, a Wiring that gives an I/O object an action and terminal of
 * its own, and the fixture's clearing. Tools made by AddEventTool and AddCaptureTool are not
 * deleted here. SetUp and TearDown both call disptest::ClearAll.
 */
#include "setupfixture.h"

#include <cstring>

#include "displayfixture.h"
#include "globals.h"
#include "record.h"
#include "testsupport.h"

namespace setuptest {

CaptureTool::CaptureTool(const char* name, short sets) : APToolMultiCap(nullptr, 0, 0, 10, 10, name, 0), Sets(sets)
{
    CopyText(ToolName, name);
}

void CaptureTool::ConnectSet(APPOBJ* object, short set)
{
    Connections.push_back({object, set});
    object->CaptureTool = this;
}

short CaptureTool::GetSetNumber(APPOBJ* object)
{
    // Searches newest first, so an object connected twice reports its latest set; an object never
    // connected gives -1.
    for (auto it = Connections.rbegin(); it != Connections.rend(); ++it)
        if (it->object == object) return it->set;
    return -1;
}

EventTool::EventTool(const char* name) : APToolEvDev(nullptr, 0, 0, 10, 10, name) { CopyText(ToolName, name); }

bool EventTool::SelectEventInfo(HWND window, APTEv* info)
{
    // Counted even when refusing, so tests can tell the dialog asked.
    ++selections;
    if (!answers) return false;
    // When no class has the key in `answer` (as with the default -1), the info still gets the
    // tool's name, ClassKey -1 and an empty class name, and true is returned.
    if (!GetEventInfo(window, info, answer)) {
        CopyText(info->ControllerName, ToolName);
        info->ClassKey = -1;
        CopyText(info->ClassName, "");
    }
    return true;
}

bool EventTool::GetEventInfo(HWND, APTEv* info, int key)
{
    for (const Class& c : Classes) {
        if (c.key != key) continue;
        CopyText(info->ControllerName, ToolName);
        info->ClassKey = key;
        CopyText(info->ClassName, c.name.c_str());
        return true;
    }
    return false;
}

void EventTool::PutEvent(unsigned char, char* text) { Events.push_back(text ? text : ""); }

EventTool* AddEventTool(const char* name, std::vector<EventTool::Class> classes)
{
    auto* tool = new EventTool(name);
    tool->Classes = std::move(classes);
    APToolArray.push_back(tool);
    return tool;
}

CaptureTool* AddCaptureTool(const char* name, short sets)
{
    auto* tool = new CaptureTool(name, sets);
    APToolArray.push_back(tool);
    return tool;
}

Wiring::Wiring(CDvIODevice* object, const char* action, const char* terminal) : object_(object)
{
    CopyText(action_.ActName, action);
    CopyText(terminal_.Name, terminal);
    // The term-act points at the Wiring's own action and terminal members, so the object's wiring
    // is only valid while the Wiring lives.
    termAct_ = new CDvTermAct();
    termAct_->CDvOwn = &action_;
    termAct_->CDvTrm = &terminal_;
    object_->CDvTAct = termAct_;
}

Wiring::~Wiring()
{
    object_->CDvTAct = nullptr;
    // Both pointers are cleared before the delete, since the action and terminal they point to
    // belong to the Wiring, not to the term-act.
    termAct_->CDvOwn = nullptr;
    termAct_->CDvTrm = nullptr;
    delete termAct_;
}

void SetupTest::SetUp()
{
    disptest::ClearAll();
    testsupport::ClearBoxes();
    CurrentLayer = -1;
}

void SetupTest::TearDown() { disptest::ClearAll(); }

}  // namespace setuptest
