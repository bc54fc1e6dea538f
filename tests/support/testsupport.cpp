/*
 * Test helpers that stand in for message boxes, keep scratch folders and the current folder in
 * scope, read and write files, walk and build little-endian profile records, and capture window
 * drawing into a 32-bit DIB for checks by pixels. AnswerBox records each box in the Boxes list and
 * returns the next answer queued by QueueBoxAnswer, so a test queues its answers before the code
 * under test raises the boxes. TempDir and CurrentDir are scope guards that undo their work in
 * their destructors. TestScreen pairs a shown window with a Dib of its client size: Settle drains
 * pending painting, and Grab then copies the client area.
 */
#include "testsupport.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

namespace testsupport {

namespace {
// A function-local static, created on first use and shared by QueueBoxAnswer and AnswerBox;
// answers left over from one test stay queued for the next.
std::deque<int>& Answers()
{
    static std::deque<int> answers;
    return answers;
}
}  // namespace

// Kept for the whole process; entries build up until ClearBoxes, which SystemTest::SetUp calls
// before each system test.
std::vector<RecordedBox>& Boxes()
{
    static std::vector<RecordedBox> boxes;
    return boxes;
}

void ClearBoxes() { Boxes().clear(); }

void QueueBoxAnswer(int button) { Answers().push_back(button); }

int AnswerBox(HWND owner, const char* text, const char* caption, UINT style)
{
    // A null text or caption is recorded and printed as an empty string, so later string
    // comparisons and the stderr line never read through a null pointer.
    Boxes().push_back({owner, text ? text : "", caption ? caption : "", style});
    // Flushed at once so a death test matching this line sees it even if the process ends right
    // after the box.
    std::fprintf(stderr, "BOX[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    // With nothing queued every box is answered IDOK; otherwise queued answers are used one per
    // box, in the order they were queued.
    if (Answers().empty()) return IDOK;
    int answer = Answers().front();
    Answers().pop_front();
    return answer;
}

TempDir::TempDir(const std::string& base)
{
    static unsigned counter = 0;
    char name[MAX_PATH];
    // The process id and a per-process counter keep names apart within a run, so the third TempDir
    // of process 4242 is tmp_4242_3; an empty base leaves a relative name that GetFullPathNameA
    // resolves against the current folder.
    std::snprintf(name, sizeof name, "tmp_%lu_%u", GetCurrentProcessId(), ++counter);
    char full[MAX_PATH];
    GetFullPathNameA((base + name).c_str(), MAX_PATH, full, nullptr);
    path_ = full;
    CreateDirectoryA(path_.c_str(), nullptr);
}

namespace {
// Depth first: files are deleted and subfolders emptied before the folder itself is removed,
// because RemoveDirectoryA removes only an empty folder.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // The listing includes the . and .. entries, and recursing into them would walk out of
            // the tree.
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}
}  // namespace

TempDir::~TempDir() { RemoveTree(path_); }

CurrentDir::CurrentDir(const std::string& path)
{
    // The previous folder is saved before the change so the destructor can go back to it; old_
    // holds up to MAX_PATH characters.
    GetCurrentDirectoryA(sizeof old_, old_);
    SetCurrentDirectoryA(path.c_str());
}

CurrentDir::~CurrentDir() { SetCurrentDirectoryA(old_); }

// Reads in 4096-byte chunks until fread returns 0; a file that cannot be opened gives an empty
// vector, the same as an empty file.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close is checked too because buffered data is written out then; the result is true only
    // if every byte was taken and the close succeeded.
    return std::fclose(f) == 0 && ok;
}

