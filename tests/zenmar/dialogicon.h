// The icon a dialog shows (its SS_ICON static) and an icon's pixels, to tell
// which icon it is.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace zenmartest {

inline HICON DialogIcon(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

// The colour image of an icon as 32-bit pixels, row by row; empty without one.
inline std::vector<uint32_t> IconPixels(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    std::vector<uint32_t> pixels;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        pixels.resize(size_t(bm.bmWidth) * bm.bmHeight);
        HDC dc = GetDC(nullptr);
        if (!GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS)) pixels.clear();
        ReleaseDC(nullptr, dc);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return pixels;
}

// Whether the dialog shows the icon `id` of `module`.
inline bool ShowsIcon(HWND dialog, HMODULE module, int id)
{
    HICON expected = LoadIconA(module, MAKEINTRESOURCEA(id));
    std::vector<uint32_t> want = IconPixels(expected);
    return expected && !want.empty() && IconPixels(DialogIcon(dialog)) == want;
}

}  // namespace zenmartest
