// The device model each controller builds in code (BuildStruct): firmware
// name, terminal assemblies with their terminals, actions with their
// term-acts, and the filled data-map items, for both controller models.
// Chains are built in table order, each new element put at the head.
#pragma once

#include <cstdint>

#include "zenmar_regs.h"

struct TerminalDesc {
    const char* Name;
    const char* Caption;     // the terminal's second name
    uint8_t IoType;          // 0 value, 1 alarm lamp, 2 button, 4 range
    int16_t X, Y, Width, Height;
};

struct AssemblyDesc {
    const char* Name;
    const TerminalDesc* Terminals;
    int TerminalCount;
};

struct TermActDesc {
    const char* Name;        // "assembly,terminal", or the assembly alone for a soft key
    const char* Assembly;
    const char* Terminal;
};

struct ActionDesc {
    const char* Name;
    uint8_t MessageId;       // inbound and outbound alike
    uint8_t State;           // 1 poll, 0 command
    const TermActDesc* TermActs;
    int TermActCount;
};

struct ModelDesc {
    const char* Firmware;
    int AssemblyX, AssemblyY, AssemblyWidth, AssemblyHeight;
    const AssemblyDesc* Assemblies;
    int AssemblyCount;
    const ActionDesc* Actions;
    int ActionCount;
    const MapItemDesc* MapItems;
    int MapItemCount;
    int MapSize;             // bytes of the data-map buffer
    bool SetsCommFlag;       // the poll send lights the communication lamp (Zenmar4)
    bool OutputsDrawLamps;   // an outputs reply redraws the panel lamps (Zenmar4); the
                             // Zenmar3 shows new outputs at its next drawing of the lamps
};

extern const ModelDesc Zenmar4Model;
extern const ModelDesc Zenmar3Model;

const AssemblyDesc* FindAssembly(const ModelDesc& model, const char* name);
const TerminalDesc* FindTerminal(const AssemblyDesc& assembly, const char* name);
// The action owning the term-act of this name, or null.
const ActionDesc* FindTermActAction(const ModelDesc& model, const char* termAct);
