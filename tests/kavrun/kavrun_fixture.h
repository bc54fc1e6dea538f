// A Kavrun application object, frame and view in the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavrun.h"
#include "MainFrm.h"

class KavrunFixture : public testing::Test {
protected:
    void TearDown() override { Stop(); }

    // Starts the program's frame as InitInstance does, with these arguments.
    bool Start(const std::vector<std::string>& args = {}, bool splash = false);
    void Stop();
    // Runs the program's message handling (with its key and mouse test).
    void Pump(DWORD milliseconds = 50);

    CMainFrame* frame() const { return app_ ? app_->frame() : nullptr; }
    HWND frameWnd() const { return frame() ? frame()->hwnd() : nullptr; }
    HWND viewWnd() const { return frame() ? frame()->canvasView().hwnd() : nullptr; }
    std::string Caption() const;
    std::string PaneText(int pane) const;   // read from the status bar control
    void Command(UINT id);                  // WM_COMMAND to the frame, as the menu sends it
    void Tick(UINT_PTR timer);              // one WM_TIMER tick of the view

    CRuntimeApp* app_ = nullptr;
};
