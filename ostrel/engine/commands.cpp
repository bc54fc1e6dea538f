/*
 * Carries out the object commands as walks over the global object lists, using a few local
 * helpers. ForEach and ForEachSelected skip null entries and re-read the list size on every pass.
 * DeleteSelected removes entries while keeping its index valid, and Restack rebuilds the canvas
 * list inside one EngineGuard scope. Undo follows one of two patterns: SnapshotBefore followed by
 * clearing UndoSaved, or a single SaveforUndo once the command is done. Commands on one object go
 * through TargetObject, and after a dialog an object is deselected only while IsOnCanvas still
 * holds for it.
 */
#include "commands.h"

#include <vector>

#include "apotext.h"
#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "label.h"
#include "lifetime.h"
#include "mouse.h"
#include "render.h"
#include "rqthread.h"
#include "undo.h"
#include "wcomct.h"
#include "wiomsg.h"
#include "wtext.h"

namespace {

// Every object of a list, by index: what is called may add to the list.
template <class T, class F>
void ForEach(const std::vector<T*>& list, F f)
{
    // size() is read on every pass, so entries that f appends are visited as well.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) f(list[i]);
}

template <class T, class F>
void ForEachSelected(const std::vector<T*>& list, F f)
{
    // IsSelected is tested at each visit, so an object that an earlier call deselected is skipped.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->IsSelected) f(list[i]);
}

// A null cmd leaves the host's mode word untouched.
void SetMode(int* cmd)
{
    if (cmd) *cmd = 0;
}

// The undo rule "before": the snapshot of the current step, once.
void SnapshotBefore()
{
    // A nonzero UndoSaved means this step already has its snapshot, so it is not written again.
    if (UndoSaved == 0) SaveforUndo();
}

void Invalidate(HWND window, const RECT& r)
{
    // TRUE erases the background so the vacated area repaints; a null window skips the request.
    if (window) InvalidateRect(window, &r, TRUE);
}

// Deletes every selected object of one list: the object leaves through the
// one destroyed path (which also empties its entry), then its entry goes.
// `beforeDelete` runs first on each (true: it asked every tool already),
// `erased` after an entry left the list.
template <class T, class F, class G>
void DeleteSelected(HWND window, std::vector<T*>& list, int dx, int dy, F beforeDelete, G erased)
{
    // There is no increment here: i advances only when the entry stays in the list.
    for (size_t i = 0; i < list.size();) {
        T* object = list[i];
        if (!object || !object->IsSelected) {
            ++i;
            continue;
        }
        // Invalidated before the delete, because RepaintRect reads the object.
        Invalidate(window, RepaintRect(object, dx, dy));
        bool askedTools = beforeDelete(object);
        // The second argument is false exactly when beforeDelete reported that it had already
        // asked every tool.
        ObjectDestroyed(object, !askedTools);
        delete object;
        // The entry that moves into this place is looked at next.
        if (i < list.size() && list[i] == nullptr) {
            EngineGuard lock;
            list.erase(list.begin() + long(i));
            erased(i);
        } else {
            // The slot was not emptied, so the entry stays and the walk moves past it.
            ++i;
        }
    }
}

}  // namespace

// A selected tool is returned only when no canvas object is selected; WCArray is never searched.
APPBase* TargetObject()
{
    for (APPOBJ* object : ::array)
        if (object && object->IsSelected) return object;
    for (APPTool* tool : APToolArray)
        if (tool && tool->IsSelected) return tool;
    return nullptr;
}

void ArrayOnColor(HWND window, unsigned long colour, int* cmd, int a, int b)
{
    SnapshotBefore();
    ForEachSelected(::array, [&](APPOBJ* o) { o->SetColor(window, colour, a, b); });
    // Clearing UndoSaved lets the next step write its own snapshot.
    UndoSaved = 0;
    SetMode(cmd);
}

void ArrayOnLock(HWND window, int* cmd, int layer, int)
{
    SnapshotBefore();
    // One lambda over APPBase serves both the canvas list and the tool list.
    auto lock = [&](APPBase* o) {
        o->SetLock();
        o->ShowLock(window, 0, 0, layer);
    };
    ForEachSelected(::array, lock);
    ForEachSelected(APToolArray, lock);
    UndoSaved = 0;
    SetMode(cmd);
}

