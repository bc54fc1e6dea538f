/*
 * Turns the host's mouse messages into editing gestures on the canvas, communication and tool
 * lists, and into run commands while AppState is 2. A left press chooses a gesture from AppState
 * and the mode the caller passes in (select, place, arm a move, text or band). The moves carry the
 * gesture out on the selected objects through their drag entries in pointlist, WCPointList and
 * ToolPointList. The release snaps, repaints and sets the next mode. The hit list, hit menu,
 * active tool index, placed object and text frame are shared state: MouseForget clears it when an
 * object leaves the system, and a shutdown hook frees it.
 */
#include "mouse.h"

#include <algorithm>
#include <cstdio>

#include "apotext.h"
#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "lifetime.h"
#include "profile.h"
#include "render.h"
#include "textplace.h"
#include "undo.h"
#include "wcomct.h"
#include "win/scoped.h"

// The HitItems are owned here; ClearHitList deletes them.
std::vector<HitItem*> HitList;
HMENU HitMenu = nullptr;
// An index into APToolArray, with -1 meaning no tool; MouseToolErased keeps it in step when the
// tool list loses an entry.
int ActiveToolIndex = -1;
// Owned through SetTextFrame, which deletes the previous frame.
TempObjFrame* pTObjFrame = nullptr;
APPBase* TextOwner = nullptr;
APOText* PlaceText = nullptr;

namespace {

// The object made by the press in place mode, which the moves size and the
// release draws. Only that object is touched: a placement that created
// nothing leaves the objects already on the canvas alone.
APPBase* g_placed = nullptr;

void ClearHitList()
{
    for (HitItem* item : HitList) delete item;
    HitList.clear();
}

void DestroyHitMenu()
{
    if (HitMenu) DestroyMenu(HitMenu);
    HitMenu = nullptr;
}

void FreeMouseState()
{
    ClearHitList();
    DestroyHitMenu();
    SetTextFrame(nullptr);
    g_placed = nullptr;
}

// The constructor runs when the library loads. AddShutdownHook keeps its hooks in a function-local
// static, so registering during static initialisation works whatever order the files load in.
struct Registration {
    Registration() { AddShutdownHook(FreeMouseState); }
} registration;

int LayerValue()
{
    // The current layer wins, then the selection layer; -1 when neither is set.
    if (CurrentLayer != -1) return CurrentLayer;
    if (SelectedLayer != -1) return SelectedLayer;
    return -1;
}

int SnapAxis(int coordinate, int step)
{
    if (!GSnap || step <= 0) return coordinate;
    // The coordinate rounds to the nearest grid line, and an exact half rounds down. With step 10,
    // 27 gives q 2 and r 7 > 5, so 30; 25 gives r 5, so 20.
    int q = coordinate / step, r = coordinate % step;
    if (r > step / 2) ++q;
    return q * step;
}

void SendStatus(HWND window, const char* text)
{
    if (window) SendMessageA(window, StatusTextMessage, 0, LPARAM(text));
}

void Invalidate(HWND window, const RECT& r)
{
    if (window) InvalidateRect(window, &r, TRUE);
}

void TakeUndoSnapshot()
{
    // Runs only while UndoSaved is 0. DoLButtonUp resets it, so every gesture starts able to take
    // a snapshot.
    if (UndoSaved == 0) SaveforUndo();
}

// True only for the left button with no other button or modifier; a shift-click fails the test.
bool ButtonAlone(unsigned flags) { return flags == MouseLeftButton; }

// Drag entry of an object at the press point: its offsets and its repaint
// rectangle at the press.
void RecordOffsets(wpoint& entry, APPBase* object, POINT p)
{
    // The pointer's distance from the object's corner. With X 100 and a press at 130, OffX is 30,
    // so a move to 200 places the object at 170.
    entry.OffX = p.x - object->X;
    entry.OffY = p.y - object->Y;
}

void RecordEntry(wpoint& entry, APPBase* object, POINT p, int dx, int dy)
{
    entry.OldRect = RepaintRect(object, dx, dy);
    RecordOffsets(entry, object, p);
}

// Tracks a pop-up menu at a point in the window's client area; the chosen
// command goes to the window.
void TrackAt(HMENU menu, HWND window, POINT client, UINT alignment)
{
    POINT screen = client;
    if (window) ClientToScreen(window, &screen);
    TrackPopupMenu(menu, alignment, screen.x, screen.y, 0, window, nullptr);
}

// Every object of a list, by index: what is called may add to the list.
template <class T, class F>
void ForEach(const std::vector<T*>& list, F f)
{
    // The size is read again on each pass, so entries appended by a callback are visited too; null
    // entries are skipped.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) f(list[i], i);
}

template <class T, class F>
void ForEachSelected(const std::vector<T*>& list, F f)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->IsSelected == 1) f(list[i], i);
}

