// Our small application layer: windows with a C++ object behind them,
// command routing and command states, window timers.
#pragma once

#include <windows.h>

namespace app {

// Standard command, bar and string ids shared by every program of ours.
enum : UINT {
    IdFileOpen = 57601,
    IdFilePrint = 57607,
    IdEditCopy = 57634,
    IdEditCut = 57635,
    IdEditPaste = 57637,
    IdEditUndo = 57643,
    IdAppAbout = 57664,
    IdAppExit = 57665,
    IdNextPane = 57680,
    IdPrevPane = 57681,
    IdViewToolBar = 59392,
    IdViewStatusBar = 59393,
    IdIndicatorCaps = 0xE701,
    IdIndicatorNum = 0xE702,
    IdIndicatorScrl = 0xE703,
    IdSeparator = 0,
    IdToolBar = 0xE800,
    IdStatusBar = 0xE801,
    IdFirstPane = 0xE900,
    IdsAppTitle = 57344,
    IdsIdleMessage = 57345,
};

// The state a command shows in menus and on the toolbar. A command target
// that handles the command says so with Handle(); a command nobody handles
// is shown disabled.
struct CommandState {
    UINT id = 0;
    bool handled = false;
    bool enabled = true;
    bool checked = false;

    explicit CommandState(UINT commandId) : id(commandId) {}
    void Handle(bool enable = true, bool check = false)
    {
        handled = true;
        enabled = enable;
        checked = check;
    }
};

// Base of every window of ours. The C++ object lives at least as long as its
// window; PostNcDestroy runs after the window is gone (a self-owned window
// deletes itself there).
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    static Window* FromHandle(HWND wnd);

    // Registers a window class of ours once; returns its name (the given one).
    static const char* RegisterClass(const char* name, UINT style, HCURSOR cursor,
                                     HBRUSH background, HICON icon);

    // What a window is created with; PreCreateWindow may change it.
    struct CreateParams {
        const char* className;
        DWORD style;
        DWORD exStyle;
    };

    // Creates the window (PreCreateWindow sees the class and styles first).
    bool Create(const char* className, const char* title, DWORD style, DWORD exStyle,
                int x, int y, int width, int height, HWND parent, HMENU menuOrId);
    bool Destroy();

    // Window timers (ids of this window).
    bool SetTimer(UINT_PTR id, UINT milliseconds);
    bool KillTimer(UINT_PTR id);

    // Command targets: true when the command was taken.
    virtual bool OnCommand(UINT id, UINT code, HWND control);
    // Fills the state of a command this target handles; false when not handled.
    virtual bool OnUpdateCommand(CommandState& state);

protected:
    // The message handler; the default gives WM_COMMAND to OnCommand and
    // everything else to the platform.
    virtual bool PreCreateWindow(CreateParams& params);
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() {}

private:
    static LRESULT CALLBACK Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// The text of a string resource of the given module ("" when missing).
const char* LoadText(HINSTANCE module, UINT id, char* buffer, int size);

}  // namespace app
