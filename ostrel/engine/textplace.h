// Placement of a free text with the mouse: the text set-up dialog prepares a
// text and its frame (TextOwner, PlaceText, SCommand, pTObjFrame in mouse.h)
// and arms the canvas (edit mode 7); the release of the drag runs
// EndTextPlacement at the drop point.
//
// SCommand: 0 a new text is being placed (PlaceText is a template that only
// the placement copies), 1 an existing text is being moved, 2 done.
#pragma once

#include <windows.h>

#include "ostrel_api.h"

class APPBase;
class APOText;
class TempObjFrame;

// Step 0: a copy of `text` is attached to the owner with its offsets putting
// it at (x, y). Any other step: the text itself moves so its offsets put it at
// (x, y). Then the undo snapshot is written.
OSTREL_API void ApplyTextDirect(HWND window, APPBase* owner, APOText* text, short x, short y);
// With step 0 or 1 (and an owner and a text): ApplyTextDirect at the point and
// SCommand becomes 2; any other step does nothing. With step 0 the template
// belongs to the placement: it is freed once copied and PlaceText is cleared.
OSTREL_API void EndTextPlacement(HWND window, int step, APPBase* owner, APOText* text, POINT at);

// Arms a placement (the text set-up dialog's Drag To Place): step 0 places a
// copy of the template `text`, step 1 moves `text` of the owner's chain. What
// a pending placement held is released first (its template and its frame);
// the new frame and, at step 0, the template belong to the placement.
OSTREL_API void BeginTextPlacement(APPBase* owner, APOText* text, int step, TempObjFrame* frame);
// Ends a pending placement without placing: its template and frame are
// released, SCommand becomes 2 and TextOwner and PlaceText are cleared.
OSTREL_API void CancelTextPlacement();