HANDLE OpenRead(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

HANDLE OpenWrite(const std::string& path)
{
    // No sharing, and CREATE_ALWAYS truncates an existing file or creates a new one.
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
}

// Each record starts with a 56-byte header; the offsets read here are 4 for size, 12 for type and
// 36, 40 and 44 for the id and the owner's type and id, the order RecordHeader writes them in. The
// next record starts size bytes later.
std::vector<RecordHead> ProfileRecords(const std::vector<uint8_t>& bytes)
{
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    std::vector<RecordHead> heads;
    // A full header must remain before any field is read, so trailing bytes shorter than 56 end
    // the walk.
    for (size_t at = 0; at + 56 <= bytes.size();) {
        RecordHead h{int32_t(u32(at + 4)), int32_t(u32(at + 12)), u32(at + 36), u32(at + 40), u32(at + 44), at};
        // A size below 56 would not get past its own header (a size of 0 would never advance), and
        // a size reaching past the end means the record is cut off; both end the walk without
        // listing it. In a 200-byte file whose first record is 120 bytes, a second is read at 120
        // (120 + 56 = 176 fits) and listed only if its size is at most 80.
        if (h.size < 56 || at + size_t(h.size) > bytes.size()) break;
        heads.push_back(h);
        at += size_t(h.size);
    }
    return heads;
}

std::vector<int32_t> RecordTypes(const std::vector<RecordHead>& records)
{
    std::vector<int32_t> types;
    for (const RecordHead& r : records) types.push_back(r.type);
    return types;
}

std::string ReadFileText(const std::string& path)
{
    std::vector<uint8_t> b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

Bytes& Bytes::u8(uint8_t v) { b_.push_back(v); return *this; }
// Each wider value is written as two halves of the next narrower one, low half first, which gives
// little-endian order: u32(0x11223344) appends 44 33 22 11.
Bytes& Bytes::u16(uint16_t v) { u8(uint8_t(v)); return u8(uint8_t(v >> 8)); }
Bytes& Bytes::u32(uint32_t v) { u16(uint16_t(v)); return u16(uint16_t(v >> 16)); }

// Copies up to width characters, stopping at the string's NUL, then pads with zeros to exactly
// width bytes; text("ab", 5) writes a b 0 0 0, and a string of width or more characters is cut
// with no NUL.
Bytes& Bytes::text(const char* s, size_t width)
{
    size_t n = 0;
    for (; s[n] && n < width; ++n) b_.push_back(uint8_t(s[n]));
    return zeros(width - n);
}

Bytes& Bytes::zeros(size_t n)
{
    b_.insert(b_.end(), n, 0);
    return *this;
}

Bytes RecordHeader(int32_t size, int32_t type, const char* desc, uint32_t id, uint32_t ownerType, uint32_t ownerId,
                   uint32_t priorType, uint32_t priorId)
{
    Bytes b;
    // Field sizes 4 + 4 + 2 + 2 + 4 + 20 + 5 × 4 add up to 56, putting size at 4, type at 12 and
    // id at 36, where ProfileRecords reads them.
    b.u32(0).i32(size).u16(1).zeros(2).i32(type).text(desc, 20);
    b.u32(id).u32(ownerType).u32(ownerId).u32(priorType).u32(priorId);
    return b;
}

Dib::Dib(int width, int height, COLORREF fillColor) : w_(width), h_(height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at bits_ + y * width, which pixel
    // and pixels rely on.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    // The bitmap is selected so drawing through dc() and BitBlt into it reach the bits; the
    // earlier object is kept so the destructor can select it back before deleting the bitmap.
    old_ = SelectObject(dc_, bmp_);
    fill(fillColor);
}

Dib::~Dib()
{
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
}

COLORREF Dib::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
    // Queued GDI drawing is flushed so the bits read directly are current.
    GdiFlush();
    uint32_t v = bits_[y * w_ + x];  // 0x00RRGGBB in memory order B,G,R
    // The top byte is dropped and the channels are reordered into a COLORREF: a stored 0x00FF8040
    // becomes RGB(0xFF, 0x80, 0x40).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

std::vector<COLORREF> Dib::pixels() const
{
    GdiFlush();
    // The element count is multiplied in size_t, so a large DIB does not overflow int.
    std::vector<COLORREF> all(size_t(w_) * size_t(h_));
    for (size_t i = 0; i < all.size(); ++i) {
        uint32_t v = bits_[i];
        all[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    return all;
}

void Dib::fill(COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    RECT r = {0, 0, w_, h_};
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
    GdiFlush();
}

int Dib::count(COLORREF color) const
{
    int n = 0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) n += pixel(x, y) == color;
    return n;
}

Dib::Extent Dib::extent(COLORREF color, RECT area) const
{
    // The default RECT{} is all zeros and so empty, which selects the whole DIB; any other area is
    // clipped to the DIB by the loop bounds, so negative or oversized rectangles never read
    // outside the bits.
    if (IsRectEmpty(&area)) area = RECT{0, 0, w_, h_};
    Extent e;
    for (int y = std::max<int>(area.top, 0); y < area.bottom && y < h_; ++y)
        for (int x = std::max<int>(area.left, 0); x < area.right && x < w_; ++x)
            if (pixel(x, y) == color) {
                ++e.count;
                // The Extent defaults start left and top at 1 << 30 and right and bottom at -1, so
                // the first match sets all four edges.
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

bool Dib::savePpm(const std::string& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Binary PPM: a text header giving width, height and a maximum of 255, then three bytes R, G,
    // B per pixel, row by row from the top.
    std::fprintf(f, "P6\n%d %d\n255\n", w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            COLORREF c = pixel(x, y);
            unsigned char rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

COLORREF ControlPixel(HWND dialog, int id, int x, int y)
{
    HWND control = GetDlgItem(dialog, id);
    // RDW_UPDATENOW paints the control before GetPixel reads its DC, so the colour is the one its
    // current state draws.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(control);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(control, dc);
    return c;
}

void PumpMessages(DWORD milliseconds)
{
    // The end time may wrap with the tick count; comparing the signed difference int(end - now)
    // still gives the right answer across the wrap.
    DWORD end = GetTickCount() + milliseconds;
    // The do loop makes at least one pass, so a call with 0 ms still dispatches what is queued.
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Waits up to 10 ms or until input arrives, so the loop does not spin while waiting.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (int(end - GetTickCount()) > 0);
}

bool PumpUntil(const std::function<bool()>& done, DWORD boundMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // Past the bound done() is checked once more, so a condition met during the last pump
        // still counts; the unsigned elapsed time stays correct across a tick wrap.
        if (GetTickCount() - start > boundMs) return done();
        PumpMessages(5);
    }
    return true;
}

HWND MakeTestWindow(const char* title, int width, int height, bool show)
{
    static bool registered = false;
    // The class is registered on the first call only; later windows reuse it.
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "TestWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    HWND w = CreateWindowA("TestWindow", title, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    if (show) {
        // Shown without activation, so it does not take focus.
        ShowWindow(w, SW_SHOWNOACTIVATE);
        UpdateWindow(w);
    }
    return w;
}

std::string StatusPaneText(HWND statusBar, int pane)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(statusBar, &pid);
    // SB_GETTEXTA writes into a buffer whose address must be valid in the status bar's process, so
    // a 256-byte block is allocated there, filled by the message and copied back with
    // ReadProcessMemory; on any failure the result is empty.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return std::string();
    const SIZE_T size = 256;
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    std::string text;
    if (remote) {
        DWORD_PTR length = 0;
        if (SendMessageTimeoutA(statusBar, SB_GETTEXTLENGTHA, WPARAM(pane), 0, SMTO_ABORTIFHUNG, 5000, &length) &&
            LOWORD(length) < size) {
            DWORD_PTR ignored = 0;
            char buffer[size] = {};
            SIZE_T got = 0;
            // Only size - 1 bytes are copied, so the last byte of the zero-filled buffer stays a
            // terminator.
            if (SendMessageTimeoutA(statusBar, SB_GETTEXTA, WPARAM(pane), LPARAM(remote), SMTO_ABORTIFHUNG, 5000,
                                    &ignored) &&
                ReadProcessMemory(process, remote, buffer, size - 1, &got))
                text = buffer;
        }
        // The remote block is released whether or not the read worked.
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

TestScreen::TestScreen(const char* title, int width, int height)
    : wnd_(MakeTestWindow(title, width + 40, height + 60, true)), dib_(width, height)
{
    RECT r = {0, 0, width, height};
    // The window starts at a rough size and is then resized so its client area is exactly width by
    // height, matching the Dib that Grab fills.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(wnd_, HWND_TOP, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOACTIVATE);
    Settle();
}

TestScreen::~TestScreen() { DestroyWindow(wnd_); }

void TestScreen::Settle()
{
    // Everything is invalidated and painted, 50 ms of messages are pumped for anything that paint
    // sets off, then the window is validated so Pending reports only updates made after this call.
    InvalidateRect(wnd_, nullptr, TRUE);
    UpdateWindow(wnd_);
    PumpMessages(50);
    ValidateRect(wnd_, nullptr);
}

void TestScreen::Clear()
{
    // Settling first lets painting already pending finish before the white fill, so it does not
    // draw over it afterwards.
    Settle();
    HDC dc = GetDC(wnd_);
    RECT r;
    GetClientRect(wnd_, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(wnd_, dc);
}

const Dib& TestScreen::Grab()
{
    HDC dc = GetDC(wnd_);
    // Copies the client area from its top-left corner into the Dib, then flushes so the bits can
    // be read at once.
    BitBlt(dib_.dc(), 0, 0, dib_.width(), dib_.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(wnd_, dc);
    GdiFlush();
    return dib_;
}

bool TestScreen::Pending(RECT* box) const
{
    RECT r = {};
    // FALSE only reports the update region without erasing it; the box stays zeroed when nothing
    // is pending.
    BOOL any = GetUpdateRect(wnd_, &r, FALSE);
    if (box) *box = r;
    return any != FALSE;
}

}  // namespace testsupport
