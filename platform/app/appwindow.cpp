/*
 * Binds each platform window to its Window object and sends the window's messages to that object's
 * virtual WindowProc. Create passes the object as the creation parameter. Dispatch, the procedure
 * of every class registered here, picks the object up at WM_NCCREATE and stores it both in the
 * window's extra bytes and as a property. At WM_NCDESTROY the link is cut and PostNcDestroy runs.
 * The destructor detaches a window that still exists before destroying it.
 */
#include "appwindow.h"

namespace app {

namespace {
// The object of a window, as a property (for any window handle) and in the
// window's own extra bytes (read for every message without a trip to the
// window server).
const char* kObjectProp = "app.Window";
// Byte offset of the pointer in the window's extra bytes. RegisterClass reserves exactly one
// pointer.
const int kObjectSlot = 0;

void Attach(HWND wnd, Window* self)
{
    // The property serves FromHandle, and the slot serves Dispatch.
    SetPropA(wnd, kObjectProp, self);
    SetWindowLongPtrA(wnd, kObjectSlot, reinterpret_cast<LONG_PTR>(self));
}

void Detach(HWND wnd)
{
    RemovePropA(wnd, kObjectProp);
    SetWindowLongPtrA(wnd, kObjectSlot, 0);
}
}  // namespace

Window::~Window()
{
    // Detach runs before DestroyWindow, so the WM_DESTROY and WM_NCDESTROY sent during destruction
    // find no object. They go to DefWindowProcA, and PostNcDestroy is not called on this path.
    if (hwnd_ && IsWindow(hwnd_)) {
        // The object goes first: cut the window loose and destroy it.
        Detach(hwnd_);
        HWND wnd = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(wnd);
    }
}

Window* Window::FromHandle(HWND wnd)
{
    // Reads the property. A window that was never attached gives null.
    return wnd ? static_cast<Window*>(GetPropA(wnd, kObjectProp)) : nullptr;
}

const char* Window::RegisterClass(const char* name, UINT style, HCURSOR cursor,
                                  HBRUSH background, HICON icon)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    // A class already registered in this module is reused unchanged, so the style, cursor, brush
    // and icon from its first registration stay in effect.
    if (GetClassInfoA(instance, name, &existing)) return name;
    WNDCLASSA wc = {};
    wc.cbWndExtra = sizeof(Window*);
    wc.style = style;
    wc.lpfnWndProc = &Window::Dispatch;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    // Null when registration fails.
    return ::RegisterClassA(&wc) ? name : nullptr;
}

bool Window::Create(const char* className, const char* title, DWORD style, DWORD exStyle,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId)
{
    CreateParams params = {className, style, exStyle};
    // PreCreateWindow may change the class and styles, or veto creation. A null class name also
    // stops creation.
    if (!PreCreateWindow(params) || !params.className) return false;
    HWND wnd = CreateWindowExA(params.exStyle, params.className, title, params.style, x, y, width,
                               height, parent, menuOrId, GetModuleHandleA(nullptr), this);
    // Dispatch set hwnd_ during CreateWindowExA. Here only failure of the call is reported.
    return wnd != nullptr;
}

bool Window::PreCreateWindow(CreateParams&) { return true; }

bool Window::Destroy()
{
    return hwnd_ && DestroyWindow(hwnd_);
}

bool Window::SetTimer(UINT_PTR id, UINT milliseconds)
{
    return hwnd_ && ::SetTimer(hwnd_, id, milliseconds, nullptr) != 0;
}

bool Window::KillTimer(UINT_PTR id)
{
    return hwnd_ && ::KillTimer(hwnd_, id);
}

bool Window::OnCommand(UINT, UINT, HWND) { return false; }

bool Window::OnUpdateCommand(CommandState&) { return false; }

LRESULT Window::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A WM_COMMAND that OnCommand takes returns 0. Everything else goes to the platform's default
    // handling.
    if (msg == WM_COMMAND && OnCommand(LOWORD(wParam), HIWORD(wParam), HWND(lParam))) return 0;
    return Default(msg, wParam, lParam);
}

LRESULT Window::Default(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK Window::Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only windows of the classes registered above come here.
    Window* self = reinterpret_cast<Window*>(GetWindowLongPtrA(wnd, kObjectSlot));
    // Until WM_NCCREATE brings the object through lpCreateParams, messages go to DefWindowProcA.
    if (!self && msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        self = static_cast<Window*>(cs->lpCreateParams);
        if (self) {
            self->hwnd_ = wnd;
            Attach(wnd, self);
        }
    }
    if (!self) return DefWindowProcA(wnd, msg, wParam, lParam);
    LRESULT result = self->WindowProc(msg, wParam, lParam);
    // The link is cut only after WindowProc has handled WM_NCDESTROY, and hwnd_ is cleared first.
    // This lets PostNcDestroy delete the object.
    if (msg == WM_NCDESTROY) {
        Detach(wnd);
        self->hwnd_ = nullptr;
        self->PostNcDestroy();
    }
    return result;
}

const char* LoadText(HINSTANCE module, UINT id, char* buffer, int size)
{
    // With no room even for the terminator, a literal empty string is returned instead of the
    // buffer.
    if (size <= 0) return "";
    buffer[0] = '\0';
    // A missing string leaves the buffer empty.
    if (LoadStringA(module, id, buffer, size) <= 0) buffer[0] = '\0';
    return buffer;
}

}  // namespace app