void ArrayOnDelete(HWND window, int* cmd, int dx, int dy)
{
    // For canvas and communication objects, ObjectDestroyed gets true because no reference pass
    // ran first.
    auto none = [](APPBase*) { return false; };
    auto noIndex = [](size_t) {};
    DeleteSelected(window, ::array, dx, dy, none, noIndex);
    DeleteSelected(window, WCArray, dx, dy, none, noIndex);
    // Tools come last; each one first has every canvas object and tool drop its references to it,
    // and MouseToolErased hears each erased index.
    DeleteSelected(window, APToolArray, dx, dy, [](APPTool* tool) {
                       ArrayOnDeleteReference(tool);
                       return true;
                   },
                   MouseToolErased);
    SetMode(cmd);
    // Written unconditionally, after every list has been handled.
    SaveforUndo();
}

void ArrayOnDefine(HWND window, int* cmd, HINSTANCE module)
{
    // DeSelect runs only if IsOnCanvas still holds after the dialog returns.
    ForEachSelected(::array, [&](APPOBJ* o) {
        o->DefineIOMessage(nullptr, o, module, window);
        if (IsOnCanvas(o)) o->DeSelect(window, -1, -1);
    });
    ForEachSelected(WCArray, [&](WComCT* c) {
        c->Setup(window);
        if (IsOnCanvas(c)) c->DeSelect(window, -1, -1);
    });
    ForEachSelected(APToolArray, [&](APPTool* t) {
        t->DefineProperties(nullptr, t, module, window);
        if (IsOnCanvas(t)) t->DeSelect(window, -1, -1);
    });
    SetMode(cmd);
}

void ArrayOnIOSetup(HWND window, int* cmd, HINSTANCE module)
{
    ForEachSelected(::array, [&](APPOBJ* o) {
        o->DefineIOSetup(nullptr, o, module, window);
        if (IsOnCanvas(o)) o->DeSelect(window, -1, -1);
    });
    // Tested after the set-ups: one of them may have chosen the shared driver.
    if (GlobalUseCommDrv) ForEach(::array, [&](APPOBJ* o) { o->AttachIOResource(window, 0, 0); });
    SetMode(cmd);
}

void ArrayOnText(HWND window)
{
    if (APPBase* target = TargetObject()) {
        // X and Y are narrowed to short for the dialog position.
        CWtext dialog(nullptr, CWtext::NewText, nullptr, window, short(target->X), short(target->Y), target);
        dialog.DoModal(GetActiveWindow());
        // A dragged text was prepared by the dialog and is placed by the mouse.
        if (dialog.OkPressed && dialog.TextPlace == 0 && IsOnCanvas(target)) {
            APOText* text = new APOText(target->X, target->Y, target, dialog.DlgText, window);
            text->Attach(target);
            text->SetFontProperties(dialog.TextFont);
            text->SetTextJustify(dialog.JustifyFlags, 0);
            text->TextColor = dialog.ChosenColour;
            target->DoLink(target, window);
        }
    }
    // Written even when there was no target or the dialog was not confirmed.
    SaveforUndo();
}

void ArrayOnLabel(HWND window)
{
    // The CLabel temporary lives only for its modal run.
    if (APPBase* target = TargetObject()) CLabel(target, window).DoModal(GetActiveWindow());
    SaveforUndo();
}

void ArrayOnUpdateText(HWND window)
{
    if (APPBase* target = TargetObject()) {
        // EditTexts mode passes the target's TextChain where NewText passes null.
        CWtext dialog(nullptr, CWtext::EditTexts, target->TextChain, window, short(target->X), short(target->Y),
                      target);
        dialog.DoModal(GetActiveWindow());
    }
    SaveforUndo();
}

void ArrayOnToggle(HWND window, int a, int b)
{
    ForEachSelected(::array, [&](APPOBJ* o) { o->Toggle(window, a, b); });
}

void ArrayOnFont(HWND, LOGFONTA font, int* cmd)
{
    ForEachSelected(::array, [&](APPOBJ* o) { o->SetFontType(font); });
    SetMode(cmd);
}