// The list that ObjectClass names, as canvas objects.
APPBase* LastOfPlacedClass()
{
    switch (ObjectClass) {
    // ObjectClass 2 is the canvas list, 1 the communication list and 0 the tool list; other values
    // name no list.
    case 2: return ::array.empty() ? nullptr : ::array.back();
    case 1: return WCArray.empty() ? nullptr : WCArray.back();
    case 0: return APToolArray.empty() ? nullptr : APToolArray.back();
    default: return nullptr;
    }
}

// The placed object while it is still the last of its list.
APPBase* PlacedObject()
{
    // If another object was appended after it, or its entry was nulled when it left, the press's
    // object is no longer sized or drawn.
    return g_placed && LastOfPlacedClass() == g_placed ? g_placed : nullptr;
}

APPTool* ActiveTool()
{
    if (ActiveToolIndex < 0 || size_t(ActiveToolIndex) >= APToolArray.size()) return nullptr;
    return APToolArray[size_t(ActiveToolIndex)];
}

// ---------------------------------------------------------------------------
// Button down

void RunModePress(HWND window, POINT p, int layer, int layerB, int dx, int dy)
{
    ForEach(::array, [&](APPOBJ* object, size_t) {
        if (object->ActiveSel(window, p.x, p.y, layer, -1, 1, dx, dy)) {
            object->RunCmd(window, layer, layerB, dx, dy, RunButtonDown);
            EvSuspend = true;
        }
    });
    // The index left at the end is that of the last tool under the press. The mouse moves then
    // send CheckCallout to that tool while AppState is 3.
    ActiveToolIndex = -1;
    ForEach(APToolArray, [&](APPTool* tool, size_t i) {
        if (tool->ActiveSel(window, p.x, p.y, layer, -1, 1, dx, dy)) {
            ActiveToolIndex = int(i);
            tool->RunCmd(window, layer, layerB, dx, dy, RunButtonDown);
            EvSuspend = true;
        }
    });
}

void AddHit(APPBase* object, int& n)
{
    ++n;
    // Entries are numbered from 1, so the menu ids run HitMenuBase+1, +2 and so on in hit order.
    HitList.push_back(new HitItem{object, 0, HitMenuBase + n});
    const char* name = ObjectDisplayName(object);
    AppendMenuA(HitMenu, MF_STRING, UINT_PTR(HitMenuBase + n), name ? name : "");
}

// A press on a free-placed first text of an object starts dragging that text.
bool StartTextDrag(HWND window, APPOBJ* object, POINT p, int dx, int dy, int* mode)
{
    APOText* text = dynamic_cast<APOText*>(object->TextChain);
    if (!text) return false;
    // Only a text in placement mode 1 can be dragged; any other placement leaves the press to the
    // object's own selection.
    if (!text->Selected(window, p.x, p.y, 0, dx, dy, object) || text->PlaceMode != 1) return false;
    TextOwner = object;
    PlaceText = text;
    SCommand = 1;
    SIZE size = text->GetSize(window);
    int left = object->X + text->OffsetX, top = object->Y + text->OffsetY;
    // The frame covers the text at its current place: object position plus text offset, at the
    // text's measured size.
    SetTextFrame(new TempObjFrame(short(left), short(top), short(size.cx), short(size.cy)));
    pTObjFrame->DrawFrame(window, 0, 0);
    Invalidate(window, RECT{left, top, left + size.cx, top + size.cy});
    *mode = EditTextDragging;
    return true;
}

