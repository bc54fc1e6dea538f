/*
 * Implements the test canvas box and the helpers that fill and empty the global lists. A box built
 * in place sets its record size and type; one read from a file reloads a record of that size and
 * type, then tidies it. Saving writes the base record, then the image; drawing fills the box when
 * its layer is shown, then hands on to the base. LoadTestProfile reads records until a zero or
 * unknown type; ClearLists frees each object's texts before deleting it.
 */
#include "canvas_fixtures.h"

#include "appref.h"
#include "fileio.h"
#include "win/scoped.h"

namespace canvastest {

TestBox::TestBox(HWND window, int x, int y, int w, int h, const char* name)
    : APPOBJ(window, x, y, w, h, name)
{
    SetSize(RecordSize);
    SetType(Type);
}

TestBox::TestBox(HANDLE file) : APPOBJ(file)
{
    NReLoad(file, RecordSize, Type, "TestBox");
    TidyLoaded();
}

void TestBox::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void TestBox::BuildLink() { APPBase::BuildLink(); }

void TestBox::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
}

void TestBox::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // The offsets are stored even when the layer is hidden.
    DrawX = dx;
    DrawY = dy;
    if (CheckLayer(Layer)) {
        win::WindowDC dc(window);
        win::Brush brush(CreateSolidBrush(Color));
        RECT r = {X + dx, Y + dy, X + Width + dx, Y + Height + dy};
        FillRect(dc, &r, brush);
    }
    APPOBJ::Draw(window, dx, dy, layerA, layerB);
}

void TestBox::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, dx, dy, layerA, layerB);
}

void TestBox::GetMember() { ClaimTexts(); }

void LoadTestProfile(HANDLE file)
{
    Persist peek;
    for (;;) {
        peek.LoadFromFile(file);
        if (peek.ObC == 0) break;
        if (peek.ObC == APOText::Type) PersArray.push_back(new APOText(file));
        else if (peek.ObC == TestBox::Type) ::array.push_back(new TestBox(file));
        else break;
    }
    // Members are claimed only after the whole file is read.
    for (APPOBJ* o : ::array)
        if (o) o->GetMember();
}

void ClearLists()
{
    for (APPOBJ* o : ::array) {
        if (!o) continue;
        o->FreeTexts();
        delete o;
    }
    ::array.clear();
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

}  // namespace canvastest
