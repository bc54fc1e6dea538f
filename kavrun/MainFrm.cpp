#include "MainFrm.h"

#include "Kavrun.h"
#include "Splash.h"
#include "resource.h"

namespace {
const UINT kIndicators[] = {
    0,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

struct PaneSetup {
    int width;
};
const PaneSetup kPanes[] = {{400}, {64}, {200}, {200}};
}  // namespace

bool CMainFrame::PreCreateWindow(CreateParams& params)
{
    if (!app::FrameWindow::PreCreateWindow(params)) return false;
    params.exStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    params.className = RegisterClass("Kavrun.Frame", 0, nullptr, nullptr, nullptr);
    return params.className != nullptr;
}

int CMainFrame::OnCreate(CREATESTRUCTA* cs)
{
    if (app::FrameWindow::OnCreate(cs) == -1) return -1;

    // The view first: a profile named on the command line loads while it is
    // being created, before the bars exist.
    SetView(&m_wndView);
    if (!m_wndView.Create(hwnd(), app::IdFirstPane)) {
        OutputDebugStringA("Failed to create view window\n");
        return -1;
    }

    if (!m_wndToolBar.Create(hwnd(), app::ToolBar::DefaultStyle, app::IdToolBar) ||
        !m_wndToolBar.LoadToolBar(app::Application::Current()->instance(), IDR_MAINFRAME)) {
        OutputDebugStringA("Failed to create toolbar\n");
        return -1;
    }

    if (!m_wndStatusBar.Create(hwnd(), WS_CHILD | WS_VISIBLE, app::IdStatusBar) ||
        !m_wndStatusBar.SetIndicators(app::Application::Current()->instance(), kIndicators,
                                      int(sizeof kIndicators / sizeof kIndicators[0]))) {
        OutputDebugStringA("Failed to create status bar\n");
        return -1;
    }
    SetBars(&m_wndToolBar, &m_wndStatusBar);

    // The four panes: message, an empty one, poll state, connection state.
    for (int i = 0; i < 4; ++i)
        m_wndStatusBar.SetPaneInfo(i, 0, app::StatusBar::PanePopOut, kPanes[i].width);
    SetMessageText(nullptr);
    for (int i = 1; i < 4; ++i) m_wndStatusBar.SetPaneText(i, "");
    MainStatusBar = &m_wndStatusBar;

    CSplashWindow::ShowSplashScreen(hwnd());
    return 0;
}

void CMainFrame::OnDestroy()
{
    // The view's status writes must not reach a bar that is going away.
    MainStatusBar = nullptr;
    StopRequestThread();
    app::FrameWindow::OnDestroy();
}

void CMainFrame::PostNcDestroy()
{
    app::Application* program = app::Application::Current();
    if (program && program->mainWindow() == this) program->SetMainWindow(nullptr);
    delete this;
}