void PlainClick(HWND window, POINT p, int layer, int dx, int dy, int* mode)
{
    DestroyHitMenu();
    HitMenu = CreatePopupMenu();
    int n = 0;
    APPBase* lastHit = nullptr;
    bool textDrag = false;

    // Front-most first.
    for (size_t k = ::array.size(); k-- > 0;) {
        // Skips indexes beyond a list that a callback made shorter.
        if (k >= ::array.size()) continue;
        APPOBJ* object = ::array[k];
        if (!object) continue;
        if (object->Selected(window, p.x, p.y, layer, -1, 0, dx, dy)) {
            AddHit(object, n);
            RecordEntry(pointlist[k], object, p, dx, dy);
            lastHit = object;
        }
        // Every object whose text is hit restarts the drag, so the last object walked, the
        // back-most, ends as TextOwner.
        if (StartTextDrag(window, object, p, dx, dy, mode)) textDrag = true;
    }

    for (size_t i = 0; i < WCArray.size(); ++i) {
        WComCT* comm = WCArray[i];
        if (!comm) continue;
        if (comm->Selected(window, p.x, p.y, layer, -1, 0, dx, dy)) {
            // The first communication object under the press ends the click. Its offset is
            // recorded, and no menu or status is shown, even when canvas objects were hit.
            RecordOffsets(WCPointList[i], comm, p);
            return;
        }
    }

    ForEach(APToolArray, [&](APPTool* tool, size_t i) {
        if (tool->Selected(window, p.x, p.y, layer, -1, 0, dx, dy)) {
            AddHit(tool, n);
            RecordEntry(ToolPointList[i], tool, p, dx, dy);
            lastHit = tool;
        }
    });

    // Several hits offer a menu to choose one. A single hit or a text drag shows that name, and
    // text longer than 63 characters is cut by snprintf.
    if (n > 1) {
        SendStatus(window, "Choose an Item from menu");
        TrackAt(HitMenu, window, p, TPM_LEFTALIGN);
    } else if (n == 1 || textDrag) {
        char text[64] = {};
        if (textDrag) {
            const char* owner = ObjectDisplayName(TextOwner);
            std::snprintf(text, sizeof text, "%s (Text)", owner ? owner : "");
        } else {
            const char* name = ObjectDisplayName(lastHit);
            std::snprintf(text, sizeof text, "%s", name ? name : "");
        }
        if (text[0]) SendStatus(window, text);
    } else {
        SendStatus(window, "");
    }
}

void ToggleClick(HWND window, POINT p, int layer, int layerA, int layerB, int dx, int dy)
{
    ForEach(::array, [&](APPOBJ* object, size_t i) {
        // A shift-click toggles: a selected object under the press is deselected, and an
        // unselected one under it gets its drag entry recorded.
        if (object->IsSelected == 1) {
            if (object->Selected(window, p.x, p.y, layer, -1, 0, dx, dy)) {
                object->DeSelect(window, -1, -1);
            } else {
                // The miss has just deselected it: it stays selected.
                pointlist[i].OldRect = RepaintRect(object, dx, dy);
                object->HighLite(window, layerA, layerB, dx, dy);
                object->Select();
                RecordOffsets(pointlist[i], object, p);
            }
        } else if (object->Selected(window, p.x, p.y, layer, -1, 0, dx, dy)) {
            RecordEntry(pointlist[i], object, p, dx, dy);
        }
    });
    ForEach(WCArray, [&](WComCT* comm, size_t i) {
        if (comm->Selected(window, p.x, p.y, layer, -1, 1, dx, dy)) {
            RecordOffsets(WCPointList[i], comm, p);
            comm->ReDraw(window, dx, dy, -1, layer, true);
            Invalidate(window, RepaintRect(comm, dx, dy));
        }
    });
    ForEach(APToolArray, [&](APPTool* tool, size_t i) {
        if (tool->Selected(window, p.x, p.y, layer, -1, 1, dx, dy)) RecordEntry(ToolPointList[i], tool, p, dx, dy);
    });
}

void PlacePress(HWND window, unsigned flags, POINT p, int* mode, int layerA, int layerB)
{
    TakeUndoSnapshot();
    DeselectAll(window);
    g_placed = nullptr;
    // The snapshot and the deselection happen for any press, but only a plain left press creates
    // an object.
    if (!ButtonAlone(flags)) return;
    switch (ObjectClass) {
    case 2: {
        size_t before = ::array.size();
        APCreate(APWidget, window, p);
        // Creation is detected by the list growing with a non-null last entry, because the create
        // calls return nothing.
        if (::array.size() > before && ::array.back()) {
            APPOBJ* made = ::array.back();
            made->SetAppClass(layerA);
            made->Draw(window, 0, 0, layerA, layerB);
            g_placed = made;
        }
        break;
    }
    case 1: {
        size_t before = WCArray.size();
        WComCreate(APWidget, window, p);
        if (WCArray.size() > before && WCArray.back()) {
            WCArray.back()->Draw(window, 0, 0, -1, -1);
            g_placed = WCArray.back();
        }
        *mode = EditSelect;
        break;
    }
    case 0: {
        size_t before = APToolArray.size();
        APTCreate(APWidget, window, p);
        if (APToolArray.size() > before && APToolArray.back()) {
            APToolArray.back()->Draw(window, 0, 0, -1, CurrentLayer);
            g_placed = APToolArray.back();
        }
        break;
    }
    default:
        break;
    }
}

