/*
 * Records the dialog's client size and each anchored control's rectangle as a reference in Setup.
 * Layout then moves or stretches every rectangle by how far the client size has drifted from that
 * reference, and applies all of them in one deferred batch. Handle routes WM_SIZE to Layout and
 * answers WM_GETMINMAXINFO with the recorded minimum. Until Setup runs with a non-null dialog,
 * Layout and Handle do nothing.
 */
#include "resizer.h"

namespace dlg {

Resizer::~Resizer() = default;

void Resizer::Setup(HWND dialog, std::initializer_list<Anchor> anchors, bool sizeGrip, bool minTrackIsInitial)
{
    // Setup may run again: the old anchors are dropped and the old grip destroyed, so a repeat
    // call never leaves two grips.
    items_.clear();
    if (grip_) {
        DestroyWindow(grip_);
        grip_ = nullptr;
    }
    dialog_ = dialog;
    if (!dialog_) return;

    RECT client;
    GetClientRect(dialog_, &client);
    client_ = {client.right, client.bottom};
    minTrack_ = {0, 0};
    if (minTrackIsInitial) {
        RECT window;
        GetWindowRect(dialog_, &window);
        minTrack_ = {window.right - window.left, window.bottom - window.top};
    }
    SetWindowLongPtrA(dialog_, GWL_STYLE, GetWindowLongPtrA(dialog_, GWL_STYLE) | WS_CLIPCHILDREN);

    for (const Anchor& anchor : anchors) {
        HWND control = GetDlgItem(dialog_, anchor.id);
        if (!control) continue;
        RECT rect;
        GetWindowRect(control, &rect);
        // Converts the control's screen rectangle to dialog client coordinates; both corners of
        // the RECT are mapped as two points.
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
        items_.push_back({control, anchor.flags, rect});
    }
    if (sizeGrip) {
        int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
        RECT rect = {client_.cx - w, client_.cy - h, client_.cx, client_.cy};
        grip_ = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP,
                                rect.left, rect.top, w, h, dialog_, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog_, GWLP_HINSTANCE)), nullptr);
        if (grip_) items_.push_back({grip_, MoveX | MoveY, rect});
    }
}

void Resizer::Layout()
{
    if (!dialog_ || items_.empty()) return;
    RECT client;
    GetClientRect(dialog_, &client);
    // Example: reference 400x300, now 500x280 gives dx=100, dy=-20; a MoveX control at left 350
    // moves to 450, and a SizeY control's bottom of 280 becomes 260.
    int dx = client.right - client_.cx, dy = client.bottom - client_.cy;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(items_.size()));
    for (const Item& item : items_) {
        RECT r = item.rect;
        if (item.flags & MoveX) { r.left += dx; r.right += dx; }
        else if (item.flags & SizeX) r.right += dx;
        if (item.flags & MoveY) { r.top += dy; r.bottom += dy; }
        else if (item.flags & SizeY) r.bottom += dy;
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // If BeginDeferWindowPos or any DeferWindowPos fails, batch becomes null and the remaining
        // controls are placed one at a time with SetWindowPos.
        if (batch) batch = DeferWindowPos(batch, item.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
        else SetWindowPos(item.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    }
    if (batch) EndDeferWindowPos(batch);
    InvalidateRect(dialog_, nullptr, TRUE);
}

bool Resizer::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!dialog_) return false;
    switch (message) {
    case WM_SIZE:
        // A minimized dialog reports a zero client size; skipping Layout keeps the controls from
        // collapsing, yet the message still counts as handled.
        if (wParam != SIZE_MINIMIZED) Layout();
        return true;
    case WM_GETMINMAXINFO:
        if (minTrack_.cx <= 0) return false;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {minTrack_.cx, minTrack_.cy};
        return true;
    default:
        return false;
    }
}

}  // namespace dlg
