#include "displayfixture.h"

namespace disptest {

FakeDevice::FakeDevice(unsigned size) : CDvDevice(nullptr, 0, 0, 40, 40, "device")
{
    DataMap = new CDvDMap(nullptr, 0);
    DataMap->Buffer = new uint8_t[size]();
    DataMap->BufferLength = size;
}

void FakeDevice::ExecuteCmd(HWND, unsigned char command, unsigned char state, CDvData*)
{
    Commands.push_back({command, state});
}

void Bind(CDvIODevice* point, FakeDevice* device, int pos, unsigned length, bool keepOrder)
{
    point->CDvTOwner = device;
    point->CDvDMapPos = int16_t(pos);
    point->DataLength = uint16_t(length);
    point->ByteOrder = keepOrder ? 1 : 0;
}

Screen::Screen(int width, int height) : wnd_(nullptr), dib_(width, height)
{
    wnd_ = testsupport::MakeTestWindow("displays", width + 40, height + 60, true);
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(wnd_, HWND_TOP, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOACTIVATE);
    Clear();
}

Screen::~Screen() { DestroyWindow(wnd_); }

void Screen::Clear()
{
    InvalidateRect(wnd_, nullptr, TRUE);
    UpdateWindow(wnd_);
    testsupport::PumpMessages(30);
    ValidateRect(wnd_, nullptr);
    HDC dc = GetDC(wnd_);
    RECT r;
    GetClientRect(wnd_, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(wnd_, dc);
}

const testsupport::Dib& Screen::Grab()
{
    HDC dc = GetDC(wnd_);
    BitBlt(dib_.dc(), 0, 0, dib_.width(), dib_.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(wnd_, dc);
    GdiFlush();
    return dib_;
}

void ClearAll()
{
    while (!::array.empty()) {
        APPOBJ* o = ::array.back();
        ::array.pop_back();
        delete o;
    }
    while (!APToolArray.empty()) {
        APPTool* t = APToolArray.back();
        APToolArray.pop_back();
        delete t;
    }
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

void DisplayTest::SetUp()
{
    ClearAll();
    testsupport::ClearBoxes();
    CurrentLayer = -1;
}

void DisplayTest::TearDown() { ClearAll(); }

}  // namespace disptest
