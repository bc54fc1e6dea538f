#include "Kavrun.h"

#include "MainFrm.h"
#include "globals.h"
#include "menuarray.h"
#include "Splash.h"
#include "resource.h"
#include "rqthread.h"

bool CRuntimeApp::InitInstance()
{
    // No splash when the program runs embedded or as an automation server.
    CSplashWindow::EnableSplashScreen(commandLine().showSplash);

    EnableControls();
    SetRegistryKey("Local AppWizard-Generated Applications");

    auto* frame = new CMainFrame;
    SetMainWindow(frame);
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
        // A frame whose creation failed never had a window to delete it.
        if (!frame->hwnd()) delete frame;
        SetMainWindow(nullptr);
        return false;
    }
    ShowWindow(frame->hwnd(), SW_SHOWMAXIMIZED);
    ShowWindow(frame->hwnd(), SW_SHOW);
    UpdateWindow(frame->hwnd());
    GetFrameMenuHandle(GetMenu(frame->hwnd()));

    // Without a splash nothing else would start polling's request thread.
    if (!CSplashWindow::IsShown()) StartRequestThread();
    return true;
}

bool CRuntimeApp::PreTranslateMessage(MSG& msg)
{
    if (CSplashWindow::PreTranslateAppMessage(msg)) return true;
    return app::Application::PreTranslateMessage(msg);
}

bool CRuntimeApp::OnCommand(UINT id)
{
    if (id == ID_APP_ABOUT) {
        CAboutBox about;
        about.DoModal(frame() ? frame()->hwnd() : nullptr);
        return true;
    }
    return app::Application::OnCommand(id);
}

bool CRuntimeApp::OnUpdateCommand(app::CommandState& state)
{
    if (state.id == ID_APP_ABOUT) {
        state.Handle();
        return true;
    }
    return app::Application::OnUpdateCommand(state);
}

CMainFrame* CRuntimeApp::frame() const
{
    return static_cast<CMainFrame*>(mainWindow());
}

CAboutBox::CAboutBox() : dlg::Dialog(IDD_ABOUTBOX) {}

void StartRequestThread()
{
    SetupRQThread(hWndMain);
}

void StopRequestThread()
{
    StopRQThread();
}