void ArrayOnTextJustify(unsigned int flags)
{
    ForEachSelected(::array, [&](APPOBJ* o) { o->SetTextJustify(flags, 0); });
    // Stored even when nothing is selected.
    DefaultJustify = int(flags);
    SaveforUndo();
}

void ArrayOnTriggerIO(HWND window, unsigned char a, unsigned char b)
{
    ForEachSelected(::array, [&](APPOBJ* o) { o->TriggerIOMessage(window, a, b); });
}

void TriggerIODev(HWND window, unsigned char a, unsigned char b, int index)
{
    // Checked on both sides before the size_t cast; for example, index -1 or array.size() returns
    // without sending anything.
    if (index < 0 || size_t(index) >= ::array.size() || !::array[size_t(index)]) return;
    ::array[size_t(index)]->TriggerIOMessage(window, a, b);
}

void ArrayOnIOMessage(HWND window)
{
    // Every object is visited, selected or not.
    ForEach(::array, [&](APPOBJ* o) { o->HandleIOResponse(window); });
}

void ArrayOnControlPad(HWND window, HINSTANCE module)
{
    APPBase* target = TargetObject();
    if (!target) return;
    target->ExecControlPad(module, window);
    if (IsOnCanvas(target)) target->DeSelect(window, -1, -1);
}

void ArrayOnDeleteReference(APPBase* going)
{
    // Unselected objects are visited too, so no object keeps a reference to going.
    ForEach(::array, [&](APPOBJ* o) { o->DeleteReference(going); });
    ForEach(APToolArray, [&](APPTool* t) { t->DeleteReference(going); });
}

void ArrayOnDeleteAll(HWND window, int* cmd)
{
    // The whole client area is invalidated (null rect) after every object has been destroyed.
    DestroyListedObjects();
    SetMode(cmd);
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void ArrayOnShowConnections(bool show, HWND window, int a, int b)
{
    // a and b are narrowed to uint16_t.
    if (APPBase* target = TargetObject()) target->ShowConnections(show, window, uint16_t(a), uint16_t(b));
}

void ArrayOnShowAllConnections(bool show, HWND window, int a, int b)
{
    // Canvas objects first, then tools; communication objects are not asked.
    ForEach(::array, [&](APPOBJ* o) { o->ShowConnections(show, window, uint16_t(a), uint16_t(b)); });
    ForEach(APToolArray, [&](APPTool* t) { t->ShowConnections(show, window, uint16_t(a), uint16_t(b)); });
}

namespace {

// Moves the selected canvas objects to the start (back) or end (front) of
// the drawing order, keeping their order among themselves, and deselects them.
void Restack(HWND window, bool toFront)
{
    // The split keeps relative order within both halves, and null entries stay with the kept ones.
    std::vector<APPOBJ*> moved, kept;
    for (APPOBJ* o : ::array) (o && o->IsSelected ? moved : kept).push_back(o);
    {
        // The list is emptied and refilled inside one EngineGuard scope.
        EngineGuard lock;
        ::array.clear();
        if (toFront) {
            ::array.insert(::array.end(), kept.begin(), kept.end());
            ::array.insert(::array.end(), moved.begin(), moved.end());
        } else {
            ::array.insert(::array.end(), moved.begin(), moved.end());
            ::array.insert(::array.end(), kept.begin(), kept.end());
        }
    }
    // Deselection happens after the guard is released.
    for (APPOBJ* o : moved)
        if (IsOnCanvas(o)) o->DeSelect(window, -1, -1);
    SaveforUndo();
}

}  // namespace

void ArrayOnSendToBack(HWND window) { Restack(window, false); }
void ArrayOnBringToFront(HWND window) { Restack(window, true); }

void ArrayOnExport(HWND, int, int)
{
    // Closing a stream left open and clearing its error flags lets open succeed again; trunc
    // starts export.txt empty.
    if (ExpFile.is_open()) ExpFile.close();
    ExpFile.clear();
    ExpFile.open("export.txt", std::ios::out | std::ios::trunc);
    ForEach(::array, [](APPOBJ* o) { o->Export(); });
    {
        // Only the DRarray walk runs under EngineGuard.
        EngineGuard lock;
        ForEach(DRarray, [](WIOMsg* r) { r->Export(); });
    }
    ExpFile.close();
    // AppCommand is set directly, not through a cmd pointer.
    AppCommand = 0;
}
