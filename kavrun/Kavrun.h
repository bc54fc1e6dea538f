// Kavrun: the runtime program of the operator screens.
#pragma once

#include <windows.h>

#include "application.h"
#include "dlg/dialog.h"

class CMainFrame;

class CRuntimeApp : public app::Application {
public:
    bool InitInstance() override;
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(app::CommandState& state) override;

    CMainFrame* frame() const;
};

// The About box: template 100.
class CAboutBox : public dlg::Dialog {
public:
    CAboutBox();
};

// Starts the request thread on the host window once (the splash's end, or the
// end of start-up when no splash is shown).
void StartRequestThread();
// Stops the request thread (the frame is going away).
void StopRequestThread();
