/*
 * Turns a palette button's id into a new object on the canvas. OnCommand asks the palette's Make
 * for the object, appends it to the global object list, draws it, then lets Added finish it.
 * CSysdiag finds command buttons and lamps in two id tables through Find and makes the two
 * password buttons directly. Every new object starts at the same place and size.
 */
#include "sysbgobj.h"

#include "globals.h"
#include "iobase.h"
#include "profile.h"
#include "sysbtn2.h"
#include "sysgraphic.h"
#include "sysled.h"

namespace {
const int PlaceX = 100, PlaceY = 100, PlaceWidth = 60, PlaceHeight = 30;

struct SysTool {
    int id;
    int kind;           // button kind or lamp index
    const char* name;
};

// The command buttons and lamps of "Add System Tools" (the password buttons
// have classes of their own).
const SysTool Buttons[] = {
    {CSysdiag::LayerButton, WSYSBTN1::SetLayer, "Set Layer"},
    {CSysdiag::CommButton, WSYSBTN1::SetComm, "Set Comm"},
    {CSysdiag::StartButton, WSYSBTN1::StartPoll, "Start Poll"},
    {CSysdiag::StopButton, WSYSBTN1::StopPoll, "Stop Poll"},
    {CSysdiag::HelpButton, WSYSBTN1::Help, "Help"},
};
const SysTool Lamps[] = {
    {CSysdiag::CommInButton, WSYSLED1::CommInIndex, "Comm In"},
    {CSysdiag::CommOutButton, WSYSLED1::CommOutIndex, "Comm Out"},
    {CSysdiag::LedButton, -999, "WSysLed1"},
};

// Linear search: the first entry with the id, or null when no entry has it.
template <size_t N>
const SysTool* Find(const SysTool (&table)[N], int id)
{
    for (const SysTool& t : table)
        if (t.id == id) return &t;
    return nullptr;
}
}  // namespace

bool CSysPalette::OnCommand(int id, int code, HWND control)
{
    // Only ids that Make knows add an object; any other control goes to the base dialog.
    if (APPOBJ* object = Make(id)) {
        AddToarray(object);
        ::array.back()->Draw(canvas_, 0, 0, -1, -1);
        Added(id, object);
        // The command counts as handled, so the palette stays open for the next object.
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

APPOBJ* CSysbgobj::Make(int id)
{
    if (id == RectangleButton) return new WSYSBKRect(canvas(), PlaceX, PlaceY, PlaceWidth, PlaceHeight, "BackGround");
    if (id == LineButton) return new WSYSLine(canvas(), PlaceX, PlaceY, PlaceWidth, PlaceHeight, "Line");
    return nullptr;
}

APPOBJ* CSysdiag::Make(int id)
{
    HWND c = canvas();
    // Buttons are searched before lamps; an id in neither table can still be one of the two
    // password buttons.
    if (const SysTool* t = Find(Buttons, id))
        return new WSYSBTN1(c, PlaceX, PlaceY, PlaceWidth, PlaceHeight, t->name, t->kind);
    if (const SysTool* t = Find(Lamps, id))
        return new WSYSLED1(c, PlaceX, PlaceY, PlaceWidth, PlaceHeight, t->name, t->kind);
    if (id == PasswordButton) return new WSYSBTN2(c, PlaceX, PlaceY, PlaceWidth, PlaceHeight, "Password");
    if (id == ProtectedButton) return new WSYSBTN3(c, PlaceX, PlaceY, PlaceWidth, PlaceHeight, "Layer (PW)");
    return nullptr;
}

void CSysdiag::Added(int id, APPOBJ* object)
{
    // Every Lamps entry, the LED included, is registered and gets no name text.
    if (Find(Lamps, id)) {
        // The request thread switches a new communication lamp at once.
        static_cast<WSYSLED1*>(object)->RegisterCommLamp();
        return;
    }
    // Buttons carry their name as a text at their place.
    char* name = object->GetDesc();
    object->AddText(name, canvas(), object->X, object->Y);
}

void GetSysTools(HWND window)
{
    CSysdiag palette(window);
    palette.DoModal(GetActiveWindow());
}

void GetSysBGO(HWND window)
{
    CSysbgobj palette(window);
    palette.DoModal(GetActiveWindow());
}
