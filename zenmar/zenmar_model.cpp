// The controller models' device-model tables.
#include "zenmar_model.h"

#include <cstring>

namespace {

// Gives the element count of a true array. A pointer would give a wrong count, so it is used only
// on the tables defined here.
#define COUNT(a) int(sizeof(a) / sizeof((a)[0]))

// ---- Zenmar4 ---------------------------------------------------------------------

const TerminalDesc Z4Fuji1[] = {{"7-8A", "Alarm 1", 1, 20, 100, 20, 20}, {"7-8F", "Alarm 2", 1, 40, 100, 20, 20}};
const TerminalDesc Z4Fuji2[] = {{"7-8B", "Output1", 0, 20, 100, 20, 20}, {"7-8G", "Output2", 0, 40, 100, 20, 20}};
const TerminalDesc Z4Fuji3[] = {{"7-8C", "PV", 0, 20, 100, 20, 20}, {"7-8H", "SV", 0, 40, 100, 20, 20}};
const TerminalDesc Z4Fuji4[] = {{"7-8D", "Range", 4, 20, 100, 20, 20}};
// The four button terminal tables are shared by both models. Each names its terminal "0", so a
// terminal can only be told apart after its assembly is found.
const TerminalDesc Bt0[] = {{"0", "PID Setup", 2, 20, 100, 20, 20}};
const TerminalDesc Bt1[] = {{"0", "Range Set", 2, 20, 100, 20, 20}};
const TerminalDesc Bt2[] = {{"0", "Adjust SV", 2, 20, 100, 20, 20}};
const TerminalDesc Bt3[] = {{"0", "Change Node Id", 2, 20, 100, 20, 20}};

// These names are what FindAssembly matches and what the term act tables below refer to, so
// renaming one side breaks the lookup.
const AssemblyDesc Z4Assemblies[] = {
    {"Fuji1", Z4Fuji1, COUNT(Z4Fuji1)}, {"Fuji2", Z4Fuji2, COUNT(Z4Fuji2)}, {"Fuji3", Z4Fuji3, COUNT(Z4Fuji3)},
    {"Fuji4", Z4Fuji4, COUNT(Z4Fuji4)}, {"BT0", Bt0, 1}, {"BT1", Bt1, 1}, {"BT2", Bt2, 1}, {"BT3", Bt3, 1},
};

// Each first text joins an assembly name and a terminal name with a comma. Both must match names
// in Z4Assemblies and its terminal tables.
const TermActDesc Z4Alarms[] = {{"Fuji1,7-8A", "Fuji1", "7-8A"}, {"Fuji1,7-8F", "Fuji1", "7-8F"}};
const TermActDesc Z4Outputs[] = {{"Fuji2,7-8B", "Fuji2", "7-8B"}, {"Fuji2,7-8G", "Fuji2", "7-8G"}};
const TermActDesc Z4PvSv[] = {{"Fuji3,7-8C", "Fuji3", "7-8C"}, {"Fuji3,7-8H", "Fuji3", "7-8H"}};
const TermActDesc Z4Range[] = {{"Fuji4,7-8D", "Fuji4", "7-8D"}};
const TermActDesc KeyBt0[] = {{"BT0", "BT0", "0"}};
const TermActDesc KeyBt1[] = {{"BT1", "BT1", "0"}};
const TermActDesc KeyBt2[] = {{"BT2", "BT2", "0"}};
const TermActDesc KeyBt3[] = {{"BT3", "BT3", "0"}};

// The four polls carry their poll kinds. The others carry command codes 6 to 9, which
// ZenmarCommand gives to the PID, display, set point and station dialogs, so "Range Setup" opens
// the display dialog.
const ActionDesc Z4Actions[] = {
    {"Poll Alarms", PollAlarms, 1, Z4Alarms, COUNT(Z4Alarms)},
    {"Poll Outputs", PollOutputs, 1, Z4Outputs, COUNT(Z4Outputs)},
    {"Poll PV/SV", PollPvSv, 1, Z4PvSv, COUNT(Z4PvSv)},
    {"Poll Range", PollRange, 1, Z4Range, COUNT(Z4Range)},
    {"PID Setup", 6, 0, KeyBt0, 1},
    {"Range Setup", 7, 0, KeyBt1, 1},
    {"Adjust SV", 8, 0, KeyBt2, 1},
    {"Change Node Id", 9, 0, KeyBt3, 1},
};

// ---- Zenmar3 ---------------------------------------------------------------------

const TerminalDesc Z3Fuji1[] = {{"14-15A", "Alarm1", 1, 20, 100, 20, 20}, {"14-15F", "Alarm2", 1, 40, 100, 20, 20}};
const TerminalDesc Z3Fuji2[] = {{"14-15B", "Outputs", 0, 20, 100, 20, 20}};
const TerminalDesc Z3Fuji3[] = {{"14-15C", "PV", 0, 20, 100, 20, 20}, {"14-15E", "SV", 0, 40, 100, 20, 20}};
const TerminalDesc Z3Fuji4[] = {{"14-15D", "Range", 4, 20, 100, 32, 32}};

const AssemblyDesc Z3Assemblies[] = {
    {"Fuji1", Z3Fuji1, COUNT(Z3Fuji1)}, {"Fuji2", Z3Fuji2, COUNT(Z3Fuji2)}, {"Fuji3", Z3Fuji3, COUNT(Z3Fuji3)},
    {"Fuji4", Z3Fuji4, COUNT(Z3Fuji4)}, {"BT0", Bt0, 1}, {"BT1", Bt1, 1}, {"BT2", Bt2, 1}, {"BT3", Bt3, 1},
};

const TermActDesc Z3Alarms[] = {{"Fuji1,14-15A", "Fuji1", "14-15A"}, {"Fuji1,14-15F", "Fuji1", "14-15F"}};
const TermActDesc Z3Outputs[] = {{"Fuji2,14-15B", "Fuji2", "14-15B"}};
const TermActDesc Z3PvSv[] = {{"Fuji3,14-15C", "Fuji3", "14-15C"}, {"Fuji3,14-15E", "Fuji3", "14-15E"}};
const TermActDesc Z3Range[] = {{"Fuji4,14-15D", "Fuji4", "14-15D"}};

// Same order and command codes as the Zenmar4, and the same button term acts; only the polls' term
// acts differ.
const ActionDesc Z3Actions[] = {
    {"Poll Alarms", PollAlarms, 1, Z3Alarms, COUNT(Z3Alarms)},
    {"Poll Outputs", PollOutputs, 1, Z3Outputs, COUNT(Z3Outputs)},
    {"Poll PV/SV", PollPvSv, 1, Z3PvSv, COUNT(Z3PvSv)},
    {"Poll Range", PollRange, 1, Z3Range, COUNT(Z3Range)},
    {"PID Setup", 6, 0, KeyBt0, 1},
    {"Range Setup", 7, 0, KeyBt1, 1},
    {"Adjust SV", 8, 0, KeyBt2, 1},
    {"Change Node Id", 9, 0, KeyBt3, 1},
};

}  // namespace