void ArmDrag(HWND window, POINT p, int layer, int dx, int dy, int* mode)
{
    ForEachSelected(::array, [&](APPOBJ* object, size_t i) {
        RecordEntry(pointlist[i], object, p, dx, dy);
        // Each selected object is moved to its own current position, so nothing shifts at the
        // press.
        object->MoveToPos(window, object->X, object->Y, layer, -1, dx, dy);
    });
    ForEachSelected(WCArray, [&](WComCT* comm, size_t i) {
        RecordEntry(WCPointList[i], comm, p, dx, dy);
        comm->MoveToPos(window, comm->X, comm->Y, layer, -1, dx, dy);
    });
    ForEachSelected(APToolArray, [&](APPTool* tool, size_t i) {
        RecordEntry(ToolPointList[i], tool, p, dx, dy);
        tool->MoveToPos(window, tool->X, tool->Y, layer, -1, dx, dy);
    });
    *mode = EditMoving;
}

// AppState 0 and 1 are editing; 2 is running, and 3 is a tool holding the mouse.
bool Editing() { return AppState == 0 || AppState == 1; }

// ---------------------------------------------------------------------------
// Release

template <class T>
void SnapSelected(HWND window, const std::vector<T*>& list, DragEntries* entries, int layer, int dx, int dy)
{
    ForEachSelected(list, [&](T* object, size_t i) {
        // Snapping uses the top-left corner of the hit rectangle, so the object's corner lands on
        // the grid.
        if (GSnap) {
            int gx = SnapAxis(object->HitRect.left, XGridSize);
            int gy = SnapAxis(object->HitRect.top, YGridSize);
            object->MoveToPos(window, gx, gy, layer, -1, dx, dy);
        }
        // Communication objects pass no entries: they are snapped, but no rectangle is invalidated
        // here.
        if (entries) {
            Invalidate(window, RepaintRect(object, dx, dy));
            Invalidate(window, (*entries)[i].OldRect);
        }
    });
}

void EndBand(HWND window, int layer, int dx, int dy, int* mode)
{
    // DrawFocusRect draws by XOR, so drawing the band a second time erases it.
    DrawSysObjRect(window);
    *mode = EditMoveArmed;
    ForEach(::array, [&](APPOBJ* object, size_t i) {
        if (object->InWindow(window, SysObjRect, layer, -1, 0, dx, dy)) {
            Invalidate(window, RepaintRect(object, dx, dy));
            Invalidate(window, pointlist[i].OldRect);
        }
    });
    ForEach(APToolArray, [&](APPTool* tool, size_t i) {
        if (tool->InWindow(window, SysObjRect, layer, -1, 0, dx, dy)) {
            Invalidate(window, RepaintRect(tool, dx, dy));
            Invalidate(window, ToolPointList[i].OldRect);
        }
    });
}

}  // namespace

// ---------------------------------------------------------------------------

void MouseForget(APPBase* going)
{
    if (g_placed == going) g_placed = nullptr;
    // Walked backwards, so erasing an entry never skips the one after it.
    for (size_t i = HitList.size(); i-- > 0;) {
        if (!HitList[i] || HitList[i]->Object != going) continue;
        delete HitList[i];
        HitList.erase(HitList.begin() + long(i));
    }
    if (APPTool* tool = ActiveTool(); tool == going) ActiveToolIndex = -1;
    // A pending text placement ends with its owner.
    if (TextOwner == going) CancelTextPlacement();
}

void MouseToolErased(size_t index)
{
    // With the active tool at 5, erasing index 2 gives 4, erasing 5 gives -1, and erasing 7 leaves
    // 5.
    if (ActiveToolIndex > int(index)) --ActiveToolIndex;
    else if (ActiveToolIndex == int(index)) ActiveToolIndex = -1;
}

