// Small owners of Win32 resources, so that no draw or error path leaks.
#pragma once

#include <windows.h>

namespace win {

// A kernel handle (file, event, thread...). INVALID_HANDLE_VALUE and null are empty.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(o.release()) {}
    Handle& operator=(Handle&& o) noexcept { reset(o.release()); return *this; }

    HANDLE get() const { return h_; }
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE release() { HANDLE h = h_; h_ = nullptr; return h; }
    void reset(HANDLE h = nullptr)
    {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// A GDI object we created (pen, brush, font, bitmap, region).
template <class T>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T obj) : obj_(obj) {}
    ~GdiObject() { if (obj_) DeleteObject(obj_); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    T get() const { return obj_; }
    operator T() const { return obj_; }
    void reset(T obj = nullptr)
    {
        if (obj_) DeleteObject(obj_);
        obj_ = obj;
    }

private:
    T obj_ = nullptr;
};

using Pen = GdiObject<HPEN>;
using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;

// Selects an object into a DC for the scope and restores the previous one.
class Select {
public:
    Select(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
    ~Select() { if (old_) SelectObject(dc_, old_); }
    Select(const Select&) = delete;
    Select& operator=(const Select&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// GetDC/ReleaseDC of a window.
//
// While a painter draws a window whole (a PaintDCLoan of this module and
// thread is in force), a WindowDC of that window borrows the painter's DC,
// its state saved on the way in and restored on the way out, instead of
// asking the system for one more DC for every part of every object. The
// borrower finds the painter's font, brush and pen position, whatever the
// texts and shapes drawn before it left selected (see DrawDC).
class PaintDCLoan;
class WindowDC {
public:
    explicit WindowDC(HWND wnd);
    ~WindowDC()
    {
        if (saved_) RestoreDC(dc_, saved_);
        else if (dc_) ReleaseDC(wnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_ = nullptr;
    int saved_ = 0;   // SaveDC level of a borrowed DC
};

// The DC that drawing code which puts back what it changes (scoped
// selections, modes set and reset) draws on: the painter's lent DC as it
// stands, without the cost of saving it, or else the window's own DC. Texts
// may leave their font, and solid fills the DC brush, selected in a lent DC
// for the next one.
class DrawDC {
public:
    explicit DrawDC(HWND wnd);
    ~DrawDC()
    {
        if (!lent_ && dc_) ReleaseDC(wnd_, dc_);
    }
    DrawDC(const DrawDC&) = delete;
    DrawDC& operator=(const DrawDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_ = nullptr;
    bool lent_ = false;
};

class PaintDCLoan {
public:
    PaintDCLoan(HWND wnd, HDC dc) : previous_(current_)
    {
        wnd_ = wnd;
        dc_ = dc;
        font_ = dc ? GetCurrentObject(dc, OBJ_FONT) : nullptr;
        brush_ = dc ? GetCurrentObject(dc, OBJ_BRUSH) : nullptr;
        if (dc) GetCurrentPositionEx(dc, &position_);
        current_ = this;
    }
    ~PaintDCLoan() { current_ = previous_; }
    PaintDCLoan(const PaintDCLoan&) = delete;
    PaintDCLoan& operator=(const PaintDCLoan&) = delete;

    // The DC lent for `wnd` on this thread, or null.
    static HDC Lent(HWND wnd)
    {
        const PaintDCLoan* l = Find(wnd);
        return l ? l->dc_ : nullptr;
    }
    // Whether `dc` is lent on this thread.
    static bool Lends(HDC dc)
    {
        for (const PaintDCLoan* l = current_; l; l = l->previous_)
            if (l->dc_ == dc) return true;
        return false;
    }
    // The lent DC with the painter's font, brush and pen position back in
    // place, for drawing code that takes the DC as a fresh one would be.
    static HDC LentAsPainterLeftIt(HWND wnd)
    {
        const PaintDCLoan* l = Find(wnd);
        if (!l) return nullptr;
        if (l->font_ && GetCurrentObject(l->dc_, OBJ_FONT) != l->font_) SelectObject(l->dc_, l->font_);
        if (l->brush_ && GetCurrentObject(l->dc_, OBJ_BRUSH) != l->brush_) SelectObject(l->dc_, l->brush_);
        MoveToEx(l->dc_, l->position_.x, l->position_.y, nullptr);
        return l->dc_;
    }

private:
    static const PaintDCLoan* Find(HWND wnd)
    {
        for (const PaintDCLoan* l = current_; l; l = l->previous_)
            if (l->wnd_ == wnd) return l;
        return nullptr;
    }

    HWND wnd_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ font_ = nullptr;
    HGDIOBJ brush_ = nullptr;
    POINT position_ = {};
    PaintDCLoan* previous_;
    static inline thread_local PaintDCLoan* current_ = nullptr;
};

inline WindowDC::WindowDC(HWND wnd) : wnd_(wnd)
{
    if (HDC lent = wnd ? PaintDCLoan::LentAsPainterLeftIt(wnd) : nullptr) {
        saved_ = SaveDC(lent);
        if (saved_) {
            dc_ = lent;
            return;
        }
    }
    dc_ = GetDC(wnd);
}

inline DrawDC::DrawDC(HWND wnd) : wnd_(wnd)
{
    if (HDC lent = wnd ? PaintDCLoan::Lent(wnd) : nullptr) {
        dc_ = lent;
        lent_ = true;
        return;
    }
    dc_ = GetDC(wnd);
}

// A memory DC (CreateCompatibleDC/DeleteDC).
class MemoryDC {
public:
    explicit MemoryDC(HDC like = nullptr) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC() { if (dc_) DeleteDC(dc_); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// BeginPaint/EndPaint: every paint handler validates what it paints.
class PaintDC {
public:
    explicit PaintDC(HWND wnd) : wnd_(wnd) { dc_ = BeginPaint(wnd, &ps_); }
    ~PaintDC() { EndPaint(wnd_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
    const RECT& rect() const { return ps_.rcPaint; }

private:
    HWND wnd_;
    HDC dc_;
    PAINTSTRUCT ps_;
};

// SaveDC/RestoreDC for code that changes modes, origins or clipping.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
    ~SavedDC() { if (id_) RestoreDC(dc_, id_); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int id_;
};

// A critical section and its scoped lock.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void lock() { EnterCriticalSection(&cs_); }
    bool try_lock() { return TryEnterCriticalSection(&cs_) != FALSE; }
    void unlock() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

class Lock {
public:
    explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.lock(); }
    ~Lock() { cs_.unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& cs_;
};

// What a module keeps for the whole process is released at its unload under
// the lock that guards it, unless a thread holds that lock: a thread the
// ending process stopped never gives it back, and what it guards then goes
// with the process.
template <class Release>
void ReleaseUnlessLocked(CriticalSection& cs, Release release)
{
    if (!cs.try_lock()) return;
    release();
    cs.unlock();
}

}  // namespace win
