// Selection helpers and the one-step undo. Undo works on a snapshot file:
// SaveforUndo writes the whole canvas to "ZNProj" (current folder) in profile
// format, Undo loads that file back as the profile. UndoSaved keeps one
// gesture or command from writing the snapshot twice.
#pragma once

#include <windows.h>

#include "ostrel_api.h"

// 1 once a snapshot was taken for the current editing step; the steps that
// write it before their first change test it and reset it when they end.
OSTREL_API extern int UndoSaved;

// Deselects every canvas object, communication object and tool, clears the
// selection layer and repaints the window.
OSTREL_API void DeselectAll(HWND window);
// The answer to a choice from the click menu: deselects everything, then
// selects the hit object offered under `id` and sends its name as status text.
OSTREL_API void SelectThisItem(unsigned id, HWND window);

// Writes the snapshot (drivers, canvas objects, tools, requests, numbered and linked
// as for a save; no preferences record) and marks the canvas changed.
OSTREL_API void SaveforUndo();
// Creates the snapshot file empty.
OSTREL_API void SetupUndo(HWND window);
// Loads the snapshot as the profile.
OSTREL_API void Undo(HWND window);

// The name of the snapshot file.
#define UNDO_FILE_NAME "ZNProj"