int SnapToGrid(int coordinate, int step) { return SnapAxis(coordinate, step); }

// A linear search of all three lists, used to check that a stored pointer still names a listed
// object.
bool IsOnCanvas(const APPBase* object)
{
    if (!object) return false;
    for (APPOBJ* o : ::array)
        if (o == object) return true;
    for (WComCT* c : WCArray)
        if (c == object) return true;
    for (APPTool* t : APToolArray)
        if (t == object) return true;
    return false;
}

char* ObjectDisplayName(APPBase* object)
{
    if (!object) return nullptr;
    // The label when it is not empty, otherwise the object's description.
    return object->Label[0] ? object->Label : object->ObDesc;
}

void SetMClass(HWND, int layer, int index)
{
    // Out-of-range indexes and null entries are ignored.
    if (index < 0 || size_t(index) >= ::array.size() || !::array[size_t(index)]) return;
    ::array[size_t(index)]->SetAppClass(layer);
}

void ResizeSysObjRect(HWND, int x, int y)
{
    // Only the far corner moves; left and top stay at the press point.
    SysObjRect.right = x;
    SysObjRect.bottom = y;
}

void DrawSysObjRect(HWND window)
{
    win::WindowDC dc(window);
    if (!dc.get()) return;
    // Normalised, so dragging up or left works: a press at (100,100) with the pointer at (40,60)
    // gives (40,60,100,100).
    RECT r = {std::min(SysObjRect.left, SysObjRect.right), std::min(SysObjRect.top, SysObjRect.bottom),
              std::max(SysObjRect.left, SysObjRect.right), std::max(SysObjRect.top, SysObjRect.bottom)};
    DrawFocusRect(dc.get(), &r);
}

void DoLButtonDown(HWND window, unsigned flags, POINT point, int* mode, int, int layerA, int layerB, int dx,
                   int dy)
{
    // A null mode is pointed at a local, so the switch below can always write through it.
    int unused = 0;
    if (!mode) mode = &unused;
    // The capture keeps the moves and the release coming while the pointer is outside the window.
    if (window) SetCapture(window);
    ClearHitList();
    int layer = LayerValue();
    // With no current layer but a chosen selection layer, any press drags what SelectionLayer
    // selected.
    if (CurrentLayer == -1 && SelectedLayer != -1) *mode = EditMoveArmed;

    if (AppState == 2) {
        RunModePress(window, point, layer, layerB, dx, dy);
        return;
    }
    if (AppState == 3) {
        // While a tool holds the mouse, presses go only to the active tool.
        if (APPTool* tool = ActiveTool()) tool->RunCallout(window, point.x, point.y, dx, dy);
        return;
    }
    if (!Editing()) return;

    switch (*mode) {
    case EditSelect:
        if ((flags & (MouseLeftButton | MouseShiftKey)) == (MouseLeftButton | MouseShiftKey))
            ToggleClick(window, point, layer, layerA, layerB, dx, dy);
        else if (ButtonAlone(flags))
            PlainClick(window, point, layer, dx, dy, mode);
        break;
    case EditPlace:
        PlacePress(window, flags, point, mode, layerA, layerB);
        break;
    case EditMoveArmed:
        ArmDrag(window, point, layer, dx, dy, mode);
        break;
    case EditTextArmed:
        // The frame from StartTextDrag is drawn again before dragging: with XOR drawing, each
        // later move starts by erasing it.
        if (pTObjFrame) pTObjFrame->DrawFrame(window, 0, 0);
        *mode = EditTextDragging;
        break;
    case EditBandArmed:
        // The band starts as an empty rectangle at the press point.
        SysObjRect = RECT{point.x, point.y, point.x, point.y};
        DrawSysObjRect(window);
        *mode = EditBandDragging;
        SendStatus(window, "Place Window around items to be selected");
        break;
    default:
        break;
    }
}

