// The profile tool's shared state, argument helpers and command registry.
//
// Each cmd_*.cpp file registers a table of commands with PROFILETOOL_COMMANDS;
// profiletool.cpp runs scripts and dispatches each line to its command.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class APPBase;
class CDvAct;
class CDvDevice;
class CDvTermAct;
class DataSheetRPT;

namespace profiletool {

using Words = std::vector<std::string>;

// A failing command: the script stops and the text is printed with its line.
struct Failure {
    std::string text;
};

// What the commands share: the canvas window, the object placed last, the
// field device placed last and the edit mode the mouse commands pass.
extern HWND Canvas;
extern APPBase* Last;
extern CDvDevice* Device;
extern int Mode;

// Arguments: w[i] as a number (decimal or 0x hex), as a word, as RRGGBB hex.
long Arg(const Words& w, size_t i, const char* what);
const std::string& Text(const Words& w, size_t i, const char* what);
uint32_t Colour(const Words& w, size_t i, const char* what);

APPBase* LastPlaced();
CDvDevice* LastDevice();
std::string Quoted(const char* name);
CDvTermAct* FindTermAct(CDvDevice* device, const std::string& name);
CDvAct* FindAction(CDvDevice* device, const std::string& name);
// The report tool placed last (cmd_report.cpp).
DataSheetRPT* LastReport();

// Placement as an editing host does it (through the plug-in menu entry of
// the type); the made object becomes Last (and Device, when it is one).
void Place(long type, int x, int y, bool sized, int w, int h);
void PrintObject(const char* list, size_t i, APPBase* o);

struct Command {
    const char* name;
    void (*run)(const Words& w);
};

// Registers a table of commands at start-up (static storage only).
struct CommandTable {
    CommandTable(const Command* first, size_t count);
};
const Command* FindCommand(const std::string& name);

}  // namespace profiletool

#define PROFILETOOL_COMMANDS(...)                                                      \
    namespace {                                                                        \
    const ::profiletool::Command kCommands[] = {__VA_ARGS__};                          \
    const ::profiletool::CommandTable kRegistered(kCommands, sizeof kCommands / sizeof kCommands[0]); \
    }
