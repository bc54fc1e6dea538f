// Benchmark (prints, asserts nothing): profile load and canvas paint.
//   bench_canvas.exe [--load] [OBJECTS...]   (default 1000 10000 30000)
// For each count it builds a profile of that many LEDs and value displays,
// each with one attached text (three records an object: text, connector,
// object), saves it, and prints the time LoadProfile takes beside the time
// one ReadFile takes for the same file's bytes. For counts up to 10000 it
// then paints the loaded canvas: a full repaint into a memory DC the size of
// the view (and onto the view's window), beside as many raw TextOut and
// BitBlt calls on a memory DC as there are objects, and where the time goes
// (the pass, the boxes, the texts); then it drags one object
// with the mouse and prints the area that the release left to repaint and
// the time that repaint takes. With --load it measures only the loads.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apotext.h"
#include "globals.h"
#include "mouse.h"
#include "profile.h"
#include "render.h"
#include "wiobindisp.h"
#include "wled.h"

namespace {

const int ViewWidth = 1280, ViewHeight = 1024;

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

template <class F> double MedianSeconds(int runs, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double start = Now();
        f();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The objects tile the view, as many as fit, then start over on top.
void BuildProfile(int objects, const char* path)
{
    ::array.clear();
    const int columns = 40, cell = ViewWidth / columns, rows = ViewHeight / 24;
    for (int i = 0; i < objects; ++i) {
        int x = (i % columns) * cell + 2, y = ((i / columns) % rows) * 24 + 2;
        APPOBJ* object = i % 2 ? static_cast<APPOBJ*>(new WIOBinDisp(nullptr, x, y, 24, 12, "BINARY DISPLAY", 3, 100))
                               : static_cast<APPOBJ*>(new WLED1(nullptr, x, y, 10, 10, "SQUARE LED"));
        (new APOText(i % 2 ? "PV" : "Run", 0, 14))->Attach(object);
        ::array.push_back(object);
    }
    SaveProfile(path, nullptr);
    ::array.clear();
}

double ReadWholeFile(const char* path, long& size)
{
    return MedianSeconds(3, [&] {
        HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD bytes = GetFileSize(f, nullptr);
        std::vector<char> data(bytes);
        DWORD got = 0;
        ReadFile(f, data.data(), bytes, &got, nullptr);
        CloseHandle(f);
        size = long(got);
    });
}

LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM w, LPARAM l)
{
    if (message != WM_PAINT) return DefWindowProcA(view, message, w, l);
    PaintView(view);   // as the runtime's canvas view paints
    return 0;
}

HWND MakeView()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BenchCanvas";
    RegisterClassA(&wc);
    RECT r = {0, 0, ViewWidth, ViewHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND view = CreateWindowA("BenchCanvas", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return view;
}

// A memory DC the size of the view, like the window's.
struct ViewBuffer {
    explicit ViewBuffer(HWND view)
    {
        HDC screen = GetDC(view);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, ViewWidth, ViewHeight);
        ReleaseDC(view, screen);
        old = SelectObject(dc, bitmap);
    }
    ~ViewBuffer()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Clear()
    {
        RECT all = {0, 0, ViewWidth, ViewHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// The reference: as many raw GDI calls on a memory DC as the canvas has
// objects, each a short TextOut and a 16 x 16 BitBlt from a memory DC that
// holds its bitmap, with one font selected once.
double RawCalls(HWND view, int objects)
{
    ViewBuffer target(view), icon(view);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HGDIOBJ oldFont = SelectObject(target.dc, font);
    SetBkMode(target.dc, TRANSPARENT);
    const int columns = 40, cell = ViewWidth / columns, rows = ViewHeight / 24;
    double time = MedianSeconds(5, [&] {
        for (int i = 0; i < objects; ++i) {
            int x = (i % columns) * cell + 2, y = ((i / columns) % rows) * 24 + 2;
            BitBlt(target.dc, x, y, 16, 16, icon.dc, 0, 0, SRCCOPY);
            TextOutA(target.dc, x, y + 2, i % 2 ? "PV" : "Run", i % 2 ? 2 : 3);
        }
        GdiFlush();
    });
    SelectObject(target.dc, oldFont);
    DeleteObject(font);
    return time;
}

double PaintTime(HWND view, ViewBuffer& buffer, const RECT& area, int runs)
{
    return MedianSeconds(runs, [&] {
        buffer.Clear();
        PaintCanvas(view, buffer.dc, 0, 0, area);
        GdiFlush();
    });
}

// The area of the window's update region, in pixels.
long UpdateArea(HWND view, RECT& box)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    long area = 0;
    box = RECT{};
    if (GetUpdateRgn(view, region, FALSE) != NULLREGION) {
        GetRgnBox(region, &box);
        DWORD bytes = GetRegionData(region, 0, nullptr);
        std::vector<char> data(bytes);
        auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
        if (bytes && GetRegionData(region, bytes, rgn)) {
            auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
            for (DWORD i = 0; i < rgn->rdh.nCount; ++i)
                area += long(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
        }
    }
    DeleteObject(region);
    return area;
}

// Where a full repaint's time goes: the pass alone (every object tested
// against a repaint area that none reaches), the LEDs and the value
// displays drawn without their texts (their texts taken off for the
// measurement), and what is left for the texts.
void Breakdown(HWND view, ViewBuffer& buffer, int objects, double full)
{
    RECT none = {ViewWidth - 1, ViewHeight - 1, ViewWidth, ViewHeight};
    double pass = PaintTime(view, buffer, none, 5);
    std::vector<APPOBJ*> all = ::array;
    std::vector<APOLink*> texts;
    for (APPOBJ* o : all) {
        texts.push_back(o->TextChain);
        o->TextChain = nullptr;
    }
    RECT whole = {0, 0, ViewWidth, ViewHeight};
    auto only = [&](bool leds) {
        ::array.clear();
        for (APPOBJ* o : all)
            if ((dynamic_cast<WLED1*>(o) != nullptr) == leds) ::array.push_back(o);
        return PaintTime(view, buffer, whole, 5);
    };
    double leds = only(true), displays = only(false);
    ::array = all;
    for (size_t i = 0; i < all.size(); ++i) all[i]->TextChain = texts[i];
    double perObject = 1e6 / objects;
    std::printf("      per object: pass alone %.2f us; square LED %.2f us, value display %.2f us (boxes and "
                "values, no texts); texts and the rest %.2f us\n",
                pass * perObject, leds * 2e6 / objects, displays * 2e6 / objects,
                (full - leds - displays) * perObject);
}

void Paint(HWND view, int objects)
{
    RECT all = {0, 0, ViewWidth, ViewHeight};
    ViewBuffer buffer(view);
    PaintTime(view, buffer, all, 1);   // first use: fonts and bitmaps
    double full = PaintTime(view, buffer, all, 5);
    double window = MedianSeconds(3, [&] {
        RenderArray(view, 0, 0, -1, all);
        GdiFlush();
    });
    double raw = RawCalls(view, objects);
    std::printf("paint %6d objects: full repaint to a view-sized memory DC %8.2f ms (target %s), to the window "
                "%8.2f ms; reference: %d raw TextOut+BitBlt on a memory DC %6.2f ms, ratio %.1f\n",
                objects, full * 1e3, objects <= 1000 ? "10 ms" : "100 ms", window * 1e3, objects, raw * 1e3,
                raw > 0 ? full / raw : 0.0);
    Breakdown(view, buffer, objects, full);

    // One object dragged by 30 pixels with the mouse while editing: what
    // the release invalidates, and the repaint of it.
    uint8_t savedState = AppState;
    AppState = 0;
    APPOBJ* moved = ::array[::array.size() / 2];
    moved->IsSelected = 1;
    POINT press = {moved->X + 2, moved->Y + 2}, drop = {press.x + 30, press.y};
    ValidateRect(view, nullptr);
    int mode = EditMoveArmed;
    DoLButtonDown(view, MK_LBUTTON, press, &mode, 0, -1, -1, 0, 0);
    DoMouseMove(view, MK_LBUTTON, drop, &mode, 0, -1, -1, 0, 0);
    DoLButtonUp(view, 0, drop, &mode, 0, -1, -1, 0, 0);
    RECT box;
    long area = UpdateArea(view, box);
    double onWindow = Now();
    UpdateWindow(view);
    GdiFlush();
    onWindow = Now() - onWindow;
    double toMemory = PaintTime(view, buffer, box, 5);
    moved->IsSelected = 0;
    AppState = savedState;
    std::printf("      after dragging one object 30 px: repainted %ld pixels of %d (%.3f %% of the view, box %ldx%ld); "
                "that repaint to the memory DC %6.2f ms, to the window %6.2f ms\n",
                area, ViewWidth * ViewHeight, 100.0 * area / (ViewWidth * ViewHeight), box.right - box.left,
                box.bottom - box.top, toMemory * 1e3, onWindow * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    bool paint = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--load") paint = false;
        else counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {1000, 10000, 30000};
    HWND view = MakeView();
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (int objects : counts) {
        std::string path = std::string(folder) + "bench_canvas.prf";
        BuildProfile(objects, path.c_str());
        long size = 0;
        double read = ReadWholeFile(path.c_str(), size);
        int runs = objects > 10000 ? 1 : 3;
        double load = MedianSeconds(runs, [&] { LoadProfile(path.c_str(), view); });
        long records = 3L * objects + 1;
        std::printf("load  %6d objects (%ld records, %.1f MB): %8.1f ms, %5.2f us a record "
                    "(target 5 us); reference: one ReadFile of the file %6.2f ms, ratio %.0f\n",
                    objects, records, size / 1e6, load * 1e3, load * 1e6 / double(records), read * 1e3,
                    read > 0 ? load / read : 0.0);
        std::fflush(stdout);
        if (paint && objects <= 10000) Paint(view, objects);
        std::fflush(stdout);
        DeleteFileA(path.c_str());
    }
    DestroyWindow(view);
    return 0;
}