// 380 and 121 equal the dialog's PanelX and PanelY. The item count 6 is a literal, not COUNT, and
// is passed with the items to WritePollToMap, so it must be kept equal to Zenmar4MapItems by hand.
const ModelDesc Zenmar4Model = {
    "N/A Standard Comms", 380, 121, 78, 78, Z4Assemblies, COUNT(Z4Assemblies), Z4Actions, COUNT(Z4Actions),
    Zenmar4MapItems, 6, Zenmar4MapSize, true, true,
};

const ModelDesc Zenmar3Model = {
    "N/A Standard Comms", 380, 121, 80, 39, Z3Assemblies, COUNT(Z3Assemblies), Z3Actions, COUNT(Z3Actions),
    Zenmar3MapItems, 5, Zenmar3MapSize, false, false,
};

// Linear search with exact, case-sensitive names; the first match wins and null means none.
const AssemblyDesc* FindAssembly(const ModelDesc& model, const char* name)
{
    for (int i = 0; i < model.AssemblyCount; ++i)
        if (std::strcmp(model.Assemblies[i].Name, name) == 0) return &model.Assemblies[i];
    return nullptr;
}

const TerminalDesc* FindTerminal(const AssemblyDesc& assembly, const char* name)
{
    for (int i = 0; i < assembly.TerminalCount; ++i)
        if (std::strcmp(assembly.Terminals[i].Name, name) == 0) return &assembly.Terminals[i];
    return nullptr;
}

// Searches every action's term acts and returns the action holding the name. Term act names are
// distinct within each model's tables, so at most one action matches.
const ActionDesc* FindTermActAction(const ModelDesc& model, const char* termAct)
{
    for (int i = 0; i < model.ActionCount; ++i)
        for (int k = 0; k < model.Actions[i].TermActCount; ++k)
            if (std::strcmp(model.Actions[i].TermActs[k].Name, termAct) == 0) return &model.Actions[i];
    return nullptr;
}
