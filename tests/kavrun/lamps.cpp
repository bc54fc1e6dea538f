// KavrunLamps.dll: a child-device stand-in for Kavrun's tests and the demo.
// It offers one canvas object, a lamp: a box filled with the colour that its
// label names as six hex digits RRGGBB (black when the label is no colour),
// framed in black, with its texts. A lamp labelled "autostart" starts
// polling when it is loaded, as a controller with AutoStart does.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "appref.h"
#include "globals.h"
#include "iobase.h"
#include "menuarray.h"
#include "profile.h"
#include "rqthread.h"

namespace {

const int LampType = 0x20000E0;

class TestLamp : public APPOBJ {
public:
    enum { RecordSize = 212 };

    explicit TestLamp(POINT at) : APPOBJ(nullptr, at.x, at.y, 40, 40, "TestLamp")
    {
        SetType(LampType);
        SetSize(RecordSize);
    }
    explicit TestLamp(HANDLE file) : APPOBJ(file)
    {
        NReLoad(file, RecordSize, LampType, "TestLamp");
        TidyLoaded();
        // A lamp labelled "autostart" acts as a controller with AutoStart: it
        // finds its channel open and asks the host to start polling.
        if (std::strcmp(Label, "autostart") == 0) {
            CommConnected = true;
            StartEventTimer();
        }
    }

    void BuildId() override
    {
        NSetId();
        APPOBJ::BuildId();
    }
    void NSaveToFile(HANDLE file, int mode) override
    {
        WriteImage(file);
        APPOBJ::NSaveToFile(file, mode);   // the texts
    }
    void GetMember() override { ClaimTexts(); }

    COLORREF Color() const
    {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(Label, &end, 16);
        if (!end || end == Label || *end) return RGB(0, 0, 0);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override
    {
        if (!CheckLayer(Layer)) return;
        DrawX = dx;
        DrawY = dy;
        HDC dc = GetDC(window);
        if (dc) {
            HBRUSH fill = CreateSolidBrush(Color());
            HGDIOBJ oldBrush = SelectObject(dc, fill);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            Rectangle(dc, X + dx, Y + dy, X + dx + Width, Y + dy + Height);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(fill);
            ReleaseDC(window, dc);
        }
        APPOBJ::Draw(window, dx, dy, layerA, layerB);
        DoLink(this, window);
    }
};
static_assert(sizeof(TestLamp) == TestLamp::RecordSize, "lamp record");

}  // namespace

extern "C" {

void ChildAPCreate(int type, POINT at)
{
    if (type == LampType) AddToarray(new TestLamp(at));
}

void ChildLoad(int type, HANDLE file)
{
    if (type == LampType) AddToarray(new TestLamp(file));
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) AddMenuArrayItems(new MenuClass(LampType, "Test Lamp"));
    return TRUE;
}
}
