/*
 * Keeps the process's current Application, turns the shell command line into CommandLineInfo and
 * runs the message loop. Main stores the instance and show command, parses the arguments and
 * enables the common controls, then calls InitInstance. Only when InitInstance succeeds does Run
 * pump messages, and ExitInstance receives the exit code either way. Each message goes through
 * PreTranslateMessage, which applies the main frame's accelerators, before it is translated and
 * dispatched. OnIdle runs once for each stretch of empty queue.
 */
#include "application.h"

#include <commctrl.h>

#include "framewindow.h"

namespace app {

namespace {
// Every constructor sets this, so the Application built last is current. A destructor clears it
// only while it still points at that object.
Application* g_current = nullptr;

bool IsIdleMessage(const MSG& msg)
{
    // Painting and caret blinks do not start a new round of idle work.
    return msg.message != WM_PAINT && msg.message != 0x0118;
}
}  // namespace

// Switches start with '/' or '-' and are matched without regard to case. The last print, dde or
// unregister switch decides shellCommand. Only the first plain argument becomes fileName. It turns
// FileNew into FileOpen but keeps an earlier print switch, so "/p a.x" stays FilePrint.
void CommandLineInfo::Parse(const std::vector<std::string>& arguments)
{
    // Only args is replaced here. The other fields keep whatever an earlier call set.
    args = arguments;
    for (const std::string& arg : arguments) {
        if (!arg.empty() && (arg[0] == '/' || arg[0] == '-')) {
            std::string flag = arg.substr(1);
            if (lstrcmpiA(flag.c_str(), "pt") == 0) shellCommand = FilePrintTo;
            else if (lstrcmpiA(flag.c_str(), "p") == 0) shellCommand = FilePrint;
            else if (lstrcmpiA(flag.c_str(), "Unregister") == 0 || lstrcmpiA(flag.c_str(), "Unregserver") == 0)
                shellCommand = AppUnregister;
            else if (lstrcmpiA(flag.c_str(), "dde") == 0) shellCommand = FileDDE;
            else if (lstrcmpiA(flag.c_str(), "Embedding") == 0) { runEmbedded = true; showSplash = false; }
            else if (lstrcmpiA(flag.c_str(), "Automation") == 0) { runAutomated = true; showSplash = false; }
        } else if (fileName.empty()) {
            fileName = arg;
            if (shellCommand == FileNew) shellCommand = FileOpen;
        }
    }
}

void CommandLineInfo::Parse(int argc, char** argv)
{
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name. A null entry becomes an empty string.
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i] ? argv[i] : "");
    Parse(arguments);
}

Application::Application()
{
    g_current = this;
    // The executable's module, until Main stores the instance it is given.
    instance_ = GetModuleHandleA(nullptr);
}

Application::~Application()
{
    if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

void Application::EnableControls()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

int Application::Main(HINSTANCE instance, int argc, char** argv, int showCommand)
{
    instance_ = instance;
    showCommand_ = showCommand;
    commandLine_.Parse(argc, argv);
    EnableControls();
    // When start-up fails, the loop is skipped and ExitInstance gets 0.
    if (!InitInstance()) return ExitInstance(0);
    return ExitInstance(Run());
}

bool Application::PreTranslateMessage(MSG& msg)
{
    FrameWindow* frame = mainWindow_;
    // Accelerators apply only to messages for the frame or one of its descendants. Messages for
    // any other window are left untranslated.
    if (frame && frame->hwnd() && frame->accelerators() &&
        (msg.hwnd == frame->hwnd() || IsChild(frame->hwnd(), msg.hwnd)))
        return TranslateAcceleratorA(frame->hwnd(), frame->accelerators(), &msg) != 0;
    return false;
}

void Application::OnIdle()
{
    if (mainWindow_ && mainWindow_->hwnd()) mainWindow_->UpdateToolBarStates();
}

bool Application::OnCommand(UINT) { return false; }

bool Application::OnUpdateCommand(CommandState&) { return false; }

void Application::PumpMessage(MSG& msg)
{
    if (PreTranslateMessage(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int Application::Run()
{
    bool idleDone = false;
    MSG msg;
    for (;;) {
        // Idle work runs at most once while the queue stays empty. idleDone blocks another round
        // until a message that counts re-arms it.
        while (!idleDone && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            OnIdle();
            idleDone = true;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage gives 0 for WM_QUIT and -1 on failure, and both end the loop.
        if (got == 0 || got == -1) break;
        PumpMessage(msg);
        if (IsIdleMessage(msg)) idleDone = false;
    }
    // After WM_QUIT, wParam holds the code that was passed to PostQuitMessage.
    return int(msg.wParam);
}

}  // namespace app