void DoMouseMove(HWND window, unsigned flags, POINT point, int* mode, int, int, int, int dx, int dy)
{
    int unused = 0;
    if (!mode) mode = &unused;
    int layer = LayerValue();
    // The snapped point is used for sizing; moves use the raw pointer minus each object's offset.
    int sx = SnapAxis(point.x, XGridSize), sy = SnapAxis(point.y, YGridSize);

    if (AppState == 2) return;
    if (AppState == 3) {
        if (APPTool* tool = ActiveTool()) tool->CheckCallout(window, point.x, point.y, dx, dy);
        return;
    }
    if (!Editing()) return;

    switch (*mode) {
    case EditSelect:
    case EditMoving:
        if (!ButtonAlone(flags)) break;
        TakeUndoSnapshot();
        ForEachSelected(::array, [&](APPOBJ* o, size_t i) {
            // Each object keeps the offset it had from the pointer at the press.
            o->MoveToPos(window, point.x - pointlist[i].OffX, point.y - pointlist[i].OffY, layer, -1, dx, dy);
        });
        ForEachSelected(WCArray, [&](WComCT* o, size_t i) {
            o->MoveToPos(window, point.x - WCPointList[i].OffX, point.y - WCPointList[i].OffY, layer, -1, dx, dy);
        });
        ForEachSelected(APToolArray, [&](APPTool* o, size_t i) {
            o->MoveToPos(window, point.x - ToolPointList[i].OffX, point.y - ToolPointList[i].OffY, layer, -1, dx,
                         dy);
        });
        break;
    case EditPlace:
        if (!ButtonAlone(flags)) break;
        if (APPBase* made = PlacedObject()) {
            // Invalidating before and after the resize repaints both the old area and the new one.
            Invalidate(window, RepaintRect(made, dx, dy));
            made->ResizeTo(window, sx, sy, layer, -1);
            Invalidate(window, RepaintRect(made, dx, dy));
        }
        break;
    case EditResizing:
        if (!ButtonAlone(flags)) break;
        TakeUndoSnapshot();
        // Every selected object is resized to the same snapped pointer position.
        ForEachSelected(::array, [&](APPOBJ* o, size_t) { o->ResizeTo(window, sx, sy, layer, -1); });
        ForEachSelected(WCArray, [&](WComCT* o, size_t) { o->ResizeTo(window, sx, sy, layer, -1); });
        ForEachSelected(APToolArray, [&](APPTool* o, size_t) { o->ResizeTo(window, sx, sy, layer, -1); });
        break;
    case EditTextDragging:
        TakeUndoSnapshot();
        // The frame follows the raw pointer; snapping happens only at the drop.
        if (pTObjFrame) pTObjFrame->MoveToPos(window, short(point.x), short(point.y), 0, 0);
        break;
    case EditBandDragging:
        // Erase, resize, draw: the XOR band is never left on screen twice.
        DrawSysObjRect(window);
        ResizeSysObjRect(window, point.x, point.y);
        DrawSysObjRect(window);
        TakeUndoSnapshot();
        break;
    default:
        break;
    }
}

void DoLButtonUp(HWND window, unsigned, POINT point, int* mode, int, int layerA, int layerB, int dx, int dy)
{
    int unused = 0;
    if (!mode) mode = &unused;
    // Capture is released only if this window holds it.
    if (window && GetCapture() == window) ReleaseCapture();
    int layer = LayerValue();
    // Lets the next gesture take its own undo snapshot.
    UndoSaved = 0;
    DestroyHitMenu();

    if (AppState == 2) {
        // Run mode sends the button-up only to canvas objects under the pointer; tools get no
        // release here.
        ForEach(::array, [&](APPOBJ* object, size_t) {
            if (object->ActiveSel(window, point.x, point.y, layer, -1, 1, dx, dy))
                object->RunCmd(window, layer, -1, dx, dy, RunButtonUp);
        });
        return;
    }
    if (!Editing()) return;

    switch (*mode) {
    case EditSelect:
    case EditMoving:
        SnapSelected(window, ::array, &pointlist, layer, dx, dy);
        SnapSelected(window, APToolArray, &ToolPointList, layer, dx, dy);
        SnapSelected<WComCT>(window, WCArray, nullptr, layer, dx, dy);
        *mode = EditSelect;
        break;
    case EditPlace:
        if (APPBase* made = PlacedObject()) {
            // The final draw uses the same layer arguments as the draw at the press for that list.
            if (ObjectClass == 2) made->Draw(window, 0, 0, layerA, layerB);
            else made->Draw(window, 0, 0, -1, CurrentLayer);
        }
        g_placed = nullptr;
        *mode = EditSelect;
        break;
    case EditResizing:
        ForEachSelected(::array, [&](APPOBJ* o, size_t) {
            // Only canvas objects are unhighlighted; communication objects and tools are just
            // redrawn.
            o->UnHighLite(window, layerA, layerB);
            o->ReDraw(window, dx, dy, layer, -1, true);
            Invalidate(window, RepaintRect(o, dx, dy));
        });
        ForEachSelected(WCArray, [&](WComCT* o, size_t) {
            o->ReDraw(window, dx, dy, layer, -1, true);
            Invalidate(window, RepaintRect(o, dx, dy));
        });
        ForEachSelected(APToolArray, [&](APPTool* o, size_t) {
            o->ReDraw(window, dx, dy, layer, -1, true);
            Invalidate(window, RepaintRect(o, dx, dy));
        });
        *mode = EditSelect;
        break;
    case EditTextDragging:
        if (pTObjFrame) {
            POINT drop = {SnapAxis(point.x, XGridSize), SnapAxis(point.y, YGridSize)};
            // An owner that left the canvas meanwhile gets no text.
            APPBase* owner = IsOnCanvas(TextOwner) ? TextOwner : nullptr;
            // SCommand was set by StartTextDrag; a null owner is passed when the owner is no
            // longer listed.
            EndTextPlacement(window, SCommand, owner, PlaceText, drop);
            SetTextFrame(nullptr);
        }
        *mode = EditSelect;
        break;
    case EditBandDragging:
        EndBand(window, layer, dx, dy, mode);
        break;
    default:
        break;
    }
}

