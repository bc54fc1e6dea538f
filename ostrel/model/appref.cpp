/*
 * Builds, saves and reloads the preferences record, which mirrors the view size, grid, layer and
 * justification globals. Saving copies the globals into the record first, and loading copies the
 * record back into the globals. Small helpers for menu entries, layer tests and byte swaps sit
 * here too.
 */
#include "appref.h"

#include <algorithm>

#include "fileio.h"
#include "globals.h"

APPref::APPref()
{
    SetHeader();
    TakeGlobals();
}

// Only the header is set and the globals are not read, so the fields stay zero until a Copy fills
// them.
APPref::APPref(HANDLE)
{
    SetHeader();
}

void APPref::SetHeader()
{
    SetSize(RecordSize);
    SetType(Type);
    SetDesc("APPref");
}

void APPref::TakeGlobals()
{
    Reserved56 = 0;
    ViewWidth = VWidth;
    ViewHeight = VHeight;
    GridX = XGridSize;
    GridY = YGridSize;
    Layer = CurrentLayer;
    LayerApplied = CurrentLayer;
    GetSysFont(AppLogFont);
    Justify = DefaultJustify;
}

void APPref::GetSysFont(const LOGFONTA& font)
{
    Font = font;
    // Forces a terminator even when the source fills all LF_FACESIZE characters of the face name.
    Font.lfFaceName[LF_FACESIZE - 1] = '\0';
}

void APPref::Copy(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "APPref");
    SetHeader();
    VWidth = ViewWidth;
    VHeight = ViewHeight;
    XGridSize = GridX;
    YGridSize = GridY;
    CurrentLayer = Layer;
    CurrentLayer = LayerApplied;
    DefaultJustify = Justify;
    // The stored font is not applied; our own copy returns to the default.
    InitAppLogFont(Font);
}

// Only the first preferences record found is removed; it is deleted, then erased, so PersArray
// keeps no dangling pointer.
void APPref::ClearPersArrayItem()
{
    auto it = std::find_if(PersArray.begin(), PersArray.end(),
                           [](Persist* p) { return p && p->ObC == Type; });
    if (it == PersArray.end()) return;
    delete *it;
    PersArray.erase(it);
}

void APPref::BuildId() { NSetId(); }

void APPref::BuildLink() {}

// Refreshes from the globals right before writing, so the saved image holds the current settings;
// the mode is ignored.
void APPref::NSaveToFile(HANDLE file, int)
{
    SetHeader();
    TakeGlobals();
    Reserved80 = 0;
    WriteImage(file);
}

// ObjectClass is the top byte of the type id: 0x02000010 gives 2.
MenuClass::MenuClass(uint32_t typeId, const char* caption)
    : TypeId(typeId), ObjectClass(uint8_t(typeId >> 24))
{
    CopyText(Caption, caption);
}

bool CheckLayer(int layer, int)
{
    // A value of -1 on either side matches every layer: CurrentLayer -1 shows layer 3, while
    // CurrentLayer 2 hides it.
    return CurrentLayer == -1 || layer == -1 || layer == CurrentLayer;
}

// For example, 0x1234 becomes 0x3412.
void SwapWord(uint16_t* value)
{
    *value = uint16_t((*value >> 8) | (*value << 8));
}
