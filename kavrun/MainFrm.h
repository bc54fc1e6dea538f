// The main frame of Kavrun: status bar, toolbar and the canvas view.
#pragma once

#include "ChildView.h"
#include "framewindow.h"

// Owns the status bar, toolbar and canvas view as members. PostNcDestroy clears the application's
// main window if it points here, then deletes the frame, so it must be created with new.
class CMainFrame : public app::FrameWindow {
public:
    CMainFrame() = default;

    CCanvasView& canvasView() { return m_wndView; }
    app::StatusBar& statusBarControl() { return m_wndStatusBar; }
    app::ToolBar& toolBarControl() { return m_wndToolBar; }

    // Indexes of the status-bar panes that OnCreate sets up, with widths 400, 64, 200 and 200.
    enum { PaneMessage = 0, PaneEmpty = 1, PanePoll = 2, PaneConnection = 3 };

protected:
    bool PreCreateWindow(CreateParams& params) override;
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    app::StatusBar m_wndStatusBar;
    app::ToolBar m_wndToolBar;
    CCanvasView m_wndView;
};
