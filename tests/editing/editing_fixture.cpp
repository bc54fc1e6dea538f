/*
 * Records the calls the logging fakes receive in one shared, space-separated log. It also gives
 * the fixture the work of putting fakes on the library's global lists and returning the global
 * editing state to a known start. SetUp makes a window and a dialog driver, then Clear empties the
 * lists and resets the globals. TearDown drops the driver, clears again and destroys the window.
 * The layer-dialog helpers queue a scripted answer on the driver and keep the text each dialog
 * showed at its start.
 */
#include "editing_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "globals.h"
#include "mouse.h"
#include "testsupport.h"
#include "undo.h"

namespace {
std::string g_log;

// Lower-case hex with no prefix: 255 gives ff.
std::string Hex(unsigned long v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v);
    return text;
}

}  // namespace

std::string& EditLog() { return g_log; }

void Log(const std::string& entry)
{
    // One space between entries and none before the first, so a log reads like A.Toggle(1,2)
    // B.Toggle(1,2).
    if (!g_log.empty()) g_log += ' ';
    g_log += entry;
}

std::string CanvasOrder()
{
    std::string order;
    // An empty slot in array shows as -.
    for (APPOBJ* o : ::array) order += o ? o->Label : "-";
    return order;
}

void LogObject::SetColor(HWND, unsigned long c, int a, int b)
{
    Log(name_ + ".Color(" + Hex(c) + "," + std::to_string(a) + "," + std::to_string(b) + ")");
}
void LogObject::DefineIOMessage(Dlg*, APPOBJ* o, HINSTANCE, HWND)
{
    // (other) marks a call that names an object other than the receiver.
    Log(name_ + ".Define" + (o == this ? "" : "(other)"));
}
void LogObject::DefineIOSetup(Dlg*, APPOBJ* o, HINSTANCE, HWND)
{
    Log(name_ + ".IOSetup" + (o == this ? "" : "(other)"));
}
void LogObject::Toggle(HWND, int a, int b) { Log(name_ + ".Toggle(" + std::to_string(a) + "," + std::to_string(b) + ")"); }
void LogObject::SetFontType(LOGFONTA font) { Log(name_ + ".Font(" + font.lfFaceName + ")"); }
void LogObject::SetTextJustify(unsigned int flags, unsigned char mode)
{
    Log(name_ + ".Justify(" + Hex(flags) + "," + std::to_string(mode) + ")");
}
void LogObject::TriggerIOMessage(HWND, unsigned char a, unsigned char b)
{
    Log(name_ + ".Trigger(" + std::to_string(a) + "," + std::to_string(b) + ")");
}
void LogObject::HandleIOResponse(HWND) { Log(name_ + ".IOResponse"); }
void LogObject::ExecControlPad(HINSTANCE, HWND) { Log(name_ + ".ControlPad"); }
void LogObject::AttachIOResource(HWND, short, short) { Log(name_ + ".Attach"); }
void LogTool::DefineProperties(Dlg*, APPTool* t, HINSTANCE, HWND) { Log(name_ + ".Define" + (t == this ? "" : "(other)")); }
void LogComm::Setup(HWND) { Log(name_ + ".Setup"); }

void EditingTest::AnswerLayerDialog(int layer)
{
    // layerShown_ is a list, so the pointer ReadText keeps to this slot stays valid as later
    // dialogs add slots.
    layerShown_.emplace_back();
    dialogs_->ExpectCaption("Set Layer")
        .ReadText(1000, &layerShown_.back())
        .SetText(1000, std::to_string(layer))
        .Press(IDOK);
}

void EditingTest::CancelLayerDialog()
{
    layerShown_.emplace_back();
    dialogs_->ExpectCaption("Set Layer").ReadText(1000, &layerShown_.back()).Press(IDCANCEL);
}

// Returns 0 when no dialog has been scripted or when the text is not a number, as atoi gives.
int EditingTest::LayerDialogStart() const { return layerShown_.empty() ? 0 : std::atoi(layerShown_.back().c_str()); }

void EditingTest::SetUp()
{
    window = testsupport::MakeTestWindow("editing", 400, 300, true);
    dialogs_ = std::make_unique<testsupport::DialogDriver>();
    Clear();
}

void EditingTest::Clear()
{
    // The three lists are copied and emptied before any delete, so no list still holds a deleted
    // object while destructors run. The log is cleared afterwards, dropping their delete entries.
    std::vector<APPBase*> all(::array.begin(), ::array.end());
    all.insert(all.end(), WCArray.begin(), WCArray.end());
    all.insert(all.end(), APToolArray.begin(), APToolArray.end());
    ::array.clear();
    WCArray.clear();
    APToolArray.clear();
    for (APPBase* o : all) delete o;
    g_log.clear();
    UndoSaved = 0;
    AppCommand = 0;
    SelectedLayer = -1;
    CurrentLayer = -1;
    APB = nullptr;
    GlobalUseCommDrv = false;
    testsupport::ClearBoxes();
}

void EditingTest::TearDown()
{
    dialogs_.reset();
    Clear();
    if (window) DestroyWindow(window);
}

LogObject* EditingTest::AddObject(const char* name, bool selected, int x, int y, int w, int h)
{
    auto* o = new LogObject(name, x, y, w, h);
    o->IsSelected = selected;
    ::array.push_back(o);
    return o;
}

LogTool* EditingTest::AddTool(const char* name, bool selected)
{
    auto* t = new LogTool(name);
    t->IsSelected = selected;
    APToolArray.push_back(t);
    return t;
}

LogComm* EditingTest::AddComm(const char* name, bool selected)
{
    auto* c = new LogComm(name);
    c->IsSelected = selected;
    WCArray.push_back(c);
    return c;
}
