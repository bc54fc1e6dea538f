// The application object: command line, main window, message loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "appwindow.h"

namespace app {

class FrameWindow;

// The program's command line as the standard shell switches read it.
struct CommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister };

    std::vector<std::string> args;   // every argument after the program's own name
    ShellCommand shellCommand = FileNew;
    bool showSplash = true;
    bool runEmbedded = false;
    bool runAutomated = false;
    std::string fileName;            // first plain argument (not a switch)

    // Parses the arguments after the program's name.
    void Parse(const std::vector<std::string>& arguments);
    void Parse(int argc, char** argv);   // argv[0] is the program's name
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object of the process (null when none).
    static Application* Current();

    HINSTANCE instance() const { return instance_; }
    const CommandLineInfo& commandLine() const { return commandLine_; }
    CommandLineInfo& commandLine() { return commandLine_; }
    FrameWindow* mainWindow() const { return mainWindow_; }
    void SetMainWindow(FrameWindow* frame) { mainWindow_ = frame; }
    int showCommand() const { return showCommand_; }
    const std::string& registryKey() const { return registryKey_; }

    // Program entry: keeps the arguments, runs InitInstance and the loop.
    int Main(HINSTANCE instance, int argc, char** argv, int showCommand);

    // Start-up of the program; false ends it at once.
    virtual bool InitInstance() = 0;
    virtual int ExitInstance(int exitCode) { return exitCode; }
    // Sees every message before it is dispatched; true when taken.
    virtual bool PreTranslateMessage(MSG& msg);
    // Idle work once the queue is empty (toolbar states).
    virtual void OnIdle();
    // Last command target after the view and the frame.
    virtual bool OnCommand(UINT id);
    virtual bool OnUpdateCommand(CommandState& state);

    // Runs the message loop until WM_QUIT; returns its exit code.
    int Run();
    // Handles one message as the loop does (also used by modal helpers and tests).
    void PumpMessage(MSG& msg);

    // Names the settings key of the program (nothing is stored there).
    void SetRegistryKey(const char* key) { registryKey_ = key ? key : ""; }
    // Enables the common controls the frame uses (bars, tool tips).
    static void EnableControls();

protected:
    void SetInstance(HINSTANCE instance) { instance_ = instance; }

private:
    HINSTANCE instance_ = nullptr;
    CommandLineInfo commandLine_;
    FrameWindow* mainWindow_ = nullptr;
    int showCommand_ = SW_SHOWNORMAL;
    std::string registryKey_;
};

}  // namespace app
