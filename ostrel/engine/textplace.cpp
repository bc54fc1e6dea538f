/*
 * Applies the drop of a mouse text placement: either attaches a copy of the template text to its
 * owner or moves an existing text, then writes the undo snapshot. BeginTextPlacement arms the
 * shared state (TextOwner, PlaceText, SCommand, frame) and first cancels a pending placement of
 * another text. EndTextPlacement applies at the drop point and frees a step-0 template that no
 * chain holds. CancelTextPlacement releases it without placing.
 */
#include "textplace.h"

#include "apotext.h"
#include "appbase.h"
#include "globals.h"
#include "mouse.h"
#include "undo.h"

namespace {
// Compares pointers along the owner's TextChain; a text found there belongs to the owner and must
// not be freed.
bool InChain(APPBase* owner, APOText* text)
{
    if (!owner) return false;
    for (APOLink* t = owner->TextChain; t; t = t->Next)
        if (t == text) return true;
    return false;
}
}  // namespace

void ApplyTextDirect(HWND window, APPBase* owner, APOText* text, short x, short y)
{
    if (!owner || !text) return;
    // Chooses by the shared SCommand, not by a step argument, so callers must set SCommand before
    // calling.
    if (SCommand == 0) {
        // A new text: the one passed in is only the template.
        APOText* copy = new APOText(static_cast<const APOText*>(text));
        copy->Next = nullptr;
        // Offsets are relative to the owner: owner at X=100 and a drop at x=130 give OffsetX 30.
        copy->OffsetX = x - owner->X;
        copy->OffsetY = y - owner->Y;
        copy->Attach(owner);
        owner->DoLink(owner, window);
    } else {
        SIZE size = text->GetSize(window);
        int left = owner->X + text->OffsetX, top = owner->Y + text->OffsetY;
        RECT old = {left, top, left + size.cx, top + size.cy};
        // The old rectangle is invalidated before the offsets change, so the text's former place
        // is repainted.
        if (window) InvalidateRect(window, &old, TRUE);
        text->OffsetX = x - owner->X;
        text->OffsetY = y - owner->Y;
        text->Do(owner, window);
    }
    SaveforUndo();
}

void EndTextPlacement(HWND window, int step, APPBase* owner, APOText* text, POINT at)
{
    if (step != 0 && step != 1) return;
    if (owner && text) ApplyTextDirect(window, owner, text, short(at.x), short(at.y));
    // Set only after ApplyTextDirect, which reads SCommand to choose copy or move.
    SCommand = 2;
    if (step == 0 && text && !InChain(owner, text)) {
        // The template was copied (or there was no owner to take it): it is done with.
        if (PlaceText == text) PlaceText = nullptr;
        delete text;
    }
}

void CancelTextPlacement()
{
    if (SCommand == 0 && PlaceText && !InChain(TextOwner, PlaceText)) delete PlaceText;
    PlaceText = nullptr;
    TextOwner = nullptr;
    SCommand = 2;
    SetTextFrame(nullptr);
}

void BeginTextPlacement(APPBase* owner, APOText* text, int step, TempObjFrame* frame)
{
    // Passing the armed text again keeps its template instead of freeing it.
    if (PlaceText != text) CancelTextPlacement();
    SetTextFrame(frame);
    TextOwner = owner;
    PlaceText = text;
    SCommand = step;
}
