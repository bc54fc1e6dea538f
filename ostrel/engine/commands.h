// The object commands: what a host window's menu and context-menu commands do
// to the objects of the open profile. Each walks one or more object lists
// (canvas objects `array`, communication objects `WCArray`, tools
// `APToolArray`; null entries skipped, first to last) and calls a virtual
// operation of the objects; the command decides which objects are touched,
// in which order, and what happens to the undo snapshot and the edit mode.
//
// Undo, per command: "before" writes the snapshot before the first change
// unless the current step already has one (UndoSaved) and clears UndoSaved at
// the end; "after" writes it once the command is done. The edit-mode word is
// the host's (the address of AppCommand); the commands that take it set it to
// 0 (select) when they finish.
//
// A "target" is the first selected canvas object, or with none selected the
// first selected tool; communication objects are never a target.
#pragma once

#include <windows.h>
#include "ostrel_api.h"

class APPBase;

// Colour of the selected canvas objects (SetColor with a, b). Undo before.
OSTREL_API void ArrayOnColor(HWND window, unsigned long colour, int* cmd, int a, int b);
// Locks the selected canvas objects, then the selected tools, and draws their
// lock marks on `layer`. Undo before.
OSTREL_API void ArrayOnLock(HWND window, int* cmd, int layer, int unused);
// Deletes the selected canvas objects, communication objects and tools (a
// tool after every object and tool dropped its references to it). Undo after.
OSTREL_API void ArrayOnDelete(HWND window, int* cmd, int dx, int dy);
// The definition dialog of every selected canvas object, communication
// object (its Setup) and tool (its properties), each then deselected.
OSTREL_API void ArrayOnDefine(HWND window, int* cmd, HINSTANCE module);
// Setup Communications: every selected canvas object runs its I/O set-up
// (a controller device opens its serial port) and is deselected; with a
// shared communication driver in use every object then attaches to it.
OSTREL_API void ArrayOnIOSetup(HWND window, int* cmd, HINSTANCE module);
// A new text on the target through the text set-up dialog. Undo after.
OSTREL_API void ArrayOnText(HWND window);
// The label dialog on the target. Undo after.
OSTREL_API void ArrayOnLabel(HWND window);
// The text set-up dialog on the target's texts. Undo after.
OSTREL_API void ArrayOnUpdateText(HWND window);
OSTREL_API void ArrayOnToggle(HWND window, int a, int b);
OSTREL_API void ArrayOnFont(HWND window, LOGFONTA font, int* cmd);
// Justification of the selected canvas objects' texts; remembered as
// DefaultJustify. Undo after.
OSTREL_API void ArrayOnTextJustify(unsigned int flags);
OSTREL_API void ArrayOnTriggerIO(HWND window, unsigned char a, unsigned char b);
// The canvas object at `index` of `array`, selected or not; an index outside
// the list or a null entry is ignored.
OSTREL_API void TriggerIODev(HWND window, unsigned char a, unsigned char b, int index);
// Every canvas object handles its I/O response.
OSTREL_API void ArrayOnIOMessage(HWND window);
// The control pad of the target, which is then deselected.
OSTREL_API void ArrayOnControlPad(HWND window, HINSTANCE module);
// Every canvas object, then every tool, drops its references to `going`.
OSTREL_API void ArrayOnDeleteReference(APPBase* going);
// Deletes every canvas object, communication object and tool; the request
// list stays.
OSTREL_API void ArrayOnDeleteAll(HWND window, int* cmd);
OSTREL_API void ArrayOnShowConnections(bool show, HWND window, int a, int b);
OSTREL_API void ArrayOnShowAllConnections(bool show, HWND window, int a, int b);
// Drawing order: the selected canvas objects go to the back (start of
// `array`) or the front (end), keeping their order, and are deselected.
// Undo after.
OSTREL_API void ArrayOnSendToBack(HWND window);
OSTREL_API void ArrayOnBringToFront(HWND window);
// Writes "export.txt": every canvas object, then every request.
OSTREL_API void ArrayOnExport(HWND window, int unusedA, int unusedB);

// The target of the one-object commands (null when nothing is selected).
OSTREL_API APPBase* TargetObject();
