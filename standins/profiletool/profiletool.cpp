// profiletool: builds and inspects profiles the way an editing host does.
//
//   profiletool [-c "command[; command]..."]... [script]...   (script "-" reads standard input)
//
// Runs the commands in order, one per line; '#' starts a comment, words are
// separated by blanks, "double quotes" keep blanks in a word. Each cmd_*.cpp
// file lists its commands at its top (cmd_profile: env, driver, drivers, new,
// open, save, ini, list, menu; cmd_objects: place, label, text, layer, colors,
// format; cmd_wiring: bind, request, actions; cmd_mouse: mode, press, drag,
// release, snap, selection; and so on).
//
// Message boxes are not shown: each is printed to standard error as
// "BOX[caption] text" and answered with OK. Exit code 0 when every command
// succeeded, 1 after the first failing command, 2 for a usage error, 3 when
// the library ended the process (a profile that cannot be loaded).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "errors.h"
#include "globals.h"
#include "tool.h"

using namespace profiletool;

namespace {

int AnswerBox(HWND, const char* text, const char* caption, UINT)
{
    std::fprintf(stderr, "BOX[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    return IDOK;
}

HWND MakeCanvas()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ProfileToolCanvas";
    RegisterClassA(&wc);
    return CreateWindowA("ProfileToolCanvas", "profiletool", WS_OVERLAPPEDWINDOW, 0, 0, VWidth, VHeight, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

Words SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

void Run(const Words& w)
{
    const Command* command = FindCommand(w[0]);
    if (!command) throw Failure{"unknown command \"" + w[0] + "\""};
    command->run(w);
    std::fflush(stdout);
}

// Runs the lines of one script; false after the first failing command.
bool RunScript(std::istream& in, const std::string& name)
{
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        Words words = SplitWords(line);
        if (words.empty()) continue;
        try {
            Run(words);
        } catch (const Failure& f) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), number, f.text.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxAnswerer(AnswerBox);
    ZNEnvironment = 0;
    Canvas = MakeCanvas();
    hWndMain = Canvas;

    if (argc < 2) {
        std::fprintf(stderr, "usage: profiletool [-c \"command\"]... [script | -]...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool ok;
        if (arg == "-c") {
            if (++i >= argc) {
                std::fprintf(stderr, "profiletool: -c needs a command\n");
                return 2;
            }
            // Several commands may share one -c, separated by ';'.
            std::string commands = argv[i];
            for (char& ch : commands)
                if (ch == ';') ch = '\n';
            std::istringstream in(commands);
            ok = RunScript(in, "-c");
        } else if (arg == "-") {
            ok = RunScript(std::cin, "stdin");
        } else {
            std::ifstream in(arg);
            if (!in) {
                std::fprintf(stderr, "profiletool: cannot read %s\n", arg.c_str());
                return 2;
            }
            ok = RunScript(in, arg);
        }
        if (!ok) return 1;
    }
    return 0;
}
