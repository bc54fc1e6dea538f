// Test support shared by every test program of the system.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Every message box of the system is answered here, never shown. Boxes are
// recorded in order and also printed to stderr as "BOX[caption] text", which
// is what death tests match on.
struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};
std::vector<RecordedBox>& Boxes();
void ClearBoxes();
// The answers of the next boxes, first in first out; IDOK once they run out.
void QueueBoxAnswer(int button);

// A folder of its own for a test, removed with its files at the end of scope.
class TempDir {
public:
    // Below the current folder, or below `base` (such as "C:\\" for a path
    // whose length does not depend on where the tree was checked out).
    explicit TempDir(const std::string& base = std::string());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// The current folder set to `path` for the scope (files the library writes
// there, such as the undo snapshot), and put back at its end.
class CurrentDir {
public:
    explicit CurrentDir(const std::string& path);
    ~CurrentDir();
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    char old_[MAX_PATH] = {};
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A file handle for the library's readers (shared for reading) and writers
// (created anew); INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenRead(const std::string& path);
HANDLE OpenWrite(const std::string& path);

// The header of one record of a saved profile: size, type id, the record's
// id and its owner's type and id; `at` is where the record starts. Two heads
// are equal when their header fields are.
struct RecordHead {
    int32_t size, type;
    uint32_t id, ownerType, ownerId;
    size_t at;
    bool operator==(const RecordHead& o) const
    {
        return size == o.size && type == o.type && id == o.id && ownerType == o.ownerType && ownerId == o.ownerId;
    }
};
// The records of a profile's bytes in file order, up to the first that is
// cut off or whose size is below the 56-byte header (not listed).
std::vector<RecordHead> ProfileRecords(const std::vector<uint8_t>& bytes);
// Their type ids.
std::vector<int32_t> RecordTypes(const std::vector<RecordHead>& records);
std::string ReadFileText(const std::string& path);

// Little-endian byte building for golden records.
class Bytes {
public:
    Bytes& u8(uint8_t v);
    Bytes& u16(uint16_t v);
    Bytes& u32(uint32_t v);
    Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
    Bytes& text(const char* s, size_t width);   // NUL-padded
    Bytes& zeros(size_t n);
    const std::vector<uint8_t>& get() const { return b_; }
    size_t size() const { return b_.size(); }

private:
    std::vector<uint8_t> b_;
};

// The 56-byte header a saved record starts with: reserved word 0, size,
// version 1, type, description, the record's id, its owner's type and id and
// the prior record's type and id.
Bytes RecordHeader(int32_t size, int32_t type, const char* desc, uint32_t id = 0, uint32_t ownerType = 0,
                   uint32_t ownerId = 0, uint32_t priorType = 0, uint32_t priorId = 0);

// A 32-bit top-down DIB section with a DC, for drawing checked by pixels.
class Dib {
public:
    Dib(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Dib();
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    HDC dc() const { return dc_; }
    int width() const { return w_; }
    int height() const { return h_; }
    COLORREF pixel(int x, int y) const;   // 0x00BBGGRR
    std::vector<COLORREF> pixels() const; // every pixel, row by row
    void fill(COLORREF color);
    int count(COLORREF color) const;      // pixels of exactly this colour
    // The pixels of exactly this colour inside `area` (all of the DIB when
    // empty): how many, and the box they span (left > right when none).
    struct Extent {
        int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };
    Extent extent(COLORREF color, RECT area = RECT{}) const;
    bool savePpm(const std::string& path) const;

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
    uint32_t* bits_;
};

// Runs the message loop of this thread for the given time.
void PumpMessages(DWORD milliseconds);

// The colour a dialog's control shows at (x, y) of its client area, once it
// has been repainted (swatches answering the control-colour messages).
COLORREF ControlPixel(HWND dialog, int id, int x = 4, int y = 4);
// Runs the message loop of this thread until `done` or the bound (a safety
// net, not a timing check); returns `done()`.
bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 20000);

// The text of a pane of a status bar of this process or another: the pane is
// read into memory of the bar's process and copied back.
std::string StatusPaneText(HWND statusBar, int pane);

// A plain top-level window for tests that need a window handle (hidden unless shown).
HWND MakeTestWindow(const char* title = "test", int width = 640, int height = 480, bool show = false);

// A shown test window whose client area is `width` by `height`, and a DIB of
// that size into which Grab copies the client area, for checks by pixels.
class TestScreen {
public:
    TestScreen(const char* title, int width, int height);
    ~TestScreen();
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;
    HWND hwnd() const { return wnd_; }
    // Paints everything pending, then validates the whole client area.
    void Settle();
    // Settles, then fills the client area white.
    void Clear();
    // Copies the client area into the DIB.
    const Dib& Grab();
    // Whether the window has a pending update region, and its box.
    bool Pending(RECT* box = nullptr) const;

private:
    HWND wnd_;
    Dib dib_;
};

// Font settings of the given height, weight, slant, face and character set.
inline LOGFONTA LogFont(int height, int weight, bool italic, const char* face, BYTE charSet = ANSI_CHARSET)
{
    LOGFONTA f = {};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfItalic = italic;
    f.lfCharSet = charSet;
    lstrcpynA(f.lfFaceName, face, LF_FACESIZE);
    return f;
}

}  // namespace testsupport
