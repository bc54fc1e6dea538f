// Benchmark (prints, asserts nothing): profile load and canvas paint.
//   bench_canvas.exe [OBJECTS...]      (default 1000 10000 30000)
// For each count it builds a profile of that many LEDs and value displays,
// each with one attached text (three records an object: text, connector,
// object), saves it, and prints the time LoadProfile takes beside the time
// one ReadFile takes for the same file's bytes. For counts up to 10000 it
// then paints the loaded canvas in a view-sized window: a full repaint, and
// the repaint after one object moved (its old and new place only), beside
// one view-sized BitBlt.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apotext.h"
#include "globals.h"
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

HWND MakeView()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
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

void Paint(HWND view, int objects)
{
    RECT all = {0, 0, ViewWidth, ViewHeight};
    double full = MedianSeconds(5, [&] {
        RenderArray(view, 0, 0, -1, all);
        GdiFlush();
    });
    // One object moves by 30 pixels: its old and its new place are repainted.
    APPOBJ* moved = ::array[::array.size() / 2];
    RECT before = moved->GetRPRect(0, 0);
    moved->X += 30;
    RECT after = moved->GetRPRect(0, 0);
    RECT changed;
    UnionRect(&changed, &before, &after);
    double move = MedianSeconds(5, [&] {
        RenderArray(view, 0, 0, -1, changed);
        GdiFlush();
    });
    moved->X -= 30;
    HDC dc = GetDC(view);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, ViewWidth, ViewHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    double blit = MedianSeconds(5, [&] {
        BitBlt(dc, 0, 0, ViewWidth, ViewHeight, memory, 0, 0, SRCCOPY);
        GdiFlush();
    });
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(view, dc);
    std::printf("paint %6d objects: full repaint %8.2f ms (target %s), after moving one %6.2f ms; "
                "reference: one view-sized BitBlt %6.2f ms, ratio %.1f\n",
                objects, full * 1e3, objects <= 1000 ? "10 ms" : "100 ms", move * 1e3, blit * 1e3,
                blit > 0 ? full / blit : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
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
        if (objects <= 10000) Paint(view, objects);
        std::fflush(stdout);
        DeleteFileA(path.c_str());
    }
    DestroyWindow(view);
    return 0;
}
