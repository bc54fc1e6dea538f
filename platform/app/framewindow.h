// The main frame: menu, accelerators and icon from one resource id, a toolbar
// at the top, a status bar at the bottom and one view filling the rest.
// Commands go to the view first, then to the frame, then to the application.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "appwindow.h"
#include "win/scoped.h"

namespace app {

// A row of buttons loaded from a toolbar resource (type 241: version, button
// width, height, count, command ids with 0 for a separator) and the bitmap of
// the same id.
class ToolBar {
public:
    ToolBar() = default;
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    enum : DWORD { DefaultStyle = WS_CHILD | WS_VISIBLE };
    bool Create(HWND parent, DWORD style, UINT id);
    bool LoadToolBar(HINSTANCE module, UINT resourceId);

    HWND hwnd() const { return hwnd_; }
    const std::vector<UINT>& commands() const { return commands_; }   // 0 = separator
    bool IsEnabled(UINT id) const;
    void Enable(UINT id, bool enable);
    bool IsVisible() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE); }
    int Height() const;

private:
    HWND hwnd_ = nullptr;
    win::Bitmap bitmap_;
    std::vector<UINT> commands_;
};

// A status bar with panes. Pane 0 is the message pane ("Ready" and prompts).
class StatusBar {
public:
    enum PaneStyle : UINT {
        PaneNormal = 0,
        PaneNoBorders = SBT_NOBORDERS,
        PanePopOut = SBT_POPOUT,
        PaneStretch = 0x08000000,   // takes the width the other panes leave
    };

    StatusBar() = default;
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    bool Create(HWND parent, DWORD style, UINT id);
    // One pane per id: 0 is a separator pane (empty text), other ids take
    // their text from the string table of `module`.
    bool SetIndicators(HINSTANCE module, const UINT* ids, int count);
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    bool SetPaneText(int index, const char* text);
    std::string GetPaneText(int index) const;
    int PaneCount() const { return int(panes_.size()); }

    HWND hwnd() const { return hwnd_; }
    bool IsVisible() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE); }
    int Height() const;
    // Re-applies the pane edges after a size change.
    void Layout();

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        std::string text;
    };
    void ApplyText(int index);

    HWND hwnd_ = nullptr;
    std::vector<Pane> panes_;
};

class FrameWindow : public Window {
public:
    FrameWindow() = default;
    ~FrameWindow() override;

    // Creates the frame with menu, accelerators, icon and title (string, the
    // text before any newline) of `resourceId`.
    bool LoadFrame(UINT resourceId, DWORD style, HWND parent = nullptr);

    HACCEL accelerators() const { return accel_; }
    HMENU menu() const { return hwnd() ? GetMenu(hwnd()) : nullptr; }
    UINT resourceId() const { return resourceId_; }
    Window* view() const { return view_; }
    ToolBar* toolBar() const { return toolBar_; }
    StatusBar* statusBar() const { return statusBar_; }

    // Command routing: view, frame, application.
    bool RouteCommand(UINT id, UINT code = 0, HWND control = nullptr);
    // The state of a command as menus and toolbar show it; disabled when no
    // target handles it.
    CommandState QueryCommand(UINT id);

    void RecalcLayout();
    void ShowToolBar(bool show);
    void ShowStatusBar(bool show);
    // Pane 0 text; null gives the idle message ("Ready").
    void SetMessageText(const char* text);
    void SetMessageText(UINT stringId);
    // Enables or disables each toolbar button by its command's state.
    void UpdateToolBarStates();

    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandState& state) override;

protected:
    void SetView(Window* view) { view_ = view; }
    void SetBars(ToolBar* toolBar, StatusBar* statusBar)
    {
        toolBar_ = toolBar;
        statusBar_ = statusBar;
    }
    bool PreCreateWindow(CreateParams& params) override;
    // Builds the view and the bars; -1 fails the creation.
    virtual int OnCreate(CREATESTRUCTA* cs) { return 0; }
    virtual void OnSetFocus();
    virtual void OnDestroy();
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateMenu(HMENU menu);
    void Prompt(UINT id, char* buffer, int size, bool tip);

    UINT resourceId_ = 0;
    HACCEL accel_ = nullptr;
    HICON icon_ = nullptr;
    Window* view_ = nullptr;
    ToolBar* toolBar_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    char tipText_[128] = {};
};

}  // namespace app