void DoRButtonDown(HWND window, unsigned, POINT point, int*, int, int, int, int, int)
{
    if (!Editing()) return;
    HMENU menu = CreatePopupMenu();
    if (!menu) return;

    APPBase* last = nullptr;
    // The menu comes from the last selected object of the first list that has a selection: canvas,
    // then communication, then tools. Offsets are recorded for every selected object of that list.
    ForEachSelected(::array, [&](APPOBJ* o, size_t i) {
        RecordOffsets(pointlist[i], o, point);
        last = o;
    });
    if (!last) {
        ForEachSelected(WCArray, [&](WComCT* o, size_t i) {
            RecordOffsets(WCPointList[i], o, point);
            last = o;
        });
    }
    if (!last) {
        ForEachSelected(APToolArray, [&](APPTool* o, size_t i) {
            RecordOffsets(ToolPointList[i], o, point);
            last = o;
        });
    }
    if (last) {
        last->DoMenu(menu);
        TrackAt(menu, window, point, TPM_RIGHTBUTTON);
    }
    // The menu is destroyed after TrackPopupMenu returns, which happens once the menu is
    // dismissed.
    DestroyMenu(menu);
}

// ---------------------------------------------------------------------------
// The text frame

TempObjFrame::TempObjFrame(short left, short top, short width, short height)
{
    FramePos[0] = left;
    FramePos[1] = top;
    // The grab margins start at zero, so the frame is exactly the text's rectangle.
    FrameGrab[0] = FrameGrab[1] = 0;
    Frame = RECT{left, top, left + width, top + height};
}

void TempObjFrame::DrawFrame(HWND window, short, short)
{
    win::WindowDC dc(window);
    if (dc.get()) DrawFocusRect(dc.get(), &Frame);
}

void TempObjFrame::MoveToPos(HWND window, short x, short y, short, short)
{
    // The width and height are kept, so the frame moves without changing size.
    int w = Frame.right - Frame.left, h = Frame.bottom - Frame.top;
    RECT pending = {};
    // Without a pending update region the clamp rectangle is empty at the origin, so a negative x
    // or y becomes 0.
    if (!window || !GetUpdateRect(window, &pending, FALSE)) pending = RECT{};
    int nx = std::max(int(x), int(pending.left));
    int ny = std::max(int(y), int(pending.top));
    FramePos[0] = int16_t(nx);
    FramePos[1] = int16_t(ny);
    // The old frame is erased by drawing it again (XOR) before the new one is drawn.
    DrawFrame(window, 0, 0);
    Frame = RECT{std::min(nx, nx + w) - FrameGrab[0], std::min(ny, ny + h) - FrameGrab[1],
                 std::max(nx, nx + w) + FrameGrab[0], std::max(ny, ny + h) + FrameGrab[1]};
    DrawFrame(window, 0, 0);
}

void SetTextFrame(TempObjFrame* frame)
{
    // Passing the current frame again is a no-op, so it is never deleted while it is still held.
    if (pTObjFrame == frame) return;
    delete pTObjFrame;
    pTObjFrame = frame;
}
